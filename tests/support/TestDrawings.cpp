/*
 * Generates networks of computers, hubs and switches on a desktop, either regular or driven by a
 * seed. MakeCampus and MakeHubLoops build from options; MakeRandomNetwork and MakeLoopyNetwork
 * plan by index, let Realize create the figures in shuffled order, and return the delays that
 * belong to the drawing. MakeClassNetwork gives a plan that DrawClassNetwork can draw again in
 * another order. Cables are made by Join, which reads figure positions, so both ends need their
 * bounds first. Draws share one generator state within a call, so adding or removing one changes
 * what later draws give.
 */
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
    // The + 1 gives seed 0 a state of 1; a state of 0 would stay 0 through the shifts in Next.
    explicit TRandom(std::uint32_t seed) : FState(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    // Three xor-shift steps move the 64-bit state, and bits 16 to 47 of it are returned.
    std::uint32_t Next()
    {
        FState ^= FState << 13;
        FState ^= FState >> 7;
        FState ^= FState << 17;
        return std::uint32_t(FState >> 16);
    }
    // For n of 0 or less the result is 0 and the state does not move; Below(1) also gives 0 but
    // uses up a draw.
    int Below(int n) { return n <= 0 ? 0 : int(Next() % std::uint32_t(n)); }
    // lo to hi, both included.
    int Pick(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // Works from the end, swapping each element with one at or before it. It takes size - 1 draws,
    // so an empty or one-element vector leaves the generator untouched.
    template <class T>
    void Shuffle(std::vector<T>& v)
    {
        for (std::size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[std::size_t(Below(int(i)))]);
    }

private:
    std::uint64_t FState;
};

// A campus cable noted while the figures are being made; the pointers are good because both
// figures exist before the cable is planned.
struct TPlannedLink {
    TFlowchart* A;
    TFlowchart* B;
    std::uint8_t Kind;
    double Length;
    double Rel;
};

enum TKind { Computer, Hub, Switch };
struct TFigurePlan {
    TKind Kind;
    std::int32_t Id;
};
// A and B are indices into the figure plan, since no figure exists yet when the link is planned.
struct TLinkPlan {
    int A, B, Kind, Mark;
    double Length;
};

// Delays that make round trips cross the limit now and then, with ties at halves.
TDelayFacts RandomFacts(TRandom& rng)
{
    TDelayFacts facts;
    // Kind k owns marks 2k and 2k + 1, so kind 3 has 6 and 7; AddLink relies on this numbering.
    // Delays run from 0 to 2 in quarter steps.
    for (int k = 0; k < 6; ++k)
        for (int m = 0; m < 2; ++m)
            facts.Marks.push_back({k, k * 2 + m, rng.Pick(0, 8) * 0.25});
    // Only ids 0 to 2 are listed. The first two delays run from 20 to 200 and the third from 0 to
    // 100, all in half steps. Braces evaluate left to right, which fixes the order of the draws.
    for (int h = 0; h < 3; ++h)
        facts.Hubs.push_back({h, rng.Pick(40, 400) * 0.5, rng.Pick(40, 400) * 0.5, rng.Pick(0, 200) * 0.5});
    return facts;
}

// Makes the planned figures (captions "F<n>") and links in a shuffled order,
// links as soon as both ends exist, either end as A.
void Realize(TDrawingDesktop& desktop, TRandom& rng, const std::vector<TFigurePlan>& figures,
             const std::vector<TLinkPlan>& links)
{
    std::vector<int> order(figures.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    rng.Shuffle(order);
    std::vector<std::size_t> linkOrder(links.size());
    for (std::size_t i = 0; i < linkOrder.size(); ++i)
        linkOrder[i] = i;
    // Decides which link comes first when one new figure completes several at once.
    rng.Shuffle(linkOrder);
    std::vector<TFlowchart*> made(figures.size(), nullptr);
    std::vector<bool> linkMade(links.size(), false);
    int placed = 0;
    for (int f : order) {
        const TFigurePlan& p = figures[std::size_t(f)];
        TFlowchart* figure = p.Kind == Computer ? static_cast<TFlowchart*>(desktop.CreateFigure<TComputer>())
                             : p.Kind == Hub    ? static_cast<TFlowchart*>(desktop.CreateFigure<THub>())
                                                : static_cast<TFlowchart*>(desktop.CreateFigure<TSwitch>());
        // The number is the index in the plan, not the turn: plan entry 3 is "F3" even when it is
        // made first.
        figure->SetCaption(QStringLiteral("F%1").arg(f));
        figure->SetDeviceID(p.Id);
        if (desktop.Parent())
            figure->SetParent(desktop.Parent());
        // Eight figures to a row: the tenth, with placed at 9, stands at 110, 100. The bounds must
        // be set before the links below, because Join picks the sides from them.
        figure->SetBounds(20 + (placed % 8) * 90, 20 + (placed / 8) * 80, 52, 50);
        ++placed;
        made[std::size_t(f)] = figure;
        // A link is made in the turn that creates its second end, and linkMade keeps later turns
        // from making it again. After the last figure both ends of each link exist, so none is
        // left over.
        for (std::size_t li : linkOrder) {
            const TLinkPlan& l = links[li];
            if (linkMade[li] || !made[std::size_t(l.A)] || !made[std::size_t(l.B)])
                continue;
            linkMade[li] = true;
            TFlowchart* a = made[std::size_t(l.A)];
            TFlowchart* b = made[std::size_t(l.B)];
            if (rng.Pick(0, 1))  // either end may be A
                std::swap(a, b);
            TFlowline* link = Join(desktop, a, b, std::uint8_t(l.Kind), l.Length);
            // Join leaves the mark at 0, so the planned one is set afterwards.
            link->SetCableMark(std::uint8_t(l.Mark));
        }
    }
    desktop.SetModified(false);
}

// The figures and links of a network to be made, drawn with random models,
// marks (now and then one the catalogue lacks) and lengths.
struct TPlanner {
    // The caller's generator by reference: the facts, the plan and Realize draw from one running
    // sequence.
    TRandom& Rng;
    std::vector<TFigurePlan> Figures;
    std::vector<TLinkPlan> Links;

    int AddFigure(TKind k)
    {
        Figures.push_back({k, Rng.Pick(0, 3)});  // hub model 3 is missing
        return int(Figures.size()) - 1;
    }
    void AddLink(int a, int b, int kind)
    {
        // One link in six gets the missing mark; the others get one of the two marks RandomFacts
        // gave the kind, such as 8 or 9 for kind 4. Lengths run from 0.5 to 120 in half steps.
        const int mark = Rng.Pick(0, 5) == 0 ? kMissingMark : kind * 2 + Rng.Pick(0, 1);
        Links.push_back({a, b, kind, mark, Rng.Pick(1, 240) * 0.5});
    }
};

}  // namespace

// Splits the total into about 4% switches, 16% hubs and the rest computers: 100 gives 4, 16 and
// 80. Totals below 3 are raised to 3, which gives one of each. There are at least 50 columns;
// 10000 figures get 120.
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

// The 30 figures fill 4 rows of 9, so MakeCampus makes the sheet 9 * 95 + 40 = 895 wide and 4 *
// 140 + 40 = 600 high. Changing a count or step changes that size.
TCampusOptions TCampusOptions::WorkArea900x600()
{
    TCampusOptions o;
    o.Computers = 24;
    o.Hubs = 4;
    o.Switches = 2;
    o.BusLength = 3;
    o.Columns = 9;
    o.StepX = 95;
    o.StepY = 140;
    return o;
}

TCampus::TCampus() = default;
// The desktop goes before the sheet and the image list it points to.
TCampus::~TCampus()
{
    Desktop.reset();
}

// Compares the centres of the two figures. With b 90 to the right and 80 below, the horizontal
// distance wins and the cable runs from a's right side to b's left; equal distances also count as
// horizontal. The mark is left at 0 for the caller to set.
TFlowline* Join(TDrawingDesktop& desktop, TFlowchart* a, TFlowchart* b, std::uint8_t cableKind, double length,
                double rel)
{
    const int dx = (b->Left() + b->Width() / 2) - (a->Left() + a->Width() / 2);
    const int dy = (b->Top() + b->Height() / 2) - (a->Top() + a->Height() / 2);
    // The pair of sides that faces.
    TSide sideA = TSide::None;
    TSide sideB = TSide::None;
    if (std::abs(dx) >= std::abs(dy)) {
        sideA = dx >= 0 ? TSide::Right : TSide::Left;
        sideB = dx >= 0 ? TSide::Left : TSide::Right;
    } else {
        sideA = dy >= 0 ? TSide::Bottom : TSide::Top;
        sideB = dy >= 0 ? TSide::Top : TSide::Bottom;
    }
    TFlowline* link = test::MakeCable(desktop, a, sideA, b, sideB, TCableKind(cableKind), 0, length);
    // Ends, sides and these values are all in place before the cable is routed and laid out.
    link->RelA = link->RelB = rel;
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
    // Without switches no computer can hang on one, so all of them are left for the hubs.
    const int onSwitches = switches > 0 ? std::clamp(options.ComputersOnSwitches, 0, computers) : 0;
    const int columns = std::max(1, options.Columns);
    const int figures = switches + hubs + computers;
    // Rounds up, so a partly filled last row still gets its height on the sheet.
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
            // The painter has to finish with the picture before the picture is handed on.
            p.end();
            c.Images.Add(pic);
        }
        c.Desktop->SetImageList(&c.Images);
    }
    TRandom random(options.Seed);
    // Seed 0 selects the regular variant, which takes no draws at all: the dealing of computers,
    // the kinds and the lengths then follow counters, and the cables stay in planned order.
    const bool randomized = options.Seed != 0;

    int placed = 0;
    // Fills the sheet row by row in the order of creation, so the order of the calls below decides
    // who stands next to whom.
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
    // Hubs are shared out in consecutive runs: 5 hubs on 2 switches give hubs 0 to 2 to the first
    // and 3 and 4 to the second. Without switches the index is fixed at 0, which avoids taking a
    // share of nothing.
    for (int h = 0; h < hubs; ++h)
        hubsOfSwitch[std::size_t(switches == 0 ? 0 : h * switches / hubs)].push_back(h);

    std::vector<TPlannedLink> plan;
    int made = 0;  // links planned: the regular variant's lengths and kinds follow it
    // Rounded to tenths. The regular variant steps by 7 and wraps within the span: from 1 to 100,
    // link number 15 gives 1 + (105 mod 99) = 7. The random one picks one of 1000 steps starting
    // at lo.
    auto length = [&](double lo, double hi) {
        const double span = hi - lo;
        const double v =
            randomized ? lo + span * random.Below(1000) / 1000.0 : lo + std::fmod(made * 7.0, span);
        return std::round(v * 10) / 10;
    };
    // Gives the named kind or the next one up, so callers pass the lower kind of a pair: 0, 2 or
    // 4.
    auto kindOf = [&](std::uint8_t first) {
        return std::uint8_t(first + (randomized ? random.Below(2) : made % 2));
    };
    // Only notes the cable. Kind and length are worked out from the current value of made, so the
    // count goes up after them.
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
    const int missingEvery = std::max(0, options.MissingEvery);
    int devices = 0;
    // Hubs and switches share one count in order of creation: with MissingEvery at 3, the third
    // and sixth devices get the missing id. At 0 none does.
    auto deviceID = [&](std::int32_t id) {
        ++devices;
        return missingEvery > 0 && devices % missingEvery == 0 ? kMissingDeviceID : id;
    };
    // Places the hub and then its computers, and plans the cables among them; joining the hub to a
    // switch or another hub is left to the caller.
    auto makeHub = [&](int h) {
        auto* hub = c.Desktop->CreateFigure<THub>();
        hub->SetDeviceID(deviceID(options.HubDeviceID));
        place(hub);
        c.Hubs.push_back(hub);
        // Its computers follow it on the sheet.
        const std::size_t mine = computersOfHub[std::size_t(h)];
        TFlowchart* previous = nullptr;
        for (std::size_t k = 0; k < mine; ++k) {
            TComputer* comp = makeComputer();
            // With BusLength 3 the first three computers form a chain, hub to first to second to
            // third, and the fourth onwards get a cable of their own to the hub. A length of 1 or
            // less makes no bus.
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

    // Dealt in turn, so 5 computers on 2 switches make 3 and 2.
    std::vector<int> onSwitchOf(std::size_t(std::max(switches, 1)), 0);
    for (int i = 0; i < onSwitches; ++i)
        ++onSwitchOf[std::size_t(i % switches)];
    TSwitch* previousSwitch = nullptr;
    for (int s = 0; s < switches; ++s) {
        auto* sw = c.Desktop->CreateFigure<TSwitch>();
        sw->SetDeviceID(deviceID(options.SwitchDeviceID));
        place(sw);
        c.Switches.push_back(sw);
        // Joins the switches in a row, each to the one before.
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
                // Each further hub hangs on the one before it, so only the first hub of a chain
                // has a cable to the switch.
                planLink(chain.back(), hub, 0, 1, 100);
                // Spreads the extra cables between 2000 and 8000: two of them get 4000 and 6000,
                // on either side of the first cable's 5000.
                for (int p = 0; p < options.ParallelLinks; ++p)
                    planLink(chain.back(), hub, 0, 1, 100,
                             2000 + 6000.0 * (p + 1) / (options.ParallelLinks + 1));
            }
            chain.push_back(hub);
        }
        // With two hubs this would only be one more cable between the same pair, so a ring needs
        // three.
        if (options.HubRing && chain.size() >= 3)
            planLink(chain.back(), chain.front(), 0, 1, 100, 8000);
        // Moved only after its last use above. Each switch adds an entry, even an empty one, so
        // the index matches Switches.
        c.DomainHubs.push_back(std::move(chain));
    }
    // These hubs get their own computers but no cable to each other, and DomainHubs stays empty.
    if (switches == 0)
        for (int h = 0; h < hubs; ++h)
            makeHub(h);
    // Without hubs the computers stand alone.
    while (int(c.Computers.size()) < computers)
        makeComputer();

    // Shuffled before names and marks are given, so both follow the order of creation: "link0" is
    // the first cable made, whatever it joins.
    if (randomized)
        for (std::size_t i = plan.size(); i > 1; --i)
            std::swap(plan[i - 1], plan[std::size_t(random.Below(int(i)))]);
    c.Links.reserve(plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const TPlannedLink& p = plan[i];
        TFlowline* link = Join(*c.Desktop, p.A, p.B, p.Kind, p.Length, p.Rel);
        const bool missing = missingEvery > 0 && (i + 1) % std::size_t(missingEvery) == 0;
        // The missing mark wins over both options. The shipped choice takes the odd mark of the
        // kind, 5 for kind 2, and CableMark otherwise applies to all kinds alike.
        link->SetCableMark(missing                ? kMissingMark
                           : options.ShippedMarks ? std::uint8_t(p.Kind * 2 + 1)
                                                  : options.CableMark);
        link->LinkName = QStringLiteral("link%1").arg(i);
        c.Links.push_back(link);
    }
    c.Desktop->SetModified(false);
    return campus;
}

