/*
 * Lays the report's text out once as blocks and draws them on demand, in units of 1/720 inch. The
 * constructor runs Paginate, which gives each heading and line a page, a top and a height; render
 * then picks the blocks of its page and draws them below the first page's bands or the running
 * header. PaintAll walks the pages over a paged device, and WritePdf runs it into memory before
 * the file is written. Measuring and drawing must use the same fonts and width, or text would not
 * fit the height stored for it.
 */
#include "report/CalcReportLayout.h"

#include "platform/FileIo.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace qvx {

namespace {

constexpr double kMmPerInch = 25.4;
// Millimetres to layout units: 25.4 mm gives 720, so the 10 mm margin is about 283.5.
constexpr double U(double mm)
{
    return mm / kMmPerInch * TCalcReportLayout::kUnitsPerInch;
}
// Band sizes given in screen pixels (96 per inch).
constexpr double Px(double pixels)
{
    // One pixel is 7.5 units, so Px(40) is 300.
    return pixels * TCalcReportLayout::kUnitsPerInch / 96.0;
}

// The area inside the margins: 190 by 277 mm, about 5386 by 7852 units.
const double kContentWidth = U(TCalcReportLayout::kPageWidthMm - 2 * TCalcReportLayout::kMarginMm);
const double kContentHeight = U(TCalcReportLayout::kPageHeightMm - 2 * TCalcReportLayout::kMarginMm);
constexpr double kTitleHeight = Px(75);
constexpr double kSpacerHeight = Px(40);
constexpr double kRuleWidth = Px(3);
constexpr double kVariantRow = Px(18);
constexpr double kVariantPad = Px(6);
// Two rules with their padding and five rows: 2 * (22.5 + 45) + 5 * 135 = 810 units. RenderVariant
// must stay within this, because Paginate starts the first heading right below it.
constexpr double kVariantHeight = 2 * (kRuleWidth + kVariantPad) + 5 * kVariantRow;
constexpr double kHeadingGap = Px(8);
constexpr double kRunningHeader = Px(28);

// A pixel size keeps the font independent of the device's resolution: 10 points are 100 units
// everywhere, and only the painter's scale in render turns them into device pixels.
QFont ReportFont(double points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    // Pixel sizes in layout units, which are tenths of a point.
    f.setPixelSize(int(points * 10));
    f.setBold(bold);
    return f;
}

// Height of the text wrapped to the content width; 1e6 leaves it room to grow downwards. The font
// height is the minimum, so an empty line still takes up its row.
double TextHeight(const QFont& font, const QString& text)
{
    const QFontMetricsF m(font);
    const QRectF r = m.boundingRect(QRectF(0, 0, kContentWidth, 1e6), Qt::TextWordWrap, text);
    return std::max(r.height(), m.height());
}

// Draws `caption` then `value` in bold; answers where the value ends.
double CaptionValue(QPainter& p, double x, double baseline, const QString& caption, const QString& value)
{
    const QFont plain = ReportFont(10);
    const QFont bold = ReportFont(10, true);
    p.setFont(plain);
    p.drawText(QPointF(x, baseline), caption);
    x += QFontMetricsF(plain).horizontalAdvance(caption);
    p.setFont(bold);
    p.drawText(QPointF(x, baseline), value);
    return x + QFontMetricsF(bold).horizontalAdvance(value);
}

}  // namespace

void PaintTitlePicture(QPainter& painter, const QRectF& r)
{
    painter.save();
    painter.translate(r.topLeft());
    // The coordinates below lie on a grid of 71 by 44, stretched to fill the rectangle.
    painter.scale(r.width() / 71.0, r.height() / 44.0);
    // Two computers on a cable with a hub between them.
    painter.setPen(QPen(QColor(0, 0, 128), 1.5));
    painter.drawLine(QPointF(14, 36), QPointF(57, 36));
    painter.drawLine(QPointF(35.5, 30), QPointF(35.5, 36));
    for (double x : {3.0, 46.0}) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(192, 192, 192));
        painter.drawRect(QRectF(x, 4, 22, 16));
        painter.setBrush(QColor(0, 128, 128));
        painter.drawRect(QRectF(x + 2.5, 6.5, 17, 11));
        painter.setBrush(QColor(192, 192, 192));
        painter.drawRect(QRectF(x + 6, 21, 10, 3));
        painter.drawRect(QRectF(x, 25, 22, 6));
    }
    painter.setBrush(QColor(255, 255, 160));
    painter.drawRect(QRectF(27, 24, 17, 6));
    painter.restore();
}

