#pragma once
// Generated drawings for benchmarks, tests and fuzz seeds: one "campus"
// generator instead of a copy in every program that needs a large drawing.
//
// A campus is a set of collision domains separated by switches:
//
//   switch 0 ── switch 1 ── switch 2 ── …          backbone, fibre (kind 4/5)
//     │           │
//   hub ── hub ── hub (── back to the first hub when HubRing)
//    │  ╲╱  │                                        ParallelLinks extra cables
//   comp comp comp …                                 twisted pair (kind 0/1)
//    └─ comp ═ comp ═ comp                           coaxial bus (kind 2/3)
//
// - Every switch heads one domain: its hubs hang off it in a chain (the first
//   hub on the switch, each further hub on the one before), so a signal from a
//   computer reaches every computer of its switch's hubs and none behind
//   another switch.
// - Computers are dealt to the hubs in turn. Of each hub's computers the first
//   BusLength ones (when BusLength > 1) form a coaxial bus: the first is cabled
//   to the hub, every further one to the one before, so paths run through
//   computers. The rest are cabled to the hub one by one.
// - ComputersOnSwitches computers are cabled straight to a switch: each is a
//   domain of its own.
// - Seed 0 gives the regular campus; any other seed deals computers to random
//   hubs, draws random lengths and cable kinds within each port class, and
//   shuffles the order in which links are created (the component order every
//   search follows). The same seed always gives the same drawing.
//
// Figures are created switch by switch, each switch followed by its hubs and
// their computers, and laid out row by row in creation order, so most cables
// are short and the densest part of the sheet is its top-left corner. Every
// figure has a unique caption; links carry CableKind, CableMark, Length and a
// LinkName, and are routed as the program routes them.

#include "TestDrawing.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/ImageList.h"
#include "platform/Surface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qvx::testdrawings {

struct TCampusOptions {
    int Computers = 1600;
    int Hubs = 320;
    int Switches = 80;
    // Computers per hub that form one coaxial bus (0 or 1: none).
    int BusLength = 4;
    // Close each switch's chain of hubs into a ring (when it has 3 or more).
    bool HubRing = true;
    // Extra cables between each pair of neighbouring hubs of a chain: the
    // search then has several paths to choose from.
    int ParallelLinks = 1;
    // Computers cabled straight to a switch (dealt to the switches in turn).
    int ComputersOnSwitches = 0;
    // 0: the regular campus; otherwise the seed of the random variant.
    std::uint32_t Seed = 0;
    // DeviceID of every hub and switch, CableMark of every link.
    std::int32_t HubDeviceID = 1;
    std::int32_t SwitchDeviceID = 1;
    std::uint8_t CableMark = 1;
    // Marks of the shipped catalogue instead: 1, 3, 5, 7, 9, 11 for kinds 0 to 5.
    bool ShippedMarks = false;
    // Every n-th hub (and switch) gets kMissingDeviceID and every n-th link
    // kMissingMark, which no catalogue holds; 0: none.
    int MissingEvery = 0;
    // Layout: figures per row, and the grid step in pixels.
    int Columns = 50;
    int StepX = 90;
    int StepY = 80;
    // Pictures in the desktop's image list, as the program has them.
    bool WithImages = true;

    int Figures() const { return Computers + Hubs + Switches; }
    // The proportions of the standard campus (80 % computers, 16 % hubs,
    // 4 % switches: four hubs in a ring per switch, five computers per hub)
    // at about `figures` figures; 2,000 gives the standard campus. At least
    // one of each device.
    static TCampusOptions OfSize(int figures);
    // The 900 × 600 test drawing: two switches, four hubs, 24 computers (with
    // coaxial buses), laid out to fill the default work area, every caption
    // and length label inside it.
    static TCampusOptions WorkArea900x600();
};

constexpr std::int32_t kMissingDeviceID = 9999;
constexpr std::uint8_t kMissingMark = 99;

struct TCampus {
    TSurface Sheet;
    TImageList Images{32, 32};
    std::unique_ptr<TDrawingDesktop> Desktop;
    // In creation order.
    std::vector<TComputer*> Computers;
    std::vector<THub*> Hubs;
    std::vector<TSwitch*> Switches;
    std::vector<TFlowline*> Links;
    // Hubs of each switch's domain, in chain order.
    std::vector<std::vector<THub*>> DomainHubs;

