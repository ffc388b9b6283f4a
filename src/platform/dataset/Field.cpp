/*
 * Converts field values between the program's types, text and the form a dataset stores. TField's
 * setters pass a value through the virtual ToNative, which checks and converts it for the field
 * kind, and then SetData hands it to the dataset. Reads go through GetData, and the As getters
 * convert what it returns, while FormatText makes the text for editing or display. Null is an
 * invalid QVariant in both directions. A field keeps no value of its own, so it must belong to a
 * dataset before it can be written. MakeField picks the class for a field type.
 */
#include "platform/dataset/Field.h"

#include "platform/NumberFormat.h"
#include "platform/dataset/DataSet.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace qvx {

namespace {

// TDateTimeField uses these patterns both to parse and to format, so text it shows can be typed
// back in.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");
const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

}  // namespace

// Bool and text are left out on purpose of the callers' branches: TFloatField::ToNative tests for
// them separately.
bool IsNumberVariant(const QVariant& v)
{
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            return true;
        default:
            return false;
    }
}

namespace {

// "." is the decimal point of every number text in the program.
bool ParseNumber(const QString& text, double& value)
{
    bool ok = false;
    // The C locale makes "1.5" parse alike whatever the system's regional settings are.
    // Surrounding blanks are dropped, and infinities and NaN count as failures.
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

// Ignores case and surrounding blanks, so " Yes " gives true. On a false return the value is left
// untouched.
bool ParseBool(const QString& text, bool& value)
{
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"t" || t == u"yes" || t == u"y" || t == u"1")
        value = true;
    else if (t == u"false" || t == u"f" || t == u"no" || t == u"n" || t == u"0")
        value = false;
    else
        return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- TField

TField::TField(TFieldType type, const QString& fieldName, int size)
    : dataType_(type), fieldName_(fieldName), size_(size)
{
    transliterate_ = type == TFieldType::ftString || type == TFieldType::ftMemo;
}

TField::~TField() = default;

// Combines the field's own flag with the dataset's answer; a field without a dataset cannot be
// modified.
bool TField::CanModify() const
{
    if (readOnly_ || !dataSet_)
        return false;
    return dataSet_->CanModify();
}

bool TField::GetData(QVariant& value) const
{
    // Cleared first, so a failed read cannot leave an old value behind. A false return means null,
    // no dataset or a failed read alike, and the getters turn it into their empty value.
    value = QVariant();
    if (!dataSet_)
        return false;
    return dataSet_->ReadFieldValue(*this, value) && value.isValid();
}

void TField::SetData(const QVariant& value)
{
    // Reading without a dataset just yields null, but writing without one is an error, as the
    // value would be lost.
    if (!dataSet_)
        DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayLabel()));
    dataSet_->SetFieldValue(*this, value);
}

bool TField::IsNull() const
{
    QVariant v;
    return !GetData(v);
}

QVariant TField::Value() const
{
    QVariant v;
    GetData(v);
    return v;
}

void TField::SetValue(const QVariant& value)
{
    // Null must bypass ToNative: an integer field would reject an invalid variant, and a string
    // field would turn it into an empty text.
    SetData(value.isValid() ? ToNative(value) : QVariant());
}

QString TField::AsString() const
{
    QVariant v;
    return GetData(v) ? FormatText(v, false) : QString();
}

void TField::SetAsString(const QString& text)
{
    // An empty text clears every non-text field.
    if (text.isEmpty() && dataType_ != TFieldType::ftString && dataType_ != TFieldType::ftMemo) {
        SetData(QVariant());
        return;
    }
    SetData(ToNative(QVariant(text)));
}

