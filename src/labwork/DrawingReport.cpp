#include "labwork/DrawingReport.h"

#include "drawing/DrawingDesktop.h"
#include "platform/Colors.h"
#include "platform/Surface.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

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

QImage TDrawingReport::DrawingImage(const TDrawingDesktop& desktop)
{
    const int w = std::max<int>(desktop.ScrWidth(), 1);
    const int h = std::max<int>(desktop.ScrHeight(), 1);
    QImage image(w, h, QImage::Format_RGB32);
    TSurface* sheet = desktop.Parent();
    image.fill(sheet ? ColorToQColor(sheet->Color()) : QColor(Qt::white));
    if (sheet) {
        QPainter painter(&image);
        sheet->Paint(painter, QRect(0, 0, w, h));
    }
    return image;
}

void TDrawingReport::PreparePicture(const TDrawingDesktop& desktop)
{
    FOrientation = desktop.ScrWidth() > desktop.ScrHeight() ? QPageLayout::Landscape : QPageLayout::Portrait;
    FPicture = DrawingImage(desktop);
}

QRectF TDrawingReport::PictureRect(const QRectF& pageRect, qreal dpi) const
{
    if (FPicture.isNull() || pageRect.isEmpty())
        return {};
    QSizeF size(FPicture.width() * dpi / kScreenDpi, FPicture.height() * dpi / kScreenDpi);
    if (size.width() > pageRect.width() || size.height() > pageRect.height())
        size.scale(pageRect.size(), Qt::KeepAspectRatio);
    return QRectF(pageRect.topLeft(), size);
}

void TDrawingReport::Render(QPainter& painter, const QRectF& pageRect) const
{
    const qreal dpi = painter.device() ? painter.device()->logicalDpiX() : kScreenDpi;
    painter.fillRect(pageRect, Qt::white);
    const QRectF target = PictureRect(pageRect, dpi);
    if (!target.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, FPicture);
    }
}

bool TDrawingReport::RenderOn(QPagedPaintDevice& device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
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
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

}  // namespace qvx
