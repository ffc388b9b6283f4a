/*
 * Builds the two-page options window and moves values between the element options, the catalogue
 * templates and the entries. On show, both pages are filled from the options; from then on edits
 * live only in the widgets. The template grids and navigators work on the data module's own
 * tables, so moving in them moves the current record that the apply handler reads. Nothing reaches
 * the options until EditElementOptions sees the window accepted and stores all four values at
 * once.
 */
#include "catalogue/ui/frmOptions.h"

#include "catalogue/DmComponents.h"
#include "catalogue/ElementOptions.h"
#include "catalogue/ui/CableLookups.h"
#include "catalogue/ui/CatalogueLook.h"
#include "platform/UiServices.h"
#include "platform/ui/dbui/DBGrid.h"
#include "platform/ui/dbui/DBNavigator.h"
#include "platform/ui/dbui/RxLookupEdit.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

namespace qvx {

namespace {

// Makes an entry for a traffic value from 0 to 2147483647 with one decimal; QDoubleSpinBox clamps
// and rounds what it is given, so 12.34 becomes 12.3. The C locale fixes the decimal point
// whatever the system language is.
QDoubleSpinBox* NewTrafficEdit(const char* name, QWidget* parent)
{
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setLocale(QLocale::c());
    edit->setDecimals(1);
    edit->setRange(0.0, double(std::numeric_limits<std::int32_t>::max()));
    PaintEditable(edit);
    return edit;
}

// The grid is for choosing a record only: whole rows are selected, the selection stays visible
// without focus, and nothing can be edited. The source is kept by address, so it must be a lasting
// object, not a temporary.
TDBGrid* NewTemplateGrid(TDataSource& source, std::vector<TColumn> columns, QWidget* parent)
{
    auto* grid = new TDBGrid(parent);
    grid->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgRowSelect | dgAlwaysShowSelection);
    grid->SetReadOnly(true);
    grid->SetDataSource(&source);
    grid->SetColumns(std::move(columns));
    return grid;
}

// Given the same source as a template grid, the navigator moves the record which that grid shows.
TDBNavigator* NewMoveNavigator(TDataSource& source, QWidget* parent)
{
    auto* navigator = new TDBNavigator(parent);
    navigator->SetVisibleButtons(kMoveNavButtons);
    navigator->SetDataSource(&source);
    return navigator;
}

QGroupBox* NewTemplateGroup(QPushButton* apply, TDBGrid* grid, TDBNavigator* navigator, QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral(" Шаблон "), parent);
    auto* layout = new QVBoxLayout(group);
    // Adding the widgets to this layout makes the group their parent, although they were created
    // as children of the page.
    layout->addWidget(apply, 0, Qt::AlignLeft);
    layout->addWidget(grid, 1);
    layout->addWidget(navigator, 0, Qt::AlignLeft);
    return group;
}

}  // namespace

// The sources are built from the `dm` parameter, not from dm_, because they are declared before it
// and so are initialised first. The grids and navigators below are then joined to them.
TfrmOptions::TfrmOptions(TdmComponents& dm, TElementOptions& options, QWidget* parent)
    : QDialog(parent), DataSource1(&dm.tblComputer), DataSource3(&dm.tblCableM), dm_(dm), options_(options)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(AppTitle() + QStringLiteral(": параметры элементов"));
    setSizeGripEnabled(true);
    resize(698, 381);
    setMinimumSize(454, 315);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PageControl1 = new QTabWidget(panel);
    PageControl1->setDocumentMode(true);

    // Page "Кабель".
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    lblCableType = NewLabelField(QStringLiteral("Вид кабеля"), TabSheet1);
    lblCableMark = NewLabelField(QStringLiteral("Марка кабеля"), TabSheet1);
    rleCableType = NewCableTypeLookup(dm, TabSheet1);
    // Both handlers reach rleCableMark, which is created just after them, so nothing may change
    // the cable type before that.
    rleCableType->OnChange = [this](TRxLookupEdit& e) { rleCableTypeChange(e); };
    rleCableType->OnCloseUp = [this](TRxLookupEdit& e) { rleCableTypeCloseUp(e); };
    rleCableMark = NewCableMarkLookup(dm, TabSheet1);
    btnApplyCableTemplate = new QPushButton(QStringLiteral("Применить"), TabSheet1);
    connect(btnApplyCableTemplate, &QPushButton::clicked, this, [this] { btnApplyCableTemplateClick(); });
    grdCableTemplate = NewTemplateGrid(
        DataSource3, {TColumn(QStringLiteral("CABLEMARK"), 242), TColumn(QStringLiteral("DELAYM"))},
        TabSheet1);
    navCableTemplate = NewMoveNavigator(DataSource3, TabSheet1);
    auto* cable = new QGridLayout(TabSheet1);
    cable->addWidget(lblCableType, 0, 0);
    cable->addWidget(rleCableType, 0, 1);
    cable->addWidget(lblCableMark, 1, 0);
    cable->addWidget(rleCableMark, 1, 1);
    cable->addWidget(NewTemplateGroup(btnApplyCableTemplate, grdCableTemplate, navCableTemplate, TabSheet1),
                     2, 0, 1, 2);
    cable->setColumnStretch(1, 1);
    cable->setRowStretch(2, 1);
    // The page was made without a parent; addTab hands it to the tab widget, which deletes it from
    // then on.
    PageControl1->addTab(TabSheet1, QStringLiteral("Кабель"));

    // Page "Компьютер".
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    lblMaxTraffic = NewLabelField(QStringLiteral("Трафик"), TabSheet2);
    seMaxCompTraffic = NewTrafficEdit("seMaxCompTraffic", TabSheet2);
    lblMinTraffic = NewLabelField(QStringLiteral("Минимальный траффик"), TabSheet2);
    seMinCompTraffic = NewTrafficEdit("seMinCompTraffic", TabSheet2);
    // The minimum is hidden but still in use: it is loaded from the options, overwritten by an
    // applied template and stored on OK along with the visible maximum.
    lblMinTraffic->setVisible(false);
    seMinCompTraffic->setVisible(false);
    btnApplyCompTemplate = new QPushButton(QStringLiteral("Применить"), TabSheet2);
    connect(btnApplyCompTemplate, &QPushButton::clicked, this, [this] { btnApplyCompTemplateClick(); });
    grdCompTemplate = NewTemplateGrid(DataSource1, {TColumn(QStringLiteral("MAXTRAF"), 137)}, TabSheet2);
    navCompTemplate = NewMoveNavigator(DataSource1, TabSheet2);
    auto* computer = new QGridLayout(TabSheet2);
    computer->addWidget(lblMaxTraffic, 0, 0);
    computer->addWidget(seMaxCompTraffic, 0, 1);
    computer->addWidget(lblMinTraffic, 1, 0);
    computer->addWidget(seMinCompTraffic, 1, 1);
    computer->addWidget(NewTemplateGroup(btnApplyCompTemplate, grdCompTemplate, navCompTemplate, TabSheet2),
                        2, 0, 1, 2);
    computer->setColumnStretch(1, 1);
    computer->setRowStretch(2, 1);
    PageControl1->addTab(TabSheet2, QStringLiteral("Компьютер"));

    BitBtn1 = new QPushButton(QStringLiteral("OK"), panel);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), panel);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(PageControl1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    panelLayout->addLayout(buttons);

    StatusBar1 = new QStatusBar(this);
    // The dialog has its own size grip, switched on above; a second one in the status bar would
    // overlap it.
    StatusBar1->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel, 1);
    layout->addWidget(StatusBar1);
}

