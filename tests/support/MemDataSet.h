#pragma once
// A dataset over records kept in memory, for the framework's tests and the
// grid benchmark. It follows the rules of the program's table dataset where
// the framework leaves them to the storage: records in storage order, a
// deletion mark that hides a record, a cursor from 0 (before the first) to
// count + 1 (after the last), bookmarks = record numbers, a detail condition
// of one key field against one master field.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/MasterDataLink.h"

#include <QVariantList>
#include <vector>

namespace qvx::test {

class TMemDataSet : public TDataSet {
public:
    TMemDataSet();
    ~TMemDataSet() override;

    // Storage, usable open or closed (Refresh shows changes made while open).
    void AddRow(const QVariantList& values, bool deleted = false);
    int StoredCount() const { return static_cast<int>(records_.size()); }
    bool StoredDeleted(int recNo) const;
    QVariant StoredValue(int recNo, int fieldIndex) const;
    void SetStoredDeleted(int recNo, bool deleted);

    bool ShowDeleted = false;
    bool ReadOnlyData = false;
    // How many records were read from storage (visible or not).
    long long Fetches = 0;

    // Master/detail: records whose KeyField equals the master's field.
    void SetMasterSource(TDataSource* source) { masterLink_.SetDataSource(source); }
    TDataSource* MasterSource() const { return masterLink_.DataSource(); }
    void SetMasterFields(const QString& names) { masterLink_.SetFieldNames(names); }
    QString KeyField;
    bool DetailOn() const { return detail_; }

    int RecordCount() override;
    int RecNo() override;
    void SetRecNo(int value) override;
    bool CanModify() const override { return !ReadOnlyData; }
    TDataSource* GetDataSource() const override { return masterLink_.DataSource(); }
    // Blob and memo values live in a store beside the records, like a memo file:
    // every write adds a new entry and points the record at it.
    std::unique_ptr<QIODevice> CreateBlobStream(TField& field, TBlobStreamMode mode) override;
    int StoredBlobs() const { return static_cast<int>(blobs_.size()); }

protected:
    TRecordBuffer AllocRecordBuffer() override;
    TGetResult GetRecord(TRecordBuffer& buffer, TGetMode mode, bool doCheck) override;
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() const override { return open_; }
    void InternalFirst() override { cursor_ = 0; }
    void InternalLast() override { cursor_ = StoredCount() + 1; }
    void InternalInitRecord(TRecordBuffer& buffer) override;
    TBookmark GetBookmarkData(const TRecordBuffer& buffer) const override;
    void SetBookmarkData(TRecordBuffer& buffer, const TBookmark& bookmark) override;
    TBookmarkFlag GetBookmarkFlag(const TRecordBuffer& buffer) const override;
    void SetBookmarkFlag(TRecordBuffer& buffer, TBookmarkFlag flag) override;
    void InternalGotoBookmark(const TBookmark& bookmark) override;
    void InternalSetToRecord(const TRecordBuffer& buffer) override;
    void InternalPost() override;
    void InternalDelete() override;
    bool GetFieldData(const TField& field, QVariant& value) override;
    void SetFieldData(TField& field, const QVariant& value) override;

private:
    struct Slot {
        TFieldType type;
        int offset;
        int size;
    };
    void Layout();
    static int SlotWidth(TFieldType type, int size);
    QVariant Decode(const TRecordBuffer& image, int fieldIndex) const;
    void Encode(TRecordBuffer& image, int fieldIndex, const QVariant& value) const;
    std::int64_t RecNoOf(const TRecordBuffer& buffer) const;
    bool MasterAccepts(const TRecordBuffer& buffer) const;

    std::vector<Slot> slots_;
    int recordSize_ = 1;
    std::vector<TRecordBuffer> records_;  // images: byte 0 is '*' for deleted
    std::vector<QByteArray> blobs_;
    class TBlobWriter;
    bool open_ = false;
    std::int64_t cursor_ = 0;
    TMasterDataLink masterLink_;
    bool detail_ = false;
};

}  // namespace qvx::test
