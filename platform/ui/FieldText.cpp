/*
 * Converts between a field's value and the text a control shows or accepts. Reading picks a
 * formatter by the field's kind: numbers through an optional money format, dates and date-times as
 * short dates, booleans as True or False, and anything else as the field's own string. Writing
 * parses typed text back by kind and throws UnreadableText when it cannot. writeTypedText wraps
 * that write for user input, turning the throw into a warning followed by db::Abort.
 */
#include "platform/ui/FieldText.h"

#include "platform/db/Field.h"
#include "platform/db/DatabaseError.h"
#include "platform/money/FormatFloat.h"
#include "platform/ui/DateText.h"
#include "platform/ui/MessageService.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace ui {

namespace {

QString numberText(const db::Field &field, const QString &format)
{
    // A null number shows as empty text before any format is tried.
    if (field.isNull())
        return {};
    // With a format the value is read with asFloat, so an integer field that has a format is shown
    // through the float formatter.
    if (!format.isEmpty())
        return money::formatFloat(field.asFloat(), format);
    return field.asString();
}

QString fieldText(const db::Field &field, const QString &numberFormat)
{
    if (db::isNumericKind(field.kind()))
        return numberText(field, numberFormat);
    if (field.kind() == db::FieldKind::Date)
        return formatShortDate(field.asDate());
    if (field.kind() == db::FieldKind::DateTime) {
        const QDateTime at = field.asDateTime();
        // A null or invalid date-time gives empty text rather than a lone time. Otherwise the time
        // pattern's leading space separates it from the date.
        return at.isValid() ? formatShortDate(at.date()) + at.time().toString(QStringLiteral(" HH:mm:ss")) : QString();
    }
    if (field.kind() == db::FieldKind::Boolean)
        return field.isNull() ? QString() : (field.asBoolean() ? QStringLiteral("True") : QStringLiteral("False"));
    return field.asString();
}

// Always throws. The English message goes to what(), while the key and the raw text travel with
// the exception for the warning in the user's language.
[[noreturn]] void notValid(const QString &text, const char *what, const lang::Key &key)
{
    throw UnreadableText(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)).toStdString(), key,
                         text);
}

const lang::Key notAWholeNumber = LANG_KEY("NotAWholeNumber");

// Held as qint64 so that every bound, including the full 32-bit range, compares without overflow.
struct IntegerRange {
    qint64 low;
    qint64 high;
};

// What each integer kind holds in the table format, so a typed number never wraps or overflows.
IntegerRange integerRange(db::FieldKind kind)
{
    switch (kind) {
    case db::FieldKind::SmallInt: return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case db::FieldKind::Word: return {0, std::numeric_limits<quint16>::max()};
    default: return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    }
}

// A whole number inside the kind's range; a fraction is refused rather than rounded away.
qint64 typedInteger(const QString &text, double value, db::FieldKind kind)
{
    // For example, "2.5" parses to 2.5 and floors to 2.0. The two differ, so the text is refused
    // instead of being stored as 2.
    if (value != std::floor(value))
        notValid(text, "integer value", notAWholeNumber);
    const IntegerRange range = integerRange(kind);
    // The bounds are compared as doubles before the cast. So 70000 typed into a SmallInt
    // (-32768..32767) is refused here, with both bounds in the message, and never wraps in
    // qint64(value) or in the field.
    if (value < double(range.low) || value > double(range.high))
        throw UnreadableText(QStringLiteral("'%1' is not a valid integer value: it must lie between %2 and %3")
                                 .arg(text).arg(range.low).arg(range.high).toStdString(),
                             notAWholeNumber, text);
    return qint64(value);
}

} // namespace

QString displayText(const db::Field &field)
{
    return fieldText(field, field.displayFormat);
}

QString editText(const db::Field &field)
{
    return fieldText(field, field.editFormat);
}

void setFieldText(db::Field &field, const QString &text)
{
    // Text that is only spaces counts as empty and clears the field, rather than storing zero or
    // blanks.
    if (text.trimmed().isEmpty()) {
        field.clear();
        return;
    }
    if (db::isNumericKind(field.kind())) {
        // An empty result means the text could not be read as a number.
        const auto value = money::parseFloat(text);
        if (!value)
            notValid(text, db::isIntegerKind(field.kind()) ? "integer value" : "floating point value", LANG_KEY("NotANumber"));
        if (db::isIntegerKind(field.kind()))
            field.setInteger(typedInteger(text, *value, field.kind()));
        else
            field.setFloat(*value);
    } else if (field.kind() == db::FieldKind::Date || field.kind() == db::FieldKind::DateTime) {
        // Both date kinds are read as a short date only. A DateTime field then gets the start of
        // that day.
        const QDate date = parseShortDate(text);
        if (!date.isValid())
            notValid(text, "date", LANG_KEY("NotADate"));
        if (field.kind() == db::FieldKind::Date)
            field.setDate(date);
        else
            field.setDateTime(date.startOfDay());
    } else {
        // Every other kind takes the text exactly as typed, untrimmed.
        field.setString(text);
    }
}

void writeTypedText(db::Field &field, const QString &text)
{
    try {
        setFieldText(field, text);
    } catch (const UnreadableText &refused) {
        messages().warning(refused.key, refused.text);
        // Rethrown as db::Abort after the warning, so the caller's action stops.
        throw db::Abort();
    }
}

} // namespace ui
