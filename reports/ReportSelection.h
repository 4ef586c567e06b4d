// The selection a report run reads from its dialog, repaired the one way every report dialog repairs it:
// codes cut to 20 characters, an empty From code the lowest code, an empty To code a row of 'z', a
// reversed range read again the other way round; empty dates the far-away constants, reversed dates
// swapped; and the print-range caption built from the repaired values. No widget code here.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace reports {

inline constexpr int maxCodeLength = 20;
inline constexpr int emptyToLength = 15;          // master codes; invoice-number ranges use 20
inline const QDate emptyFromDate{1900, 1, 1};
inline const QDate emptyToDate{2999, 1, 1};

struct CodeRange
{
    QString from;
    QString to;
};

struct DateRange
{
    QDate from;
    QDate to;
};

// From the two combos' texts; `fillLength` 'z' stand for an empty To text.
CodeRange repairCodeRange(const QString &fromText, const QString &toText, int fillLength = emptyToLength);
// From the two pickers' dates; an invalid date is an empty picker.
DateRange repairDateRange(const QDate &fromDate, const QDate &toDate);
// An empty as-at picker counts every row: 1 January 2999.
QDate repairAsAtDate(const QDate &asAt);

// "from - to"; dates in the short date format with four-digit years.
QString rangeText(const CodeRange &range);
QString rangeText(const DateRange &range);
// Several ranges joined by "; ".
QString printRangeCaption(const QStringList &ranges);

} // namespace reports
