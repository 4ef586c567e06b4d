/*
 * Field is one column of a DataSet's current record. Every setter passes its value through
 * convert, which turns any QVariant into the form stored for the field's kind or throws
 * DatabaseError; assign then hands the result to the dataset's buffer. The as… readers interpret
 * whatever the buffer holds, reading null as zero, false or an empty value. Parsing uses the C
 * locale and ISO formats. A file-scope initializer fixes the process time zone once at startup.
 */
#include "platform/db/Field.h"

#include "platform/db/DataSet.h"
#include "platform/db/DatabaseError.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <unistd.h>

namespace db {

namespace {

// Always throws; the message quotes the rejected text and the kind that was expected.
[[noreturn]] void refuse(const QString& text, const char* what)
{
    throw DatabaseError(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(what)));
}

double parseFloat(const QString& text)
{
    bool ok = false;
    // The C locale makes '.' the decimal point whatever the user's locale is. "inf" and "nan" are
    // refused as not finite.
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        refuse(text, "floating point");
    return d;
}

QVariant parseBoolean(const QString& text)
{
    // Words are matched after trimming and lower-casing; anything else throws, so no return
    // follows.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("yes") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("no") || t == QLatin1String("0"))
        return false;
    refuse(text, "boolean");
}

// Local date-times: with TZ unset the C library looks the zone file up again at every conversion (a
// file check each time, most of the cost of reading a date-time). The zone is looked up once per run.
[[maybe_unused]] const bool zoneLookedUpOnce = [] {
    // TZ is set only when it was unset and the zone file is readable; overwrite 0 keeps any value
    // set in between.
    if (!std::getenv("TZ") && ::access("/etc/localtime", R_OK) == 0) {
        ::setenv("TZ", ":/etc/localtime", 0);
        ::tzset();
    }
    return true;
}();

QDateTime parseDateTime(const QString& text)
{
    // Full ISO date-times (with optional milliseconds) are tried first; a bare ISO date is then
    // accepted at midnight.
    QDateTime dt = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid())
        refuse(text, "date and time");
    return dt;
}

// A date alone needs no time zone: reading it as a local date-time would look the zone up for nothing.
QDate parseDate(const QString& text)
{
    const QString t = text.trimmed();
    // Only ten-character text is tried as a bare date. Longer text goes through the date-time
    // parser and keeps just its date part.
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid())
            return d;
    }
    return parseDateTime(t).date();
}

// The nearest whole number, refused when it does not fit in 64 bits: a cast of a double beyond the
// range is undefined and stores garbage.
qint64 roundedInteger(double d, const QString& shown)
{
    // 2^63 is exact as a double. `r < limit` excludes 2^63 itself, which would overflow qint64,
    // and the negated form also rejects NaN. For example, 9.3e18 is refused.
    constexpr double limit = 9223372036854775808.0;   // 2^63
    const double r = std::round(d);
    if (!(r >= -limit && r < limit))
        refuse(shown, "integer");
    return qint64(r);
}

qint64 parseInteger(const QString& text)
{
    bool ok = false;
    // When exact parsing fails, text is accepted only as a whole float: "12.0" gives 12 and "1e3"
    // gives 1000, while "12.5" is refused.
    const qint64 exact = QLocale::c().toLongLong(text.trimmed(), &ok);   // all 64 bits, not a double's 53
    if (ok)
        return exact;
    const double d = parseFloat(text);
    if (d != std::floor(d))
        refuse(text, "integer");
    return roundedInteger(d, text);
}

bool isNumberType(const QVariant& v)
{
    // Bool counts as a number, so convert refuses a bool for a binary field.
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Long: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

}  // namespace

Field::Field(DataSet* dataSet, int index, const QString& name, FieldKind kind, int size, FieldRole role)
    : dataSet_(dataSet), index_(index), name_(name), kind_(kind), size_(size), role_(role)
{
}

