// Turns a field or variable value into the text a component prints: numbers through the shared
// display-mask formatter, dates through the report's short date format, blank when zero on request.
#pragma once

#include "platform/ui/DateText.h"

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

} // namespace report
