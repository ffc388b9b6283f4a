/*
 * Owns the tree of nodes and serves it to Qt views as a model of one column. A node belongs to the
 * unique_ptr in its parent's child list, or in top_ when it has no parent, and a model index
 * carries the plain node pointer. Inserting, removing, moving and clearing therefore stand between
 * the begin and end calls by which Qt keeps its indexes right. Selection, expansion and the
 * enabled state are kept here too, and their changes go out as signals.
 */
#include "logical/NetTree.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace qvx {

int TNetNode::Index() const
{
    // The row is searched for, not stored, so nothing needs renumbering when siblings come and go;
    // the cost grows with the number of siblings.
    const auto& list = parent_ ? parent_->children_ : tree_->top_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return int(i);
    return -1;
}

TtvSegment* TNetNode::Segment() const
{
    // get_if gives null when the node holds another payload or none, so callers use this as the
    // test of the kind. The node stays the owner of what is returned.
    const auto* p = std::get_if<std::unique_ptr<TtvSegment>>(&payload_);
    return p ? p->get() : nullptr;
}

TtvComputer* TNetNode::Computer() const
{
    const auto* p = std::get_if<std::unique_ptr<TtvComputer>>(&payload_);
    return p ? p->get() : nullptr;
}

TNetTree::TNetTree(QObject* parent) : QAbstractItemModel(parent) {}

TNetTree::~TNetTree()
{
    // Payloads go with their nodes; the deletion handler is not run for a dying model.
    OnDeletion = nullptr;
}

TNetNode* TNetTree::NextNode(const TNetNode* node) const
{
    if (!node)
        return nullptr;
    if (node->HasChildren())
        return node->Item(0);
    // Without children the walk climbs until some level has a next sibling. After the last
    // computer of the first domain it finds nothing beside the computer, goes up to the domain and
    // returns the second domain; past the last node it returns null.
    for (const TNetNode* n = node; n; n = n->parent_) {
        const auto& list = n->parent_ ? n->parent_->children_ : top_;
        const int i = n->Index();
        if (i + 1 < int(list.size()))
            return list[std::size_t(i) + 1].get();
    }
    return nullptr;
}

std::vector<TNetNode*> TNetTree::AllNodes() const
{
    std::vector<TNetNode*> nodes;
    for (TNetNode* n = GetFirstNode(); n; n = NextNode(n))
        nodes.push_back(n);
    return nodes;
}

std::vector<std::unique_ptr<TNetNode>>& TNetTree::SiblingsOf(TNetNode* parent)
{
    return parent ? parent->children_ : top_;
}

TNetNode* TNetTree::Insert(TNetNode* parent, std::unique_ptr<TNetNode> node)
{
    auto& list = SiblingsOf(parent);
    // The links are set before the node enters the list, because views may ask for its index and
    // parent as soon as endInsertRows() runs.
    node->tree_ = this;
    node->parent_ = parent;
    const int row = int(list.size());
    beginInsertRows(IndexOf(parent), row, row);
    list.push_back(std::move(node));
    endInsertRows();
    // The pointer stays good when siblings are added later: a growing vector moves the
    // unique_ptrs, not the nodes.
    return list.back().get();
}

TNetNode* TNetTree::AddChild(TNetNode* parent, const QString& text, int image)
{
    auto node = std::make_unique<TNetNode>();
    node->Text = text;
    node->ImageIndex = node->SelectedIndex = image;
    return Insert(parent, std::move(node));
}

TNetNode* TNetTree::AddSegment(TNetNode* parent, const QString& text, std::unique_ptr<TtvSegment> segment)
{
    auto node = std::make_unique<TNetNode>();
    node->Text = text;
    node->ImageIndex = node->SelectedIndex = 1;
    node->payload_ = std::move(segment);
    return Insert(parent, std::move(node));
}

