/*
 * Formats a value by its type: numbers through money::formatFloat with the display mask, dates and
 * times with that mask or the DateFormats default, booleans as True or False, byte arrays as
 * nothing, and anything else through QVariant::toString. ValueFormatter does the same for one
 * report run but keeps the text of each date, first by format and then by julian day. It refers to
 * its DateFormats rather than holding a copy, so they must outlive it.
 */
#include "platform/report/ValueFormat.h"

#include "platform/money/FormatFloat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace report {

QString formatValue(const QVariant &value, const QString &displayFormat, bool blankWhenZero,
                    const DateFormats &formats)
{
    // A null or invalid value prints as empty text.
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        const double number = value.toDouble();
        // Blank when zero applies only to these numeric types; 0 and 0.0 both count as zero.
        if (blankWhenZero && number == 0)
            return {};
        return money::formatFloat(number, displayFormat);
    }
    case QMetaType::QDate:
        return value.toDate().toString(displayFormat.isEmpty() ? formats.date : displayFormat);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(displayFormat.isEmpty() ? formats.dateTime : displayFormat);
    case QMetaType::QTime:
        return value.toTime().toString(displayFormat.isEmpty() ? QStringLiteral("hh:mm:ss") : displayFormat);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return {}; // a blob prints through an image, never as text
    default:
        return value.toString();
    }
}

QString ValueFormatter::operator()(const QVariant &value, const QString &displayFormat, bool blankWhenZero)
{
    // Only QDate values are cached; a QDateTime goes through formatValue on every call.
    if (value.typeId() != QMetaType::QDate)
        return formatValue(value, displayFormat, blankWhenZero, m_formats);
    const QDate date = value.toDate();
    const QString &format = displayFormat.isEmpty() ? m_formats.date : displayFormat;
    // The inner table of the last format is kept as a pointer, so a run of dates in one format
    // skips the outer lookup. The pointer is fetched again whenever the format changes, and that
    // is also the only time m_dates can gain an entry.
    if (!m_lastDates || format != m_lastFormat) {
        m_lastFormat = format;
        m_lastDates = &m_dates[format];
    }
    // Bounded: a report over every day of many years forgets and starts again.
    constexpr qsizetype remembered = 8192;
    auto it = m_lastDates->constFind(date.toJulianDay());
    if (it == m_lastDates->constEnd()) {
        // Once a format holds 8192 dates, all of them are dropped and the cache starts again
        // empty.
        if (m_lastDates->size() >= remembered)
            m_lastDates->clear();
        it = m_lastDates->insert(date.toJulianDay(), date.toString(format));
    }
    return *it;
}

} // namespace report
