#pragma once
// What a link keeps between repaints; shared by the link's two halves, since the
// link owns it and only its painting fills it.
#include "drawing/Flowline.h"

#include <QFont>
#include <QPen>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <memory>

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
    QString Text;
    // One line, as QPainter::drawText draws a single line from the box's top left.
    QStaticText Static;
    // The label box: the link's 40 x 15, grown to the whole text.
    QSize Size;
};

}  // namespace qvx