TNetNode* TNetTree::AddComputer(TNetNode* parent, const QString& text, std::unique_ptr<TtvComputer> computer)
{
    auto node = std::make_unique<TNetNode>();
    node->Text = text;
    node->ImageIndex = node->SelectedIndex = 2;
    node->payload_ = std::move(computer);
    return Insert(parent, std::move(node));
}

bool TNetTree::Contains(const TNetNode* ancestor, const TNetNode* node) const
{
    // A node counts as inside itself. Delete needs this for a selected node that is itself
    // deleted, and MoveTo to refuse a move of a node under itself or its own descendants.
    for (const TNetNode* n = node; n; n = n->parent_)
        if (n == ancestor)
            return true;
    return false;
}

void TNetTree::NotifyDeletion(TNetNode& node)
{
    // Children are reported before their parent, while the whole branch is still linked and the
    // payloads are alive.
    for (auto& child : node.children_)
        NotifyDeletion(*child);
    if (OnDeletion)
        OnDeletion(node);
}

void TNetTree::Delete(TNetNode* node)
{
    if (!node || node->tree_ != this)
        return;
    TNetNode* newSelected = selected_;
    if (selected_ && Contains(node, selected_)) {
        // Like the platform's tree: the next sibling, else the previous one, else the parent.
        auto& list = SiblingsOf(node->parent_);
        const int i = node->Index();
        if (i + 1 < int(list.size()))
            newSelected = list[std::size_t(i) + 1].get();
        else if (i > 0)
            newSelected = list[std::size_t(i) - 1].get();
        else
            newSelected = node->parent_;
        // Cleared without a signal, so no dying node is held as the selection during the removal;
        // the new selection is announced once the rows are gone.
        selected_ = nullptr;
    }
    NotifyDeletion(*node);
    auto& list = SiblingsOf(node->parent_);
    const int row = node->Index();
    beginRemoveRows(IndexOf(node->parent_), row, row);
    // Destroys the node with its whole branch; pointers and plain indexes to them end here.
    list.erase(list.begin() + row);
    endRemoveRows();
    if (newSelected != selected_)
        SetSelected(newSelected);
}

void TNetTree::Clear()
{
    if (top_.empty())
        return;
    const bool hadSelection = selected_ != nullptr;
    // Dropped before the handlers run, but announced only after the reset, when listeners find an
    // empty tree.
    selected_ = nullptr;
    for (auto& node : top_)
        NotifyDeletion(*node);
    beginResetModel();
    top_.clear();
    endResetModel();
    if (hadSelection)
        emit selectedChanged(nullptr);
}

void TNetTree::MoveTo(TNetNode* node, TNetNode* newParent)
{
    if (!node || node->tree_ != this || Contains(node, newParent))
        return;
    auto& from = SiblingsOf(node->parent_);
    auto& to = SiblingsOf(newParent);
    const int row = node->Index();
    // Qt counts the destination row before the node is taken out. Moving the first of three
    // children to the end of the same parent is row 0 to row 3; row 2 to row 3 would be no move,
    // which Qt refuses.
    int dest = int(to.size());
    if (&from == &to && row == dest - 1)
        return;  // already the last child
    if (!beginMoveRows(IndexOf(node->parent_), row, row, IndexOf(newParent), dest))
        return;
    std::unique_ptr<TNetNode> owned = std::move(from[std::size_t(row)]);
    // newParent may be a later sibling in this very list. The erase shifts pointers, not nodes, so
    // the reference to its child list holds.
    from.erase(from.begin() + row);
    owned->parent_ = newParent;
    to.push_back(std::move(owned));
    endMoveRows();
}

