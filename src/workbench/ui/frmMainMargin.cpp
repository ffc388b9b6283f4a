// The designer's margin in the main window's status bar: the text of the
// margin watch, red over a limit, a click on it selecting the pair it names;
// and the hints of the sheet with what the catalogue lacks.

#include "analysis/AnalysisServices.h"
#include "analysis/CatalogueNotes.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "platform/Surface.h"
#include "platform/ui/SheetZoom.h"
#include "platform/ui/SurfaceWidget.h"
#include "workbench/MarginWatch.h"
#include "workbench/ui/frmMain.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStatusBar>

namespace qvx {

namespace {

constexpr auto kOverColor = "#c00000";

// A status-bar text that answers a click.
class TMarginLabel final : public QLabel {
public:
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && OnClick)
            OnClick();
        QLabel::mouseReleaseEvent(event);
    }
};

}  // namespace

void TfrmMain::CreateMarginLabel()
{
    auto* label = new TMarginLabel;
    label->setObjectName(QStringLiteral("lblMargin"));
    label->setTextFormat(Qt::PlainText);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(QStringLiteral("Щелчок выделяет эту пару на схеме"));
    label->OnClick = [this] {
        if (!FMarginWatch || !FMarginWatch->SelectPair())
            return;
        // The pair in view, its source first, at the sheet's zoom.
        if (const TFlowchart* f = FMarginWatch->Info().Source) {
            const double zoom = FZoom->Zoom();
            ScrollBox1->ensureVisible(int((f->Left() + f->Width() / 2) * zoom),
                                      int((f->Top() + f->Height() / 2) * zoom));
        }
    };
    lblMargin = label;
    StatusBar1->addWidget(lblMargin, 1);
    Panel2->installEventFilter(this);
}

void TfrmMain::JoinMargin()
{
    FSheet->OnHintAt = nullptr;
    FMarginWatch.reset();
    lblMargin->clear();
    TAnalysisServices* analysis = FWindows.Analysis;
    if (!analysis)
        return;
    FMarginWatch = std::make_unique<TMarginWatch>(*FDesktop, *analysis);
    FMarginWatch->OnChanged = [this] {
        lblMargin->setText(FMarginWatch->Text());
        lblMargin->setStyleSheet(
            FMarginWatch->Over() ? QStringLiteral("color: %1;").arg(QLatin1String(kOverColor)) : QString());
    };
    FSheet->OnHintAt = [this, analysis](const TControl* control, int x, int y, const QString& hint) {
        return HintWithCatalogueNotes(*FDesktop, analysis->Catalogue(), control, x, y, hint);
    };
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // A click, a drag or a key on the sheet may have changed the selection.
    if (watched == Panel2 && FMarginWatch &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease))
        FMarginWatch->Invalidate();
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace qvx
