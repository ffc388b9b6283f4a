/*
 * Keeps the fixed table that ties main window commands to the parts they need and hands it out as
 * a read-only view.
 */
#include "workbench/CommandRules.h"

#include <iterator>

namespace qvx {

namespace {

// Needs is a mask and all its bits must have joined. The full check needs 1 | 2 = 3: with only the
// analysis joined, 3 & 1 = 1 and it stays disabled. A menu item and its toolbar twin are separate
// rows, so a changed need has to go into both.
constexpr TCommandNeeds kJoinedCommands[] = {
    {"tbtnFullCheck", jpAnalysis | jpCheckWindow},
    {"mnuTwoNodeCheck", jpAnalysis},
    {"mnuUsedCable", jpUsedCableWindow},
    {"mnuDomainList", jpDomainListWindow},
    {"miVariantBase", jpCatalogueEditor},
    // Hidden, as the two controls stay; they work for whoever shows them.
    {"tbtnOptions", jpOptionsWindow},
    {"mnuFirstNetInfo", jpOptionsWindow},
    {"mnuNewProject", jpLabWork},
    {"tbtnControl", jpLabWork},
    {"tbtnNewProject", jpLabWork},
    {"mnuOpenProject", jpLabWork},
    {"tbtnLoadProject", jpLabWork},
    {"mnuSaveProject", jpLabWork},
    {"tbtnSaveProject", jpLabWork},
    {"mnuSaveProjectAs", jpLabWork},
    {"tbtnBackToCalc", jpLabWork},
    {"tbtnTaskDescript", jpDocuments},
    {"tbtnCalcDescript", jpDocuments},
    {"tbtnPhysCalc", jpDocuments},
    // "Помощь": the user's guide in the document viewer.
    {"tbtnHelp", jpDocuments},
    {"mnuHelp", jpDocuments},
    {"mnuAbout", jpAboutBox},
    {"tbtnAbout", jpAboutBox},
    {"mnuCalculations", jpCalculator},
    {"tbtnCalcTwoRepeat", jpCalculator},
    {"tbtnCalcReport", jpFinalReport},
    {"tbtnShowTraffic", jpDomainMembers},
};

}  // namespace

std::span<const TCommandNeeds> JoinedCommands()
{
    return {std::begin(kJoinedCommands), std::end(kJoinedCommands)};
}

}  // namespace qvx