std::unique_ptr<TCampus> MakeHubLoops(const TLoopOptions& options)
{
    auto campus = std::make_unique<TCampus>();
    TCampus& c = *campus;
    // A ladder needs a hub on each rail, so it has at least two; a ring shape may shrink to a
    // single hub.
    const int hubs = std::max(options.Shape == TLoopOptions::Ladder ? 2 : 1, options.Hubs);
    const int perHub = std::max(0, options.ComputersPerHub);
    const int columns = 1 + perHub;
    c.Sheet.SetSize(std::max(200, columns * 90 + 40), std::max(200, hubs * 80 + 40));
    c.Desktop = std::make_unique<TDrawingDesktop>(&c.Sheet);
    // Each hub heads a row with its computers.
    for (int h = 0; h < hubs; ++h) {
        auto* hub = c.Desktop->CreateFigure<THub>();
        hub->SetDeviceID(options.HubDeviceID);
        hub->SetParent(&c.Sheet);
        hub->SetBounds(20, 20 + h * 80, 52, 50);
        c.Hubs.push_back(hub);
    }
    // Joins one pair with n cables spread evenly: a single cable gets 5000, two get 4000 and 6000.
    // Names count on through Links across calls.
    auto join = [&](TFlowchart* a, TFlowchart* b, double length, int n) {
        for (int i = 0; i < n; ++i) {
            TFlowline* link = Join(*c.Desktop, a, b, 0, length, 2000 + 6000.0 * (i + 1) / (n + 1));
            link->SetCableMark(options.CableMark);
            link->LinkName = QStringLiteral("link%1").arg(c.Links.size());
            c.Links.push_back(link);
        }
    };
    auto hub = [&](int i) { return c.Hubs[std::size_t(i)]; };
    const int between = std::max(1, options.CablesBetween);
    if (options.Shape == TLoopOptions::Ring) {
        for (int i = 0; i + 1 < hubs; ++i)
            join(hub(i), hub(i + 1), options.HubCableLength, between);
        // Two hubs are already joined by the loop above, so they stay a plain connection.
        if (hubs >= 3)
            join(hub(hubs - 1), hub(0), options.HubCableLength, between);
    } else {
        // The first half of the hubs is one rail and the second half the other: 6 hubs give 0-1-2
        // and 3-4-5 with rungs 0-3, 1-4 and 2-5. With an odd number the last hub is on neither
        // rail.
        const int rail = hubs / 2;
        for (int i = 0; i + 1 < rail; ++i) {
            join(hub(i), hub(i + 1), options.HubCableLength, between);
            join(hub(rail + i), hub(rail + i + 1), options.HubCableLength, between);
        }
        for (int i = 0; i < rail; ++i)
            join(hub(i), hub(rail + i), options.HubCableLength, between);
    }
    // Runs after the hub cables, so those come first in Links. Column 0 holds the hub, hence k + 1
    // for the computers.
    for (int h = 0; h < hubs; ++h)
        for (int k = 0; k < perHub; ++k) {
            auto* comp = c.Desktop->CreateFigure<TComputer>();
            comp->SetParent(&c.Sheet);
            comp->SetBounds(20 + (k + 1) * 90, 20 + h * 80, 52, 50);
            c.Computers.push_back(comp);
            join(hub(h), comp, options.ComputerCableLength, 1);
        }
    c.Desktop->SetModified(false);
    return campus;
}

