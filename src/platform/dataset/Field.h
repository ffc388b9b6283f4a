#pragma once
// Field objects: typed access to one column of the dataset's current record.
// A field holds no value of its own; every read and write goes through its
// dataset (TDataSet::GetFieldData / SetFieldData), which decides which record
// buffer the value comes from (current, calculated, filter candidate, a row
// a view is painting).
//
// Native value types (the QVariant a dataset hands in and out):
//   ftString, ftMemo       QString
//   ftSmallint, ftInteger, ftWord   int
//   ftFloat, ftCurrency    double
//   ftBoolean              bool
//   ftDate QDate, ftTime QTime, ftDateTime QDateTime
//   ftBlob, ftGraphic      QByteArray
// A null value is an invalid QVariant (GetFieldData answers false).

#include "platform/dataset/FieldDefs.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace qvx {

// True for the QVariant types that hold a number (not text, not Boolean).
bool IsNumberVariant(const QVariant& v);

class TDataSet;

enum class TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };

class TField {
public:
    using TFieldNotifyEvent = std::function<void(TField&)>;

    TField(TFieldType type, const QString& fieldName, int size = 0);
    virtual ~TField();
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    // Identity.
    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name) { fieldName_ = name; }
    TFieldType DataType() const { return dataType_; }
    int Size() const { return size_; }
    void SetSize(int size) { size_ = size; }
    TFieldKind FieldKind() const { return fieldKind_; }
    void SetFieldKind(TFieldKind kind) { fieldKind_ = kind; }
    bool Calculated() const { return fieldKind_ == TFieldKind::fkCalculated; }
    // Position in the storage, from 1, once bound to a field definition; 0 otherwise.
    int FieldNo() const { return fieldNo_; }
    // Position in the dataset's field list, from 0.
    int Index() const { return index_; }
    TDataSet* DataSet() const { return dataSet_; }
    virtual bool IsBlob() const { return false; }

    // Presentation.
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const QString& label) { displayLabel_ = label; }
    // In characters; the grid derives its default column width from it.
    int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth(); }
    void SetDisplayWidth(int width) { displayWidth_ = width; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment) { alignment_ = alignment; }

    // Editing rules.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool Required() const { return required_; }
    void SetRequired(bool required) { required_ = required; }
    // Text fields convert between the file's and the user's code page while on.
    bool Transliterate() const { return transliterate_; }
    void SetTransliterate(bool on) { transliterate_ = on; }
    // Not read-only, bound and its dataset modifiable.
    bool CanModify() const;

    // Values. Reading a field of a dataset with no record gives null.
    bool IsNull() const;
    QVariant Value() const;                // native type, or invalid for null
    void SetValue(const QVariant& value);  // converted to the native type first
    // A dataset's own field class may give clearing a meaning of its own.
    virtual void Clear() { SetData(QVariant()); }

    QString AsString() const;
    void SetAsString(const QString& text);
    int AsInteger() const;
    void SetAsInteger(int value);
    double AsFloat() const;
    void SetAsFloat(double value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value);

    // What grids and edits show, and the text an in-place editor starts with.
    virtual QString DisplayText() const;
    virtual QString EditText() const { return AsString(); }
    void SetEditText(const QString& text) { SetAsString(text); }

    TFieldNotifyEvent OnChange;    // after the value was written
    TFieldNotifyEvent OnValidate;  // before the value is written; may throw EDatabaseError

    // Raw access in native form; the dataset's own code uses these.
    bool GetData(QVariant& value) const;
    void SetData(const QVariant& value);

protected:
    // Native value from any value (text parsed, numbers converted); throws
    // EDatabaseError when it does not convert.
    virtual QVariant ToNative(const QVariant& value) const;
    // Text of a native value: the plain form (AsString) or the display form.
    virtual QString FormatText(const QVariant& native, bool display) const;
    virtual int DefaultDisplayWidth() const { return 10; }
    QString ConversionError(const QString& text, const QString& kind) const;

private:
    friend class TDataSet;
    TFieldType dataType_;
    QString fieldName_;
    int size_ = 0;
    TFieldKind fieldKind_ = TFieldKind::fkData;
    int fieldNo_ = 0;
    int index_ = -1;
    TDataSet* dataSet_ = nullptr;
    QString displayLabel_;
    int displayWidth_ = 0;
    bool visible_ = true;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool readOnly_ = false;
    bool required_ = false;
    bool transliterate_ = true;
};