TCalcReportLayout::TCalcReportLayout(TReportData data) : data_(std::move(data))
{
    Paginate();
}

// Fills blocks_ in print order and sets pageCount_. It uses only font metrics, so no painter or
// device is needed to know the number of pages.
void TCalcReportLayout::Paginate()
{
    const QStringList* lists[4] = {&data_.DomainInfo, &data_.TwoRotationInfo, &data_.EquipmentInfo,
                                   &data_.CableInfo};
    const QFont heading = ReportFont(14);
    const QFont line = ReportFont(10);
    int page = 0;
    // The first page starts below its bands, at 562.5 + 300 + 810 = 1672.5 units; later pages
    // start at kRunningHeader, 210 units.
    double y = kTitleHeight + kSpacerHeight + kVariantHeight;
    auto place = [&](TBlockKind kind, const QString& text, double height) {
        // A block that would cross the bottom moves to the next page. The second test stops this
        // at the top of a later page: a block taller than a page is placed there as it is, since
        // another page would give it no more room.
        if (y + height > kContentHeight && y > kRunningHeader) {
            ++page;
            y = kRunningHeader;
        }
        blocks_.push_back({kind, text, height, page, y});
        y += height;
    };
    for (int s = 0; s < 4; ++s) {
        // A heading keeps its first line with it.
        const double first = lists[s]->isEmpty() ? 0 : TextHeight(line, lists[s]->front());
        const double headingHeight = kHeadingGap + TextHeight(heading, SectionHeadings()[std::size_t(s)]);
        // With y at 7600, a heading of 230 units would fit into 7852 alone, but with a first line
        // of 115 it reaches 7945, so both go to the next page. After the turn y equals
        // kRunningHeader, and place does not turn again.
        if (y + headingHeight + first > kContentHeight) {
            ++page;
            y = kRunningHeader;
        }
        place(TBlockKind::Heading, SectionHeadings()[std::size_t(s)], headingHeight);
        for (const QString& text : *lists[s])
            place(TBlockKind::Line, text, TextHeight(line, text));
    }
    pageCount_ = page + 1;
}

void TCalcReportLayout::RenderTitle(QPainter& p, double width) const
{
    const double pictureWidth = Px(71);
    const double pictureHeight = Px(44);
    PaintTitlePicture(p, QRectF(0, 0, pictureWidth, pictureHeight));
    const double x = pictureWidth + Px(10);
    const QFont title = ReportFont(18, true);
    p.setFont(title);
    p.drawText(QPointF(x, QFontMetricsF(title).ascent()), QStringLiteral("Quorvex"));
    const QFont plain = ReportFont(10);
    p.setFont(plain);
    p.drawText(QPointF(x, Px(29) + QFontMetricsF(plain).ascent()),
               data_.Printed.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));

    const double baseline = Px(52) + QFontMetricsF(plain).ascent();
    double at = CaptionValue(p, 0, baseline, QStringLiteral("Вариант № "), data_.VariantNumber);
    // Each field starts at its fixed column or 20 pixels after the previous value, whichever is
    // further right: short values keep the columns, long ones push the next field along.
    at = CaptionValue(p, std::max(at + Px(20), Px(130)), baseline, QStringLiteral("Студент "),
                      data_.StudFamily);
    CaptionValue(p, std::max(at + Px(20), Px(380)), baseline, QStringLiteral("Группа "), data_.StudGroup);
    const QString sheet = QStringLiteral("Лист ");
    const QString number = QStringLiteral("1");
    // Measured beforehand in the fonts CaptionValue uses, plain for the caption and bold for the
    // number, so that the pair ends at the right edge.
    const double numberWidth = QFontMetricsF(ReportFont(10, true)).horizontalAdvance(number);
    const double sheetWidth = QFontMetricsF(plain).horizontalAdvance(sheet);
    CaptionValue(p, width - numberWidth - sheetWidth, baseline, sheet, number);
}

