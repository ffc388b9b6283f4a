#pragma once
// Vocabulary of the DBF table files: table kinds, the data types of field
// definitions and the format constants every reader and writer shares.

#include <QString>
#include <cstdint>

namespace qvx {

// Table kinds, in this order; a table's kind is the first byte of its .dbf file.
enum class TTypeDBF { Fox30, Fox2x, dBxMemo, dB5, dB4, dB3, UnKnown };

// "Fox30", "Fox2x", ... "UnKnown".
QString TypeDBFName(TTypeDBF kind);
TTypeDBF TypeDBFFromVersion(std::uint8_t versionByte);
// The byte a created table gets: 0xF5 for UnKnown.
std::uint8_t VersionOfTypeDBF(TTypeDBF kind);

// Data types of field definitions (the subset the DBF files know, plus ftUnknown
// for type letters the program does not interpret).
enum class TDbfDataType {
    ftUnknown,
    ftString,
    ftInteger,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftDate,
    ftDateTime,
    ftMemo,
    ftGraphic,
    ftBlob,  // no DBF descriptor; a definition of it is skipped when a table is created
};

// A field definition from which a descriptor is created.
struct TDbfFieldDef {
    QString name;
    TDbfDataType dataType = TDbfDataType::ftString;
    int size = 0;       // width of ftString, of ftFloat in non-Fox30 tables (0: 8)
    int precision = 0;  // the decimal count of the descriptor
};

namespace dbf {
constexpr int kHeaderSize = 32;  // fixed part of the .dbf header
constexpr int kDescriptorSize = 32;
constexpr int kMaxFields = 128;
constexpr int kMaxFieldName = 11;
constexpr std::uint8_t kHeaderTerminator = 0x0D;  // ends the descriptor list
constexpr std::uint8_t kEndOfFile = 0x1A;         // written by other programs, never by us
constexpr int kFox30Tail = 263;                   // zero bytes behind the terminator in Fox30 files
constexpr char kLiveFlag = ' ';
constexpr char kDeletedFlag = '*';
constexpr std::uint8_t kBinaryFieldFlag = 0x04;  // descriptor flag of I, B and T fields
constexpr std::uint8_t kFox30MemoTableFlag = 0x02;

constexpr std::uint8_t kVersionFox30 = 0x30;
constexpr std::uint8_t kVersionFox2x = 0xF5;
constexpr std::uint8_t kVersionDbxMemo = 0x8B;
constexpr std::uint8_t kVersionDb5 = 0x05;
constexpr std::uint8_t kVersionDb4 = 0x04;
constexpr std::uint8_t kVersionDb3 = 0x03;

constexpr int kMemoHeaderSize = 512;
constexpr std::uint32_t kNewMemoNextBlock = 8;
constexpr std::uint32_t kNewMemoBlockSize = 64;
constexpr std::uint32_t kDbtBlockSize = 512;  // dBase memo files: whatever their header says
constexpr std::uint32_t kMemoBlockTypeText = 1;
constexpr int kMemoBlockHead = 8;  // block type + length
}  // namespace dbf

}  // namespace qvx
