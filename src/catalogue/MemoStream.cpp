/*
 * Moves memo and picture data between a blob field and the memo file, one stream per access. A
 * reading stream locates the memo through the active record image on construction, then serves
 * bytes from that span; it also classifies the first two bytes, which the memo field uses to pick
 * a picture format. A writing stream appends chunks as they arrive, and closing it puts the
 * resulting block into the record buffer. Callers see ANSI bytes while the file holds OEM, unless
 * transliteration is off for the field or the dataset.
 */
#include "catalogue/MemoStream.h"

#include "catalogue/FoxDSet.h"
#include "platform/CodePage.h"

#include <QBuffer>
#include <algorithm>
#include <cstring>

namespace qvx {

// ============================================================ TMemoFieldP

TMemoFieldP::TMemoFieldP(const QString& fieldName) : TMemoField(fieldName) {}

// The stream hands over ANSI bytes (or the raw bytes with Transliterate off).
QString TMemoFieldP::BytesToText(const QByteArray& bytes) const
{
    return DecodeCodePage(TCodePage::Cp1251, bytes);
}
QByteArray TMemoFieldP::TextToBytes(const QString& text) const
{
    return EncodeCodePage(TCodePage::Cp1251, text);
}

bool TMemoFieldP::AssignPicture(const QImage& image, const char* format)
{
    // Picture bytes must not pass through the code-page translation, which would alter them. The
    // setting stays off after the call.
    SetTransliterate(false);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image or a failed save leaves here before the field's bytes are touched.
    if (image.isNull() || !image.save(&buffer, format))
        return false;
    SetAsBytes(bytes);
    return true;
}

bool TMemoFieldP::AssignToPicture(QImage& dest)
{
    SetTransliterate(false);
    dest = QImage();
    if (!DataSet() || !DataSet()->Active())
        return false;
    const QByteArray bytes = AsBytes();  // opens the stream, which sets the picture flag
    if (!pictureFlag_)
        return false;
    const char* format = nullptr;
    // The first byte of the memo is the low half of the word: a BMP starts with 42 4D, giving
    // 0x4D42, and a JPEG with FF D8, giving 0xD8FF.
    switch (firstWord_) {
        case 0x0000:
            format = "ICO";
            break;
        case 0x4D42:
            format = "BMP";
            break;
        case 0xD8FF:
            format = "JPG";
            break;
        default:
            return false;  // metafiles have no reader here; 0x0001 is no picture
    }
    return dest.loadFromData(bytes, format);
}

// ============================================================ TMemoStream

TMemoStream::TMemoStream(TFoxDSet& dataSet, TField& field, TBlobStreamMode mode)
    : dataSet_(dataSet), field_(field), mode_(mode)
{
    auto* memoField = dynamic_cast<TMemoFieldP*>(&field);
    TDbfTable& table = dataSet_.table_;
    const TDbfField* dbfField = dataSet_.DbfFieldOf(field);
    if (mode == TBlobStreamMode::bmRead) {
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        if (memoField) {
            // Cleared before the early returns below, so a record without a memo cannot inherit
            // the picture flag of the one read before.
            memoField->pictureFlag_ = false;
            memoField->modified_ = false;
        }
        if (!dbfField || !table.IsOpen() || !table.CheckMemoFile())
            return;
        const auto image = dataSet_.ActiveImage();
        if (image.empty())
            return;
        const auto span = table.LocateMemo(*dbfField, image);
        if (!span)
            return;
        dataStart_ = span->dataStart;
        length_ = span->length;
        if (length_ > 1 && memoField) {
            char head[2];
            if (table.MemoFile()->ReadAt(dataStart_, head, 2) == 2) {
                std::uint16_t word = 0;
                memoField->pictureFlag_ = TDbfMemo::IsPictureSignature(QByteArrayView(head, 2), &word);
                memoField->firstWord_ = word;
            }
        }
        return;
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!dbfField || !table.IsOpen())
        return;
    TDbfMemo* memo = table.MemoForWriting();  // reports a dBase memo table or a missing file
    if (!memo)
        return;
    if (memoField)
        memoField->modified_ = true;
    // Without a start position writing_ is not set here, so later writes are accepted but dropped
    // and close() leaves the record alone.
    if (const auto start = memo->BeginWrite()) {
        dataStart_ = *start;
        writing_ = true;
    }
}

TMemoStream::~TMemoStream()
{
    // Destroying the stream also completes a pending write, so the dataset and the field must
    // outlive it.
    close();
}

bool TMemoStream::Transliterating() const
{
    return field_.Transliterate() && dataSet_.translate_;
}

qint64 TMemoStream::size() const
{
    return length_;
}

qint64 TMemoStream::readData(char* data, qint64 maxSize)
{
    if (mode_ != TBlobStreamMode::bmRead)
        return -1;
    // Unlike a bare memo file, the stream ends with the memo: readers may ask for more.
    const qint64 n = std::min(maxSize, length_ - pos());
    // At position 8 of a 10-byte memo a request for 100 bytes is cut to 2; at position 10 nothing
    // is left and the answer is -1, not 0.
    if (n <= 0)
        return -1;
    TDbfMemo* memo = dataSet_.table_.MemoFile();
    if (!memo)
        return -1;
    const qint64 got = memo->ReadAt(dataStart_ + pos(), data, n);
    if (got <= 0)
        return -1;
    if (Transliterating()) {
        const QByteArray text = dataSet_.TranslateBytes(QByteArray(data, got), false);
        // Copying at most got bytes keeps a translation longer than its input from overrunning the
        // caller's buffer.
        std::memcpy(data, text.constData(), size_t(std::min<qint64>(got, text.size())));
    }
    return got;
}

qint64 TMemoStream::writeData(const char* data, qint64 maxSize)
{
    if (mode_ != TBlobStreamMode::bmWrite)
        return -1;
    if (!writing_)
        return maxSize;  // refused memo writes were reported when the stream opened
    QByteArray chunk(data, maxSize);
    if (Transliterating())
        chunk = dataSet_.TranslateBytes(chunk, true);
    if (!dataSet_.table_.MemoFile()->Append(chunk))
        return -1;
    length_ += maxSize;
    return maxSize;
}

void TMemoStream::close()
{
    // finished_ makes the commit happen once, even when an explicit close() is followed by the
    // destructor.
    if (writing_ && !finished_) {
        finished_ = true;
        const auto block = dataSet_.table_.MemoFile()->FinishWrite(dataStart_);
        const TDbfField* dbfField = dataSet_.DbfFieldOf(field_);
        if (block && dbfField) {
            // A browsing dataset is put into edit mode first, so that there is a write buffer to
            // take the block.
            if (dataSet_.State() == TDataSetState::dsBrowse)
                dataSet_.Edit();
            if (TRecordBuffer* buffer = dataSet_.WriteRecordBuffer()) {
                // The span stops at recordSize_ because the calculated fields and bookmark data
                // follow the image in the same buffer.
                std::span<char> image(reinterpret_cast<char*>(buffer->data()), size_t(dataSet_.recordSize_));
                dbfField->SetMemoBlock(image, *block);
                dataSet_.SetModified(true);
            }
        }
    }
    if (isOpen())
        QIODevice::close();
}

}  // namespace qvx
