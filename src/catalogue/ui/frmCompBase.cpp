/*
 * Builds the editor of the component catalogue and the steps around it. OpenCatalogueEditor asks
 * for the password, shows the window and afterwards stores the work area. The pages are built
 * without data; SetDataModule connects each grid and its navigator to a data source, or
 * disconnects them when given null. Edits are made in the shared tables, and PostPendingEdits
 * settles whatever is still open before the window closes or the catalogue is copied. The password
 * button works only once SetPasswordChange has supplied both a dialog and the settings.
 */
#include "catalogue/ui/frmCompBase.h"

#include "catalogue/AdminSettings.h"
#include "catalogue/CatalogueCopy.h"
#include "catalogue/DmComponents.h"
#include "catalogue/ui/CatalogueLook.h"
#include "catalogue/ui/frmChangePassword.h"
#include "catalogue/ui/frmInputPassword.h"
#include "platform/UiServices.h"
#include "platform/ui/dbui/DBGrid.h"
#include "platform/ui/dbui/DBNavigator.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qvx {

namespace {

const QString kAccessRefused = QStringLiteral("Доступ закрыт.\n\rПроверьте правильность введенного пароля!");
const QString kPasswordKept =
    QStringLiteral("Пароль не был изменен.\n\rПроверьте правильность введенного пароля!");

// The mask clears one bit, refresh, from the full set of navigator buttons.
constexpr TButtonSet kEditNavButtons = kAllNavButtons & ~NavBit(TNavigateBtn::nbRefresh);

TColumn Column(const char* field, int width = -1, bool bold = false)
{
    TColumn c(QString::fromLatin1(field), width);
    c.TitleBold = bold;
    return c;
}

// A null title gives an empty Title; other titles must be Latin-1 text, as they are decoded that
// way.
TColumn TaskColumn(const char* field, const char* title)
{
    TColumn c(QString::fromLatin1(field));
    c.Title = title ? QString::fromLatin1(title) : QString();
    c.TitleBold = true;
    c.TitleAlignment = Qt::AlignCenter;
    return c;
}

struct TGridPair {
    TDBGrid* grid;
    TDBNavigator* navigator;
};

// Grid and navigator get no data source here; they show no table until SetDataModule runs. The
// group enters the page with stretch 1, so the two groups of the cable page share its height
// equally.
TGridPair AddGroup(QVBoxLayout* page, const QString& title, std::vector<TColumn> columns, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* grid = new TDBGrid(group);
    grid->SetColumns(std::move(columns));
    auto* navigator = new TDBNavigator(group);
    navigator->SetVisibleButtons(kEditNavButtons);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(grid, 1);
    layout->addWidget(navigator, 0, Qt::AlignLeft);
    page->addWidget(group, 1);
    return {grid, navigator};
}

QSpinBox* NewSideEdit(const char* name, QWidget* parent)
{
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // setValue moves a side outside this range to the nearer limit, so an out-of-range work area
    // is shown already corrected.
    edit->setRange(kMinWorkAreaSide, kMaxWorkAreaSide);
    PaintEditable(edit);
    return edit;
}

// A small picture of the drawing sheet with its page frame.
QFrame* NewWorkAreaPicture(QWidget* parent)
{
    auto* sheet = new QFrame(parent);
    sheet->setFixedSize(180, 120);
    sheet->setFrameStyle(QFrame::Box | QFrame::Plain);
    sheet->setAutoFillBackground(true);
    QPalette p = sheet->palette();
    p.setColor(QPalette::Window, Qt::white);
    sheet->setPalette(p);
    auto* page = new QFrame(sheet);
    // The page frame covers three quarters of the sheet each way: 135 of 180 and 90 of 120.
    page->setGeometry(0, 0, 135, 90);
    page->setStyleSheet(QStringLiteral("border-right: 1px dotted blue; border-bottom: 1px dotted blue;"));
    return sheet;
}

}  // namespace