// Null reads as 0, so ask IsNull where the difference matters.
int TField::AsInteger() const
{
    QVariant v;
    if (!GetData(v))
        return 0;
    // A plain cast would cut 2.7 down to 2, so doubles are rounded first.
    if (v.typeId() == QMetaType::Double)
        return static_cast<int>(RoundHalfEven(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        // Text must be a whole number: " 42 " gives 42, while "4.2" raises an error.
        const int i = v.toString().trimmed().toInt(&ok);
        if (!ok)
            DatabaseError(ConversionError(v.toString(), QStringLiteral("integer")));
        return i;
    }
    return v.toInt();
}

void TField::SetAsInteger(int value)
{
    SetData(ToNative(QVariant(value)));
}

double TField::AsFloat() const
{
    QVariant v;
    if (!GetData(v))
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        if (!ParseNumber(v.toString(), d))
            DatabaseError(ConversionError(v.toString(), QStringLiteral("floating point")));
        return d;
    }
    return v.toDouble();
}

void TField::SetAsFloat(double value)
{
    SetData(ToNative(QVariant(value)));
}

bool TField::AsBoolean() const
{
    QVariant v;
    if (!GetData(v))
        return false;
    if (v.typeId() == QMetaType::QString) {
        bool b = false;
        if (!ParseBool(v.toString(), b))
            DatabaseError(ConversionError(v.toString(), QStringLiteral("boolean")));
        return b;
    }
    return v.toBool();
}

void TField::SetAsBoolean(bool value)
{
    SetData(ToNative(QVariant(value)));
}

QDateTime TField::AsDateTime() const
{
    QVariant v;
    if (!GetData(v))
        return {};
    // A date field stores a bare QDate, which is read as midnight of that day.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

void TField::SetAsDateTime(const QDateTime& value)
{
    // For a date-time field an invalid QDateTime is refused by ToNative, not taken as null. Clear
    // the field with an invalid QVariant through SetValue.
    SetData(ToNative(QVariant(value)));
}

QString TField::DisplayText() const
{
    QVariant v;
    // The true flag asks FormatText for the display form; AsString passes false for the editing
    // form. Of the overrides here, only TFloatField's makes a difference between them.
    return GetData(v) ? FormatText(v, true) : QString();
}

// The base class accepts any value as it is; kinds with rules of their own override this and throw
// when a value does not fit.
QVariant TField::ToNative(const QVariant& value) const
{
    return value;
}

QString TField::FormatText(const QVariant& native, bool) const
{
    return native.toString();
}

QString TField::ConversionError(const QString& text, const QString& kind) const
{
    // Only builds the message; the caller throws it. Passing both arguments in one call keeps a
    // "%2" inside the user's text from being replaced.
    return QStringLiteral("'%1' is not a valid %2 value").arg(text, kind);
}

// ---------------------------------------------------------------- kinds

TStringField::TStringField(const QString& fieldName, int size) : TField(TFieldType::ftString, fieldName, size)
{
}

QVariant TStringField::ToNative(const QVariant& value) const
{
    QString text = value.toString();
    // The storage is fixed-width: longer texts are cut, as they would be there.
    if (Size() > 0 && text.size() > Size())
        text.truncate(Size());
    return text;
}

TIntegerField::TIntegerField(const QString& fieldName, TFieldType type) : TField(type, fieldName)
{
    SetAlignment(Qt::AlignRight);
}

// Bounds depend on the field type: ftSmallint runs from -32768 to 32767, ftWord from 0 to 65535,
// and other types use the 32-bit signed range.
qint64 TIntegerField::MinValue() const
{
    switch (DataType()) {
        case TFieldType::ftSmallint:
            return std::numeric_limits<qint16>::min();
        case TFieldType::ftWord:
            return 0;
        default:
            return std::numeric_limits<qint32>::min();
    }
}

qint64 TIntegerField::MaxValue() const
{
    switch (DataType()) {
        case TFieldType::ftSmallint:
            return std::numeric_limits<qint16>::max();
        case TFieldType::ftWord:
            return std::numeric_limits<quint16>::max();
        default:
            return std::numeric_limits<qint32>::max();
    }
}

QVariant TIntegerField::ToNative(const QVariant& value) const
{
    // Conversion goes through 64 bits so that a value too large for the field is still held
    // exactly when the range is checked below.
    qint64 n = 0;
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        // Text is stricter than a number: "12.0" is refused, while the double 12.0 becomes 12.
        n = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            DatabaseError(ConversionError(value.toString(), QStringLiteral("integer")));
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // Infinity and NaN have no integer counterpart, so they are refused before rounding.
        if (!std::isfinite(d))
            DatabaseError(ConversionError(value.toString(), QStringLiteral("integer")));
        n = RoundHalfEven(d);
    } else if (value.typeId() == QMetaType::Bool) {
        n = value.toBool() ? 1 : 0;
    } else {
        bool ok = false;
        n = value.toLongLong(&ok);
        if (!ok)
            DatabaseError(ConversionError(value.toString(), QStringLiteral("integer")));
    }
    // Must come before the cast to int, which would silently change larger values. For example,
    // 70000 is refused by an ftWord field but fits an ftInteger one.
    if (n < MinValue() || n > MaxValue())
        DatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                          .arg(n)
                          .arg(DisplayLabel())
                          .arg(MinValue())
                          .arg(MaxValue()));
    return QVariant(static_cast<int>(n));
}

