#include "analysis/AnalysisServices.h"

#include "analysis/DelayCatalogue.h"
#include "analysis/NetGraph.h"
#include "catalogue/DmComponents.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"

#include "platform/dataset/DataSource.h"

#include <QCoreApplication>
#include <array>

namespace qvx {

// Hears of every change of the tables the delay catalogue is read from.
// Moving the current record is no change; the mark table is a detail of the
// type table, so its record count alone changes when the type record moves.
class TAnalysisServices::TCatalogueWatch {
public:
    TCatalogueWatch(TdmComponents& dm, TAnalysisServices& owner)
        : links_{TLink(owner, dm.tblCableT, nullptr), TLink(owner, dm.tblCableM, &dm.tblCableT),
                 TLink(owner, dm.tblHub, nullptr)}
    {
    }

private:
    class TLink final : public TDataLink {
    public:
        TLink(TAnalysisServices& owner, TDataSet& table, TDataSet* master)
            : owner_(owner), table_(table), master_(master), source_(&table)
        {
            SetDataSource(&source_);
            Remember();
        }
        ~TLink() override { SetDataSource(nullptr); }

    protected:
        void ActiveChanged() override { Changed(); }
        void EditingChanged() override { Changed(); }
        void RecordChanged(TField*) override { Changed(); }
        void DataSetScrolled() override {}
        void DataSetChanged() override
        {
            // A deletion or a refresh changes which records are visible; a
            // detail's records also follow its master's moves, which change nothing.
            const TSignature before = seen_;
            const TBookmark masterBefore = masterAt_;
            Remember();
            if (seen_ != before && (!master_ || masterAt_ == masterBefore)) {
                owner_.catalogue_.reset();
                owner_.Changed();
            }
        }