void TNetTree::SetText(TNetNode* node, const QString& text)
{
    if (!node)
        return;
    // Takes the text as it is and does not emit textEdited: the check of the characters and the
    // notice of a user's edit belong to setData.
    node->Text = text;
    const QModelIndex i = IndexOf(node);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

void TNetTree::SetImage(TNetNode* node, int image)
{
    if (!node)
        return;
    node->ImageIndex = node->SelectedIndex = image;
    const QModelIndex i = IndexOf(node);
    emit dataChanged(i, i, {Qt::DecorationRole, ImageIndexRole});
}

void TNetTree::Expand(TNetNode* node, bool recurse)
{
    if (!node)
        return;
    SetExpandedFlag(node, true);
    if (recurse)
        for (auto& child : node->children_)
            Expand(child.get(), true);
}

void TNetTree::SetExpandedFlag(TNetNode* node, bool expanded)
{
    // Signals a real change only, so a view that reports its own expansion back does not set off
    // another round.
    if (!node || node->expanded_ == expanded)
        return;
    node->expanded_ = expanded;
    emit expandedChanged(node, expanded);
}

void TNetTree::SetSelected(TNetNode* node)
{
    if (node == selected_)
        return;
    selected_ = node;
    emit selectedChanged(node);
}

void TNetTree::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    emit enabledChanged(enabled);
}

void TNetTree::EndUpdate()
{
    // The lock is counted: with nested updates only the outermost end emits, and an end without a
    // begin does nothing.
    if (updateLock_ > 0 && --updateLock_ == 0)
        emit updateEnded();
}

bool TNetTree::IsStorableText(const QString& text)
{
    // Latin letters without accents and Russian ones have a byte in this code page; a letter such
    // as é has none.
    return CanEncode(TCodePage::Cp1251, text);
}

QModelIndex TNetTree::IndexOf(const TNetNode* node) const
{
    // The invalid index stands for the invisible top of the model, so it is the parent of the
    // nodes in top_.
    if (!node)
        return {};
    return createIndex(node->Index(), 0, const_cast<TNetNode*>(node));
}

TNetNode* TNetTree::NodeOf(const QModelIndex& index) const
{
    // The pointer inside an index of another model is no TNetNode, so such an index must not reach
    // the cast.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<TNetNode*>(index.internalPointer());
}

QModelIndex TNetTree::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const TNetNode* p = NodeOf(parent);
    const auto& list = p ? p->children_ : top_;
    if (row >= int(list.size()))
        return {};
    return createIndex(row, 0, list[std::size_t(row)].get());
}

QModelIndex TNetTree::parent(const QModelIndex& child) const
{
    const TNetNode* n = NodeOf(child);
    return n ? IndexOf(n->parent_) : QModelIndex();
}

int TNetTree::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, as Qt expects of tree models. An invalid parent has column -1
    // and goes on to count top_.
    if (parent.column() > 0)
        return 0;
    const TNetNode* p = NodeOf(parent);
    return p ? p->Count() : int(top_.size());
}

int TNetTree::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TNetTree::data(const QModelIndex& index, int role) const
{
    const TNetNode* n = NodeOf(index);
    if (!n)
        return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return n->Text;
        case ImageIndexRole:
            return n == selected_ ? n->SelectedIndex : n->ImageIndex;
        case Qt::DecorationRole:
            return ImageProvider ? ImageProvider(n == selected_ ? n->SelectedIndex : n->ImageIndex)
                                 : QVariant();
        default:
            return {};
    }
}

bool TNetTree::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TNetNode* n = NodeOf(index);
    if (!n || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // A character without a byte in the file's code page would be lost on saving.
    if (!IsStorableText(text))
        return false;
    // Closing the editor without a change succeeds but emits nothing, so the design is not marked
    // as modified.
    if (text == n->Text)
        return true;
    SetText(n, text);
    // Sent after the text is in place: the model answers with Changed(), and a snapshot taken
    // there must hold the new name.
    emit textEdited(n);
    return true;
}

Qt::ItemFlags TNetTree::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEditable;
    // Without this flag views take no input for the item, so during a tree replacement the nodes
    // can be neither picked nor renamed by the user.
    if (enabled_)
        f |= Qt::ItemIsEnabled;
    return f;
}

}  // namespace qvx
