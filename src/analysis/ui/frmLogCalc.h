#pragma once
// The round-trip calculator window: the log above, the formula, the two node
// boxes and "Calc" below. A floating tool window over the main window that
// can be docked into it by dragging. Its rules are TCalcLog's; the window
// owns the log, which lives as long as the window (the whole run).

#include "analysis/CalcLog.h"

#include <QDockWidget>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qvx {

class TDrawingDesktop;

class TfrmLogCalc : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kPanelHeight = 55;

    explicit TfrmLogCalc(const TDrawingDesktop& desktop, QWidget* parent = nullptr);
    ~TfrmLogCalc() override;

    TCalcLog& Log() { return log_; }
    const TCalcLog& Log() const { return log_; }

    QListWidget* lbCalcLog = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edCalcFormula = nullptr;
    QComboBox* cbNodeA = nullptr;
    QComboBox* cbNodeB = nullptr;
    QPushButton* btnCalc = nullptr;

    void FormShow();
    void FormHide();
    void cbNodeAChange();
    void btnCalcClick();

    // Called when the window was hidden (the main window unchecks "Вычисления").
    std::function<void()> OnHidden;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Docking re-parents the window (a hide and a show in one go): only a
    // change that is still there once events are handled counts as one.
    void SyncVisibility();

    const TDrawingDesktop& desktop_;
    TCalcLog log_;
    bool shown_ = false;
    bool syncQueued_ = false;
    bool filling_ = false;
};

}  // namespace qvx
