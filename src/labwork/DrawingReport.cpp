/*
 * Lays the drawing out on one A4 page and renders it to whatever paged device it is given.
 * PreparePicture must come first: it fixes the area size and orientation that PageLayout,
 * PictureRect and Render rely on. RenderOn wraps Render for a printer or PDF writer, and WritePdf
 * builds on RenderOn.
 */
#include "labwork/DrawingReport.h"

#include "drawing/DrawingDesktop.h"
#include "labwork/DrawingPicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace qvx {

namespace {

constexpr int kPdfDpi = 300;

}  // namespace

TDrawingReport::TDrawingReport() : FTitle(QStringLiteral("Физическая модель")) {}

QString TDrawingReport::PrintTitle()
{
    return QCoreApplication::applicationName() + QStringLiteral(": физическая модель");
}

QPageLayout TDrawingReport::PageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), FOrientation,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

// Keeps a pointer, so the desktop must live until the last rendering. The area size is frozen here
// although the figures are read later.
void TDrawingReport::PreparePicture(const TDrawingDesktop& desktop)
{
    FOrientation = desktop.ScrWidth() > desktop.ScrHeight() ? QPageLayout::Landscape : QPageLayout::Portrait;
    FDesktop = &desktop;
    FArea = TDrawingPicture(desktop).Size();
}

QRectF TDrawingReport::PictureRect(const QRectF& pageRect, qreal dpi) const
{
    if (FArea.isEmpty() || pageRect.isEmpty())
        return {};
    // Converts screen pixels to device dots. A 1920 × 960 area at 300 dpi becomes 6000 × 3000; on
    // a 3000 × 2000 page it is then scaled down to 3000 × 1500. Smaller drawings are never
    // enlarged.
    QSizeF size(FArea.width() * dpi / kScreenDpi, FArea.height() * dpi / kScreenDpi);
    if (size.width() > pageRect.width() || size.height() > pageRect.height())
        size.scale(pageRect.size(), Qt::KeepAspectRatio);
    return QRectF(pageRect.topLeft(), size);
}

void TDrawingReport::Render(QPainter& painter, const QRectF& pageRect) const
{
    const qreal dpi = painter.device() ? painter.device()->logicalDpiX() : kScreenDpi;
    // Filled before the early return, so an unprepared report gives a blank white page.
    painter.fillRect(pageRect, Qt::white);
    const QRectF target = PictureRect(pageRect, dpi);
    if (target.isEmpty() || !FDesktop)
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / FArea.width(), target.height() / FArea.height());
    TDrawingPicture(*FDesktop).Paint(painter);
    painter.restore();
}

bool TDrawingReport::RenderOn(QPagedPaintDevice& device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Only the size is taken: the painter's origin already lies at the corner of the paint area,
    // inside the margins.
    const QRect area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    Render(painter, QRectF(0, 0, area.width(), area.height()));
    return painter.end();
}

bool TDrawingReport::WritePdf(const QString& path, QString* error) const
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The whole PDF is made in memory first: the writer reports no write errors.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Has to precede RenderOn, which derives the page's pixel size and the picture's scale
        // from this resolution.
        writer.setResolution(kPdfDpi);
        writer.setTitle(FTitle);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setPageLayout(PageLayout());
        if (!RenderOn(writer))
            return fail(QStringLiteral("cannot draw the page"));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QByteArray& bytes = buffer.data();
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        // Saved before cancelWriting, which sets an error of its own.
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    // QSaveFile writes to a temporary file; the old file is replaced only here.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

}  // namespace qvx
