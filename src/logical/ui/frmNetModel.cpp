/*
 * Shows the logical network model in a dialog and lets the user edit it. The model owns the tree,
 * the selection and the task grid, while the window mirrors them: view events go into TNetTree,
 * and its signals come back to update the view and to swap the property frame in tvNetChange.
 * Frames write into the model and then call the Show...Info methods, which end in RecalcFormulas.
 * The model outlives the window, so the hooks set in ConnectModel and BuildLayout are taken back
 * in the destructor. At most one property frame exists at a time, and it must go before the
 * payload it refers to.
 */
#include "logical/ui/frmNetModel.h"

#include "logical/LogicalBlock.h"
#include "logical/LogicalHistory.h"
#include "logical/ui/CurrencyEdit.h"
#include "logical/ui/LogicalImages.h"
#include "logical/ui/fmePropComputer.h"
#include "logical/ui/fmePropDomain.h"
#include "logical/ui/fmePropSegment.h"
#include "platform/UiServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace qvx {

namespace {

// In-place renaming refuses, as they are typed, characters the file cannot hold.
class TStorableTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Invalid makes the line edit refuse the keystroke at once; Intermediate would let the
        // character in.
        return TNetTree::IsStorableText(input) ? Acceptable : Invalid;
    }
};

// Adds the text check to the editor that the standard delegate creates for a node name. The cast
// guards against an editor that is not a line edit, and the validator belongs to the line edit, so
// it is destroyed together with it.
class TNodeTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setValidator(new TStorableTextValidator(line));
        return editor;
    }
};

