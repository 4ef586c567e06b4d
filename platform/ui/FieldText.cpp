#include "platform/ui/FieldText.h"

#include "platform/db/Field.h"
#include "platform/money/FormatFloat.h"
#include "platform/ui/DateText.h"

#include <stdexcept>

namespace ui {

namespace {

QString numberText(const db::Field &field, const QString &format)
{
    if (field.isNull())
        return {};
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
        return at.isValid() ? formatShortDate(at.date()) + at.time().toString(QStringLiteral(" HH:mm:ss")) : QString();
    }
    if (field.kind() == db::FieldKind::Boolean)
        return field.isNull() ? QString() : (field.asBoolean() ? QStringLiteral("True") : QStringLiteral("False"));
    return field.asString();
}

[[noreturn]] void notValid(const QString &text, const char *what)
{
    throw std::runtime_error(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)).toStdString());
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
    if (text.trimmed().isEmpty()) {
        field.clear();
        return;
    }
    if (db::isNumericKind(field.kind())) {
        const auto value = money::parseFloat(text);
        if (!value)
            notValid(text, db::isIntegerKind(field.kind()) ? "integer value" : "floating point value");
        if (db::isIntegerKind(field.kind()))
            field.setInteger(qRound64(*value));
        else
            field.setFloat(*value);
    } else if (field.kind() == db::FieldKind::Date || field.kind() == db::FieldKind::DateTime) {
        const QDate date = parseShortDate(text);
        if (!date.isValid())
            notValid(text, "date");
        if (field.kind() == db::FieldKind::Date)
            field.setDate(date);
        else
            field.setDateTime(date.startOfDay());
    } else {
        field.setString(text);
    }
}

} // namespace ui