TFloatField::TFloatField(const QString& fieldName, TFieldType type) : TField(type, fieldName)
{
    SetAlignment(Qt::AlignRight);
}

QVariant TFloatField::ToNative(const QVariant& value) const
{
    double d = 0;
    if (value.typeId() == QMetaType::QString) {
        if (!ParseNumber(value.toString(), d))
            DatabaseError(ConversionError(value.toString(), QStringLiteral("floating point")));
    } else if (IsNumberVariant(value) || value.typeId() == QMetaType::Bool) {
        d = value.toDouble();
    } else {
        DatabaseError(ConversionError(value.toString(), QStringLiteral("floating point")));
    }
    return QVariant(d);
}

QString TFloatField::FormatText(const QVariant& native, bool display) const
{
    const double d = native.toDouble();
    // Fixed decimals apply to display only: with displayDecimals_ at 2, 1.5 shows as "1.50" but is
    // edited as "1.5". A negative setting means significant digits.
    if (display && displayDecimals_ >= 0)
        return QString::number(d, 'f', displayDecimals_);
    // Fifteen significant digits keep the editing text close to the stored value without binary
    // noise: 0.1 stays "0.1", where 17 digits would give 0.10000000000000001.
    return QString::number(d, 'g', display ? precision_ : 15);
}

TCurrencyField::TCurrencyField(const QString& fieldName) : TFloatField(fieldName, TFieldType::ftCurrency) {}

TBooleanField::TBooleanField(const QString& fieldName) : TField(TFieldType::ftBoolean, fieldName) {}

QVariant TBooleanField::ToNative(const QVariant& value) const
{
    if (value.typeId() == QMetaType::QString) {
        bool b = false;
        if (!ParseBool(value.toString(), b))
            DatabaseError(ConversionError(value.toString(), QStringLiteral("boolean")));
        return b;
    }
    // Values other than text follow QVariant's rule, so any nonzero number becomes true.
    return QVariant(value.toBool());
}

QString TBooleanField::FormatText(const QVariant& native, bool) const
{
    // ParseBool ignores case, so these words can be read back by ToNative.
    return native.toBool() ? QStringLiteral("True") : QStringLiteral("False");
}

TDateTimeField::TDateTimeField(const QString& fieldName, TFieldType type) : TField(type, fieldName) {}

