/*
 * Shows the drawing's cables in a grid and, on a second page, a legend of the cable kinds and
 * their colours. The model copies nothing: it reads the list's rows each time the view asks, and
 * ListChanged, hooked to the list's OnChanged, makes the view ask again. Besides the texts the
 * model hands out each row's kind under a private role; the delegate turns that into a colour by
 * asking the window, which reads it from the palette of the matching legend panel. The legend
 * panels are thus the one source of the colours, and must exist before the grid is first painted.
 */
#include "analysis/ui/frmUsedCable.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace qvx {

namespace {

const char* const kLegend[kCableKindCount] = {
    "Витая пара",       "Экранированная витая пара", "Тонкий коаксиал",
    "Толстый коаксиал", "Одномодовое оптоволокно",   "Многомодовое оптоволокно"};
// A role of our own, above the ones Qt reserves, so that the kind travels beside the cell text
// without being displayed.
constexpr int kKindRole = Qt::UserRole + 1;

// sgCableMarkDrawCell: column 0 of a data row is painted over with the colour
// of the row's cable kind; every other cell keeps the grid's painting.
class TCableSwatchDelegate : public QStyledItemDelegate {
public:
    // The window reference stays good because the delegate is a child of the grid, which is itself
    // a child of the window.
    TCableSwatchDelegate(const TfrmUsedCable& window, QObject* parent)
        : QStyledItemDelegate(parent), window_(window)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QVariant kind = index.data(kKindRole);
        // A cell without a kind is painted as kind 0. Numbers above 4 all take the last swatch, so
        // 5 and 9 both give colour 5; CableColor lifts a negative one to 0.
        int k = kind.isValid() ? kind.toInt() : 0;
        painter->fillRect(option.rect, window_.CableColor(k > 4 ? 5 : k));
    }

private:
    const TfrmUsedCable& window_;
};

}  // namespace

TCableListModel::TCableListModel(const TCableList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list)
{
}

int TCableListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: Qt asks the same question for the children of a cell, and there the answer
    // must be 0.
    return parent.isValid() ? 0 : int(list_.Rows().size());
}

int TCableListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TCableListModel::data(const QModelIndex& index, int role) const
{
    // The rows belong to the list, so an index can outlive the row it was made for; such an index
    // gets an empty value instead of a read past the end.
    if (!index.isValid() || index.row() >= int(list_.Rows().size()))
        return {};
    const TCableRow& r = list_.Rows()[std::size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case 0:
                return r.Letter;
            case 1:
                return r.MarkName;
            default:
                return r.Delay;
        }
    }
    // Answered for whichever column is asked, although the delegate reads it for column 0 alone.
    if (role == kKindRole)
        return int(r.Kind);
    // An empty value for the other roles leaves fonts, alignment and colours to the view's
    // defaults.
    return {};
}

QVariant TCableListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3)
        return TCableList::Header().at(section);
    return {};
}

void TCableListModel::Reset()
{
    // There are no rows here to refresh. The pair makes attached views drop their indexes and
    // selection, then ask for the row count and cells again, which reads the list as it stands
    // now.
    beginResetModel();
    endResetModel();
}

