#pragma once
// The used-cable window: the list of the cables the drawing uses, with the
// kind's colour painted over the first column, and the colour legend of the
// six cable kinds. It stays on top of the main window.

#include "analysis/CableList.h"
#include "analysis/ui/ToolWindow.h"

#include <QAbstractTableModel>

class QFrame;
class QLabel;
class QStatusBar;
class QTabWidget;
class QTableView;

namespace qvx {

// sgCableMark's rows for a Qt view: the header texts and three columns.
class TCableListModel : public QAbstractTableModel {
public:
    explicit TCableListModel(const TCableList& list, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Reset();

private:
    const TCableList& list_;
};

class TfrmUsedCable : public TToolWindow {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 15;

    explicit TfrmUsedCable(TCableList& list, QWidget* parent = nullptr);
    ~TfrmUsedCable() override;

    QFrame* Panel1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsUsedCable = nullptr;
    QTableView* sgCableMark = nullptr;
    QWidget* tsCableType = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* pnCableColor[kCableKindCount] = {};
    QLabel* lblCableColor[kCableKindCount] = {};
    QStatusBar* StatusBar1 = nullptr;

    // The colour of a cable kind, read from its legend panel.
    QColor CableColor(int kind) const;
    void tsUsedCableShow();
    void tsCableTypeShow();
    // The list changed: the grid follows, selection back on the header.
    void ListChanged();

private:
    TCableList& list_;
    TCableListModel* model_ = nullptr;
};

}  // namespace qvx