QVariant Field::convert(const QVariant& v) const
{
    // A null QString is not cut off here. It reaches the text rules below, which turn empty or
    // blank text into null for every kind except Bytes.
    if (!v.isValid() || (v.isNull() && v.typeId() != QMetaType::QString))
        return QVariant();
    if (isTextKind(kind_)) {
        // Doubles written into text fields use 15 significant digits, so 0.1 becomes "0.1" rather
        // than its full binary expansion.
        QString text = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
        // Cut in UTF-16 units, but never between the two halves of one character.
        if (kind_ == FieldKind::String && size_ > 0 && text.size() > size_)
            text.truncate(text.at(size_ - 1).isHighSurrogate() ? size_ - 1 : size_);
        // Empty text is stored as null, so text fields never hold "" from a setter.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    const bool isText = v.typeId() == QMetaType::QString;
    if (isText && v.toString().trimmed().isEmpty() && kind_ != FieldKind::Bytes)
        return QVariant();
    if (isIntegerKind(kind_)) {
        if (isText)
            return QVariant(parseInteger(v.toString()));
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            if (!std::isfinite(d))
                throw DatabaseError(QStringLiteral("Field '%1': invalid number").arg(name_));
            // Doubles go to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5
            // gives -3.
            return QVariant(roundedInteger(d, QString::number(d, 'g', 15)));
        }
        // An unsigned value above the qint64 maximum is refused instead of wrapping to a negative
        // number.
        if (v.typeId() == QMetaType::ULongLong && v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            refuse(v.toString(), "integer");
        return QVariant(v.toLongLong());
    }
    if (isFloatKind(kind_)) {
        const double d = isText ? parseFloat(v.toString()) : v.toDouble();
        if (!std::isfinite(d))
            throw DatabaseError(QStringLiteral("Field '%1': invalid number").arg(name_));
        return QVariant(d);
    }
    if (kind_ == FieldKind::Boolean)
        return isText ? parseBoolean(v.toString()) : QVariant(v.toBool());
    if (kind_ == FieldKind::Date) {
        // An invalid QDate or QDateTime becomes null; a date-time keeps only its date. Any other
        // non-text type is refused.
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? QVariant(v.toDateTime().date()) : QVariant();
        if (isText)
            return parseDate(v.toString());
        refuse(v.toString(), "date");
    }
    if (kind_ == FieldKind::Time) {
        if (v.typeId() == QMetaType::QTime)
            return v.toTime().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().time();
        if (isText) {
            QTime t = QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
            if (!t.isValid())
                refuse(v.toString(), "time");
            return t;
        }
        refuse(v.toString(), "time");
    }
    if (kind_ == FieldKind::DateTime) {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? QVariant(QDateTime(v.toDate(), QTime(0, 0))) : QVariant();
        if (isText)
            return parseDateTime(v.toString());
        refuse(v.toString(), "date and time");
    }
    // For the remaining kinds, numbers and bools are refused; any other value is taken as its byte
    // array.
    if (isNumberType(v))
        refuse(v.toString(), "binary");
    return QVariant(v.toByteArray());
}

// ---------------------------------------------------------------- reading

QVariant Field::value() const { return dataSet_->bufferValue(index_); }

bool Field::isNull() const
{
    const QVariant& v = dataSet_->bufferValue(index_);
    // Empty text counts as null too, because the buffer may hold text read from the table rather
    // than set through convert.
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString Field::asString() const
{
    const QVariant& v = dataSet_->bufferValue(index_);
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    // Formats: doubles with 15 significant digits, bools as "True"/"False", times and date-times
    // to whole seconds with a space before the time, and bytes decoded as UTF-8.
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

double Field::asFloat() const
{
    const QVariant& v = dataSet_->bufferValue(index_);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().isEmpty() ? 0 : parseFloat(v.toString());
    return v.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant& v = dataSet_->bufferValue(index_);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return roundedInteger(v.toDouble(), QString::number(v.toDouble(), 'g', 15));
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().isEmpty() ? 0 : roundedInteger(parseFloat(v.toString()), v.toString());
    return v.toLongLong();
}

bool Field::asBoolean() const
{
    const QVariant& v = dataSet_->bufferValue(index_);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString)
        return parseBoolean(v.toString()).toBool();
    return v.toBool();
}

QDate Field::asDate() const
{
    const QVariant& v = dataSet_->bufferValue(index_);
    // A date-time yields its date; any other type goes through toDate, so null gives an invalid
    // QDate.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QTime Field::asTime() const
{
    const QVariant& v = dataSet_->bufferValue(index_);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.toTime();
}

QDateTime Field::asDateTime() const
{
    const QVariant& v = dataSet_->bufferValue(index_);
    // A stored date reads as that date at midnight; an invalid date gives an invalid QDateTime.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime();
    return v.toDateTime();
}

QByteArray Field::asBytes() const
{
    const QVariant& v = dataSet_->bufferValue(index_);
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

QVariant Field::oldValue() const
{
    // In Edit this is the value held when editing began. In Insert there is no stored row, so it
    // is null. In other states it is the current value.
    if (dataSet_->state() == State::Edit)
        return dataSet_->original_.values[size_t(index_)];
    if (dataSet_->state() == State::Insert)
        return QVariant();
    return value();
}

// ---------------------------------------------------------------- writing

void Field::assign(const QVariant& converted) { dataSet_->setBufferValue(*this, converted); }

// Every typed setter goes through convert, so all of them follow the same kind rules; clear stores
// null directly.
void Field::setValue(const QVariant& value) { assign(convert(value)); }
void Field::setString(const QString& text) { assign(convert(text)); }
void Field::setFloat(double v) { assign(convert(v)); }
void Field::setInteger(qint64 v) { assign(convert(v)); }
void Field::setBoolean(bool v) { assign(convert(v)); }
void Field::setDate(const QDate& v) { assign(convert(v)); }
void Field::setTime(const QTime& v) { assign(convert(v)); }
void Field::setDateTime(const QDateTime& v) { assign(convert(v)); }
void Field::setBytes(const QByteArray& v) { assign(convert(v)); }
void Field::clear() { assign(QVariant()); }

}  // namespace db
