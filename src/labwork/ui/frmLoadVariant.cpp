/*
 * Shows the task records in a grid and lets the user leave it with one of them current. The
 * constructor binds the grid to the caller's data source, lays out six read-only columns and sizes
 * the window to them. ShowModal then sets the title, places the window, gives the grid the focus
 * and runs the dialog. Its return value says only how the dialog closed, not which record was
 * picked.
 */
#include "labwork/ui/frmLoadVariant.h"

#include "platform/UiServices.h"
#include "platform/ui/dbui/DBGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace qvx {

namespace {

// The width is a lower bound that the columns can widen; the height is taken as it is.
constexpr QSize kInitialSize{420, 300};

// The task field under a centred bold title; an empty title takes the field's label.
TColumn TaskColumn(const char* field, const QString& title)
{
    TColumn c(QString::fromLatin1(field));
    c.Title = title;
    c.TitleBold = true;
    c.TitleAlignment = Qt::AlignCenter;
    c.ReadOnly = true;
    return c;
}

}  // namespace

TfrmLoadVariant::TfrmLoadVariant(TDataSource& source, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLoadVariant"));
    // It can be maximized, not minimized.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgRowSelect | dgAlwaysShowSelection);
    DBGrid1->SetReadOnly(true);
    // The source stays the caller's: the grid gets only its address, so the source has to live as
    // long as the dialog.
    DBGrid1->SetDataSource(&source);
    DBGrid1->SetColumns({TaskColumn("TaskID", {}), TaskColumn("GCount", QStringLiteral("M")),
                         TaskColumn("CCount", QStringLiteral("N")), TaskColumn("SLen", QStringLiteral("S")),
                         TaskColumn("ZLen", QStringLiteral("L")), TaskColumn("CSpeed", QStringLiteral("k"))});
    layout->addWidget(DBGrid1);
    // Wide enough at first for every column and the scroll bar.
    int gridWidth = DBGrid1->verticalHeader()->sizeHint().width() + 2 * DBGrid1->frameWidth() +
                    DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Summed after SetColumns, since the widths belong to the columns set there. A total of 500
    // opens the dialog 500 wide, a total of 380 leaves it at 420.
    for (int column = 0; column < DBGrid1->model()->columnCount(); ++column)
        gridWidth += DBGrid1->columnWidth(column);
    resize(std::max(kInitialSize.width(), gridWidth), kInitialSize.height());

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 6, 6, 6);
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    layout->addWidget(StatusBar1);
}

TfrmLoadVariant::~TfrmLoadVariant() = default;

// Each showing centres the dialog on its owner again. An owner at (100, 100) of 800 × 600 has its
// centre at (499, 399), a dialog of 420 × 300 at (209, 149), so the dialog goes to (290, 250).
// Without an owner no position is set.
int TfrmLoadVariant::ShowModal()
{
    setWindowTitle(QApplication::applicationName() + QStringLiteral(": варианты"));
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    DBGrid1->setFocus();
    return UiServices().showModal(this);
}

}  // namespace qvx
