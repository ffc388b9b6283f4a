#pragma once
// One DBF table file (name.dbf) with its memo file: the header and field
// descriptors as read, and record access by physical number (1 = first
// record). There is no record cache: each read or write is one seek and one
// transfer of one record image. Outside bytes are checked before use (header,
// descriptors, sizes against the file length), so a damaged file fails to open
// instead of being read out of bounds; a failed open leaves the table closed
// and never writes to the file.
//
// Problems are reported as English information boxes through the UI services
// (single Yes button), with the texts below; the table path in them is the
// path without extension as the caller gave it.

#include "catalogue/DbfField.h"
#include "catalogue/DbfMemo.h"
#include "catalogue/DbfTypes.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace qvx {

namespace dbf {
// Message texts (followed by the table path where they end with a space).
inline const QString kMsgFileNotFound = QStringLiteral("File not found ");
inline const QString kMsgErrorOpen = QStringLiteral("Error open ");
inline const QString kMsgMemoNotOpen = QStringLiteral("Memo file not open");
inline const QString kMsgNotWriteMemo = QStringLiteral("Not write Memo this TableType ");
// A memo reference that points outside the memo file (damaged or foreign file).
inline const QString kMsgBadMemo = QStringLiteral("Error read memo ");
// A table file that could not be created.
inline const QString kMsgErrorCreate = QStringLiteral("Error create ");
// The longest memo read into memory at once; longer ones are read in pieces or refused.
constexpr std::uint32_t kMaxMemoInMemory = 64u << 20;
}  // namespace dbf

class TDbfTable {
public:
    enum class TOpenResult { Opened, NotFound, Failed };

    TDbfTable();
    ~TDbfTable();
    TDbfTable(const TDbfTable&) = delete;
    TDbfTable& operator=(const TDbfTable&) = delete;

    // Opens tablePath + ".dbf" (found ignoring the case of the file name) and, for the
    // FoxPro kinds, name.fpt, for dBase memo tables name.dbt, when present. Reports
    // "File not found " / "Error open " + tablePath. An open table is closed first.
    TOpenResult Open(const QString& tablePath, bool readOnly = false);
    // The same without any message; *message (if given) receives the text Open would show.
    TOpenResult OpenQuietly(const QString& tablePath, bool readOnly, QString* message);
    void Close();

    bool IsOpen() const { return file_.isOpen(); }
    bool IsReadOnly() const { return readOnly_; }
    const QString& TablePath() const { return tablePath_; }
    QString FileName() const { return fileName_; }  // the .dbf file in use

    std::uint8_t VersionByte() const { return std::uint8_t(header_[0]); }
    TTypeDBF Type() const { return TypeDBFFromVersion(VersionByte()); }
    std::uint32_t RecordCount() const { return recordCount_; }
    std::uint16_t HeaderSize() const { return headerSize_; }
    std::uint16_t RecordSize() const { return recordSize_; }
    // The 32 header bytes as read (record count updated by appends).
    const std::array<char, dbf::kHeaderSize>& Header() const { return header_; }

    const std::vector<TDbfField>& Fields() const { return fields_; }
    int FieldCount() const { return int(fields_.size()); }
    // Every field has a name of its own (not blank, no other field so named ignoring
    // case): fields are bound by name, so a table without it cannot be shown.
    bool FieldNamesBindable() const;
    // Position in Fields() of the field named so, ignoring case; -1 when there is none.
    int FieldIndex(QStringView name) const;
    const TDbfField* FindField(QStringView name) const;

    // A new record image: record size spaces (live, every field blank).
    QByteArray BlankRecord() const;
    static bool IsDeleted(std::span<const char> image)
    {
        return !image.empty() && image[0] == dbf::kDeletedFlag;
    }

