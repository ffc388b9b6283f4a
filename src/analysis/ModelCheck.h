#pragma once
// The checks of the physical model: the complex check of the whole drawing
// and the two-node delay check. Both only read the drawing and answer what
// the window shows: lines for the check-result window, or the text and icon
// of one message box.

#include "analysis/DelayCatalogue.h"
#include "platform/UiServices.h"

#include <QString>
#include <functional>
#include <vector>

namespace qvx {

class TDrawingDesktop;
class TFlowchart;

// One line of the check-result window and the object it carries.
struct TLogLine {
    QString Text;
    const void* Object = nullptr;
};

struct TFullCheckResult {
    std::vector<TLogLine> Lines;
    bool Failed = false;
    QStringList Texts() const;
};

constexpr int kRoundTripLimit = 1000;  // bit times
constexpr double kTwistedPairLimit = 100.0;
constexpr double kFibreLimit = 2000.0;
constexpr double kCoaxSegmentLimit = 185.0;

extern const QString kModelCorrectText;  // "Модель корректна."

// The complex check (tbtnFullCheckClick without the showing): in component
// order, for each figure its coaxial segment lines and round-trip lines, for
// each link its length line. A segment walk that would go round a circle of
// coaxial links for ever (possible only in a damaged drawing, where a
// computer holds more than two links) ends at the figure where it would
// repeat a step, and is judged by what it measured up to there.
TFullCheckResult FullCheck(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue);
// The same lines handed to `sink` as they are found, none kept: a large drawing
// can have millions. True when the check failed.
bool FullCheck(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue,
               const std::function<void(const TLogLine&)>& sink);

// The outcome of the two-node delay check: the message box to show.
struct TTwoNodeResult {
    QString Text;
    MsgIcon Icon = MsgIcon::Warning;
    int Delay = -1;  // -1 when no delay was computed
    bool Problem() const { return Icon != MsgIcon::Information; }
};

extern const QString kChooseTwoNodesText;
extern const QString kDifferentDomainsText;

// tbtnCheckClick without the showing: two selected items, both figures,
// computers or hubs, not both hubs.
TTwoNodeResult TwoNodeCheck(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue);
// The same for two figures given in component order, as if just they were selected.
TTwoNodeResult TwoNodeCheck(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue,
                            TFlowchart* first, TFlowchart* second);

}  // namespace qvx