TDelayFacts MakeRandomNetwork(TDrawingDesktop& desktop, std::uint32_t seed)
{
    TRandom rng(seed);
    const TDelayFacts facts = RandomFacts(rng);

    TPlanner plan{rng, {}, {}};
    auto addFigure = [&](TKind k) { return plan.AddFigure(k); };
    auto addLink = [&](int a, int b, int kind) { plan.AddLink(a, b, kind); };

    const int domains = rng.Pick(1, 3);
    std::vector<int> entry;  // one hub of each domain, for the switch
    for (int dom = 0; dom < domains; ++dom) {
        std::vector<int> hubs;
        const int hubCount = rng.Pick(1, 4);
        for (int i = 0; i < hubCount; ++i) {
            hubs.push_back(addFigure(Hub));
            // Each new hub hangs on a random earlier one, which keeps the hubs of a domain
            // connected whatever is drawn.
            if (i > 0)
                addLink(hubs[std::size_t(rng.Pick(0, i - 1))], hubs.back(), rng.Pick(0, 5));
        }
        // If the last hub already hangs directly on the first, this gives that pair a second cable
        // instead of a longer loop.
        if (hubCount >= 3 && rng.Pick(0, 1))  // close a ring
            addLink(hubs.back(), hubs.front(), rng.Pick(0, 1));
        if (hubCount >= 2 && rng.Pick(0, 2) == 0) {  // a parallel path through another hub
            // Not added to hubs, so no computer, bus or switch of the plan is attached to it
            // later.
            const int via = addFigure(Hub);
            addLink(hubs[0], via, 0);
            addLink(via, hubs[1], 4);
        }
        if (hubCount >= 2 && rng.Pick(0, 3) == 0)  // a second cable between two hubs
            addLink(hubs[0], hubs[1], 1);
        const int computers = rng.Pick(0, 5);
        for (int i = 0; i < computers; ++i) {
            const int c = addFigure(Computer);
            addLink(hubs[std::size_t(rng.Pick(0, hubCount - 1))], c, rng.Pick(0, 5));
        }
        if (rng.Pick(0, 1)) {  // a coaxial bus through computers, from a hub or free-standing
            // A bus that starts at a new computer touches the rest of the network only if its far
            // end is joined to a hub below.
            int prev = rng.Pick(0, 1) ? hubs[std::size_t(rng.Pick(0, hubCount - 1))] : addFigure(Computer);
            const int n = rng.Pick(1, 4);
            for (int i = 0; i < n; ++i) {
                const int c = addFigure(Computer);
                addLink(prev, c, rng.Pick(2, 3));
                prev = c;
            }
            if (rng.Pick(0, 2) == 0)  // the bus ends at a hub
                addLink(prev, hubs.front(), 2);
        }
        entry.push_back(hubs[std::size_t(rng.Pick(0, hubCount - 1))]);
    }
    // Several domains are always joined through a switch; a single one gets it half the time.
    if (domains > 1 || rng.Pick(0, 1)) {
        const int sw = addFigure(Switch);
        for (int e : entry)
            addLink(sw, e, 0);
        addLink(sw, addFigure(Computer), 0);  // a computer alone on the switch
    }
    if (rng.Pick(0, 2) == 0)
        addFigure(Computer);  // a computer standing alone

    Realize(desktop, rng, plan.Figures, plan.Links);
    return facts;
}

