#include "RandomDrawing.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace qvx::test {

namespace {

int Pick(std::mt19937& rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

}  // namespace

void RandomDrawing(std::mt19937& rng, TDrawing& d, TDelayCatalogue& catalogue)
{
    for (int k = 0; k < 6; ++k)
        for (int m = 0; m < 2; ++m)
            catalogue.AddMark(k, k * 2 + m, TCableMarkInfo{QStringLiteral("M"), Pick(rng, 0, 8) * 0.25});
    for (int h = 0; h < 3; ++h)
        catalogue.AddHub(
            h, THubDelays{{Pick(rng, 40, 400) * 0.5, Pick(rng, 40, 400) * 0.5, Pick(rng, 0, 200) * 0.5}});

    // Figures and links are planned first, then made in a shuffled order so
    // that component order differs from the order of planning.
    enum Kind { Computer, Hub, Switch };
    struct Plan {
        Kind kind;
        int id;
    };
    struct LinkPlan {
        int a, b, kind, mark;
        double length;
    };
    std::vector<Plan> figures;
    std::vector<LinkPlan> links;
    std::vector<int> computerLinks;
    auto addFigure = [&](Kind k) {
        figures.push_back({k, Pick(rng, 0, 3)});  // hub model 3 is missing from the catalogue
        computerLinks.push_back(0);
        return int(figures.size()) - 1;
    };
    auto length = [&] { return Pick(rng, 1, 240) * 0.5; };
    auto addLink = [&](int a, int b, int kind) {
        const int mark = Pick(rng, 0, 5) == 0 ? 99 : kind * 2 + Pick(rng, 0, 1);  // 99: unknown mark
        links.push_back({a, b, kind, mark, length()});
        ++computerLinks[std::size_t(a)];
        ++computerLinks[std::size_t(b)];
    };

    const int domains = Pick(rng, 1, 3);
    std::vector<int> entry;  // one hub of each domain, for the switches
    for (int dom = 0; dom < domains; ++dom) {
        std::vector<int> hubs;
        const int hubCount = Pick(rng, 1, 4);
        for (int i = 0; i < hubCount; ++i) {
            hubs.push_back(addFigure(Hub));
            if (i > 0)
                addLink(hubs[std::size_t(Pick(rng, 0, i - 1))], hubs.back(), Pick(rng, 0, 5));
        }
        if (hubCount >= 3 && Pick(rng, 0, 1))  // close a ring
            addLink(hubs.back(), hubs.front(), Pick(rng, 0, 1));
        if (hubCount >= 2 && Pick(rng, 0, 2) == 0) {  // a parallel path through another hub
            const int via = addFigure(Hub);
            addLink(hubs[0], via, 0);
            addLink(via, hubs[1], 4);
        }
        if (hubCount >= 2 && Pick(rng, 0, 3) == 0)  // a second cable between two hubs
            addLink(hubs[0], hubs[1], 1);
        const int computers = Pick(rng, 0, 5);
        for (int i = 0; i < computers; ++i) {
            const int c = addFigure(Computer);
            addLink(hubs[std::size_t(Pick(rng, 0, hubCount - 1))], c, Pick(rng, 0, 5));
        }
        if (Pick(rng, 0, 1)) {  // a coaxial bus through computers, from a hub or free-standing
            int prev = Pick(rng, 0, 1) ? hubs[std::size_t(Pick(rng, 0, hubCount - 1))] : addFigure(Computer);
            const int n = Pick(rng, 1, 4);
            for (int i = 0; i < n; ++i) {
                const int c = addFigure(Computer);
                addLink(prev, c, Pick(rng, 2, 3));
                prev = c;
            }
            if (Pick(rng, 0, 2) == 0)  // the bus ends at a hub
                addLink(prev, hubs.front(), 2);
        }
        entry.push_back(hubs[std::size_t(Pick(rng, 0, hubCount - 1))]);
    }
    if (domains > 1 || Pick(rng, 0, 1)) {
        const int sw = addFigure(Switch);
        for (int e : entry)
            addLink(sw, e, 0);
        const int lonely = addFigure(Computer);  // a computer alone on the switch
        addLink(sw, lonely, 0);
    }
    if (Pick(rng, 0, 2) == 0)
        addFigure(Computer);  // a computer standing alone

    std::vector<int> order(figures.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<TFlowchart*> made(figures.size(), nullptr);
    std::vector<std::size_t> linkOrder(links.size());
    for (std::size_t i = 0; i < linkOrder.size(); ++i)
        linkOrder[i] = i;
    std::shuffle(linkOrder.begin(), linkOrder.end(), rng);
    // Links come as soon as both their ends exist, so links and figures mix.
    std::vector<bool> linkMade(links.size(), false);
    for (int f : order) {
        const QString caption = QStringLiteral("F%1").arg(f);
        const Plan& p = figures[std::size_t(f)];
        made[std::size_t(f)] = p.kind == Computer ? static_cast<TFlowchart*>(d.Computer(caption))
                               : p.kind == Hub    ? static_cast<TFlowchart*>(d.Hub(caption, p.id))
                                                  : static_cast<TFlowchart*>(d.Switch(caption, p.id));
        for (std::size_t li : linkOrder) {
            const LinkPlan& l = links[li];
            if (linkMade[li] || !made[std::size_t(l.a)] || !made[std::size_t(l.b)])
                continue;
            linkMade[li] = true;
            // Either end may be A.
            TFlowchart* a = made[std::size_t(l.a)];
            TFlowchart* b = made[std::size_t(l.b)];
            if (Pick(rng, 0, 1))
                std::swap(a, b);
            d.Link(a, b, l.kind, l.length, l.mark);
        }
    }
}

}  // namespace qvx::test
