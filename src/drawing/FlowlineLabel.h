#pragma once
// What a link keeps between repaints; shared by the link's two halves, since the
// link owns it and only its painting fills it.
#include "drawing/Flowline.h"

#include <QFont>
#include <QPen>
#include <QStaticText>
#include <QString>
#include <QTextLayout>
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
    QStaticText Static;
    bool Fits = false;  // one line inside the label box: the quick path draws it
    // A label that wraps or overflows the box, laid out once the way
    // QPainter::drawText lays out a top-left, word-wrapped text (whole-pixel
    // lines, cut at the box's bottom, clipped to it when it reaches beyond);
    // none when the text holds characters drawText treats specially.
    std::unique_ptr<QTextLayout> Layout;
    bool LayoutClips = false;
};

}  // namespace qvx
