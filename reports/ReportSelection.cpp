/*
 * Repairs a dialog's code and date selections and formats them as print-range text. Nothing here
 * touches widgets or reports.
 */
#include "reports/ReportSelection.h"

#include "platform/ui/DateText.h"

namespace reports {

CodeRange repairCodeRange(const QString &fromText, const QString &toText, int fillLength)
{
    // Both texts are cut before comparison, so only their first 20 characters count.
    auto cut = [](const QString &text) { return text.left(maxCodeLength); };
    CodeRange range{cut(fromText), cut(toText)};
    if (range.to.isEmpty())
        range.to = QString(fillLength, QLatin1Char('z'));
    // The combos are read again the other way round, so an empty text is taken as it stands.
    if (QString::compare(range.from, range.to, Qt::CaseSensitive) > 0)
        range = {cut(toText), cut(fromText)};
    return range;
}

DateRange repairDateRange(const QDate &fromDate, const QDate &toDate)
{
    auto from = [](const QDate &date) { return date.isValid() ? date : emptyFromDate; };
    auto to = [](const QDate &date) { return date.isValid() ? date : emptyToDate; };
    DateRange range{from(fromDate), to(toDate)};
    // Each side is repaired again after the swap. An empty picker therefore still becomes the
    // far-away constant at its new end.
    if (range.from > range.to)
        range = {from(toDate), to(fromDate)};
    return range;
}

QDate repairAsAtDate(const QDate &asAt)
{
    return asAt.isValid() ? asAt : emptyToDate;
}

QString rangeText(const CodeRange &range)
{
    return range.from + QStringLiteral(" - ") + range.to;
}

QString rangeText(const DateRange &range)
{
    return ui::formatShortDate(range.from) + QStringLiteral(" - ") + ui::formatShortDate(range.to);
}

QString printRangeCaption(const QStringList &ranges)
{
    return ranges.join(QStringLiteral("; "));
}

} // namespace reports