TDelayFacts MakeLoopyNetwork(TDrawingDesktop& desktop, std::uint32_t seed)
{
    TRandom rng(seed);
    const TDelayFacts facts = RandomFacts(rng);
    TPlanner plan{rng, {}, {}};
    // Kinds that hubs share: mostly twisted pair, now and then fibre or coaxial.
    auto hubKind = [&] { return rng.Pick(0, 5) == 0 ? rng.Pick(2, 5) : rng.Pick(0, 1); };
    // Now and then a second cable between two hubs.
    auto cables = [&](int a, int b) {
        // One pair in three gets two cables, and each cable draws its own kind.
        const int n = rng.Pick(0, 2) == 0 ? 2 : 1;
        for (int i = 0; i < n; ++i)
            plan.AddLink(a, b, hubKind());
    };

    std::vector<int> hubs;
    std::vector<int> entry;  // one hub of each structure, for the switch
    const int structures = rng.Pick(1, 2);
    for (int s = 0; s < structures; ++s) {
        std::vector<int> mine;
        if (rng.Pick(0, 1)) {  // a ring of hubs
            const int n = rng.Pick(3, 4);
            for (int i = 0; i < n; ++i)
                mine.push_back(plan.AddFigure(Hub));
            // The remainder closes the ring: with four hubs the last cable runs from 3 back to 0.
            for (int i = 0; i < n; ++i)
                cables(mine[std::size_t(i)], mine[std::size_t((i + 1) % n)]);
        } else {  // a ladder: two rails joined by rungs
            const int rail = rng.Pick(2, 3);
            for (int i = 0; i < 2 * rail; ++i)
                mine.push_back(plan.AddFigure(Hub));
            for (int i = 0; i + 1 < rail; ++i) {
                cables(mine[std::size_t(i)], mine[std::size_t(i + 1)]);
                cables(mine[std::size_t(rail + i)], mine[std::size_t(rail + i + 1)]);
            }
            // The first rung is always made, or the two rails could fall apart into separate
            // pieces; each other rung is made two times in three.
            for (int i = 0; i < rail; ++i)
                if (i == 0 || rng.Pick(0, 2) > 0)
                    cables(mine[std::size_t(i)], mine[std::size_t(rail + i)]);
        }
        entry.push_back(mine[std::size_t(rng.Pick(0, int(mine.size()) - 1))]);
        hubs.insert(hubs.end(), mine.begin(), mine.end());
    }
    auto anyHub = [&] { return hubs[std::size_t(rng.Pick(0, int(hubs.size()) - 1))]; };
    const int computers = rng.Pick(1, 6);
    for (int i = 0; i < computers; ++i)
        plan.AddLink(anyHub(), plan.AddFigure(Computer), rng.Pick(0, 5));
    // Coaxial buses through computers from a hub, some closing a loop at another hub.
    const int buses = rng.Pick(0, 2);
    for (int b = 0; b < buses; ++b) {
        int prev = anyHub();
        const int n = rng.Pick(1, 3);
        for (int i = 0; i < n; ++i) {
            const int c = plan.AddFigure(Computer);
            plan.AddLink(prev, c, rng.Pick(2, 3));
            prev = c;
        }
        // Half the buses end at a hub again. The draw may return the hub the bus began at, and the
        // loop then closes there.
        if (rng.Pick(0, 1))
            plan.AddLink(prev, anyHub(), 2);
    }
    if (structures > 1 || rng.Pick(0, 2) == 0) {
        const int sw = plan.AddFigure(Switch);
        for (int e : entry)
            plan.AddLink(sw, e, 0);
        plan.AddLink(sw, plan.AddFigure(Computer), 0);
    }
    Realize(desktop, rng, plan.Figures, plan.Links);
    return facts;
}