// "Text.\rMore.|" -> a two-line tooltip of the text before the bar.
QString HintText(const QString& hint)
{
    // A hint without a bar is taken whole, as section then returns the full string.
    QString text = hint.section(QLatin1Char('|'), 0, 0);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

TfrmNetModel::TfrmNetModel(TLogicalModel& model, TNetModelSetup setup, QWidget* parent)
    : QDialog(parent), model_(model), setup_(std::move(setup))
{
    // The order of the build steps matters. BuildLayout puts the actions made by BuildActions into
    // the menus and bars, ConnectModel needs the selection model that tvNet gets with setModel,
    // and RefreshTaskGrid needs the cells of sgTask.
    setObjectName(QStringLiteral("frmNetModel"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    BuildActions();
    BuildLayout();
    ConnectFormulas();
    ConnectModel();
    RefreshTaskGrid();
    setWindowTitle(AppTitle());

    history_ = std::make_unique<TLogicalHistory>(model_);
    // Read from the member setup_, because the parameter has already been moved from.
    history_->ProjectFileName = setup_.ProjectFileName;
    actUndo = new QAction(QStringLiteral("Отменить"), this);
    actUndo->setObjectName(QStringLiteral("actUndo"));
    actUndo->setShortcut(QKeySequence::Undo);
    actRedo = new QAction(QStringLiteral("Повторить"), this);
    actRedo->setObjectName(QStringLiteral("actRedo"));
    actRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Neither action sits in a menu or a bar here, so adding them to the dialog itself is what
    // makes their shortcuts work.
    for (QAction* a : {actUndo, actRedo}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(actUndo, &QAction::triggered, this, [this] { history_->Undo(); });
    connect(actRedo, &QAction::triggered, this, [this] { history_->Redo(); });
    history_->OnChanged = [this] {
        actUndo->setEnabled(history_->CanUndo());
        actRedo->setEnabled(history_->CanRedo());
    };
    // Called once by hand so that both actions start with the right enabled state instead of
    // waiting for the first change.
    history_->OnChanged();
}

TfrmNetModel::~TfrmNetModel()
{
    history_.reset();
    // These hooks capture the window. Left set, the next change of the model would call into a
    // destroyed object.
    model_.AfterAddDomain = nullptr;
    model_.AfterAddComputer = nullptr;
    model_.BeforeTreeReplace = nullptr;
    model_.sgTask.OnChange = nullptr;
    model_.tvNet.ImageProvider = nullptr;
    // The view goes with the window; the model outlives it.
    disconnect(&model_.tvNet, nullptr, this, nullptr);
}

QString TfrmNetModel::AppTitle() const
{
    return QApplication::applicationName() + QStringLiteral(": логическое проектирование ЛВС");
}

void TfrmNetModel::BuildActions()
{
    // Creates an action owned by the window. The object name repeats the member name, so the
    // action can be found by name.
    auto action = [this](const char* name, const QString& text, QStyle::StandardPixmap icon) {
        auto* a = new QAction(style()->standardIcon(icon), text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        return a;
    };
    tbtnNewGroup = action("tbtnNewGroup", QStringLiteral("Добавить группу"), QStyle::SP_FileDialogNewFolder);
    tbtnNewGroup->setIcon(QIcon(LogicalTreeImage(1)));
    tbtnDelGroup = action("tbtnDelGroup", QStringLiteral("Удалить группу"), QStyle::SP_TrashIcon);
    tbtnNewComputer =
        action("tbtnNewComputer", QStringLiteral("Добавить компьютер"), QStyle::SP_ComputerIcon);
    tbtnNewComputer->setIcon(QIcon(LogicalTreeImage(2)));
    tbtnDelComputer =
        action("tbtnDelComputer", QStringLiteral("Удалить компьютер"), QStyle::SP_DialogDiscardButton);
    tbtnMovComputer =
        action("tbtnMovComputer", QStringLiteral("Переместить компьютер"), QStyle::SP_ArrowRight);
    tbtnMovComputer->setVisible(false);
    tbtnCheckModel = action("tbtnCheckModel", QStringLiteral("Проверить"), QStyle::SP_DialogApplyButton);
    tbtnTaskDescript =
        action("tbtnTaskDescript", QStringLiteral("Описание задания"), QStyle::SP_FileDialogInfoView);
    tbtnCalcDescript =
        action("tbtnCalcDescript", QStringLiteral("Порядок расчета"), QStyle::SP_FileDialogDetailedView);
    // Two actions share the text "Порядок расчета", so their tooltips have to tell logical from
    // physical design.
    tbtnCalcDescript->setToolTip(HintText(QStringLiteral("Логическое проектирование.\rПорядок расчета.|")));
    tbtnPhysCalc =
        action("tbtnPhysCalc", QStringLiteral("Порядок расчета"), QStyle::SP_FileDialogContentsView);
    tbtnPhysCalc->setToolTip(HintText(QStringLiteral("Физическое проектирование.\rПорядок расчета.|")));
    tbtnHelp = action("tbtnHelp", QStringLiteral("Справка"), QStyle::SP_DialogHelpButton);
    tbtnExit = action("tbtnExit", QStringLiteral("Далее..."), QStyle::SP_DialogOkButton);
    tbtnAbout = action("tbtnAbout", QStringLiteral("О программе"), QStyle::SP_MessageBoxInformation);
    tbtnAbout->setVisible(false);
    tbtnLoadProject =
        action("tbtnLoadProject", QStringLiteral("Открыть проект"), QStyle::SP_DialogOpenButton);
    tbtnLoadProject->setVisible(false);
    tbtnSaveProject =
        action("tbtnSaveProject", QStringLiteral("Сохранить проект"), QStyle::SP_DialogSaveButton);
    tbtnSaveProject->setVisible(false);
    tbtnNewProject = action("tbtnNewProject", QStringLiteral("Новый проект"), QStyle::SP_FileIcon);
    tbtnNewProject->setVisible(false);
    tbtnNewProject->setEnabled(false);  // no action
    tbtnOptions = action("tbtnOptions", QStringLiteral("Начальные параметры"), QStyle::SP_FileDialogListView);
    tbtnOptions->setVisible(false);
    tbtnOptions->setEnabled(false);  // no action

    mnuOpenProject = new QAction(QStringLiteral("Открыть рассчет"), this);
    mnuOpenProject->setObjectName(QStringLiteral("mnuOpenProject"));
    mnuSaveProject = new QAction(QStringLiteral("Сохранить рассчет"), this);
    mnuSaveProject->setObjectName(QStringLiteral("mnuSaveProject"));
    mnuExit = new QAction(QStringLiteral("Закрыть окно"), this);
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    mnuExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    N7 = new QAction(QStringLiteral("Компоненты"), this);
    N7->setObjectName(QStringLiteral("N7"));
    N7->setCheckable(true);
    N7->setChecked(true);
    N8 = new QAction(QStringLiteral("Меню"), this);
    N8->setObjectName(QStringLiteral("N8"));
    N8->setCheckable(true);
    N8->setChecked(true);
    mnuAbout = new QAction(QStringLiteral("О программе"), this);
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    N4 = new QAction(QStringLiteral("Справка"), this);
    N4->setObjectName(QStringLiteral("N4"));
    ConnectActions();
}

// What each action does, and which start enabled.
void TfrmNetModel::ConnectActions()
{
    // With no node selected yet, nothing can be deleted or given a computer. tvNetChange enables
    // the actions that suit the selected kind of node. tbtnNewGroup stays enabled because a new
    // domain goes under the root whatever is selected.
    tbtnDelGroup->setEnabled(false);
    tbtnNewComputer->setEnabled(false);
    tbtnDelComputer->setEnabled(false);
    tbtnMovComputer->setEnabled(false);

    connect(tbtnNewGroup, &QAction::triggered, this, [this] { model_.AddDomain(model_.Root(), 0); });
    connect(tbtnDelGroup, &QAction::triggered, this,
            [this] { model_.DeleteDomain(model_.tvNet.Selected()); });
    // The selection is read when the action fires, not when it is connected. The handler does not
    // check the node's kind; it relies on tvNetChange having enabled the action for a domain.
    connect(tbtnNewComputer, &QAction::triggered, this,
            [this] { model_.AddComputer(model_.tvNet.Selected()); });
    connect(tbtnDelComputer, &QAction::triggered, this,
            [this] { model_.DeleteComputer(model_.tvNet.Selected()); });
    connect(tbtnCheckModel, &QAction::triggered, this, [this] { tbtnCheckModelClick(); });
    // The callback is optional, and without it the action is greyed out from the start.
    tbtnCheckModel->setEnabled(bool(setup_.ShowCheckLines));

    // Binds an action to one document. The lambda keeps the raw pointers suffix and file until the
    // action fires, so callers must pass string literals or other text that lives as long as the
    // window.
    auto document = [this](QAction* a, const char* suffix, const char* file) {
        a->setEnabled(bool(setup_.ShowDocument));
        connect(a, &QAction::triggered, this, [this, suffix, file] {
            if (setup_.ShowDocument)
                setup_.ShowDocument(QString::fromUtf8(suffix), QString::fromUtf8(file));
        });
    };
    document(tbtnTaskDescript, ": текст задания", "task.rtf");
    document(tbtnCalcDescript, ": расчетные данные", "calc.rtf");
    document(tbtnPhysCalc, ": расчетные данные", "fcalc.rtf");
    // Help is the user's guide, as in the main window.
    document(tbtnHelp, ": справка", "guide.rtf");
    document(N4, ": справка", "guide.rtf");

    for (QAction* a : {tbtnAbout, mnuAbout}) {
        a->setEnabled(bool(setup_.ShowAbout));
        connect(a, &QAction::triggered, this, [this] {
            if (setup_.ShowAbout)
                setup_.ShowAbout();
        });
    }
    // Both exits go through reject and thus through done, which drops the property frame before
    // the dialog closes.
    for (QAction* a : {tbtnExit, mnuExit})
        connect(a, &QAction::triggered, this, &QDialog::reject);
    for (QAction* a : {mnuOpenProject, tbtnLoadProject})
        connect(a, &QAction::triggered, this, [this] { mnuOpenProjectClick(); });
    for (QAction* a : {mnuSaveProject, tbtnSaveProject})
        connect(a, &QAction::triggered, this, [this] { mnuSaveProjectClick(); });
}

void TfrmNetModel::BuildLayout()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A main window nested in the dialog provides the menu bar and the dockable tool bars that
    // QDialog lacks. The Qt::Widget flag is required, since QMainWindow would otherwise open as a
    // top-level window of its own.
    Inner = new QMainWindow(this);
    Inner->setWindowFlags(Qt::Widget);
    outer->addWidget(Inner);

    QMenuBar* bar = Inner->menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("Файл"));
    file->addAction(mnuOpenProject);
    file->addAction(mnuSaveProject);
    file->addSeparator();
    file->addAction(mnuExit);
    QMenu* windows = bar->addMenu(QStringLiteral("Окна"));
    windows->addAction(N7);
    windows->addAction(N8);
    QMenu* help = bar->addMenu(QStringLiteral("Помощь"));
    help->addAction(N4);
    help->addAction(mnuAbout);

    tbMain = new QToolBar(QStringLiteral("Стандартная"), Inner);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    for (QAction* a : {tbtnNewProject, tbtnLoadProject, tbtnSaveProject, tbtnOptions, tbtnCheckModel,
                       tbtnTaskDescript, tbtnCalcDescript, tbtnPhysCalc, tbtnHelp, tbtnAbout, tbtnExit})
        tbMain->addAction(a);
    Inner->addToolBar(Qt::TopToolBarArea, tbMain);
    tbRightMenu = new QToolBar(QStringLiteral("Компоненты"), Inner);
    tbRightMenu->setObjectName(QStringLiteral("tbRightMenu"));
    tbRightMenu->setOrientation(Qt::Vertical);
    for (QAction* a : {tbtnNewGroup, tbtnDelGroup, tbtnNewComputer, tbtnDelComputer, tbtnMovComputer})
        tbRightMenu->addAction(a);
    Inner->addToolBar(Qt::LeftToolBarArea, tbRightMenu);
    // The check marks follow the bars, whichever way they are hidden.
    connect(N7, &QAction::toggled, tbRightMenu, &QWidget::setVisible);
    connect(N8, &QAction::toggled, tbMain, &QWidget::setVisible);

    auto* central = new QSplitter(Qt::Horizontal, Inner);
    gbNet = new QGroupBox(QStringLiteral(" Модель сети "), central);
    auto* netLayout = new QVBoxLayout(gbNet);
    tvNet = new QTreeView(gbNet);
    tvNet->setObjectName(QStringLiteral("tvNet"));
    tvNet->setHeaderHidden(true);
    tvNet->setIndentation(35);
    tvNet->setRootIsDecorated(false);
    tvNet->setIconSize(QSize(16, 16));
    // Renaming starts with a click on an already selected node or with the platform's edit key.
    // Double-clicking is left out and does not open the editor.
    tvNet->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    tvNet->setItemDelegate(new TNodeTextDelegate(tvNet));
    tvNet->setContextMenuPolicy(Qt::DefaultContextMenu);
    netLayout->addWidget(tvNet);
    mnuMoveComputers = new QMenu(this);
    mnuMoveComputers->setObjectName(QStringLiteral("mnuMoveComputers"));

    auto* right = new QWidget(central);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    gbItemProp = new QGroupBox(QStringLiteral(" Свойства: Параметры сети "), right);
    gbItemProp->setObjectName(QStringLiteral("gbItemProp"));
    gbItemProp->setMinimumHeight(150);
    // The layout installs itself in the group box. SetFrame later reaches it through layout(),
    // which would be null without this line.
    new QVBoxLayout(gbItemProp);
    auto* gbTask = new QGroupBox(QStringLiteral(" Задание "), right);
    auto* taskLayout = new QVBoxLayout(gbTask);
    sgTask = new QTableWidget(1, TTaskGrid::kColCount, gbTask);
    sgTask->setObjectName(QStringLiteral("sgTask"));
    sgTask->verticalHeader()->hide();
    sgTask->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgTask->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Fixes the height to the header plus a single row, as the task has one line of values.
    sgTask->setFixedHeight(sgTask->horizontalHeader()->sizeHint().height() +
                           sgTask->verticalHeader()->defaultSectionSize() + 4);
    // QTableWidget returns null for a cell that was never given an item, and RefreshTaskGrid
    // writes into the items of row 0 without checking.
    for (int c = 0; c < TTaskGrid::kColCount; ++c)
        sgTask->setItem(0, c, new QTableWidgetItem);
    taskLayout->addWidget(sgTask);
    auto* gbFormulas = new QGroupBox(QStringLiteral(" Формулы "), right);
    auto* formulaLayout = new QVBoxLayout(gbFormulas);
    formulaLayout->addWidget(BuildFormulaPanel());
    rightLayout->addWidget(gbItemProp);
    rightLayout->addWidget(gbTask);
    rightLayout->addWidget(gbFormulas, 1);
    central->addWidget(gbNet);
    central->addWidget(right);
    central->setStretchFactor(0, 1);
    central->setStretchFactor(1, 2);
    Inner->setCentralWidget(central);

    // An index outside 0 to 3 gives an empty variant, so the node has no picture at all rather
    // than a blank one that takes up space.
    model_.tvNet.ImageProvider = [](int image) -> QVariant {
        if (image < 0 || image >= kLogicalTreeImageCount)
            return {};
        return QIcon(LogicalTreeImage(image));
    };
    // Setting the model also gives the view its selection model, so this has to precede
    // ConnectModel.
    tvNet->setModel(&model_.tvNet);
    // Two filters are needed: focus events arrive at the view itself, mouse and context menu
    // events at its viewport.
    tvNet->installEventFilter(this);
    tvNet->viewport()->installEventFilter(this);
}

void TfrmNetModel::ConnectModel()
{
    // Selection and folds are kept in step both ways. Loops are broken by syncing_ for the
    // selection and by the comparison in SyncExpanded for the folds. The model's signals report
    // changes only, so the state it already has is applied by hand at the end.
    TNetTree& tree = model_.tvNet;
    connect(tvNet->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // While SyncViewSelection moves the current row, the tree already holds the right
                // node and must not be told again.
                if (!syncing_)
                    model_.tvNet.SetSelected(NodeAt(current));
            });
    // The row is moved first and the frame swapped second, so that the view already shows the node
    // when its properties appear.
    connect(&tree, &TNetTree::selectedChanged, this, [this](TNetNode* node) {
        SyncViewSelection(node);
        tvNetChange(node);
    });
    connect(&tree, &TNetTree::expandedChanged, this,
            [this](TNetNode* node, bool expanded) { SyncExpanded(node, expanded); });
    connect(tvNet, &QTreeView::expanded, this,
            [this](const QModelIndex& i) { model_.tvNet.SetExpandedFlag(NodeAt(i), true); });
    connect(tvNet, &QTreeView::collapsed, this,
            [this](const QModelIndex& i) { model_.tvNet.SetExpandedFlag(NodeAt(i), false); });
    connect(&tree, &TNetTree::enabledChanged, tvNet, &QWidget::setEnabled);
    connect(&tree, &TNetTree::updateEnded, this, [this] {
        // A rebuild resets the view: bring its folds and current row back in
        // step, after the worksheet has taken the network's values of the new tree.
        FillNetworkEdits();
        for (TNetNode* n : model_.tvNet.AllNodes())
            SyncExpanded(n, n->Expanded());
        SyncViewSelection(model_.tvNet.Selected());
    });
    // The parent's flag is applied again when child rows arrive, so the tree's flag and not the
    // view's own fold decides whether they are shown.
    connect(&tree, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        if (TNetNode* p = NodeAt(parent))
            SyncExpanded(p, p->Expanded());
    });
    // The domain count appears only in the network frame, so with another frame open nothing has
    // to be refreshed.
    model_.AfterAddDomain = [this] {
        if (fmeDomain)
            ShowNetworkInfo(model_.Root(), fmeDomain->memAboutDomain);
    };
    // With a domain frame open its memo gets the new station count. With another frame open the
    // call passes no memo and serves to recalculate the formulas; with no frame nothing is done.
    model_.AfterAddComputer = [this](TNetNode& domain) {
        if (fmeSegment)
            ShowDomainInfo(&domain, fmeSegment->memAboutSegment);
        else if (fmeDomain || fmeComputer)
            ShowDomainInfo(&domain);
    };
    // The open frame may refer to a payload of the old tree. Passing null frees the frame while
    // that payload still exists.
    model_.BeforeTreeReplace = [this] { tvNetChange(nullptr); };
    model_.sgTask.OnChange = [this] { RefreshTaskGrid(); };
    tvNet->setEnabled(tree.Enabled());
    for (TNetNode* n : tree.AllNodes())
        SyncExpanded(n, n->Expanded());
    SyncViewSelection(tree.Selected());
}

TNetNode* TfrmNetModel::NodeAt(const QModelIndex& index) const
{
    return model_.tvNet.NodeOf(index);
}

void TfrmNetModel::SyncViewSelection(TNetNode* node)
{
    const QModelIndex index = model_.tvNet.IndexOf(node);
    // Returning early when the row is already current ends the round trip after a click: the view
    // set the tree, and the tree's signal has nothing left to change.
    if (tvNet->selectionModel()->currentIndex() == index)
        return;
    syncing_ = true;
    if (index.isValid())
        tvNet->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        tvNet->selectionModel()->clearCurrentIndex();
    syncing_ = false;
}

void TfrmNetModel::SyncExpanded(TNetNode* node, bool expanded)
{
    const QModelIndex index = model_.tvNet.IndexOf(node);
    // The comparison stops the echo, since setExpanded makes the view emit expanded or collapsed,
    // which sets the tree's flag again.
    if (index.isValid() && tvNet->isExpanded(index) != expanded)
        tvNet->setExpanded(index, expanded);
}

void TfrmNetModel::RefreshTaskGrid()
{
    // Row 0 of the model's grid holds the headings and row 1 the values, so row 1 lands in row 0
    // of the widget. Setting a new header item frees the previous one.
    for (int c = 0; c < TTaskGrid::kColCount; ++c) {
        sgTask->setHorizontalHeaderItem(c, new QTableWidgetItem(model_.sgTask.Cell(c, 0)));
        sgTask->item(0, c)->setText(model_.sgTask.Cell(c, 1));
    }
}

int TfrmNetModel::ShowModal()
{
    history_->Sync();
    // Runs on each showing, before the dialog becomes visible, so the formula combos and network
    // values are reset even if the window was used earlier.
    FormShow();
    setWindowState(windowState() | Qt::WindowMaximized);
    return UiServices().showModal(this);
}

void TfrmNetModel::FormShow()
{
    setWindowTitle(AppTitle());
    // The reset is silent, because a change signal here could start work on edits that
    // FillNetworkEdits has yet to fill.
    for (QComboBox* cb : {cbF1B, cbF3B, cbF4C}) {
        const QSignalBlocker block(cb);
        cb->setCurrentIndex(0);
    }
    ShowNetworkSpeedLabel(SpeedItemIndex(model_.NetworkSpeed));
    FillNetworkEdits();
}

void TfrmNetModel::FormClose()
{
    // Besides freeing the frame this disables the node actions. The tree keeps its selection, and
    // tvNetEnter builds the frame again when the tree next gets the focus.
    tvNetChange(nullptr);
}

void TfrmNetModel::done(int result)
{
    // Accepting, rejecting and closing a QDialog all pass through done, so the frame is freed here
    // whichever way the window is left.
    FormClose();
    QDialog::done(result);
}

void TfrmNetModel::FreeFrame()
{
    // At most one of the three pointers is set. With none set, frame ends up as the null
    // fmeComputer, and deleting null does nothing.
    QWidget* frame = fmeDomain    ? static_cast<QWidget*>(fmeDomain)
                     : fmeSegment ? static_cast<QWidget*>(fmeSegment)
                                  : static_cast<QWidget*>(fmeComputer);
    // The pointers are cleared before the deletion, so nothing that runs while the frame is
    // destroyed can reach it through them.
    fmeDomain = nullptr;
    fmeSegment = nullptr;
    fmeComputer = nullptr;
    // No frame handler leads here (they only refresh memos and formulas), so it can go now.
    delete frame;
}

void TfrmNetModel::SetFrame(QWidget* frame)
{
    gbItemProp->layout()->addWidget(frame);
    // The group box is usually on screen already, and a child created later does not become
    // visible with it.
    frame->show();
}

void TfrmNetModel::ResetTreeButtons()
{
    tbtnDelGroup->setEnabled(false);
    tbtnNewComputer->setEnabled(false);
    tbtnDelComputer->setEnabled(false);
    tbtnMovComputer->setEnabled(false);
    gbItemProp->setTitle(QStringLiteral(" Свойства: Параметры сети "));
}

void TfrmNetModel::tvNetChange(TNetNode* node)
{
    // Rebuilds the property side for a node: the old frame goes first, then actions and title are
    // reset, then the payload decides the new frame. The first step comes before the test for a
    // disabled tree, so a frame never outlasts the call even when nothing replaces it. With the
    // tree disabled, actions and title keep their state.
    FreeFrame();
    if (!model_.tvNet.Enabled())
        return;
    ResetTreeButtons();
    if (!node)
        return;
    // A node without payload is taken to be the network root. Domains carry a TtvSegment and
    // workstations a TtvComputer.
    if (!node->HasPayload()) {
        tbtnNewGroup->setEnabled(true);
        fmeDomain = new TfmePropDomain(*this, gbItemProp);
        SetFrame(fmeDomain);
        ShowNetworkInfo(node, fmeDomain->memAboutDomain);
    } else if (TtvSegment* segment = node->Segment()) {
        tbtnDelGroup->setEnabled(true);
        tbtnNewComputer->setEnabled(true);
        tbtnMovComputer->setEnabled(true);
        gbItemProp->setTitle(QStringLiteral(" Свойства: параметры домена "));
        // The constructor already calls SelectSpeedItems on this window, at a moment when
        // fmeSegment is still null. The edits are filled afterwards by ShowDomainInfo.
        fmeSegment = new TfmePropSegment(*this, *segment, gbItemProp);
        SetFrame(fmeSegment);
        ShowDomainInfo(node, fmeSegment->memAboutSegment);
    } else if (TtvComputer* computer = node->Computer()) {
        tbtnDelComputer->setEnabled(true);
        tbtnMovComputer->setEnabled(true);
        gbItemProp->setTitle(QStringLiteral(" Свойства: Параметры компьютера "));
        fmeComputer = new TfmePropComputer(*this, *computer, gbItemProp);
        SetFrame(fmeComputer);
        ShowComputerInfo(node, fmeComputer->memAboutComputer);
    }
}

void TfrmNetModel::tvNetEnter()
{
    // Also runs when the focus comes back from a field of the property frame, so the frame is then
    // freed and built anew from the stored values.
    tvNetChange(model_.tvNet.Selected());
}

void TfrmNetModel::ShowNetworkInfo(TNetNode* root, QPlainTextEdit* lines)
{
    if (lines && root)
        lines->setPlainText(QStringLiteral("Количество доменов: ") + QString::number(root->Count()));
    // Recalculates even when memo or root is null, which callers use to refresh the results alone.
    RecalcFormulas();
}

void TfrmNetModel::ShowDomainInfo(TNetNode* domain, QPlainTextEdit* lines)
{
    // The memo also decides whether the formula edits are reloaded. A call without one leaves what
    // the user typed there and merely recalculates, while a call with one fills the edits first so
    // that the results match this domain.
    if (lines && domain) {
        lines->setPlainText(QStringLiteral("Идентификатор домена: ") + domain->Text + u'\n' +
                            QStringLiteral("Количество рабочих станций: ") +
                            QString::number(domain->Count()));
        if (const TtvSegment* s = domain->Segment())
            FillEditsFromDomain(*s);
    }
    RecalcFormulas();
}

void TfrmNetModel::ShowComputerInfo(TNetNode* computer, QPlainTextEdit* lines)
{
    // A node that is not the current one is ignored entirely, without a recalculation, so the
    // edits cannot end up showing a domain other than the selected computer's.
    if (!computer || computer != model_.tvNet.Selected())
        return;
    if (lines)
        lines->setPlainText(QStringLiteral("Идентификатор компьютера: ") + computer->Text);
    // A computer has no worksheet inputs of its own, so those of its parent domain are loaded.
    // Unlike in ShowDomainInfo, this happens whether or not a memo is passed.
    if (const TNetNode* domain = computer->Parent(); domain && domain->Segment())
        FillEditsFromDomain(*domain->Segment());
    RecalcFormulas();
}

void TfrmNetModel::BuildMoveMenu()
{
    // The menu is rebuilt for each opening, because domains may have been added, renamed or
    // removed since. Clearing it deletes the old actions, and their connections go with them.
    mnuMoveComputers->clear();
    QAction* fresh = mnuMoveComputers->addAction(QStringLiteral("Новый домен"));
    // Null stands for a domain that does not exist yet; the items below pass an existing one.
    connect(fresh, &QAction::triggered, this, [this] { model_.MoveComputers(nullptr); });
    mnuMoveComputers->addSeparator();
    if (TNetNode* root = model_.Root()) {
        for (int i = 0; i < root->Count(); ++i) {
            TNetNode* d = root->Item(i);
            QAction* item = mnuMoveComputers->addAction(d->Text);
            // The node is found again when chosen, in case the tree changed meanwhile.
            const QPersistentModelIndex target(model_.tvNet.IndexOf(d));
            connect(item, &QAction::triggered, this, [this, target] {
                // A persistent index follows its row through moves and becomes invalid when the
                // row is removed. The segment check further limits the target to a domain.
                if (TNetNode* node = NodeAt(target); node && node->Segment())
                    model_.MoveComputers(node);
            });
        }
    }
}

void TfrmNetModel::tvNetCtrlClick(TNetNode* node)
{
    model_.ToggleMark(node);
}

bool TfrmNetModel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvNet && event->type() == QEvent::FocusIn) {
        tvNetEnter();
    } else if (watched == tvNet->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            // The press is not consumed, so after the Ctrl+click is handled the view still treats
            // it as a normal click.
            if (me->button() == Qt::LeftButton && (me->modifiers() & Qt::ControlModifier))
                tvNetCtrlClick(NodeAt(tvNet->indexAt(me->position().toPoint())));
        } else if (event->type() == QEvent::ContextMenu) {
            BuildMoveMenu();
            // popup returns at once, so the chosen action runs later from the event loop.
            // Returning true keeps the view from handling the same request.
            mnuMoveComputers->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmNetModel::tbtnCheckModelClick()
{
    if (setup_.ShowCheckLines)
        setup_.ShowCheckLines(model_.LogicalCheck());
}

void TfrmNetModel::mnuSaveProjectClick()
{
    FileDialogRequest request;
    request.caption = QStringLiteral("Сохранить рассчет");
    request.filter = QStringLiteral("Рассчет сети (*.NNC)");
    request.defaultSuffix = QStringLiteral("NNC");
    const std::optional<QString> name = UiServices().saveFileName(request);
    // An empty result means the user cancelled, which ends the command without a message.
    if (!name)
        return;
    // A failed save is reported with the text from the result; success shows nothing.
    const TModelFileResult result = SaveModelToFile(model_, *name);
    if (!result.ok)
        ShowMessage(QApplication::applicationName(), result.message, MsgIcon::Error);
}

void TfrmNetModel::mnuOpenProjectClick()
{
    FileDialogRequest request;
    request.caption = QStringLiteral("Открыть рассчет");
    // What "Сохранить рассчет" wrote (NNC) opens as well as a model file (NNM).
    request.filter = QStringLiteral(
        "Рассчет или модель сети (*.NNC *.NNM *.nnc *.nnm);;Рассчет сети (*.NNC *.nnc);;"
        "Модель сети (*.NNM *.nnm)");
    const std::optional<QString> name = UiServices().openFileName(request);
    if (!name)
        return;
    // The callback is optional; without it the fixed name "Project1" is handed to the loader.
    const QString project = setup_.ProjectFileName ? setup_.ProjectFileName() : QStringLiteral("Project1");
    const TModelFileResult result = LoadModelFromFile(model_, *name, project);
    if (!result.ok)
        ShowMessage(QApplication::applicationName(), result.message, MsgIcon::Error);
}

}  // namespace qvx