TfrmUsedCable::TfrmUsedCable(TCableList& list, QWidget* parent) : TToolWindow(parent), list_(list)
{
    setObjectName(QStringLiteral("frmUsedCable"));
    setWindowTitle(QStringLiteral("Используемые кабели"));
    resize(292, 333);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PageControl1 = new QTabWidget(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);  // tabs as flat buttons
    PageControl1->tabBar()->setExpanding(false);
    PageControl1->tabBar()->setLayoutDirection(Qt::RightToLeft);
    PageControl1->setUsesScrollButtons(false);

    tsUsedCable = new QWidget;
    tsUsedCable->setObjectName(QStringLiteral("tsUsedCable"));
    sgCableMark = new QTableView(tsUsedCable);
    sgCableMark->setObjectName(QStringLiteral("sgCableMark"));
    model_ = new TCableListModel(list_, this);
    sgCableMark->setModel(model_);
    // The delegate is handed the window while the legend panels are still null. That works because
    // painting waits for the event loop, and the loop further down has filled them by then.
    sgCableMark->setItemDelegate(new TCableSwatchDelegate(*this, sgCableMark));
    sgCableMark->setFrameShape(QFrame::NoFrame);
    sgCableMark->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgCableMark->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgCableMark->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sgCableMark->setShowGrid(true);
    sgCableMark->verticalHeader()->hide();
    sgCableMark->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgCableMark->verticalHeader()->setDefaultSectionSize(kRowHeight);
    sgCableMark->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: navy; color: white; }"));
    sgCableMark->setBackgroundRole(QPalette::Button);
    sgCableMark->setAutoFillBackground(true);
    // The delay column is as wide as its title needs; the mark column gives
    // up what that takes, so the three still fill the window.
    const int delayWidth =
        std::max(TCableList::kColumnWidths[2], sgCableMark->horizontalHeader()->sectionSizeHint(2));
    sgCableMark->setColumnWidth(0, TCableList::kColumnWidths[0]);
    sgCableMark->setColumnWidth(1,
                                TCableList::kColumnWidths[1] - (delayWidth - TCableList::kColumnWidths[2]));
    sgCableMark->setColumnWidth(2, delayWidth);
    auto* usedLayout = new QVBoxLayout(tsUsedCable);
    usedLayout->setContentsMargins(0, 0, 0, 0);
    usedLayout->addWidget(sgCableMark);

    tsCableType = new QWidget;
    tsCableType->setObjectName(QStringLiteral("tsCableType"));
    Panel2 = new QFrame(tsCableType);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* legend = new QVBoxLayout(Panel2);
    // The loop index is the cable kind: panel k, label k and kLegend[k] belong together, and
    // CableColor(k) later reads panel k.
    for (int k = 0; k < kCableKindCount; ++k) {
        auto* row = new QHBoxLayout;
        pnCableColor[k] = new QFrame(Panel2);
        pnCableColor[k]->setObjectName(QStringLiteral("pnCableColor%1").arg(k));
        pnCableColor[k]->setFixedSize(81, 9);
        pnCableColor[k]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Without the fill the frame would not paint its Window colour, and the swatch would show
        // the background behind it.
        pnCableColor[k]->setAutoFillBackground(true);
        QPalette p = pnCableColor[k]->palette();
        p.setColor(QPalette::Window, ColorToQColor(CableSwatchColor(k)));
        pnCableColor[k]->setPalette(p);
        lblCableColor[k] = new QLabel(QString::fromUtf8(kLegend[k]), Panel2);
        row->addWidget(pnCableColor[k]);
        row->addWidget(lblCableColor[k], 1);
        legend->addLayout(row);
    }
    legend->addStretch();
    auto* typeLayout = new QVBoxLayout(tsCableType);
    typeLayout->addWidget(Panel2);

    PageControl1->addTab(tsUsedCable, QStringLiteral("Используются кабели"));
    PageControl1->addTab(tsCableType, QStringLiteral("Типы кабелей"));
    PageControl1->setCurrentWidget(tsUsedCable);
    // Connected only after the pages are added and the first is chosen, since both can emit
    // currentChanged. The title set at the top already fits the first page.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl1->currentWidget() == tsUsedCable)
            tsUsedCableShow();
        else
            tsCableTypeShow();
    });
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(PageControl1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1, 1);
    layout->addWidget(StatusBar1);

    // OnChanged holds one callback, so this replaces whatever was set before. It comes last
    // because ListChanged uses the model and the grid; the direct call after it brings the grid to
    // its starting state.
    list_.OnChanged = [this] { ListChanged(); };
    ListChanged();
}

TfrmUsedCable::~TfrmUsedCable()
{
    // The callback captures this window and the list is not owned here, so a later change would
    // otherwise call into a destroyed object.
    list_.OnChanged = nullptr;
}

QColor TfrmUsedCable::CableColor(int kind) const
{
    // The clamp keeps the index inside the six panels: -1 reads panel 0 and 7 reads panel 5.
    return pnCableColor[std::clamp(kind, 0, 5)]->palette().color(QPalette::Window);
}

void TfrmUsedCable::tsUsedCableShow()
{
    setWindowTitle(QStringLiteral("Используемые кабели"));
}

void TfrmUsedCable::tsCableTypeShow()
{
    setWindowTitle(QStringLiteral("Маркировка"));
}

void TfrmUsedCable::ListChanged()
{
    // The reset goes first, so that the selection is cleared against the new rows.
    model_->Reset();
    // The selection stands on the header row: no data cell is selected.
    sgCableMark->clearSelection();
    // The current cell is separate from the selection, and would keep its focus mark if only the
    // selection were cleared.
    sgCableMark->setCurrentIndex({});
}

}  // namespace qvx
