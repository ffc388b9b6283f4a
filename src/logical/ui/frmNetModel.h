#pragma once
// The logical design window: the tree of network, domains and computers with
// its toolbars and menus, the property frame of the selected node, the task
// grid and the worksheet of six formulas. The rules live in TLogicalModel and
// the worksheet functions; this window lays out controls and forwards.

#include "logical/LogicalModel.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QTableWidget;
class QToolBar;
class QTreeView;

namespace qvx {

class TCurrencyEdit;
class TLogicalHistory;
class TfmePropComputer;
class TfmePropDomain;
class TfmePropSegment;

// What the window reaches outside itself; unset commands stay disabled.
struct TNetModelSetup {
    // Shows the lines of the logical check in the check-result window.
    std::function<void(const QStringList& lines)> ShowCheckLines;
    // The about box.
    std::function<void()> ShowAbout;
    // The document viewer: caption suffix and file name beside the program.
    std::function<void(const QString& captionSuffix, const QString& fileName)> ShowDocument;
    // The current project file name, the root text of a loaded model; unset: "Project1".
    std::function<QString()> ProjectFileName;
};

class TfrmNetModel : public QDialog {
    Q_OBJECT
public:
    TfrmNetModel(TLogicalModel& model, TNetModelSetup setup = {}, QWidget* parent = nullptr);
    ~TfrmNetModel() override;

    TLogicalModel& Model() { return model_; }
    // FormShow, then modally and maximized through the UI services.
    int ShowModal();

    // ----- controls -----
    QMainWindow* Inner = nullptr;  // hosts the dockable toolbars and the menu
    QGroupBox* gbNet = nullptr;
    QTreeView* tvNet = nullptr;
    QMenu* mnuMoveComputers = nullptr;
    QToolBar* tbRightMenu = nullptr;
    QToolBar* tbMain = nullptr;
    QAction* tbtnNewGroup = nullptr;
    QAction* tbtnDelGroup = nullptr;
    QAction* tbtnNewComputer = nullptr;
    QAction* tbtnDelComputer = nullptr;
    QAction* tbtnMovComputer = nullptr;
    QAction* tbtnCheckModel = nullptr;
    QAction* tbtnTaskDescript = nullptr;
    QAction* tbtnCalcDescript = nullptr;
    QAction* tbtnPhysCalc = nullptr;
    QAction* tbtnHelp = nullptr;
    QAction* tbtnExit = nullptr;
    QAction* tbtnAbout = nullptr;
    // Undo and redo of the design (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y), while this window is active.
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;
    TLogicalHistory& History() { return *history_; }
    QAction* tbtnLoadProject = nullptr;
    QAction* tbtnSaveProject = nullptr;
    QAction* tbtnNewProject = nullptr;
    QAction* tbtnOptions = nullptr;
    QAction* mnuOpenProject = nullptr;
    QAction* mnuSaveProject = nullptr;
    QAction* mnuExit = nullptr;
    QAction* N7 = nullptr;  // "Компоненты"
    QAction* N8 = nullptr;  // "Меню"
    QAction* mnuAbout = nullptr;
    QAction* N4 = nullptr;  // "Справка" of the help menu
    QGroupBox* gbItemProp = nullptr;
    QTableWidget* sgTask = nullptr;

    // The worksheet.
    TCurrencyEdit* ceF1A = nullptr;
    QComboBox* cbF1B = nullptr;
    TCurrencyEdit* ceF2A = nullptr;
    TCurrencyEdit* ceF2B = nullptr;
    TCurrencyEdit* ceF2C = nullptr;
    TCurrencyEdit* ceF3A = nullptr;
    QComboBox* cbF3B = nullptr;
    TCurrencyEdit* ceF4A = nullptr;
    TCurrencyEdit* ceF4B = nullptr;
    QComboBox* cbF4C = nullptr;
    TCurrencyEdit* ceF5A = nullptr;
    TCurrencyEdit* ceF6A = nullptr;
    QLabel* lblF6B = nullptr;
    QLabel* lblF1 = nullptr;
    QLabel* lblF2 = nullptr;
    QLabel* lblF3 = nullptr;
    QLabel* lblF4 = nullptr;
    QLabel* lblF5 = nullptr;
    QLabel* lblF6 = nullptr;

    // The frame on show (at most one exists).
    TfmePropDomain* fmeDomain = nullptr;
    TfmePropSegment* fmeSegment = nullptr;
    TfmePropComputer* fmeComputer = nullptr;

    bool FillingEdits = false;

    // ----- handlers and operations -----
    void FormShow();
    void FormClose();
    void tvNetChange(TNetNode* node);
    void tvNetEnter();
    void ResetTreeButtons();
    void ShowNetworkInfo(TNetNode* root, QPlainTextEdit* lines);
    void ShowDomainInfo(TNetNode* domain, QPlainTextEdit* lines = nullptr);
    void ShowComputerInfo(TNetNode* computer, QPlainTextEdit* lines = nullptr);
    // Rebuilds mnuMoveComputers: "Новый домен", a separator, one item per domain.
    void BuildMoveMenu();
    // Ctrl+click on a node.
    void tvNetCtrlClick(TNetNode* node);

    void ceF1AChange();
    void ceF2CChange();
    void ceF3AChange();
    void ceF4AChange();
    void ceF5AChange();
    void cbF6BChange();
    void RecalcFormulas();
    void SelectSpeedItems(int index);
    void ShowNetworkSpeedLabel(int index);
    void FillEditsFromDomain(const TtvSegment& domain);
    // F5 and F6 show the network-wide values the model holds (on show, after a model is read).
    void FillNetworkEdits();
    void tbtnCheckModelClick();

    void mnuSaveProjectClick();
    void mnuOpenProjectClick();

    // The view's node of a model node, and back.
    TNetNode* NodeAt(const QModelIndex& index) const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void BuildActions();
    void ConnectActions();
    QWidget* BuildFormulaPanel();
    void ConnectFormulas();
    void ConnectModel();
    void FreeFrame();
    void SetFrame(QWidget* frame);
    void SyncViewSelection(TNetNode* node);
    void SyncExpanded(TNetNode* node, bool expanded);
    void RefreshTaskGrid();
    void ShowF5Result();
    void ShowF6Result();
    QString AppTitle() const;

    TLogicalModel& model_;
    TNetModelSetup setup_;
    bool syncing_ = false;
    std::unique_ptr<TLogicalHistory> history_;
};

}  // namespace qvx
