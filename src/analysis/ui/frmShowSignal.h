#pragma once
// The signal window: the scope showing the level of a computer's or hub's
// collision domain, with start and pause, the traffic level and the domain
// capacity. The main window owns it and frees it once it has been hidden.

#include "analysis/SignalLevel.h"

#include <QWidget>
#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qvx {

class TFlowchart;
class TScope;

class TfrmShowSignal : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 317;
    static constexpr int kClientHeight = 162;
    static constexpr int kPanelColor = 2396416;  // a dark green behind the scope

    // `domains` answers the domains of the last rebuild; `random` decides who
    // sends at the lower levels (null: seeded from the clock).
    TfrmShowSignal(std::shared_ptr<const IDomainMembers> domains, std::shared_ptr<ISignalRandom> random = {},
                   QWidget* parent = nullptr);
    ~TfrmShowSignal() override;

    // The watched computer or hub; none at creation.
    const TFlowchart* Figure() const { return FFigure; }
    void SetFigure(const TFlowchart* figure) { FFigure = figure; }
    // Asked when the window closes: the owner frees the windows hidden so far.
    std::function<void()> OnCleanup;
    // The user moved the window (its new top left, frame included).
    std::function<void(QPoint)> OnMoved;

    // ----- handlers -----
    void FormCreate();
    void FormShow();
    void FormHide();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Button1Click();
    void scpSignalUpdate();

    QFrame* Panel1 = nullptr;
    TScope* scpSignal = nullptr;
    QFrame* Panel2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* rgTraffic = nullptr;
    QRadioButton* rbLow = nullptr;
    QRadioButton* rbMedium = nullptr;
    QRadioButton* rbHigh = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cbDomainSpeed = nullptr;
    QPushButton* Button1 = nullptr;

    // The checked item of rgTraffic.
    TTrafficLevel TrafficLevel() const;
    void SetTrafficLevel(TTrafficLevel level);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    std::shared_ptr<const IDomainMembers> FDomains;
    std::shared_ptr<ISignalRandom> FRandom;
    const TFlowchart* FFigure = nullptr;
    QButtonGroup* FSpeedButtons = nullptr;
};

}  // namespace qvx