TfrmOptions::~TfrmOptions() = default;

// Fills both pages whichever is in front, because OK stores the fields of both, including a page
// the user never opened. It is done before the base handler, so the window appears with its values
// set.
void TfrmOptions::showEvent(QShowEvent* event)
{
    TabSheet1Show();
    TabSheet2Show();
    QDialog::showEvent(event);
}

// Moves the data module's tables to the kind and mark held in the options; a table that is not
// open is passed over. The lookup then takes the key of the record tblCableT stands on, not the
// option itself, so the Locate must come first.
void TfrmOptions::TabSheet1Show()
{
    if (dm_.tblCableT.Active())
        dm_.tblCableT.Locate(QStringLiteral("CID"), QVariant(int(options_.OptionCableKind)));
    if (dm_.tblCableM.Active())
        dm_.tblCableM.Locate(QStringLiteral("MID"), QVariant(int(options_.OptionCableMark)));
    rleCableType->SetValue(CurrentKey(dm_.tblCableT, "CID"));
}

// The options are read anew at each show, so edits dropped by Cancel do not return.
void TfrmOptions::TabSheet2Show()
{
    seMaxCompTraffic->setValue(options_.OptionMaxTraffic);
    seMinCompTraffic->setValue(options_.OptionMinTraffic);
}

void TfrmOptions::FollowCableType()
{
    // The qvx:: is needed: inside the class the plain name finds this method, which takes no
    // arguments, and hides the namespace function.
    qvx::FollowCableType(dm_, *rleCableMark);
}

void TfrmOptions::rleCableTypeChange(TRxLookupEdit&)
{
    FollowCableType();
}

// Does the same as a change of value, so the mark lookup is also brought in line when the list
// closes.
void TfrmOptions::rleCableTypeCloseUp(TRxLookupEdit&)
{
    FollowCableType();
}

// Copies the current computer template into the entries only; the options stay as they are until
// OK. With the table closed or empty there is no record to read, and the entries are kept.
void TfrmOptions::btnApplyCompTemplateClick()
{
    TDataSet& templates = dm_.tblComputer;
    if (!templates.Active() || templates.IsEmpty())
        return;
    // Template values are read as whole numbers, though the entries themselves accept tenths.
    seMinCompTraffic->setValue(templates.FieldByName(QStringLiteral("MINTRAF")).AsInteger());
    seMaxCompTraffic->setValue(templates.FieldByName(QStringLiteral("MAXTRAF")).AsInteger());
}

// The form must have been built over the same `options`: it shows the ones given to its
// constructor, while this function stores into its own argument.
bool EditElementOptions(TfrmOptions& form, TElementOptions& options)
{
    if (UiServices().showModal(&form) != QDialog::Accepted)
        return false;
    // The form belongs to the caller and outlives the modal run, so its widgets can still be read
    // after closing.
    options.Store(form.rleCableType->Value(), form.rleCableMark->Value(), form.seMaxCompTraffic->value(),
                  form.seMinCompTraffic->value());
    return true;
}

}  // namespace qvx
