#pragma once
// Plugs the analysis of the drawing into the main window's rules: pulled
// links are admitted, device hints, the domain list and the used-cable list
// follow every edit, and a deletion of many figures rebuilds once.

namespace qvx {

class TAnalysisServices;
class TWorkbenchController;

// From now on the controller's analysis extension points call `services`;
// null unplugs them again (the controller then admits every link).
void WireAnalysis(TWorkbenchController& controller, TAnalysisServices* services);

}  // namespace qvx
