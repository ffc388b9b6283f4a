#pragma once
// Memos of a DBF dataset: the stream over one memo of the current record and
// the memo field class, which also carries a memo picture.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QIODevice>
#include <QImage>
#include <QString>
#include <cstdint>

namespace qvx {

class TFoxDSet;

// The field class of every memo field of a TFoxDSet.
class TMemoFieldP : public TMemoField {
public:
    explicit TMemoFieldP(const QString& fieldName);

    // Set each time the memo is opened for reading: whether its first two bytes
    // look like a picture, and those bytes as a little-endian number.
    bool PictureFlag() const { return pictureFlag_; }
    std::uint16_t FirstWord() const { return firstWord_; }
    bool Modified() const { return modified_; }

    // Clearing does nothing: a memo is replaced, never emptied in place (and an empty
    // new memo would only grow the memo file).
    void Clear() override {}
    // Saves the image into a new memo in the given file format; switches
    // Transliterate off for good. False when nothing could be written.
    bool AssignPicture(const QImage& image, const char* format = "BMP");
    // Loads the memo as a picture when the picture flag is set, choosing the format by
    // the first two bytes (0x0000 icon, 0x4D42 bitmap, 0xD8FF JPEG; metafiles and 0x0001
    // give none). Switches Transliterate off for good. False, and dest null, when nothing
    // was loaded.
    bool AssignToPicture(QImage& dest);

    QString TextOf(const QByteArray& bytes) const { return BytesToText(bytes); }
    QByteArray BytesOf(const QString& text) const { return TextToBytes(text); }

protected:
    QString BytesToText(const QByteArray& bytes) const override;
    QByteArray TextToBytes(const QString& text) const override;

private:
    friend class TMemoStream;
    bool pictureFlag_ = false;
    std::uint16_t firstWord_ = 0;
    bool modified_ = false;
};

// A stream over one memo of the current record (read) or a new memo (write).
// Reading stops at the end of the memo; a write is finished when the stream closes.
class TMemoStream : public QIODevice {
public:
    TMemoStream(TFoxDSet& dataSet, TField& field, TBlobStreamMode mode);
    ~TMemoStream() override;

    qint64 size() const override;
    bool isSequential() const override { return false; }
    void close() override;
    // Length of the memo (reading) or of the data written so far.
    qint64 MemoLength() const { return length_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    bool Transliterating() const;

    TFoxDSet& dataSet_;
    TField& field_;
    TBlobStreamMode mode_;
    qint64 dataStart_ = 0;
    qint64 length_ = 0;
    bool writing_ = false;  // a memo block was started and must be finished
    bool finished_ = false;
};

}  // namespace qvx