void TCalcReportLayout::RenderVariant(QPainter& p, double top, double width) const
{
    p.save();
    p.setPen(QPen(QColor(0, 0, 128), kRuleWidth));
    // A line is centred on its coordinates, so half the pen width is added to keep the whole rule
    // inside the band; the bottom rule is moved up likewise.
    p.drawLine(QPointF(0, top + kRuleWidth / 2), QPointF(width, top + kRuleWidth / 2));
    const double bottom = top + kVariantHeight - kRuleWidth / 2;
    p.drawLine(QPointF(0, bottom), QPointF(width, bottom));
    p.restore();
    const QFont plain = ReportFont(10);
    const QFont bold = ReportFont(10, true);
    const QFontMetricsF m(plain);
    // The values share one column, 12 pixels past the widest caption.
    double valueX = 0;
    for (const QString& c : VariantCaptions())
        valueX = std::max(valueX, m.horizontalAdvance(c));
    valueX += Px(12);
    double y = top + kRuleWidth + kVariantPad;
    for (int i = 0; i < 5; ++i) {
        // Centres the text in its row: in 135 units, a font of height 115 and ascent 90 gets its
        // baseline 10 + 90 = 100 below the row's top.
        const double baseline = y + (kVariantRow - m.height()) / 2 + m.ascent();
        p.setFont(plain);
        p.drawText(QPointF(0, baseline), VariantCaptions()[std::size_t(i)]);
        p.setFont(bold);
        p.drawText(QPointF(valueX, baseline), data_.VariantPrm[std::size_t(i)]);
        y += kVariantRow;
    }
}

// Text, gap and rule must fit into kRunningHeader, because Paginate places the first block of a
// later page directly at that height.
void TCalcReportLayout::RenderRunningHeader(QPainter& p, double width, int page) const
{
    const QFont plain = ReportFont(10);
    const QFontMetricsF m(plain);
    const double baseline = m.ascent();
    p.setFont(plain);
    p.drawText(QPointF(0, baseline), QStringLiteral("Quorvex: итоговый отчет. Студент ") + data_.StudFamily +
                                         QStringLiteral(", группа ") + data_.StudGroup);
    const QString sheet = QStringLiteral("Лист ");
    const QString number = QString::number(page + 1);
    const double numberWidth = QFontMetricsF(ReportFont(10, true)).horizontalAdvance(number);
    CaptionValue(p, width - numberWidth - m.horizontalAdvance(sheet), baseline, sheet, number);
    p.save();
    p.setPen(QPen(QColor(0, 0, 128), Px(1)));
    p.drawLine(QPointF(0, m.height() + Px(4)), QPointF(width, m.height() + Px(4)));
    p.restore();
}

void TCalcReportLayout::render(QPainter& painter, const QRectF& pageRect, int page) const
{
    if (page < 0 || page >= pageCount_)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The order matters: move to the sheet, scale layout units to it, then step in by the margins.
    // The last step is thus in layout units; before the scale it would count as device units. On a
    // sheet at 300 dots per inch the scale is 300 / 720, about 0.417.
    painter.translate(pageRect.topLeft());
    painter.scale(pageRect.width() / U(kPageWidthMm), pageRect.height() / U(kPageHeightMm));
    painter.translate(U(kMarginMm), U(kMarginMm));
    // The caller's pen and brush could be anything. Helpers that change the pen restore it, so the
    // text below stays black.
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    if (page == 0) {
        RenderTitle(painter, kContentWidth);
        RenderVariant(painter, kTitleHeight + kSpacerHeight, kContentWidth);
    } else {
        RenderRunningHeader(painter, kContentWidth, page);
    }
    const QFont heading = ReportFont(14);
    const QFont line = ReportFont(10);
    for (const TBlock& b : blocks_) {
        if (b.Page != page)
            continue;
        const bool isHeading = b.Kind == TBlockKind::Heading;
        painter.setFont(isHeading ? heading : line);
        // A heading's height includes the gap above it; the text is drawn below the gap in what
        // remains, which is the height Paginate measured.
        const double gap = isHeading ? kHeadingGap : 0;
        painter.drawText(QRectF(0, b.Top + gap, kContentWidth, b.Height - gap), Qt::TextWordWrap, b.Text);
    }
    painter.restore();
}

bool TCalcReportLayout::PaintAll(QPagedPaintDevice& device) const
{
    // The device gets no margins because render adds its own. The layout is set before the painter
    // begins so that it holds for the first page too.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRectF sheet(0, 0, device.width(), device.height());
    for (int page = 0; page < pageCount_; ++page) {
        // A page is requested only between sheets: the device already has its first, and asking
        // after the last would add a blank one.
        if (page > 0 && !device.newPage())
            return false;
        render(painter, sheet, page);
    }
    return painter.end();
}

bool TCalcReportLayout::WritePdf(const QString& path, QString* error) const
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // The inner scope destroys the writer and then the buffer before the bytes are saved. If
    // painting fails, the function returns before the path is touched.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setTitle(data_.Title);
        writer.setCreator(QStringLiteral("Quorvex"));
        if (!PaintAll(writer))
            return fail(QStringLiteral("the report could not be painted"));
    }
    QString reason;
    if (!SaveWholeFile(path, bytes, &reason))
        return fail(reason);
    return true;
}

}  // namespace qvx