class TStringField : public TField {
public:
    explicit TStringField(const QString& fieldName, int size = 20);

protected:
    QVariant ToNative(const QVariant& value) const override;
    int DefaultDisplayWidth() const override { return Size() > 0 ? Size() : 20; }
};

// ftInteger, ftSmallint and ftWord; the narrow kinds refuse values outside their range.
class TIntegerField : public TField {
public:
    explicit TIntegerField(const QString& fieldName, TFieldType type = TFieldType::ftInteger);
    qint64 MinValue() const;
    qint64 MaxValue() const;

protected:
    QVariant ToNative(const QVariant& value) const override;
    int DefaultDisplayWidth() const override { return 11; }
};
class TSmallintField : public TIntegerField {
public:
    explicit TSmallintField(const QString& fieldName) : TIntegerField(fieldName, TFieldType::ftSmallint) {}
};
class TWordField : public TIntegerField {
public:
    explicit TWordField(const QString& fieldName) : TIntegerField(fieldName, TFieldType::ftWord) {}
};

// ftFloat and ftCurrency. Text uses "." as the decimal point everywhere.
class TFloatField : public TField {
public:
    explicit TFloatField(const QString& fieldName, TFieldType type = TFieldType::ftFloat);
    // Significant digits of the display text (general format).
    int Precision() const { return precision_; }
    void SetPrecision(int digits) { precision_ = digits; }
    // Fixed decimals of the display text; -1 leaves it to Precision.
    int DisplayDecimals() const { return displayDecimals_; }
    void SetDisplayDecimals(int decimals) { displayDecimals_ = decimals; }

protected:
    QVariant ToNative(const QVariant& value) const override;
    QString FormatText(const QVariant& native, bool display) const override;
    int DefaultDisplayWidth() const override { return 10; }

private:
    int precision_ = 15;
    int displayDecimals_ = -1;
};
class TCurrencyField : public TFloatField {
public:
    explicit TCurrencyField(const QString& fieldName);
};

class TBooleanField : public TField {
public:
    explicit TBooleanField(const QString& fieldName);

protected:
    QVariant ToNative(const QVariant& value) const override;
    QString FormatText(const QVariant& native, bool display) const override;
    int DefaultDisplayWidth() const override { return 5; }
};

// ftDate, ftTime and ftDateTime; texts in the form dd.MM.yyyy [hh:mm:ss].
class TDateTimeField : public TField {
public:
    explicit TDateTimeField(const QString& fieldName, TFieldType type = TFieldType::ftDateTime);

protected:
    QVariant ToNative(const QVariant& value) const override;
    QString FormatText(const QVariant& native, bool display) const override;
    int DefaultDisplayWidth() const override { return DataType() == TFieldType::ftDateTime ? 19 : 10; }
};
class TDateField : public TDateTimeField {
public:
    explicit TDateField(const QString& fieldName) : TDateTimeField(fieldName, TFieldType::ftDate) {}
};
class TTimeField : public TDateTimeField {
public:
    explicit TTimeField(const QString& fieldName) : TDateTimeField(fieldName, TFieldType::ftTime) {}
};

// ftBlob, ftMemo and ftGraphic. The value travels through the dataset's blob
// stream (TDataSet::CreateBlobStream); text is decoded by BytesToText, which a
// dataset's own memo class overrides for its code page.
class TBlobField : public TField {
public:
    explicit TBlobField(const QString& fieldName, TFieldType type = TFieldType::ftBlob);
    bool IsBlob() const override { return true; }
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& bytes);
    QString DisplayText() const override;

    // Text of a memo from its stored bytes and back; a dataset's own memo
    // class overrides both for its code page.
    virtual QString BytesToText(const QByteArray& bytes) const { return QString::fromUtf8(bytes); }
    virtual QByteArray TextToBytes(const QString& text) const { return text.toUtf8(); }

protected:
    QVariant ToNative(const QVariant& value) const override;
    int DefaultDisplayWidth() const override { return 10; }
};
class TMemoField : public TBlobField {
public:
    explicit TMemoField(const QString& fieldName) : TBlobField(fieldName, TFieldType::ftMemo) {}
};
class TGraphicField : public TBlobField {
public:
    explicit TGraphicField(const QString& fieldName) : TBlobField(fieldName, TFieldType::ftGraphic) {}
};

// The field class the framework makes for a definition of this type
// (nullptr for ftUnknown).
std::unique_ptr<TField> MakeField(TFieldType type, const QString& fieldName, int size = 0);

}  // namespace qvx
