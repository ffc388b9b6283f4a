/*
 * Translates colour values to and from Qt colours and to and from their textual names. System
 * colours are numbers rather than RGB values and are resolved through a fixed table, so the result
 * does not follow the user's desktop settings. Names are found by a linear search through one
 * table that serves both directions.
 */
#include "platform/Colors.h"

#include <array>

namespace qvx {

namespace {

struct NamedColor {
    TColor value;
    const char* name;
};

// The size is written out: adding an entry without raising it does not compile, while removing one
// without lowering it leaves a last entry with a null name.
constexpr std::array<NamedColor, 42> kNames{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
}};

// The classic desktop scheme, index = system colour number.
constexpr std::array<TColor, kSystemColorCount> kSystemRgb{{
    MakeColor(0xC8, 0xC8, 0xC8),  // scroll bar
    MakeColor(0x00, 0x00, 0x00),  // background
    MakeColor(0x99, 0xB4, 0xD1),  // active caption
    MakeColor(0xBF, 0xCD, 0xDB),  // inactive caption
    MakeColor(0xF0, 0xF0, 0xF0),  // menu
    MakeColor(0xFF, 0xFF, 0xFF),  // window
    MakeColor(0x64, 0x64, 0x64),  // window frame
    MakeColor(0x00, 0x00, 0x00),  // menu text
    MakeColor(0x00, 0x00, 0x00),  // window text
    MakeColor(0x00, 0x00, 0x00),  // caption text
    MakeColor(0xB4, 0xB4, 0xB4),  // active border
    MakeColor(0xF4, 0xF7, 0xFC),  // inactive border
    MakeColor(0xAB, 0xAB, 0xAB),  // application work space
    MakeColor(0x00, 0x78, 0xD7),  // highlight
    MakeColor(0xFF, 0xFF, 0xFF),  // highlight text
    MakeColor(0xF0, 0xF0, 0xF0),  // button face
    MakeColor(0xA0, 0xA0, 0xA0),  // button shadow
    MakeColor(0x6D, 0x6D, 0x6D),  // grey text
    MakeColor(0x00, 0x00, 0x00),  // button text
    MakeColor(0x00, 0x00, 0x00),  // inactive caption text
    MakeColor(0xFF, 0xFF, 0xFF),  // button highlight
    MakeColor(0x69, 0x69, 0x69),  // 3D dark shadow
    MakeColor(0xE3, 0xE3, 0xE3),  // 3D light
    MakeColor(0x00, 0x00, 0x00),  // info text
    MakeColor(0xFF, 0xFF, 0xE1),  // info background
}};

}  // namespace

QColor ColorToQColor(TColor c)
{
    // Tested before anything else, so "no colour" is never looked up as a system colour or split
    // into RGB.
    if (c == clNone)
        return QColor(Qt::transparent);
    if (IsSystemColor(c)) {
        // The low 24 bits are the index into the scheme table; a number past its end falls back to
        // black instead of reading outside the array.
        const auto index = std::uint32_t(c) & 0x00FFFFFFu;
        c = index < kSystemRgb.size() ? kSystemRgb[index] : clBlack;
    }
    // Red is in the lowest byte: 0x00D1B499 gives red 0x99, green 0xB4 and blue 0xD1.
    const auto v = std::uint32_t(c);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor ColorFromQColor(const QColor& c)
{
    // Only full transparency maps to clNone; a half-transparent colour loses its alpha and is
    // stored as opaque. A system colour that went through ColorToQColor comes back as plain RGB,
    // not as its system number.
    if (c.alpha() == 0)
        return clNone;
    // The colour may be held in another model such as HSV, so it is converted before its
    // components are read.
    const QColor rgb = c.toRgb();
    return MakeColor(rgb.red(), rgb.green(), rgb.blue());
}

std::optional<QString> ColorToIdent(TColor c)
{
    // Only exact values match. An RGB value that merely looks like a system colour does not get
    // that colour's name, and a colour without a name gives nothing.
    for (const auto& n : kNames)
        if (n.value == c)
            return QString::fromLatin1(n.name);
    return std::nullopt;
}

std::optional<TColor> IdentToColor(QStringView name)
{
    // Case is ignored, so "clred" finds clRed, while ColorToIdent returns the spelling of the
    // table. Spaces are not trimmed, and an unknown name gives nothing rather than a default
    // colour.
    for (const auto& n : kNames)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.value;
    return std::nullopt;
}

}  // namespace qvx
