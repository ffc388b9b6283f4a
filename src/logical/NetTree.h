#pragma once
// The logical network tree (tvNet) as data: nodes with text, image index,
// expanded flag and at most one owned payload, plus the tree's current node,
// its enabled flag and its painting lock. It is a Qt item model so a tree view
// can show it, but every operation of the logical design runs on it directly.

#include "logical/Payloads.h"

#include <QAbstractItemModel>
#include <QString>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace qvx {

class TNetTree;

class TNetNode {
public:
    QString Text;
    int ImageIndex = 0;
    int SelectedIndex = 0;

    TNetNode* Parent() const { return parent_; }
    int Count() const { return int(children_.size()); }
    TNetNode* Item(int i) const { return children_.at(std::size_t(i)).get(); }
    // Position among the parent's children (or among the top-level nodes).
    int Index() const;
    bool Expanded() const { return expanded_; }
    bool HasChildren() const { return !children_.empty(); }

    bool HasPayload() const { return !std::holds_alternative<std::monostate>(payload_); }
    TtvSegment* Segment() const;
    TtvComputer* Computer() const;

private:
    friend class TNetTree;
    using Payload = std::variant<std::monostate, std::unique_ptr<TtvSegment>, std::unique_ptr<TtvComputer>>;

    TNetTree* tree_ = nullptr;
    TNetNode* parent_ = nullptr;
    bool expanded_ = false;
    Payload payload_;
    std::vector<std::unique_ptr<TNetNode>> children_;
};

class TNetTree : public QAbstractItemModel {
    Q_OBJECT
public:
    // Role of the image index (the view maps it to a picture).
    static constexpr int ImageIndexRole = Qt::UserRole + 1;

    explicit TNetTree(QObject* parent = nullptr);
    ~TNetTree() override;

    // ----- tree operations -----
    int TopCount() const { return int(top_.size()); }
    TNetNode* Top(int i) const { return top_.at(std::size_t(i)).get(); }
    // The first node (the root of the network), or none.
    TNetNode* GetFirstNode() const { return top_.empty() ? nullptr : top_.front().get(); }
    // Nodes in display order (pre-order over the whole tree).
    TNetNode* NextNode(const TNetNode* node) const;
    std::vector<TNetNode*> AllNodes() const;

    // Adds a last child of parent (a top-level node when parent is none).
    TNetNode* AddChild(TNetNode* parent, const QString& text, int image);
    TNetNode* AddSegment(TNetNode* parent, const QString& text, std::unique_ptr<TtvSegment> segment);
    TNetNode* AddComputer(TNetNode* parent, const QString& text, std::unique_ptr<TtvComputer> computer);
    // Deletes the node with its subtree; OnDeletion sees every node before it goes.
    void Delete(TNetNode* node);
    // Deletes every node.
    void Clear();
    // Makes node the last child of newParent.
    void MoveTo(TNetNode* node, TNetNode* newParent);
    void SetText(TNetNode* node, const QString& text);
    void SetImage(TNetNode* node, int image);
    void Expand(TNetNode* node, bool recurse);
    // Keeps the flag in step with a view the user folds.
    void SetExpandedFlag(TNetNode* node, bool expanded);

    TNetNode* Selected() const { return selected_; }
    void SetSelected(TNetNode* node);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    void BeginUpdate() { ++updateLock_; }
    void EndUpdate();
    bool Updating() const { return updateLock_ > 0; }

    // tvNetDeletion: runs for every node that is deleted, before its payload is freed.
    std::function<void(TNetNode&)> OnDeletion;
    // Whether a typed node text can be stored (texts are kept in code page 1251).
    static bool IsStorableText(const QString& text);

    // ----- item model -----
    QModelIndex IndexOf(const TNetNode* node) const;
    TNetNode* NodeOf(const QModelIndex& index) const;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Pictures by image index for the decoration role; unset: none.
    std::function<QVariant(int image)> ImageProvider;

signals:
    void selectedChanged(qvx::TNetNode* node);
    void expandedChanged(qvx::TNetNode* node, bool expanded);
    void enabledChanged(bool enabled);
    void updateEnded();
    // A text typed in a view (setData) was stored.
    void textEdited(qvx::TNetNode* node);

private:
    friend class TNetNode;
    std::vector<std::unique_ptr<TNetNode>>& SiblingsOf(TNetNode* parent);
    void NotifyDeletion(TNetNode& node);
    TNetNode* Insert(TNetNode* parent, std::unique_ptr<TNetNode> node);
    bool Contains(const TNetNode* ancestor, const TNetNode* node) const;

    std::vector<std::unique_ptr<TNetNode>> top_;
    TNetNode* selected_ = nullptr;
    bool enabled_ = true;
    int updateLock_ = 0;
};

}  // namespace qvx
