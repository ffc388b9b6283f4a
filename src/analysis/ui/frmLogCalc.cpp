/*
 * Builds the calculator window and connects its controls to the log object that does the checking
 * and calculating. Choices in the two node boxes are written to the log as indexes, the button
 * hands over the captions and the formula, and messages that come back go to a message box. The
 * log reports its changes through a callback that refills the list. Show and hide events are
 * gathered and handled later from the event loop, so FormShow() and FormHide() run only when the
 * visibility has really changed.
 */
#include "analysis/ui/frmLogCalc.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace qvx {

TfrmLogCalc::TfrmLogCalc(const TDrawingDesktop& desktop, QWidget* parent)
    : QDockWidget(QStringLiteral("Вычисление двойного оборота"), parent), desktop_(desktop)
{
    setObjectName(QStringLiteral("frmLogCalc"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    setFloating(true);
    setMinimumSize(288, 115);
    resize(388, 172);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    lbCalcLog = new QListWidget(body);
    lbCalcLog->setObjectName(QStringLiteral("lbCalcLog"));
    column->addWidget(lbCalcLog, 1);

    Panel1 = new QFrame(body);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(kPanelHeight);
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    Label1 = new QLabel(QStringLiteral("PDV ="), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    edCalcFormula = new QLineEdit(Panel1);
    edCalcFormula->setObjectName(QStringLiteral("edCalcFormula"));
    cbNodeA = new QComboBox(Panel1);
    cbNodeA->setObjectName(QStringLiteral("cbNodeA"));
    cbNodeB = new QComboBox(Panel1);
    cbNodeB->setObjectName(QStringLiteral("cbNodeB"));
    btnCalc = new QPushButton(QStringLiteral("Calc"), Panel1);
    btnCalc->setObjectName(QStringLiteral("btnCalc"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edCalcFormula, 0, 1, 1, 4);
    grid->addWidget(cbNodeA, 1, 1);
    grid->addWidget(cbNodeB, 1, 2);
    grid->setColumnStretch(3, 1);
    grid->addWidget(btnCalc, 1, 4);
    column->addWidget(Panel1);
    setWidget(body);
    setFocusProxy(edCalcFormula);

    // Shared by both boxes: each change stores both indexes and then checks the pair. While
    // FormShow() fills the boxes, filling_ holds this back.
    auto changed = [this] {
        if (filling_)
            return;
        log_.SetIndexA(cbNodeA->currentIndex());
        log_.SetIndexB(cbNodeB->currentIndex());
        cbNodeAChange();
    };
    connect(cbNodeA, &QComboBox::currentIndexChanged, this, changed);
    connect(cbNodeB, &QComboBox::currentIndexChanged, this, changed);
    connect(btnCalc, &QPushButton::clicked, this, &TfrmLogCalc::btnCalcClick);
    // The list is rebuilt whole from the log's lines and scrolled so that the last one is in view.
    log_.OnChanged = [this] {
        lbCalcLog->clear();
        lbCalcLog->addItems(log_.Lines());
        lbCalcLog->scrollToBottom();
    };
}

TfrmLogCalc::~TfrmLogCalc() = default;

// Starts a fresh session: the node list is read again from the desktop, both boxes are filled from
// it and the formula is emptied.
void TfrmLogCalc::FormShow()
{
    edCalcFormula->clear();
    log_.Refill(desktop_);
    // Clearing a box and adding its first item both change its current index. Without the flag
    // those passing values would overwrite the log's indexes before they are read below, and the
    // pair would be checked with half-filled boxes.
    filling_ = true;
    for (QComboBox* box : {cbNodeA, cbNodeB}) {
        box->clear();
        for (const TCalcNode& n : log_.Nodes())
            box->addItem(n.Caption);
    }
    cbNodeA->setCurrentIndex(log_.IndexA());
    cbNodeB->setCurrentIndex(log_.IndexB());
    filling_ = false;
    // Focus in a window that is not the active one takes no keys: the
    // calculator's window (itself when floating) is activated first.
    window()->raise();
    // The window has to be active before the formula field asks for the focus.
    window()->activateWindow();
    edCalcFormula->setFocus(Qt::ActiveWindowFocusReason);
    // The handlers were silent during the filling, so the chosen pair is checked here, once.
    cbNodeAChange();
}

void TfrmLogCalc::FormHide()
{
    if (OnHidden)
        OnHidden();
}

void TfrmLogCalc::cbNodeAChange()
{
    // A pair with nothing to report yields no message, and no box appears.
    if (auto message = TCalcLog::PairMessage(log_.CheckPair(desktop_)))
        UiServices().messageBox(*message);
}

void TfrmLogCalc::btnCalcClick()
{
    if (auto error = log_.Calc(cbNodeA->currentText(), cbNodeB->currentText(), edCalcFormula->text()))
        UiServices().messageBox(*error);
}

void TfrmLogCalc::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    SyncVisibility();
}

void TfrmLogCalc::hideEvent(QHideEvent* event)
{
    QDockWidget::hideEvent(event);
    SyncVisibility();
}

void TfrmLogCalc::SyncVisibility()
{
    // One queued check is enough, however many show and hide events come before it runs.
    if (syncQueued_)
        return;
    syncQueued_ = true;
    // A zero timer runs once control is back in the event loop. After a hide and a show in one go,
    // isVisible() equals shown_ again and nothing is done. With this as context, the call is
    // dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        syncQueued_ = false;
        const bool visible = isVisible();
        if (visible == shown_)
            return;
        shown_ = visible;
        if (visible)
            FormShow();
        else
            FormHide();
    });
}

}  // namespace qvx
