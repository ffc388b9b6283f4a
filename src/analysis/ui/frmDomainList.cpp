/*
 * Presents the collision-domain tree as a two-level Qt item model and shows it in a tool window.
 * The model holds no copy of the data: each query goes to the tree through a reference, and an
 * index carries only its row and a number that names its parent domain. A rebuild of the tree
 * arrives through its OnChanged callback, which resets the model and then expands the domains
 * marked as expanded. The tree must outlive the window, whose destructor still writes to it.
 */
#include "analysis/ui/frmDomainList.h"

#include <QPainter>
#include <QPixmap>
#include <QTreeView>
#include <QVBoxLayout>

namespace qvx {

namespace {

// Small pictures of the tree, drawn here: a screen, a cloud of a domain, a hub box.
QIcon DrawImage(int which)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    switch (which) {
        case TDomainTree::kComputerImage:
            p.setBrush(QColor(0xC0, 0xE0, 0xFF));
            p.drawRect(2, 2, 12, 8);
            p.drawLine(8, 10, 8, 13);
            p.drawLine(4, 13, 12, 13);
            break;
        case TDomainTree::kDomainImage:
            p.setBrush(QColor(0xFF, 0xE0, 0x80));
            p.drawEllipse(1, 3, 14, 10);
            break;
        default:
            p.setBrush(QColor(0xA0, 0xD0, 0xA0));
            p.drawRect(1, 5, 14, 6);
            // Four dots, at x = 3, 6, 9 and 12, along the middle of the box.
            for (int x = 3; x < 14; x += 3)
                p.drawPoint(x, 8);
            break;
    }
    return QIcon(pm);
}

}  // namespace

TDomainTreeModel::TDomainTreeModel(const TDomainTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree)
{
    // The position in Images is the image index that data() looks up, so the order must match the
    // constants of TDomainTree.
    for (int i = 0; i < 3; ++i)
        Images[std::size_t(i)] = DrawImage(i);
}

// Finds the tree node behind an index from its internal id: 0 means a domain at the index's row, n
// + 1 a member of domain n. With id 3 and row 1 the result is Children[1] of domains[2]. Rows and
// ids past the end give null, so an index kept from a larger tree doesn't read outside the
// vectors.
const TDomainNode* TDomainTreeModel::Node(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    const auto& domains = tree_.Domains();
    const quintptr id = index.internalId();
    if (id == 0)
        return index.row() < int(domains.size()) ? &domains[std::size_t(index.row())] : nullptr;
    if (id - 1 >= domains.size())
        return nullptr;
    const auto& children = domains[id - 1].Children;
    return index.row() < int(children.size()) ? &children[std::size_t(index.row())] : nullptr;
}

QModelIndex TDomainTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(tree_.Domains().size()) ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // Members have no children: the tree ends at the second level.
    if (parent.internalId() != 0)
        return {};
    const TDomainNode* d = Node(parent);
    // The parent's row is stored plus one, because 0 is taken by the domains themselves.
    return d && row < int(d->Children.size()) ? createIndex(row, 0, quintptr(parent.row() + 1))
                                              : QModelIndex();
}

QModelIndex TDomainTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // Undoes the plus one of index(): a member with id 3 belongs to the domain in row 2. The
    // domain's own id is 0, so the result equals the index that index() makes for that row.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int TDomainTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(tree_.Domains().size());
    if (parent.internalId() != 0)
        return 0;
    const TDomainNode* d = Node(parent);
    return d ? int(d->Children.size()) : 0;
}

int TDomainTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TDomainTreeModel::data(const QModelIndex& index, int role) const
{
    const TDomainNode* n = Node(index);
    if (!n)
        return {};
    switch (role) {
        case Qt::DisplayRole:
            return n->Text;
        case Qt::DecorationRole:
            return n->ImageIndex >= 0 && n->ImageIndex < 3 ? Images[std::size_t(n->ImageIndex)] : QVariant();
        case kFigureRole:
            // The pointer travels as an integer; a reader of this role has to cast it back to the
            // figure's type.
            return QVariant::fromValue(reinterpret_cast<quintptr>(n->Data));
        default:
            return {};
    }
}

void TDomainTreeModel::Reset()
{
    // Nothing happens between the two calls because the tree has already changed. The reset makes
    // the view drop its indexes and with them its expanded state, which is why TreeChanged()
    // expands the domains again afterwards.
    beginResetModel();
    endResetModel();
}

TfrmDomainList::TfrmDomainList(TDomainTree& tree, QWidget* parent) : TToolWindow(parent), tree_(tree)
{
    setObjectName(QStringLiteral("frmDomainList"));
    setWindowTitle(QStringLiteral("Перечень доменов"));
    resize(200, 372);
    tvDomains = new QTreeView(this);
    tvDomains->setObjectName(QStringLiteral("tvDomains"));
    model_ = new TDomainTreeModel(tree_, this);
    tvDomains->setModel(model_);
    tvDomains->setHeaderHidden(true);
    tvDomains->setIndentation(35);
    tvDomains->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvDomains->setUniformRowHeights(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvDomains);
    tree_.OnChanged = [this] { TreeChanged(); };
    // The tree may have been filled before this window existed, so its present state is shown at
    // once.
    TreeChanged();
}

TfrmDomainList::~TfrmDomainList()
{
    // The callback captures this window and must not stay in the tree after it.
    tree_.OnChanged = nullptr;
}

void TfrmDomainList::TreeChanged()
{
    model_->Reset();
    const auto& domains = tree_.Domains();
    // Right after the reset the view lays out lazily: expanding the domains
    // one by one only marks them, and the rows are laid out once, when the
    // view next needs them (expandAll would lay out every row at once).
    for (int i = 0; i < int(domains.size()); ++i)
        if (domains[std::size_t(i)].Expanded)
            tvDomains->expand(model_->index(i, 0));
}

}  // namespace qvx
