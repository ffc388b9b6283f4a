#pragma once
// Which commands of the main window work with which joined windows: a command
// whose needs have not all joined stays visible and disabled. Commands that
// need nothing (exit, the toolbars, print and help) are not listed.

#include <cstdint>
#include <span>

namespace qvx {

// The parts that join the main window after its creation.
enum TJoinedPart : std::uint32_t {
    jpAnalysis = 1u << 0,
    jpCheckWindow = 1u << 1,
    jpUsedCableWindow = 1u << 2,
    jpDomainListWindow = 1u << 3,
    jpCatalogueEditor = 1u << 4,  // the password dialog, the editor and the settings
    jpOptionsWindow = 1u << 5,
    jpLabWork = 1u << 6,  // the logical model and the windows of its flow
    jpDocuments = 1u << 7,
    jpAboutBox = 1u << 8,
    jpCalculator = 1u << 9,
    jpFinalReport = 1u << 10,
    jpDomainMembers = 1u << 11,  // what the signal windows read
};
using TJoinedParts = std::uint32_t;

struct TCommandNeeds {
    const char* Command;  // the objectName of the menu item or toolbar button
    TJoinedParts Needs;
};

// Every command that depends on what joined, with what it needs.
std::span<const TCommandNeeds> JoinedCommands();

inline bool CommandEnabled(const TCommandNeeds& command, TJoinedParts joined)
{
    return (command.Needs & joined) == command.Needs;
}

}  // namespace qvx
