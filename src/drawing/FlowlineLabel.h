#pragma once
// What a link keeps between repaints; shared by the link's two halves, since the
// link owns it and only its painting fills it.
#include "drawing/Flowline.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <memory>
#include <optional>

namespace qvx {

// The length label as last laid out, and the pens as last made (making a pen
// allocates, and every repaint of a large drawing would make thousands).
struct TFlowline::TLabelCache {
    bool PenValid = false;
    TColor PenColor = 0;
    std::uint8_t PenWidth = 0;
    QPen LinePen;
    bool TextPenValid = false;
    TColor TextColor = 0;
    QPen TextPen;

    bool Valid = false;
    double Length = 0;
    TFont Font;
    QFont QtFont;
    std::optional<QFontMetricsF> Metrics;  // of QtFont
    QString Text;
    // The label box: the link's 40 x 15, grown to the whole text. Measured
    // whenever the text changes (every repaint of the link asks for it).
    QSize Size;
    // One line, as QPainter::drawText draws a single line from the box's top
    // left; prepared when the label is painted, not when it is measured.
    bool StaticReady = false;
    QStaticText Static;
};

}  // namespace qvx