    private:
        // Which records are visible: their number and the sum of their bookmarks.
        using TSignature = std::pair<std::int64_t, std::int64_t>;
        void Remember()
        {
            seen_ = {-1, 0};
            masterAt_ = master_ && master_->Active() ? master_->GetBookmark() : TBookmark();
            if (!table_.Active() || table_.State() != TDataSetState::dsBrowse)
                return;
            seen_ = {0, 0};
            table_.ScanRecords(std::nullopt, [this](const TBookmark& b) {
                ++seen_.first;
                seen_.second += b.value_or(0);
                return true;
            });
        }
        void Changed()
        {
            owner_.catalogue_.reset();
            owner_.Changed();
            Remember();
        }
        TAnalysisServices& owner_;
        TDataSet& table_;
        TDataSet* master_;
        TDataSource source_;
        TSignature seen_{-1, 0};
        TBookmark masterAt_;
    };
    std::array<TLink, 3> links_;
};

TAnalysisServices::TAnalysisServices(TDrawingDesktop& desktop, TdmComponents& dm)
    : desktop_(desktop),
      dm_(dm),
      admission_(desktop, dm),
      watch_(std::make_unique<TCatalogueWatch>(dm, *this))
{
    admission_.OnCableListExtend = [this] { RefreshCableList(true); };
}

TAnalysisServices::~TAnalysisServices() = default;

const TDelayCatalogue& TAnalysisServices::Catalogue()
{
    if (!catalogue_) {
        ++catalogueReads_;
        // Reading moves the tables and puts them back, which the watch may
        // hear as a change: the catalogue is kept only once it is read.
        auto read = std::make_unique<TDelayCatalogue>(dm_);
        catalogue_ = std::move(read);
    }
    return *catalogue_;
}

TLinkError TAnalysisServices::AdmitLink(TFlowline& link, TFlowchart* gateA, TFlowchart* gateB, bool fresh)
{
    ++cableHold_;
    TLinkError errorNo = TLinkError::None;
    try {
        errorNo = admission_.AdmitLink(link, gateA, gateB, fresh);
    } catch (...) {
        --cableHold_;
        throw;
    }
    if (--cableHold_ == 0 && cablePending_ && actionDepth_ == 0) {
        cablePending_ = false;
        const bool keepRows = cableKeepRows_;
        cableKeepRows_ = true;
        RefreshCableListNow(keepRows, nullptr);
    }
    return errorNo;
}

TAnalysisServices::TUserAction::~TUserAction()
{
    if (!s_)
        return;
    if (--s_->actionDepth_ == 0)
        s_->ActionEnded();
}

void TAnalysisServices::ActionEnded()
{
    if (cablePending_ && cableHold_ == 0) {
        cablePending_ = false;
        const bool keepRows = cableKeepRows_;
        cableKeepRows_ = true;
        RefreshCableListNow(keepRows, nullptr);
    }
    std::vector<std::pair<TFlowchart*, std::weak_ptr<void>>> hints;
    hints.swap(hintsPending_);
    hintsAsked_.clear();
    for (const auto& [figure, alive] : hints)
        if (!alive.expired())
            admission_.UpdateDeviceHint(figure, nullptr);
    if (stale_)
        RebuildNow();
}

void TAnalysisServices::UpdateDeviceHint(TFlowchart& figure, const TFlowline* except)
{
    if (actionDepth_ == 0) {
        admission_.UpdateDeviceHint(&figure, except);
        return;
    }
    // When the action ends the link left out is gone.
    if (hintsAsked_.insert(&figure).second)
        hintsPending_.emplace_back(&figure, figure.AliveToken());
}

void TAnalysisServices::DomainListChanged()
{
    Changed();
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
    Changed();
    // Within an admission or a user action: once at its end, without keeping
    // rows when any call asked so. A link left out is deleted by then.
    if ((cableHold_ > 0 && !except) || actionDepth_ > 0) {
        cablePending_ = true;
        cableKeepRows_ = cableKeepRows_ && keepRows;
        return;
    }
    RefreshCableListNow(keepRows, except);
}

void TAnalysisServices::RefreshCableListNow(bool keepRows, const TFlowline* except)
{
    ++cableRefreshes_;
    bool anyLink = false;
    for (const TDrawingItem& item : desktop_.Components())
        if (item.Link && item.Link->Live && item.Link != except) {
            anyLink = true;
            break;
        }
    // The catalogue is read only when there are rows to name.
    static const TDelayCatalogue none;
    cables_.RefreshCableList(desktop_, anyLink ? Catalogue() : none, keepRows, except);
}

void TAnalysisServices::OnAfterCreateFigure(TDrawingItem sender)
{
    if (actionDepth_ == 0 && !stale_ && ExtendDomains(sender)) {
        // Captions changed since the last rebuild show as a rebuild shows them.
        for (std::size_t d = 0; d < tree_.Domains().size(); ++d)
            for (TDomainNode& member : tree_.Domain(d).Children)
                if (member.Data && member.Text != member.Data->Caption())
                    member.Text = member.Data->Caption();
        ++rebuilds_;
        tree_.Changed();
        Changed();
        return;
    }
    DomainListChanged();
}

bool TAnalysisServices::ExtendDomains(TDrawingItem item)
{
    // Domains are the connected parts among visible computers and hubs, each
    // opened by its first member in component order and listing its members
    // in that order; what follows keeps exactly that.
    const auto member = [](const TFlowchart* f) {
        return f && f->Visible() && IsComputerOrHub(NodeKindOf(f));
    };
    const TFlowchart* last = desktop_.Figures().back();
    if (TFlowchart* figure = item.Figure) {
        if (!member(figure))
            return desktop_.LinkCount(figure, nullptr) == 0;
        // Made last and alone: a domain of its own, the last one.
        if (figure != last || desktop_.LinkCount(figure, nullptr) != 0)
            return false;
        tree_.AddMember(tree_.AddDomain(QStringLiteral("Domain ") + QString::number(tree_.Domains().size())),
                        *figure);
        return true;
    }
    const TFlowline* link = item.Link;
    if (!link || !link->Live)
        return false;
    TFlowchart* a = link->GateA;
    TFlowchart* b = link->GateB;
    // A link to a switch or a repeater joins no domains.
    if (!member(a) || !member(b))
        return a && b;
    const TDomainNode* da = tree_.DomainOf(a);
    const TDomainNode* db = tree_.DomainOf(b);
    if (!da || !db)
        return false;
    if (da == db)
        return true;
    // Two domains become one: plain when one of them is the last domain and
    // holds only the last figure, which then joins the other at its end.
    const auto& domains = tree_.Domains();
    const TDomainNode& lastDomain = domains.back();
    if (lastDomain.Children.size() != 1 || lastDomain.Children.front().Data != last)
        return false;
    const TDomainNode* other = &lastDomain == da ? db : &lastDomain == db ? da : nullptr;
    if (!other)
        return false;
    TFlowchart* joining = const_cast<TFlowchart*>(last);
    const std::size_t at = std::size_t(other - domains.data());
    tree_.RemoveLastDomain();
    tree_.AddMember(tree_.Domain(at), *joining);
    return true;
}

void TAnalysisServices::OnAfterDeleteFigure(TDrawingItem)
{
    DomainListChanged();
}

void TAnalysisServices::OnAfterCreateLink(TFlowline& sender, TFlowchart* gateA, TFlowchart* gateB,
                                          TLinkError& errorNo)
{
    errorNo = AdmitLink(sender, gateA, gateB, true);
}

void TAnalysisServices::OnChangeFigureProp(TDrawingItem sender)
{
    Changed();
    if (!sender.Link)
        return;
    RefreshCableList(false);
    if (sender.Link->GateA && sender.Link->GateB) {
        UpdateDeviceHint(*sender.Link->GateA, nullptr);
        UpdateDeviceHint(*sender.Link->GateB, nullptr);
    }
}

void TAnalysisServices::OnBeforeDeleteLink(TFlowline& sender, TFlowchart* gateA, TFlowchart* gateB)
{
    // The link is still live while this event runs; it no longer counts.
    RefreshCableList(false, &sender);
    if (gateA)
        UpdateDeviceHint(*gateA, &sender);
    if (gateB)
        UpdateDeviceHint(*gateB, &sender);
}

MessageRequest TAnalysisServices::DesignErrorMessage(TLinkError code, const QString& descript)
{
    MessageRequest r;
    const bool notice = ReplacesCable(code);
    r.caption = notice ? QStringLiteral("Уведомление") : QStringLiteral("Ошибка");
    r.icon = notice ? MsgIcon::Warning : MsgIcon::Error;
    r.text = descript;
    r.buttons = mbOK;
    return r;
}

void TAnalysisServices::ProjectLoaded()
{
    // The hints stay as the file holds them; the next placing, properties
    // dialog, admission or deletion renews them.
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
    return qvx::FullCheck(desktop_, Catalogue());
}

MessageRequest TAnalysisServices::FullCheckMessage()
{
    return MessageRequest{QCoreApplication::applicationName(), kModelCorrectText, MsgIcon::Information, mbOK};
}

TTwoNodeResult TAnalysisServices::TwoNodeCheck()
{
    return qvx::TwoNodeCheck(desktop_, Catalogue());
}

MessageRequest TAnalysisServices::TwoNodeMessage(const TTwoNodeResult& result)
{
    return MessageRequest{QCoreApplication::applicationName(), result.Text, result.Icon, mbOK};
}

}  // namespace qvx