    TCampus();
    ~TCampus();
    TCampus(const TCampus&) = delete;
    TCampus& operator=(const TCampus&) = delete;

    int FigureCount() const { return int(Computers.size() + Hubs.size() + Switches.size()); }
};

// Builds a campus on its own sheet (sized to hold it) and desktop. The
// desktop fires no events while it is built and is left unmodified.
std::unique_ptr<TCampus> MakeCampus(const TCampusOptions& options = {});

// Hubs joined in a loop-rich shape, the cables between hubs made before the
// computers and theirs, so that a search from a hub tries the other hubs
// first and meets the computers only on its way back:
// - Ring: hub i to hub i + 1, the last to the first;
// - Ladder: two rails of Hubs / 2 hubs, hub i to i + 1 on each rail, and a
//   rung from every hub of the first rail to its partner on the second.
struct TLoopOptions {
    enum TShape { Ring, Ladder } Shape = Ring;
    int Hubs = 16;
    int ComputersPerHub = 4;
    // Cables between two neighbouring hubs (2: a second cable beside each).
    int CablesBetween = 2;
    double HubCableLength = 20;
    double ComputerCableLength = 30;
    std::int32_t HubDeviceID = 1;
    std::uint8_t CableMark = 1;  // every cable is twisted pair
};
std::unique_ptr<TCampus> MakeHubLoops(const TLoopOptions& options);

// Catalogue records a generated network assumes, as plain facts (this
// library knows no catalogue): delay per metre by (kind, mark), port delays
// by hub model.
struct TDelayFacts {
    struct TMark {
        int Kind;
        int Mark;
        double DelayM;
    };
    struct THubPorts {
        std::int32_t Hid;
        double Utp, Bnc, Opt;
    };
    std::vector<TMark> Marks;
    std::vector<THubPorts> Hubs;
};

// A small random network on `desktop` for comparing one analysis with
// another: one to three domains of one to four hubs, joined by a switch
// (with a computer alone on it), hub rings, a parallel path through another
// hub, a second cable between two hubs, computers on random hubs, coaxial
// buses through computers (from a hub or free-standing, some ending at a
// hub), a computer standing alone. Hub model 3 and mark 99 are missing from
// the delays. Figures (captions "F<n>") and links are made in a shuffled
// order, links as soon as both ends exist, either end as A, so component
// order differs from planning order. The same seed gives the same network.
TDelayFacts MakeRandomNetwork(TDrawingDesktop& desktop, std::uint32_t seed);

// A small network full of loops for the same comparison: one or two rings
// (three or four hubs) or ladders (two rails of two or three hubs) whose
// neighbours are often joined by a second cable, computers on random
// hubs, coaxial buses through computers of which some end at another hub,
// a switch between the structures. Small enough for a literal search, which
// is exponential on loops. Same conventions as MakeRandomNetwork.
TDelayFacts MakeLoopyNetwork(TDrawingDesktop& desktop, std::uint32_t seed);

// A network of the size a class draws: two to four hubs in a chain, 8 to 16
// computers dealt to them at random, twisted pair of random lengths (half
// metres, 5 to 94.5 m). The same seed gives the same network.
struct TClassNetwork {
    std::vector<bool> Hubs;  // per figure: a hub, else a computer
    struct TCable {
        int A = 0;
        int B = 0;
        double Length = 0;
    };
    std::vector<TCable> Cables;
};
TClassNetwork MakeClassNetwork(std::uint32_t seed);
// Draws it on a desktop whose sheet is at least 1400 x 900: captions F0, F1
// ... in plan order. A `redraw` other than 0 draws the same network as a
// copier would: figures and cables made in another order, figures moved and
// captioned Узел0, Узел1 ..., cables pulled from either end.
void DrawClassNetwork(TDrawingDesktop& desktop, const TClassNetwork& plan, std::uint32_t redraw = 0);

// A cable between two figures of a desktop, made as the stream reader makes
// one (no admission), on the facing sides of the two figures and routed.
// `rel` places both ends along their sides (1/10000 of the side).
TFlowline* Join(TDrawingDesktop& desktop, TFlowchart* a, TFlowchart* b, std::uint8_t cableKind, double length,
                double rel = 5000);

}  // namespace qvx::testdrawings
