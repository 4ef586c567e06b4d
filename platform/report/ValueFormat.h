// Turns a field or variable value into the text a component prints: numbers through the shared
// display-mask formatter, dates through the report's short date format, blank when zero on request.
#pragma once

#include "platform/ui/DateText.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace report {

// The program's short date format; "Printed at:" adds the time to it.
struct DateFormats
{
    QString date = ui::shortDateFormat();
    QString dateTime = ui::shortDateFormat() + QStringLiteral(" hh:mm:ss");
};

QString formatValue(const QVariant &value, const QString &displayFormat, bool blankWhenZero,
                    const DateFormats &formats);

// formatValue for one run of a report, which remembers the texts of the dates it printed: a journal
// prints the same few hundred dates page after page, and making a date's text costs more than
// reading its row.
class ValueFormatter
{
public:
    explicit ValueFormatter(const DateFormats &formats) : m_formats(formats) {}
    QString operator()(const QVariant &value, const QString &displayFormat, bool blankWhenZero);

private:
    const DateFormats &m_formats;
    QHash<QString, QHash<qint64, QString>> m_dates; // by format, then by julian day
    QString m_lastFormat;
    QHash<qint64, QString> *m_lastDates = nullptr;
};

} // namespace report
