// Turns a field or variable value into the text a component prints: numbers through the shared
// display-mask formatter, dates through the report's short date format, blank when zero on request.
#pragma once

#include <QString>
#include <QVariant>

namespace report {

struct DateFormats
{
    QString date = QStringLiteral("dd/MM/yyyy");
    QString dateTime = QStringLiteral("dd/MM/yyyy hh:mm:ss");
};

QString formatValue(const QVariant &value, const QString &displayFormat, bool blankWhenZero,
                    const DateFormats &formats);

} // namespace report
