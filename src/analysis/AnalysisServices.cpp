#include "analysis/AnalysisServices.h"

#include "analysis/DelayCatalogue.h"
#include "analysis/NetGraph.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"

#include <QCoreApplication>

namespace qvx {

TAnalysisServices::TAnalysisServices(TDrawingDesktop& desktop, TdmComponents& dm)
    : desktop_(desktop), dm_(dm), admission_(desktop, dm)
{
    admission_.OnCableListExtend = [this] { RefreshCableList(true); };
}

TAnalysisServices::TUserAction::~TUserAction()
{
    if (!s_)
        return;
    if (--s_->actionDepth_ == 0 && s_->stale_)
        s_->RebuildNow();
}

void TAnalysisServices::DomainListChanged()
{
    stale_ = true;
    if (actionDepth_ == 0)
        RebuildNow();
}

void TAnalysisServices::RebuildNow()
{
    stale_ = false;
    ++rebuilds_;
    RebuildDomainList(desktop_, tree_);
}

const TDomainTree& TAnalysisServices::Domains()
{
    if (stale_)
        RebuildNow();
    return tree_;
}

void TAnalysisServices::RefreshCableList(bool keepRows, const TFlowline* except)
{
    bool anyLink = false;
    for (const TDrawingItem& item : desktop_.Components())
        if (item.Link && item.Link->Live && item.Link != except) {
            anyLink = true;
            break;
        }
    // The catalogue is read only when there are rows to name.
    const TDelayCatalogue catalogue = anyLink ? TDelayCatalogue(dm_) : TDelayCatalogue();
    cables_.RefreshCableList(desktop_, catalogue, keepRows, except);
}

void TAnalysisServices::OnAfterCreateFigure(TDrawingItem)
{
    DomainListChanged();
}

void TAnalysisServices::OnAfterDeleteFigure(TDrawingItem)
{
    DomainListChanged();
}

void TAnalysisServices::OnAfterCreateLink(TFlowline& sender, TFlowchart* gateA, TFlowchart* gateB,
                                          int& errorNo)
{
    errorNo = admission_.AdmitLink(sender, gateA, gateB, true);
}

void TAnalysisServices::OnChangeFigureProp(TDrawingItem sender)
{
    if (!sender.Link)
        return;
    RefreshCableList(false);
    if (sender.Link->GateA && sender.Link->GateB) {
        admission_.UpdateDeviceHint(sender.Link->GateA, nullptr);
        admission_.UpdateDeviceHint(sender.Link->GateB, nullptr);
    }
}

void TAnalysisServices::OnBeforeDeleteLink(TFlowline& sender, TFlowchart* gateA, TFlowchart* gateB)
{
    // The link is still live while this event runs; it no longer counts.
    RefreshCableList(false, &sender);
    admission_.UpdateDeviceHint(gateA, &sender);
    admission_.UpdateDeviceHint(gateB, &sender);
}

MessageRequest TAnalysisServices::DesignErrorMessage(int code, const QString& descript)
{
    MessageRequest r;
    const bool notice = code == 8 || code == 9;
    r.caption = notice ? QStringLiteral("Уведомление") : QStringLiteral("Ошибка");
    r.icon = notice ? MsgIcon::Warning : MsgIcon::Error;
    r.text = descript;
    r.buttons = mbOK;
    return r;
}

void TAnalysisServices::ProjectLoaded()
{
    for (TFlowchart* f : desktop_.Figures())
        admission_.UpdateDeviceHint(f, nullptr);
    RefreshCableList(false);
    DomainListChanged();
}

void TAnalysisServices::DrawingCleared()
{
    RefreshCableList(false);
    DomainListChanged();
}

TFullCheckResult TAnalysisServices::FullCheck()
{
    return qvx::FullCheck(desktop_, TDelayCatalogue(dm_));
}

MessageRequest TAnalysisServices::FullCheckMessage()
{
    return MessageRequest{QCoreApplication::applicationName(), kModelCorrectText, MsgIcon::Information, mbOK};
}

TTwoNodeResult TAnalysisServices::TwoNodeCheck()
{
    return qvx::TwoNodeCheck(desktop_, TDelayCatalogue(dm_));
}

MessageRequest TAnalysisServices::TwoNodeMessage(const TTwoNodeResult& result)
{
    return MessageRequest{QCoreApplication::applicationName(), result.Text, result.Icon, mbOK};
}

}  // namespace qvx
