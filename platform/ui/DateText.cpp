/*
 * Formats dates as day/month/year and parses separated or digits-only input, placing one- or
 * two-digit years in the hundred years that start at the epoch.
 */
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
    // The same order typed as digits only: ddMMyyyy or ddMMyy.
    static const QRegularExpression digitsOnly(QStringLiteral("^\\s*(\\d{2})(\\d{2})(\\d{4}|\\d{2})\\s*$"));
    auto match = pattern.match(text);
    if (!match.hasMatch())
        match = digitsOnly.match(text);
    if (!match.hasMatch())
        return {};
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    int year = match.captured(3).toInt();
    // Epoch 1950: "49" becomes 1900+49=1949, below 1950, so 2049; "50" stays 1950; "7" gives 1907,
    // so 2007.
    if (match.captured(3).size() <= 2) {
        const int century = epoch / 100 * 100;
        year += century;
        if (year < epoch)
            year += 100;
    }
    // A day or month out of range, such as 31/02, gives an invalid QDate.
    return QDate(year, month, day);
}

} // namespace ui
