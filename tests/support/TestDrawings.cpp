#include "TestDrawings.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qvx::testdrawings {

namespace {

// A small generator of our own: the same numbers from the same seed with
// every standard library (std::mt19937's distributions are not portable).
class TRandom {
public:
    explicit TRandom(std::uint32_t seed) : FState(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    std::uint32_t Next()
    {
        FState ^= FState << 13;
        FState ^= FState >> 7;
        FState ^= FState << 17;
        return std::uint32_t(FState >> 16);
    }
    int Below(int n) { return n <= 0 ? 0 : int(Next() % std::uint32_t(n)); }

private:
    std::uint64_t FState;
};

struct TPlannedLink {
    TFlowchart* A;
    TFlowchart* B;
    std::uint8_t Kind;
    double Length;
    double Rel;
};

}  // namespace

TCampusOptions TCampusOptions::OfSize(int figures)
{
    TCampusOptions o;
    figures = std::max(figures, 3);
    o.Switches = std::max(1, figures * 4 / 100);
    o.Hubs = std::max(1, figures * 16 / 100);
    o.Computers = std::max(1, figures - o.Switches - o.Hubs);
    o.Columns = std::max(50, int(std::sqrt(double(figures)) * 1.2));
    return o;
}

TCampus::TCampus() = default;
// The desktop goes before the sheet and the image list it points to.
TCampus::~TCampus()
{
    Desktop.reset();
}

TFlowline* Join(TDrawingDesktop& desktop, TFlowchart* a, TFlowchart* b, std::uint8_t cableKind, double length,
                double rel)
{
    auto* link = new TFlowline(desktop);  // the desktop owns it
    link->GateA = a;
    link->GateB = b;
    const int dx = (b->Left() + b->Width() / 2) - (a->Left() + a->Width() / 2);
    const int dy = (b->Top() + b->Height() / 2) - (a->Top() + a->Height() / 2);
    // Sides: 1 left, 2 bottom, 3 right, 4 top; the pair that faces.
    if (std::abs(dx) >= std::abs(dy)) {
        link->SideA = dx >= 0 ? 3 : 1;
        link->SideB = dx >= 0 ? 1 : 3;
    } else {
        link->SideA = dy >= 0 ? 2 : 4;
        link->SideB = dy >= 0 ? 4 : 2;
    }
    link->RelA = link->RelB = rel;
    link->Length = length;
    link->SetCableKind(cableKind);
    link->Route();
    link->Relayout();
    return link;
}

std::unique_ptr<TCampus> MakeCampus(const TCampusOptions& options)
{
    auto campus = std::make_unique<TCampus>();
    TCampus& c = *campus;
    const int switches = std::max(0, options.Switches);
    const int hubs = std::max(0, options.Hubs);
    const int computers = std::max(0, options.Computers);
    const int onSwitches = switches > 0 ? std::clamp(options.ComputersOnSwitches, 0, computers) : 0;
    const int columns = std::max(1, options.Columns);
    const int figures = switches + hubs + computers;
    const int rows = (figures + columns - 1) / columns;
    c.Sheet.SetSize(std::max(200, columns * options.StepX + 40), std::max(200, rows * options.StepY + 40));
    c.Desktop = std::make_unique<TDrawingDesktop>(&c.Sheet);
    if (options.WithImages) {
        for (int i = 0; i < 6; ++i) {
            QImage pic(32, 32, QImage::Format_ARGB32_Premultiplied);
            pic.fill(Qt::transparent);
            QPainter p(&pic);
            p.setBrush(QColor::fromHsv(i * 60, 200, 200));
            p.drawRoundedRect(2, 2, 28, 24, 4, 4);
            p.end();
            c.Images.Add(pic);
        }
        c.Desktop->SetImageList(&c.Images);
    }
    TRandom random(options.Seed);
    const bool randomized = options.Seed != 0;

    int placed = 0;
    auto place = [&](TFlowchart* f) {
        f->SetParent(&c.Sheet);
        f->SetBounds(20 + (placed % columns) * options.StepX, 20 + (placed / columns) * options.StepY, 52,
                     50);
        ++placed;
    };

    // Which hub each computer goes to (dealt in turn, or at random), and which
    // switch each hub belongs to (an even share each).
    const int hubComputers = computers - onSwitches;
    std::vector<std::size_t> computersOfHub(std::size_t(std::max(hubs, 1)), 0);
    if (hubs > 0)
        for (int i = 0; i < hubComputers; ++i)
            ++computersOfHub[std::size_t(randomized ? random.Below(hubs) : i % hubs)];
    std::vector<std::vector<int>> hubsOfSwitch(std::size_t(std::max(switches, 1)));
    for (int h = 0; h < hubs; ++h)
        hubsOfSwitch[std::size_t(switches == 0 ? 0 : h * switches / hubs)].push_back(h);

    std::vector<TPlannedLink> plan;
    int made = 0;  // links planned: the regular variant's lengths and kinds follow it
    auto length = [&](double lo, double hi) {
        const double span = hi - lo;
        const double v =
            randomized ? lo + span * random.Below(1000) / 1000.0 : lo + std::fmod(made * 7.0, span);
        return std::round(v * 10) / 10;
    };
    auto kindOf = [&](std::uint8_t first) {
        return std::uint8_t(first + (randomized ? random.Below(2) : made % 2));
    };
    auto planLink = [&](TFlowchart* a, TFlowchart* b, std::uint8_t firstKind, double lo, double hi,
                        double rel = 5000) {
        plan.push_back({a, b, kindOf(firstKind), length(lo, hi), rel});
        ++made;
    };

    auto makeComputer = [&]() {
        auto* comp = c.Desktop->CreateFigure<TComputer>();
        place(comp);
        c.Computers.push_back(comp);
        return comp;
    };
    auto makeHub = [&](int h) {
        auto* hub = c.Desktop->CreateFigure<THub>();
        hub->SetDeviceID(options.HubDeviceID);
        place(hub);
        c.Hubs.push_back(hub);
        // Its computers follow it on the sheet.
        const std::size_t mine = computersOfHub[std::size_t(h)];
        TFlowchart* previous = nullptr;
        for (std::size_t k = 0; k < mine; ++k) {
            TComputer* comp = makeComputer();
            const bool onBus = options.BusLength > 1 && int(k) < options.BusLength;
            if (onBus) {
                if (previous)
                    planLink(previous, comp, 2, 5, 185);
                else
                    planLink(hub, comp, 2, 5, 185);
                previous = comp;
            } else {
                planLink(hub, comp, 0, 1, 100);
            }
        }
        return hub;
    };

    std::vector<int> onSwitchOf(std::size_t(std::max(switches, 1)), 0);
    for (int i = 0; i < onSwitches; ++i)
        ++onSwitchOf[std::size_t(i % switches)];
    TSwitch* previousSwitch = nullptr;
    for (int s = 0; s < switches; ++s) {
        auto* sw = c.Desktop->CreateFigure<TSwitch>();
        sw->SetDeviceID(options.SwitchDeviceID);
        place(sw);
        c.Switches.push_back(sw);
        if (previousSwitch)
            planLink(previousSwitch, sw, 4, 100, 2000);
        previousSwitch = sw;
        for (int k = 0; k < onSwitchOf[std::size_t(s)]; ++k)
            planLink(sw, makeComputer(), 0, 1, 100);
        std::vector<THub*> chain;
        for (int h : hubsOfSwitch[std::size_t(s)]) {
            THub* hub = makeHub(h);
            if (chain.empty()) {
                planLink(sw, hub, 0, 1, 100);
            } else {
                planLink(chain.back(), hub, 0, 1, 100);
                for (int p = 0; p < options.ParallelLinks; ++p)
                    planLink(chain.back(), hub, 0, 1, 100,
                             2000 + 6000.0 * (p + 1) / (options.ParallelLinks + 1));
            }
            chain.push_back(hub);
        }
        if (options.HubRing && chain.size() >= 3)
            planLink(chain.back(), chain.front(), 0, 1, 100, 8000);
        c.DomainHubs.push_back(std::move(chain));
    }
    if (switches == 0)
        for (int h = 0; h < hubs; ++h)
            makeHub(h);
    // Without hubs the computers stand alone.
    while (int(c.Computers.size()) < computers)
        makeComputer();

    if (randomized)
        for (std::size_t i = plan.size(); i > 1; --i)
            std::swap(plan[i - 1], plan[std::size_t(random.Below(int(i)))]);
    c.Links.reserve(plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const TPlannedLink& p = plan[i];
        TFlowline* link = Join(*c.Desktop, p.A, p.B, p.Kind, p.Length, p.Rel);
        link->SetCableMark(options.CableMark);
        link->LinkName = QStringLiteral("link%1").arg(i);
        c.Links.push_back(link);
    }
    c.Desktop->SetModified(false);
    return campus;
}

}  // namespace qvx::testdrawings
