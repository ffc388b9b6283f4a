#pragma once
// TFoxDSet: the dataset over one DBF table file. It keeps no record cache:
// every fetch reads one record image from the file, and records that are
// deleted, refused by OnFilterRecord or the filter text, or outside the master
// record's key are read and skipped one by one. Records always appear in file
// order; a record's number is its physical position in the file.
//
// Record buffer layout: the record image exactly as in the file, the
// calculated-fields area, one 4-byte slot per blob field, then the physical
// record number (32 bits), the bookmark flag (one byte) and the bookmark
// (32 bits). A bookmark is the physical record number.

#include "catalogue/BookmarkKeeper.h"
#include "catalogue/DbfTable.h"
#include "catalogue/DbfTypes.h"
#include "catalogue/FilterExpression.h"
#include "catalogue/MemoStream.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/MasterDataLink.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <span>

namespace qvx {

class TFoxDSet;

// Replaces the code-page conversion. Dest starts as a copy of Src (so converting
// in place is the natural form); ToOem is true towards the file. The non-OEM
// side is the program's ANSI code page, CP1251.
using TUconvEvent = std::function<void(const QByteArray& Src, QByteArray& Dest, bool ToOem)>;
// Transforms a record image in place: Mode 0 after reading, 1 before writing.
using TUCodeEvent = std::function<void(std::span<char> buffer, int count, int Mode)>;

class TFoxDSet : public TDataSet {
public:
    TFoxDSet();
    ~TFoxDSet() override;

    // Path of the table; the extension is dropped. The folder of the expanded
    // path (with a trailing "/") is kept for opening.
    QString TableName() const { return tableName_; }
    void SetTableName(const QString& name);
    QString TablePath() const { return tablePath_; }      // without extension
    QString TableFolder() const { return tableFolder_; }  // with trailing "/"

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool ShowDelRec() const { return showDelRec_; }
    void SetShowDelRec(bool show);

    QString IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& names);
    TDataSource* MasterSource() const { return masterLink_->DataSource(); }
    void SetMasterSource(TDataSource* source);
    QString MasterFields() const { return masterFields_; }
    void SetMasterFields(const QString& names);
    // Whether the detail condition is in force (after the master first moved or changed).
    bool DetailActive() const { return detailOn_; }

    TTypeDBF TableType() const { return tableType_; }
    void SetTableType(TTypeDBF type) { tableType_ = type; }
    // Setting true creates the table file after confirmation; always reads false.
    bool TableCreate() const { return false; }
    void SetTableCreate(bool create);

    TUconvEvent OnUserConvert;
    TUCodeEvent OnUserEncode;

    // The code-page translation: OEM (file) <-> ANSI bytes up to the first NUL of src,
    // through OnUserConvert when assigned. Answers the converted text.
    QByteArray Translate(const QByteArray& src, bool toOem) const;
    // The same over every byte (memo data may hold NULs).
    QByteArray TranslateBytes(const QByteArray& bytes, bool toOem) const;
    // Text of a stored (OEM) value as shown, and the stored bytes of a shown text.
    QString OemToText(QByteArrayView oem) const;
    QByteArray TextToOem(const QString& text) const;

    // The table file under the dataset (for memo streams and the data module).
    TDbfTable& Table() { return table_; }
    const TDbfTable& Table() const { return table_; }
    // The descriptor a field is bound to; nullptr for calculated or unbound fields.
    const TDbfField* DbfFieldOf(const TField& field) const;
    // The record image of the buffer fields read from now (nullptr when none).
    std::span<const char> ActiveImage() const;

    int RecordCount() override;
    int RecNo() override;
    void SetRecNo(int value) override;
    bool BookmarkValid(const TBookmark& bookmark) override;

    void SetFilterText(const QString& text) override;
    void SetFiltered(bool on) override;
    TDataSource* GetDataSource() const override { return MasterSource(); }
    std::unique_ptr<QIODevice> CreateBlobStream(TField& field, TBlobStreamMode mode) override;

    // The filter as prepared when the text was set.
    const TFilterExpression& FilterExpression() const { return filter_; }

protected:
    TRecordBuffer AllocRecordBuffer() override;
    TGetResult GetRecord(TRecordBuffer& buffer, TGetMode mode, bool doCheck) override;
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() const override;
    void InternalFirst() override;
    void InternalLast() override;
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
    void InternalAddRecord(const QVariantList& values, bool append) override;
    void InternalHandleException() override;
    void ClearCalcFields(TRecordBuffer& buffer) override;
    std::unique_ptr<TField> CreateFieldForDef(const TFieldDef& def) override;

public:
    bool CanModify() const override;

private:
    friend class TMemoStream;
    struct CalcSlot {
        const TField* field;
        int offset;  // inside the calculated area
        int size;    // payload bytes
    };

    bool OpenTable();
    void OpenStandIn();
    void BuildLayout();
    void ApplyMasterFields();
    void ApplyIndexFieldNames();
    bool NamesFieldBeforeOpen(const QString& name) const;
    void PrepareFilter(const QString& text);
    bool RecordVisible(TRecordBuffer& buffer);
    bool MatchesMaster(std::span<const char> image) const;
    void MasterChanged();
    void MasterDisabled();
    std::uint32_t BufferRecNo(const TRecordBuffer& buffer) const;
    void SetBufferRecNo(TRecordBuffer& buffer, std::uint32_t recNo) const;
    const CalcSlot* CalcSlotOf(const TField& field) const;
    void ZeroBinaryFields(std::span<char> image) const;
    bool ReadCalcValue(const TRecordBuffer& buffer, const CalcSlot& slot, QVariant& value) const;
    void WriteCalcValue(TRecordBuffer& buffer, const CalcSlot& slot, const QVariant& value) const;

    TDbfTable table_;
    QString tableName_;
    QString tablePath_;
    QString tableFolder_;
    bool readOnly_ = false;
    bool showDelRec_ = false;
    bool standIn_ = false;  // the file could not be opened: no records, nothing written
    TTypeDBF tableType_ = TTypeDBF::UnKnown;
    bool translate_ = true;

    std::uint32_t cursor_ = 0;  // 0: before the first record; count + 1: after the last
    int recordSize_ = 0;
    int calcSize_ = 0;
    int blobCount_ = 0;
    std::vector<CalcSlot> calcSlots_;

    TFilterExpression filter_;

    std::unique_ptr<TMasterDataLink> masterLink_;
    QString masterFields_;
    int masterOffset_ = -1;
    int masterWidth_ = 0;
    bool detailOn_ = false;
    QString indexFieldNames_;
    int keyOffset_ = -1;
    int keyWidth_ = 0;
};

}  // namespace qvx
