#include "platform/ui/DateText.h"

#include <QRegularExpression>

namespace ui {

QString shortDateFormat()
{
    return QStringLiteral("dd/MM/yyyy");
}

QString formatShortDate(const QDate &date)
{
    return date.isValid() ? date.toString(shortDateFormat()) : QString();
}

QDate parseShortDate(const QString &text, int epoch)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{1,4})\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    int year = match.captured(3).toInt();
    if (match.captured(3).size() <= 2) {
        const int century = epoch / 100 * 100;
        year += century;
        if (year < epoch)
            year += 100;
    }
    return QDate(year, month, day);
}

} // namespace ui