QVariant TDateTimeField::ToNative(const QVariant& value) const
{
    QDateTime dt;
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        // The first pattern that fits the text wins. "31.12.2024" fails the first, which wants a
        // time, and matches the second, giving midnight.
        for (const QString& f : {kDateTimeFormat, kDateFormat, QStringLiteral("yyyy-MM-ddThh:mm:ss"),
                                 QStringLiteral("yyyy-MM-dd")}) {
            dt = QDateTime::fromString(t, f);
            if (dt.isValid())
                break;
        }
        // A text with only a time is accepted by ftTime fields alone, after the date patterns have
        // failed. "14:30:00" is therefore valid there and an error in a date or date-time field.
        if (!dt.isValid() && DataType() == TFieldType::ftTime) {
            const QTime tm = QTime::fromString(t, kTimeFormat);
            if (tm.isValid())
                return tm;
        }
        if (!dt.isValid())
            DatabaseError(ConversionError(value.toString(), QStringLiteral("date and time")));
    } else if (value.typeId() == QMetaType::QDate) {
        dt = QDateTime(value.toDate(), QTime(0, 0));
    } else if (value.typeId() == QMetaType::QTime) {
        if (DataType() == TFieldType::ftTime)
            return value.toTime();
        // A bare time needs some day to become a date-time, so 14:30 is stored as 30.12.1899
        // 14:30:00.
        dt = QDateTime(QDate(1899, 12, 30), value.toTime());
    } else {
        dt = value.toDateTime();
        if (!dt.isValid())
            DatabaseError(ConversionError(value.toString(), QStringLiteral("date and time")));
    }
    // Cuts the value down to what the field type holds: a date field drops the time of day, a time
    // field drops the day. AsDateTime and FormatText look at the resulting variant type.
    switch (DataType()) {
        case TFieldType::ftDate:
            return dt.date();
        case TFieldType::ftTime:
            return dt.time();
        default:
            return dt;
    }
}

QString TDateTimeField::FormatText(const QVariant& native, bool) const
{
    // Goes by the type of the value, as a field may hold a bare date, a bare time or a full
    // date-time. In the last case a date field still shows only the day.
    switch (native.typeId()) {
        case QMetaType::QDate:
            return native.toDate().toString(kDateFormat);
        case QMetaType::QTime:
            return native.toTime().toString(kTimeFormat);
        default: {
            const QDateTime dt = native.toDateTime();
            if (DataType() == TFieldType::ftDate)
                return dt.date().toString(kDateFormat);
            return dt.toString(kDateTimeFormat);
        }
    }
}

TBlobField::TBlobField(const QString& fieldName, TFieldType type) : TField(type, fieldName) {}

QByteArray TBlobField::AsBytes() const
{
    QVariant v;
    if (!GetData(v))
        return {};
    // Memos hold text and are converted to bytes; the other kinds return their bytes directly.
    // Null gives an empty array, just like a value of length zero.
    return v.typeId() == QMetaType::QString ? TextToBytes(v.toString()) : v.toByteArray();
}

void TBlobField::SetAsBytes(const QByteArray& bytes)
{
    SetData(QVariant(bytes));
}

QString TBlobField::DisplayText() const
{
    // Only a memo has readable content. Other kinds show their type name in brackets, and nothing
    // when null.
    if (DataType() == TFieldType::ftMemo)
        return AsString();
    return IsNull() ? QString() : QStringLiteral("(%1)").arg(FieldTypeName(DataType()));
}

QVariant TBlobField::ToNative(const QVariant& value) const
{
    // Memos are stored as text and the other kinds as bytes, whichever of the two forms is passed
    // in.
    if (DataType() == TFieldType::ftMemo)
        return value.typeId() == QMetaType::QByteArray ? QVariant(BytesToText(value.toByteArray()))
                                                       : QVariant(value.toString());
    return value.typeId() == QMetaType::QString ? QVariant(TextToBytes(value.toString()))
                                                : QVariant(value.toByteArray());
}

// Only string fields use the size. The caller owns the result and must expect nullptr for
// ftUnknown.
std::unique_ptr<TField> MakeField(TFieldType type, const QString& fieldName, int size)
{
    switch (type) {
        case TFieldType::ftString:
            return std::make_unique<TStringField>(fieldName, size);
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
            return std::make_unique<TIntegerField>(fieldName, type);
        case TFieldType::ftFloat:
            return std::make_unique<TFloatField>(fieldName);
        case TFieldType::ftCurrency:
            return std::make_unique<TCurrencyField>(fieldName);
        case TFieldType::ftBoolean:
            return std::make_unique<TBooleanField>(fieldName);
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime:
            return std::make_unique<TDateTimeField>(fieldName, type);
        case TFieldType::ftBlob:
        case TFieldType::ftMemo:
        case TFieldType::ftGraphic:
            return std::make_unique<TBlobField>(fieldName, type);
        case TFieldType::ftUnknown:
            break;
    }
    return nullptr;
}

}  // namespace qvx
