/*
 * Converts the drawing's own cursor codes, fonts and pens into what Qt draws with. Each function
 * works from its argument alone and keeps nothing, so a changed font or pen has to be converted
 * again. Codes without a Qt match fall back to a plain default, and a font's family name is
 * filtered before Qt sees it.
 */
#include "platform/Graphics.h"

namespace qvx {

Qt::CursorShape CursorShape(TCursor cursor)
{
    switch (cursor) {
        case crNone:
            return Qt::BlankCursor;
        case crCross:
            return Qt::CrossCursor;
        case crIBeam:
            return Qt::IBeamCursor;
        case crSizeNESW:
            return Qt::SizeBDiagCursor;
        case crSizeNS:
            return Qt::SizeVerCursor;
        case crSizeNWSE:
            return Qt::SizeFDiagCursor;
        case crSizeWE:
            return Qt::SizeHorCursor;
        case crUpArrow:
            return Qt::UpArrowCursor;
        case crHourGlass:
        case crSQLWait:
            return Qt::WaitCursor;
        case crDrag:
        case crMultiDrag:
            return Qt::DragMoveCursor;
        case crNoDrop:
        case crNo:
            return Qt::ForbiddenCursor;
        case crHSplit:
            return Qt::SplitHCursor;
        case crVSplit:
            return Qt::SplitVCursor;
        case crAppStart:
            return Qt::BusyCursor;
        case crHelp:
            return Qt::WhatsThisCursor;
        case crHandPoint:
            return Qt::PointingHandCursor;
        case crSizeAll:
            return Qt::SizeAllCursor;
        // crDefault (0) and crArrow (-2) have no case of their own and end here together with
        // codes that name no shape.
        default:
            return Qt::ArrowCursor;
    }
}

namespace {

// The family as a font name can be: a name from a file that holds markup
// characters or control codes names no font, and vector writers (SVG) put
// the family into their markup as it is.
QString FamilyName(const QString& name)
{
    // Unwanted characters are dropped one by one and the rest closes up: "A<b>" becomes "Ab". A
    // name made only of them comes out empty, which leaves the choice of family to Qt.
    QString family;
    family.reserve(name.size());
    for (const QChar c : name)
        if (c != u'"' && c != u'<' && c != u'>' && c != u'&' && c != u'\'' && c.unicode() >= 0x20 &&
            c.unicode() != 0x7f)
            family += c;
    return family;
}

}  // namespace

QFont TFont::ToQFont() const
{
    QFont f(FamilyName(Name));
    // The sign is dropped, so -16 and 16 both give 16 pixels. Zero becomes 11, because QFont
    // accepts only pixel sizes above zero.
    const int px = Height < 0 ? -Height : (Height > 0 ? Height : 11);
    f.setPixelSize(px);
    f.setBold(Style & fsBold);
    f.setItalic(Style & fsItalic);
    f.setUnderline(Style & fsUnderline);
    f.setStrikeOut(Style & fsStrikeOut);
    if (Pitch == TFontPitch::fpFixed)
        f.setFixedPitch(true);
    return f;
}

QPen ToQPen(const TPen& pen)
{
    Qt::PenStyle style = Qt::SolidLine;
    switch (pen.Style) {
        case TPenStyle::psSolid:
        case TPenStyle::psInsideFrame:
            style = Qt::SolidLine;
            break;
        case TPenStyle::psDash:
            style = Qt::DashLine;
            break;
        case TPenStyle::psDot:
            style = Qt::DotLine;
            break;
        case TPenStyle::psDashDot:
            style = Qt::DashDotLine;
            break;
        case TPenStyle::psDashDotDot:
            style = Qt::DashDotDotLine;
            break;
        case TPenStyle::psClear:
            style = Qt::NoPen;
            break;
    }
    QPen q(ColorToQColor(pen.Color));
    q.setStyle(style);
    // A QPen of width 0 is cosmetic, one pixel wide at any scale; with at least 1 the line grows
    // with the painter.
    q.setWidth(pen.Width < 1 ? 1 : pen.Width);
    // Square caps run half the pen's width past each end, and mitre joins keep corners pointed
    // where QPen's default would bevel them.
    q.setCapStyle(Qt::SquareCap);
    q.setJoinStyle(Qt::MiterJoin);
    return q;
}

}  // namespace qvx