// Only plans, without a desktop. Hubs take the first indices and form a chain, and computers
// follow: with 3 hubs the first computer is entry 3. Each computer hangs on one random hub, so the
// network has no loops. Lengths run from 5 to 94.5 in half steps.
TClassNetwork MakeClassNetwork(std::uint32_t seed)
{
    TRandom rng(seed);
    TClassNetwork plan;
    const int hubs = rng.Pick(2, 4);
    const int computers = rng.Pick(8, 16);
    for (int h = 0; h < hubs; ++h) {
        plan.Hubs.push_back(true);
        if (h > 0)
            plan.Cables.push_back({h - 1, h, 5 + rng.Below(180) * 0.5});
    }
    for (int c = 0; c < computers; ++c) {
        plan.Hubs.push_back(false);
        plan.Cables.push_back({rng.Below(hubs), hubs + c, 5 + rng.Below(180) * 0.5});
    }
    return plan;
}

// Redraw 0 draws the plan in its own order. Other values shuffle figures and cables, turn some
// cables round, shift the positions and change the captions, while the connections and lengths
// stay those of the plan.
void DrawClassNetwork(TDrawingDesktop& desktop, const TClassNetwork& plan, std::uint32_t redraw)
{
    TRandom rng(redraw + 17);
    std::vector<std::size_t> order(plan.Hubs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<std::size_t> cables(plan.Cables.size());
    for (std::size_t i = 0; i < cables.size(); ++i)
        cables[i] = i;
    if (redraw) {
        rng.Shuffle(order);
        rng.Shuffle(cables);
    }
    std::vector<TFlowchart*> made(plan.Hubs.size(), nullptr);
    int placed = 0;
    for (std::size_t f : order) {
        TFlowchart* figure = plan.Hubs[f] ? static_cast<TFlowchart*>(desktop.CreateFigure<THub>())
                                          : static_cast<TFlowchart*>(desktop.CreateFigure<TComputer>());
        figure->SetParent(desktop.Parent());
        // The shift is the same for the whole drawing: redraw 8 moves it 3 to the right and 21
        // down.
        figure->SetBounds(20 + (placed % 12) * 100 + int(redraw % 7) * 3,
                          20 + (placed / 12) * 90 + int(redraw % 5) * 7, 52, 50);
        // Numbered by turn, not by plan index, so after a shuffle a caption does not tell which
        // plan entry a figure is.
        figure->SetCaption((redraw ? QStringLiteral("Узел%1") : QStringLiteral("F%1")).arg(placed));
        made[f] = figure;
        ++placed;
    }
    for (std::size_t c : cables) {
        const TClassNetwork::TCable& cable = plan.Cables[c];
        TFlowchart* a = made[std::size_t(cable.A)];
        TFlowchart* b = made[std::size_t(cable.B)];
        if (redraw && rng.Below(2))
            std::swap(a, b);
        // Kind 0 and mark 1 throughout, so cables differ only in length and in what they join.
        Join(desktop, a, b, 0, cable.Length)->SetCableMark(1);
    }
}

}  // namespace qvx::testdrawings
