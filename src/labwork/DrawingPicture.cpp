/*
 * Paints a desktop's drawing area and turns it into images, SVG text or files. Paint does the
 * drawing for every output; Image and Svg only give it a device, and the Write methods pass the
 * encoded bytes to SaveWholeFile. Nothing is cached, so each call shows the desktop as it is then,
 * and the desktop must outlive the object.
 */
#include "labwork/DrawingPicture.h"

#include "drawing/DrawingDesktop.h"
#include "platform/Colors.h"
#include "platform/FileIo.h"
#include "platform/Surface.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <algorithm>

namespace qvx {

TDrawingPicture::TDrawingPicture(const TDrawingDesktop& desktop) : FDesktop(desktop) {}

// An empty desktop still yields 1 × 1, so callers can divide by the width and height.
QSize TDrawingPicture::Size() const
{
    return {std::max<int>(FDesktop.ScrWidth(), 1), std::max<int>(FDesktop.ScrHeight(), 1)};
}

void TDrawingPicture::Paint(QPainter& painter) const
{
    const QRect area(QPoint(0, 0), Size());
    TSurface* sheet = FDesktop.Parent();
    painter.save();
    // Intersecting keeps a narrower clip the caller may have set, while figures reaching past the
    // area are still cut off.
    painter.setClipRect(area, Qt::IntersectClip);
    // The sheet may be smaller than the area: its colour fills the rest too.
    painter.fillRect(area, sheet ? ColorToQColor(sheet->Color()) : QColor(Qt::white));
    if (sheet)
        sheet->Paint(painter, area, TPaintPurpose::Output);
    painter.restore();
}

// The cast comes first so that the whole product is computed in 64 bits. A 4000 × 4000 area at
// scale 2 gives exactly 64,000,000 pixels and fits; at scale 3 it gives 144,000,000 and is
// refused.
bool TDrawingPicture::ImageFits(int scale) const
{
    const QSize size = Size();
    return scale >= 1 && scale <= kMaxScale &&
           qint64(size.width()) * size.height() * scale * scale <= kMaxImagePixels;
}

QImage TDrawingPicture::Image(int scale) const
{
    if (!ImageFits(scale))
        return {};
    QImage image(Size() * scale, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    if (scale != 1)
        painter.scale(scale, scale);
    Paint(painter);
    painter.end();
    return image;
}

namespace {

// Characters XML 1.0 does not allow (a damaged file's caption may hold them)
// become the replacement character, so the document stays well-formed.
void ReplaceNonXmlCharacters(QByteArray& utf8)
{
    for (char& c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            c = '?';
    }
}

}  // namespace

QByteArray TDrawingPicture::Svg(const QString& title) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(Size());
    generator.setViewBox(QRect(QPoint(0, 0), Size()));
    generator.setResolution(96);
    // The generator writes both as they are.
    generator.setTitle(title.toHtmlEscaped());
    generator.setDescription(QCoreApplication::applicationName().toHtmlEscaped());
    {
        // The inner block ends the painter before the buffer is read, because the generator
        // completes the document only when painting ends.
        QPainter painter(&generator);
        Paint(painter);
    }
    QByteArray svg = buffer.data();
    ReplaceNonXmlCharacters(svg);
    return svg;
}

bool TDrawingPicture::WritePng(const QString& path, int scale, QString* error) const
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Image returns null for a bad scale as well as for a failed allocation; testing the scale
    // first lets a null below mean memory alone.
    if (!ImageFits(scale))
        return fail(QStringLiteral("the image would be too large"));
    const QImage image = Image(scale);
    if (image.isNull())
        return fail(QStringLiteral("not enough memory for the image"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A drawing is mostly white: the fastest level packs it nearly as well.
    writer.setQuality(85);  // zlib level 1
    if (!writer.write(image))
        return fail(QStringLiteral("cannot encode the image"));
    return SaveWholeFile(path, buffer.data(), error);
}

bool TDrawingPicture::WriteSvg(const QString& path, const QString& title, QString* error) const
{
    return SaveWholeFile(path, Svg(title), error);
}

// Cuts everything before the root tag, then edits that tag only. The viewBox stays, and it gives
// the browser the proportions once the fixed width and height are gone. Text without "<svg" yields
// an empty string.
QString InlineSvg(const QByteArray& svg)
{
    QString text = QString::fromUtf8(svg);
    const qsizetype start = text.indexOf(QStringLiteral("<svg"));
    if (start < 0)
        return {};
    text.remove(0, start);
    const qsizetype tagEnd = text.indexOf(QLatin1Char('>'));
    QString tag = text.left(tagEnd);
    // The page sets the size; the HTML parser knows the namespace.
    static const QRegularExpression dropped(QStringLiteral("\\s(width|height|xmlns|xmlns:xlink)=\"[^\"]*\""));
    tag.remove(dropped);
    // Position 4 is just behind "<svg".
    tag.insert(4, QStringLiteral(" width=\"100%\" preserveAspectRatio=\"xMinYMin meet\""));
    return tag + text.mid(tagEnd);
}

}  // namespace qvx
