#pragma once
// The domain list window: the collision-domain tree, read-only. It stays on
// top of the main window.

#include "analysis/DomainTree.h"
#include "analysis/ui/ToolWindow.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <array>

class QTreeView;

namespace qvx {

// The domain tree for a Qt view: domains at the top, members below, the
// member figure as node data (Qt::UserRole + 1).
class TDomainTreeModel : public QAbstractItemModel {
public:
    static constexpr int kFigureRole = Qt::UserRole + 1;
    explicit TDomainTreeModel(const TDomainTree& tree, QObject* parent = nullptr);
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Reset();
    // ilstDomainTree: 0 a computer, 1 a domain, 2 a hub.
    std::array<QIcon, 3> Images;

private:
    const TDomainNode* Node(const QModelIndex& index) const;
    const TDomainTree& tree_;
};

class TfrmDomainList : public TToolWindow {
    Q_OBJECT
public:
    explicit TfrmDomainList(TDomainTree& tree, QWidget* parent = nullptr);
    ~TfrmDomainList() override;

    QTreeView* tvDomains = nullptr;
    TDomainTreeModel* Model() const { return model_; }
    // The tree was rebuilt: the view follows, expanded nodes expanded.
    void TreeChanged();

private:
    TDomainTree& tree_;
    TDomainTreeModel* model_ = nullptr;
};

}  // namespace qvx
