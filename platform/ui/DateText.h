// Dates as the user types and reads them: the short date format (day/month/year) and the reading of
// two-digit years with the epoch 1950 (49 is 2049, 50 is 1950), as every date control of the program
// reads them.
#pragma once

#include <QDate>
#include <QString>

namespace ui {

inline constexpr int twoDigitYearEpoch = 1950;

QString shortDateFormat();                  // "dd/MM/yyyy"
QString formatShortDate(const QDate &date); // empty for an invalid date
// Day, month and year separated by '/', '-' or '.', or typed as digits only (ddMMyyyy, ddMMyy); a year
// of one or two digits is placed in the hundred years from the epoch. An invalid date for anything else
// (empty text included).
QDate parseShortDate(const QString &text, int epoch = twoDigitYearEpoch);

} // namespace ui