TfrmCompBase::TfrmCompBase(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCompBase"));
    setWindowTitle(AppTitle() + QStringLiteral(": база компонентов"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(600, 428);

    PageControl1 = new QTabWidget(this);
    PageControl1->setDocumentMode(true);

    // The pages are created without a parent; addTab hands each to the tab widget, which then owns
    // it.
    auto* cable = new QWidget;
    auto* cableLayout = new QVBoxLayout(cable);
    const TGridPair types = AddGroup(cableLayout, QStringLiteral(" Тип кабеля "),
                                     {Column("CID"), Column("CABLETYPE", 280)}, cable);
    grdCableT = types.grid;
    navCableT = types.navigator;
    const TGridPair marks =
        AddGroup(cableLayout, QStringLiteral(" Марка кабеля "),
                 {Column("CABLEMARK", 200), Column("SGMLENGTH", 113), Column("DELAYM", 179)}, cable);
    grdCableM = marks.grid;
    navCableM = marks.navigator;
    PageControl1->addTab(cable, QStringLiteral("Кабель"));

    auto* hub = new QWidget;
    auto* hubLayout = new QVBoxLayout(hub);
    const TGridPair hubs =
        AddGroup(hubLayout, QStringLiteral(" Повторитель (концентратор) "),
                 {Column("MODEL", 143), Column("UTPCOUNT", -1, true), Column("UTPDELAY"), Column("BNCCOUNT"),
                  Column("BNCDELAY"), Column("OPTCOUNT", -1, true), Column("OPTDELAY")},
                 hub);
    grdHub = hubs.grid;
    navHub = hubs.navigator;
    PageControl1->addTab(hub, QStringLiteral("Повторитель"));

    auto* sw = new QWidget;
    auto* swLayout = new QVBoxLayout(sw);
    const TGridPair switches =
        AddGroup(swLayout, QStringLiteral(" Свич "),
                 {Column("MODEL"), Column("UTPCOUNT"), Column("BNCCOUNT"), Column("OPTCOUNT")}, sw);
    grdSwitch = switches.grid;
    navSwitch = switches.navigator;
    PageControl1->addTab(sw, QStringLiteral("Коммутатор"));

    auto* task = new QWidget;
    auto* taskLayout = new QVBoxLayout(task);
    const TGridPair tasks =
        AddGroup(taskLayout, QStringLiteral(" Задания "),
                 {TaskColumn("TaskID", nullptr), TaskColumn("GCount", "M"), TaskColumn("CCount", "N"),
                  TaskColumn("SLen", "S"), TaskColumn("ZLen", "L"), TaskColumn("CSpeed", "k")},
                 task);
    grdTask = tasks.grid;
    navTask = tasks.navigator;
    PageControl1->addTab(task, QStringLiteral("Задания"));

    auto* area = new QWidget;
    seFrameWidth = NewSideEdit("seFrameWidth", area);
    seFrameHeight = NewSideEdit("seFrameHeight", area);
    auto* areaLayout = new QGridLayout(area);
    areaLayout->addWidget(NewWorkAreaPicture(area), 0, 0, 4, 1, Qt::AlignTop);
    areaLayout->addWidget(new QLabel(QStringLiteral("Ширина рабочей области"), area), 0, 1);
    areaLayout->addWidget(seFrameWidth, 1, 1);
    areaLayout->addWidget(new QLabel(QStringLiteral("Высота рабочей области"), area), 2, 1);
    areaLayout->addWidget(seFrameHeight, 3, 1);
    areaLayout->setRowStretch(4, 1);
    areaLayout->setColumnStretch(2, 1);
    PageControl1->addTab(area, QStringLiteral("Интерфейс"));

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    // accept ends in done, which refuses to close the window while a row cannot be posted.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    btnCopyCatalogue = new QPushButton(QStringLiteral("Сохранить копию каталога..."), this);
    btnCopyCatalogue->setObjectName(QStringLiteral("btnCopyCatalogue"));
    btnCopyCatalogue->setToolTip(QStringLiteral("Копия каталога в папке, где её можно изменять"));
    connect(btnCopyCatalogue, &QPushButton::clicked, this, [this] { btnCopyCatalogueClick(); });
    BitBtn3 = new QPushButton(QStringLiteral("Сменить пароль"), this);
    BitBtn3->setEnabled(false);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    StatusBar1 = new QStatusBar(this);
    // The dialog already has its own size grip; the status bar would add a second.
    StatusBar1->setSizeGripEnabled(false);
    lblCatalogueFolder = new QLabel(StatusBar1);
    lblCatalogueFolder->setObjectName(QStringLiteral("lblCatalogueFolder"));
    lblCatalogueFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusBar1->addWidget(lblCatalogueFolder, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addWidget(btnCopyCatalogue);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
}

TfrmCompBase::~TfrmCompBase()
{
    // Disconnects the views while they still exist: the child widgets are deleted only later, by
    // the base destructor.
    SetDataModule(nullptr);
}

void TfrmCompBase::SetDataModule(TdmComponents* dm)
{
    dm_ = dm;
    // The two arrays are matched by index, so a view and its source must keep the same place in
    // both.
    const std::pair<TDBGrid*, TDBNavigator*> views[] = {{grdCableT, navCableT},
                                                        {grdCableM, navCableM},
                                                        {grdHub, navHub},
                                                        {grdSwitch, navSwitch},
                                                        {grdTask, navTask}};
    TDataSource* sources[] = {dm ? &dm->dsCableT : nullptr, dm ? &dm->dsCableM : nullptr,
                              dm ? &dm->dsHub : nullptr, dm ? &dm->dsSwitch : nullptr,
                              dm ? &dm->dsTask : nullptr};
    for (std::size_t i = 0; i < std::size(views); ++i) {
        views[i].first->SetDataSource(sources[i]);
        views[i].second->SetDataSource(sources[i]);
    }
    // Without a data module the string stays empty, which clears both the label and its tooltip.
    QString folder;
    if (dm) {
        folder = QStringLiteral("Каталог: ") + QDir::toNativeSeparators(dm->BaseFolder());
        if (dm->ReadOnly())
            folder += QStringLiteral(" (только чтение)");
    }
    lblCatalogueFolder->setText(folder);
    lblCatalogueFolder->setToolTip(folder);
}

void TfrmCompBase::btnCopyCatalogueClick()
{
    // Pending edits are posted first, so that a row still being edited is not left out of the
    // copy. When posting fails, nothing is copied.
    if (!dm_ || !PostPendingEdits())
        return;
    FileDialogRequest request;
    request.caption = QStringLiteral("Папка для копии каталога");
    request.directory = QDir::homePath();
    const std::optional<QString> folder = UiServices().chooseFolder(request);
    if (!folder)
        return;
    const TCatalogueCopyResult copied = CopyCatalogue(dm_->BaseFolder(), *folder);
    if (!copied.ok) {
        ShowMessage(AppTitle(), copied.message, MsgIcon::Error);
        return;
    }
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(*folder));
    // No is the default button, so Enter leaves the lab setting alone. The copy made above stays
    // in place whatever the answer.
    if (ShowMessage(AppTitle(),
                    QStringLiteral("Каталог скопирован в %1.\nСделать копию каталогом всей лаборатории "
                                   "(для всех пользователей этого компьютера)?")
                        .arg(shown),
                    MsgIcon::Question, mbYes | mbNo, mbNo) != mbYes)
        return;
    QString settingsFile;
    if (SetLabCatalogue(*folder, &settingsFile)) {
        ShowMessage(AppTitle(),
                    QStringLiteral("Каталог лаборатории: %1.\nПрограмма возьмёт его при следующем запуске.")
                        .arg(shown),
                    MsgIcon::Information);
        return;
    }
    // Gives the lines an administrator would add by hand. The folder is cleaned but keeps forward
    // slashes, whereas the settings file's path is shown in native form.
    ShowMessage(AppTitle(),
                QStringLiteral("Нет прав на запись общих настроек %1.\nАдминистратор может добавить в этот "
                               "файл строки:\n[Lab]\nBaseFolder=%2")
                    .arg(QDir::toNativeSeparators(settingsFile), QDir::cleanPath(*folder)),
                MsgIcon::Warning);
}

void TfrmCompBase::SetPasswordChange(TfrmChangePassword* dialog, const TAdminSettings* settings)
{
    changePassword_ = dialog;
    settings_ = settings;
    // With either pointer null the button is off; BitBtn2Click checks both again.
    BitBtn3->setEnabled(dialog && settings);
}

// Brings the five tables out of editing, one after another, and stops at the first that fails;
// those before it stay posted. Returns true when nothing is left open, also without a data module,
// and false when the caller must not go on.
bool TfrmCompBase::PostPendingEdits()
{
    if (!dm_)
        return true;
    // The casts give the braced list a single element type, so tables of different classes can
    // share the loop.
    for (TDataSet* table : {static_cast<TDataSet*>(&dm_->tblCableT), static_cast<TDataSet*>(&dm_->tblCableM),
                            static_cast<TDataSet*>(&dm_->tblHub), static_cast<TDataSet*>(&dm_->tblSwitch),
                            static_cast<TDataSet*>(&dm_->tblTask)}) {
        try {
            table->CheckBrowseMode();
        } catch (const EAbort&) {
            // An abort is a silent refusal: it stops the caller without a message, unlike the
            // database error below.
            return false;
        } catch (const EDatabaseError& error) {
            ShowMessage(AppTitle(), error.Message(), MsgIcon::Error);
            return false;
        }
    }
    return true;
}

// accept and reject, and with them the window's close button, pass through here. Returning without
// the base call leaves the window open, so the user can correct or cancel the row.
void TfrmCompBase::done(int result)
{
    if (!PostPendingEdits())
        return;
    QDialog::done(result);
}

// Handles the click on BitBtn3. Asks again until the old password matches or the dialog is
// cancelled; the new one is saved only after a match.
void TfrmCompBase::BitBtn2Click()
{
    if (!changePassword_ || !settings_)
        return;
    const QString stored = settings_->GetPassword();
    for (;;) {
        changePassword_->edOldPassword->clear();
        changePassword_->edNewPassword->clear();
        if (UiServices().showModal(changePassword_) != QDialog::Accepted)
            return;
        if (TAdminSettings::PasswordMatches(stored, changePassword_->edOldPassword->text()))
            break;
        ShowMessage(AppTitle(), kPasswordKept, MsgIcon::Error);
    }
    settings_->SavePassword(changePassword_->edNewPassword->text());
}

// Returns false only when the password dialog is cancelled; the editor is then not shown and
// nothing is saved. Once the editor was shown the result is true, however it was closed.
bool OpenCatalogueEditor(TfrmInputPassword& input, TfrmCompBase& editor, const TAdminSettings& settings,
                         QSize workArea, const std::function<void(QSize)>& applyWorkArea)
{
    const QString stored = settings.GetPassword();
    for (;;) {
        input.edPassword->clear();
        if (UiServices().showModal(&input) != QDialog::Accepted)
            return false;
        if (TAdminSettings::PasswordMatches(stored, input.edPassword->text()))
            break;
        // Emptied before the message appears, so the rejected entry does not stay in the field
        // meanwhile.
        input.edPassword->clear();
        ShowMessage(AppTitle(), kAccessRefused, MsgIcon::Error);
    }
    editor.seFrameHeight->setValue(workArea.height());
    editor.seFrameWidth->setValue(workArea.width());
    // The dialog's result is not used: the work area is saved and applied even when the window is
    // closed without OK.
    UiServices().showModal(&editor);
    const QSize chosen(ClampWorkAreaSide(editor.seFrameWidth->value()),
                       ClampWorkAreaSide(editor.seFrameHeight->value()));
    settings.SaveWorkArea(chosen);
    // Calling an empty std::function throws, so this test is what lets a caller pass none.
    if (applyWorkArea)
        applyWorkArea(chosen);
    return true;
}

}  // namespace qvx
