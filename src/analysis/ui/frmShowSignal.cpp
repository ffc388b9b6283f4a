/*
 * Builds the signal window and feeds its scope with the load of the selected figure's domain.
 * While the scope runs, each of its ticks calls scpSignalUpdate(), which computes the load from
 * the chosen traffic level and domain speed and sets the scope's next position. The start and
 * pause buttons only switch the scope's timer. Showing the window resets the controls and hiding
 * it stops the scope, but minimizing and restoring do neither. Closing and moving are passed on to
 * the owner through callbacks.
 */
#include "analysis/ui/frmShowSignal.h"

#include "analysis/ui/Scope.h"
#include "platform/Colors.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMoveEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qvx {

namespace {

// Heights of the upper panels and of the strip below them. The strip's height is a minimum: the
// constructor raises it when the label needs more room.
constexpr int kPanelHeight = 126;
constexpr int kBottomHeight = 34;

// Makes a sunken frame at a fixed place; the parent widget owns it.
QFrame* LoweredPanel(QWidget* parent, const char* name, QRect geometry)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

}  // namespace

// Lays out the controls at fixed coordinates and connects them. A null random generator is
// replaced by one seeded from the clock, so FRandom can be used without a check; the domains may
// stay null, and each tick tests for that.
TfrmShowSignal::TfrmShowSignal(std::shared_ptr<const IDomainMembers> domains,
                               std::shared_ptr<ISignalRandom> random, QWidget* parent)
    // A tool window of its owner: above the main window, not above other programs.
    : QWidget(parent, Qt::Tool),
      FDomains(std::move(domains)),
      FRandom(random ? std::move(random) : std::make_shared<TClockSignalRandom>())
{
    setObjectName(QStringLiteral("frmShowSignal"));
    setWindowTitle(QStringLiteral("Форма сигнала"));
    setFixedSize(kClientWidth, kClientHeight);

    Panel1 = LoweredPanel(this, "Panel1", QRect(0, 0, 201, kPanelHeight));
    QPalette green = Panel1->palette();
    green.setColor(QPalette::Window, ColorToQColor(kPanelColor));
    Panel1->setPalette(green);
    // A child widget doesn't paint its own background by default; without this the panel colour
    // would not show.
    Panel1->setAutoFillBackground(true);

    scpSignal = new TScope(Panel1);
    scpSignal->setObjectName(QStringLiteral("scpSignal"));
    scpSignal->setGeometry(1, 1, 201, 124);
    scpSignal->SetBaseline(40);
    scpSignal->SetGridsize(16);
    scpSignal->SetActive(false);
    scpSignal->SetPosition(50);
    // Ten units of 10 ms: a running scope ticks every 100 ms.
    scpSignal->SetInterval(10);
    scpSignal->SetColor(clBlack);
    scpSignal->SetGridcolor(clGreen);
    scpSignal->SetLinecolor(clLime);
    scpSignal->SetBasecolor(clRed);
    scpSignal->OnUpdate = [this] { scpSignalUpdate(); };

    Panel2 = LoweredPanel(this, "Panel2", QRect(203, 0, 114, kPanelHeight));
    // The two buttons differ only in name, hint, icon and horizontal place; being checkable, they
    // can show which state is on.
    auto speedButton = [this](const char* name, const QString& hint, QStyle::StandardPixmap glyph, int x) {
        auto* b = new QToolButton(Panel2);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(glyph));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setGeometry(x, 6, 25, 25);
        return b;
    };
    SpeedButton1 = speedButton("SpeedButton1", QStringLiteral("Старт"), QStyle::SP_MediaPlay, 26);
    SpeedButton2 = speedButton("SpeedButton2", QStringLiteral("Пауза"), QStyle::SP_MediaPause, 60);
    FSpeedButtons = new QButtonGroup(this);
    // Pressing one button releases the other, so exactly one of start and pause looks pressed.
    FSpeedButtons->setExclusive(true);
    FSpeedButtons->addButton(SpeedButton1, 1);
    FSpeedButtons->addButton(SpeedButton2, 2);
    // Matches the scope, which was left inactive above. setChecked() doesn't emit clicked, so no
    // click handler runs here.
    SpeedButton2->setChecked(true);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmShowSignal::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmShowSignal::SpeedButton2Click);

    Label2 = new QLabel(QStringLiteral("Трафик :"), Panel2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 36, 98, 16);

    rgTraffic = new QGroupBox(QStringLiteral(" Уровень "), Panel2);
    rgTraffic->setObjectName(QStringLiteral("rgTraffic"));
    rgTraffic->setGeometry(6, 52, 102, 70);
    auto* levels = new QVBoxLayout(rgTraffic);
    levels->setContentsMargins(6, 2, 4, 2);
    levels->setSpacing(0);
    rbLow = new QRadioButton(QStringLiteral("Низкий"), rgTraffic);
    rbMedium = new QRadioButton(QStringLiteral("Средний"), rgTraffic);
    rbHigh = new QRadioButton(QStringLiteral("Высокий"), rgTraffic);
    for (QRadioButton* r : {rbLow, rbMedium, rbHigh})
        levels->addWidget(r);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Label1 = new QLabel(QStringLiteral("Пропускная способность домена :"), Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // The two lines of the label in the system's font may not fit the designed
    // strip: the strip, and the window with it, grows to hold them whole.
    const int labelHeight = std::max(32, Label1->heightForWidth(118));
    // The extra 2 leaves a pixel above and below the label. A label of 32 gives the usual 34; one
    // of 40 gives 42.
    const int bottomHeight = std::max(kBottomHeight, labelHeight + 2);
    // The strip keeps its top edge and grows downwards, so the panels above stay where they are.
    Panel3->setGeometry(0, kClientHeight - kBottomHeight, kClientWidth, bottomHeight);
    // Replaces the fixed size set at the start: with a strip of 42 the window becomes 8 pixels
    // taller.
    setFixedSize(kClientWidth, kClientHeight - kBottomHeight + bottomHeight);
    Label1->setGeometry(4, 1, 118, labelHeight);
    // The speed box and the button are centred on this line, so they follow a higher strip.
    const int middle = bottomHeight / 2;
    cbDomainSpeed = new QComboBox(Panel3);
    cbDomainSpeed->setObjectName(QStringLiteral("cbDomainSpeed"));
    cbDomainSpeed->addItems(
        {QStringLiteral("10 МБит/с"), QStringLiteral("100 МБит/с"), QStringLiteral("1 ГБит/с")});
    cbDomainSpeed->setGeometry(126, middle - 11, 110, 22);
    QPalette info = cbDomainSpeed->palette();
    info.setColor(QPalette::Base, ColorToQColor(clInfoBk));
    info.setColor(QPalette::Button, ColorToQColor(clInfoBk));
    cbDomainSpeed->setPalette(info);
    Button1 = new QPushButton(QStringLiteral("Ok"), Panel3);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(242, middle - 12, 70, 24);
    connect(Button1, &QPushButton::clicked, this, &TfrmShowSignal::Button1Click);

    FormCreate();
}

