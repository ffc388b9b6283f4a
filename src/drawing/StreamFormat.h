#pragma once
// Constants of the drawing stream: the item tags and the sizes of the fixed
// records that follow them.

#include <QtGlobal>
#include <cstdint>

namespace qvx {

constexpr std::uint8_t kTagComputer = 'C';
constexpr std::uint8_t kTagGroup = 'G';
constexpr std::uint8_t kTagHub = 'H';
constexpr std::uint8_t kTagRepeater = 'R';
constexpr std::uint8_t kTagSwitch = 'S';
constexpr std::uint8_t kTagLink = 'L';

constexpr qint64 kFigureRecordSize = 8;
constexpr qint64 kComputerRecordSize = 12;
constexpr qint64 kGroupRecordSize = 4;
constexpr qint64 kLinkRecordSize = 72;

class TFlowchart;

// The tag and the class name a figure is written with; a kind the stream does
// not know is written as a computer.
struct TFigureKind {
    std::uint8_t Tag;
    const char* ClassName;
};
TFigureKind StreamKindOf(const TFlowchart& figure);

}  // namespace qvx
