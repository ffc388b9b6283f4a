// Arbitrary bytes as an RTF document: reading ends without crashing, hanging
// or reading out of bounds, and what was read can be laid out and rendered as
// the document viewer would.

#include "platform/RtfReader.h"

#include "TextFuzzing.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTextDocument doc;
    QString error;
    const bool ok = qvx::TRtfReader::Read(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), doc, &error);
    if (!ok && error.isEmpty())
        std::abort();
    doc.setTextWidth(590);
    QImage page(200, 200, QImage::Format_RGB32);
    QPainter painter(&page);
    doc.drawContents(&painter, QRectF(0, 0, 200, 200));
    return 0;
}