TfrmShowSignal::~TfrmShowSignal() = default;

void TfrmShowSignal::FormCreate()
{
    // Without a figure the load counts as zero.
    FFigure = nullptr;
}

// Reads the level back from the radio buttons; low is also the answer while none is checked, as
// before the first showing.
TTrafficLevel TfrmShowSignal::TrafficLevel() const
{
    if (rbHigh->isChecked())
        return TTrafficLevel::High;
    if (rbMedium->isChecked())
        return TTrafficLevel::Medium;
    return TTrafficLevel::Low;
}

// Checking one button is enough: radio buttons with the same parent exclude each other, so the
// former choice goes out by itself.
void TfrmShowSignal::SetTrafficLevel(TTrafficLevel level)
{
    (level == TTrafficLevel::High     ? rbHigh
     : level == TTrafficLevel::Medium ? rbMedium
                                      : rbLow)
        ->setChecked(true);
}

// Puts the controls back to the slowest speed and the lowest traffic level, so choices from an
// earlier showing don't carry over.
void TfrmShowSignal::FormShow()
{
    cbDomainSpeed->setCurrentIndex(0);
    SetTrafficLevel(TTrafficLevel::Low);
    // Position 1 is what a load of zero gives: Round(0) + 1.
    scpSignal->SetPosition(1);
}

// Checking the pause button from code emits no clicked signal, so the scope has to be stopped
// separately. After this the window opens paused the next time.
void TfrmShowSignal::FormHide()
{
    SpeedButton2->setChecked(true);
    scpSignal->SetActive(false);
}

void TfrmShowSignal::SpeedButton1Click()
{
    scpSignal->SetActive(true);
}

void TfrmShowSignal::SpeedButton2Click()
{
    scpSignal->SetActive(false);
}

void TfrmShowSignal::Button1Click()
{
    close();
}

// Runs after each tick of the scope. Speed and level are read anew, so a change in the controls
// counts from the next tick without a handler of its own.
void TfrmShowSignal::scpSignalUpdate()
{
    // Stays zero without a figure or without domains, and the trace then runs on at position 1.
    std::int64_t load = 0;
    if (FFigure && FDomains)
        load = SignalLoad(*FDomains, *FFigure, TrafficLevel(), DomainCapacity(cbDomainSpeed->currentIndex()),
                          *FRandom);
    // A load of 3500 gives Round(40.0) + 1 = 41; a load of 10000 would give 115 and is held at
    // 100.
    scpSignal->SetPosition(SignalPosition(load));
}

void TfrmShowSignal::showEvent(QShowEvent* event)
{
    // Only a real showing resets the controls, not a restore from minimized.
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void TfrmShowSignal::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, as when minimizing; the scope then keeps
    // running.
    if (!event->spontaneous())
        FormHide();
    QWidget::hideEvent(event);
}

void TfrmShowSignal::closeEvent(QCloseEvent* event)
{
    // Still visible now: this window goes at the next cleanup.
    if (OnCleanup)
        OnCleanup();
    // The base class accepts the close, and the window is then hidden, which stops the scope
    // through hideEvent().
    QWidget::closeEvent(event);
}

void TfrmShowSignal::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Moves made while the window is hidden, such as placing it before it is shown, are not
    // reported.
    if (OnMoved && isVisible())
        OnMoved(pos());
}

}  // namespace qvx