    // Record k (1..RecordCount) into image (at least RecordSize bytes). False, and nothing
    // read, for k outside the table, a short buffer or a failed read.
    bool ReadRecord(std::uint32_t k, std::span<char> image);
    // Writes image over record k (1..RecordCount). False on failure; the caller decides
    // whether to tell (rewriting a record fails silently in the program).
    bool WriteRecord(std::uint32_t k, std::span<const char> image);
    // Writes image as record RecordCount + 1 (over a trailing 0x1A byte if there is one),
    // then the header with the new count. Answers the new record's number, or 0 when the
    // record or the header could not be written (the count then stays as it was).
    std::uint32_t AppendRecord(std::span<const char> image);
    // Appends image, then moves it to position p (1..count) by shifting records p..count-1
    // one place towards the end, the last one first. p of 0 or beyond the count appends.
    // Answers the record's final number, or 0 on failure.
    std::uint32_t InsertRecord(std::uint32_t position, std::span<const char> image);
    // Sets the deletion flag of image to "*" and rewrites it as record k.
    bool DeleteRecord(std::uint32_t k, std::span<char> image);

    // Memo access for the memo fields of a record image.
    bool HasMemoFile() const { return memo_ != nullptr; }
    TDbfMemo* MemoFile() { return memo_.get(); }
    // Reports "Memo file not open" and answers false when there is no memo file.
    bool CheckMemoFile();
    // Where the memo of field f lies (length 0 for no memo). Reports "Memo file not open"
    // without a memo file and "Error read memo " + path for a reference outside the file.
    std::optional<TDbfMemo::TMemoSpan> LocateMemo(const TDbfField& f, std::span<const char> record);
    // The memo's bytes (empty for no memo), with the reports of LocateMemo; a memo longer
    // than kMaxMemoInMemory is reported as "Error read memo " too.
    std::optional<QByteArray> ReadMemo(const TDbfField& f, std::span<const char> record);
    // The memo file for writing a new memo, or null after reporting: "Not write Memo this
    // TableType " for dBase memo tables, "Memo file not open" without a memo file.
    TDbfMemo* MemoForWriting();
    // Writes data as a new memo and stores its block number in field f of the record image
    // (the caller writes the record back). False after a report or a failed write.
    bool WriteMemo(const TDbfField& f, std::span<char> record, QByteArrayView data);

    // Creates tablePath + ".dbf" (replacing any existing file, also one whose name differs
    // only in case) from the definitions, whose names become upper case. With an ftMemo
    // definition an empty name.fpt is created, otherwise a leftover one is deleted. Refused
    // (false, *error set, nothing written) for names longer than 11 characters or empty,
    // more than 128 fields, or sizes that do not fit a descriptor. Shows no message.
    static bool Create(const QString& tablePath, TTypeDBF kind, std::vector<TDbfFieldDef>& defs,
                       QString* error = nullptr);
    // The confirmed creation behind the dataset's TableCreate: asks "Creating Table '...",
    // then "The table exist, destroy ?" when the file exists; creates on Yes. A failure
    // is reported as "Error create " + path. True when a table file was created.
    static bool CreateOnRequest(const QString& tablePath, TTypeDBF kind, std::vector<TDbfFieldDef>& defs);
    // The text of the first question.
    static QString CreateQuestion(const QString& tablePath, const std::vector<TDbfFieldDef>& defs);

    // An English information box with a single Yes button, as every report of this layer;
    // unprintable characters (from file names) are shown escaped.
    static void Report(const QString& text);

private:
    TOpenResult OpenFiles(const QString& tablePath, bool readOnly, QString* message);
    bool WriteHeader();
    qint64 RecordOffset(std::uint32_t k) const;

    QFile file_;
    QString fileName_;  // the file is opened by descriptor, which QFile keeps no name for
    std::unique_ptr<TDbfMemo> memo_;
    QString tablePath_;
    bool readOnly_ = false;
    std::array<char, dbf::kHeaderSize> header_{};
    std::uint32_t recordCount_ = 0;
    std::uint16_t headerSize_ = 0;
    std::uint16_t recordSize_ = 0;
    std::vector<TDbfField> fields_;
};

}  // namespace qvx
