/*
 * Turns a start date and a period count into consecutive monthly periods and writes them into the
 * period table. planPeriods and accountingYearEnd both pass the count through
 * effectivePeriodCount, so the year end and the last period's end use the same bounded count.
 */
#include "admin/PeriodPlan.h"

#include "data/DateHelpers.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <algorithm>

namespace {

constexpr int kUsualPeriodCount = 12;
constexpr int kMostPeriods = 99;

}  // namespace

int effectivePeriodCount(int count)
{
    // For example, 0 or -3 gives 12, 150 gives 99, and 7 stays 7.
    return count <= 0 ? kUsualPeriodCount : std::min(count, kMostPeriods);
}

QDate accountingYearEnd(const QDate& startDate, int count)
{
    return AddMonthsTo(effectivePeriodCount(count), startDate).addDays(-1);
}

PeriodPlan planPeriods(QDate startDate, int count)
{
    if (startDate.isNull())
        startDate = FirstDayOfThisYear();
    const int periods = effectivePeriodCount(count);
    PeriodPlan plan;
    plan.periods.reserve(periods);
    for (int n = 1; n <= periods; ++n)
        plan.periods.push_back({QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), AddMonthsTo(n - 1, startDate),
                                AddMonthsTo(n, startDate).addDays(-1), true});
    // The bounded count is at least 1, so periods is never empty and back() has a row.
    plan.endDate = plan.periods.back().endDate;
    return plan;
}

void rebuildPeriodTable(db::Table& periods, const PeriodPlan& plan)
{
    db::Database& database = *periods.database();
    try {
        db::Transaction transaction(database);
        database.emptyTable(periods.tableName());
        periods.refresh();
        for (const AccountingPeriod& row : plan.periods) {
            periods.append();
            periods.field(u"Period").setString(row.period);
            periods.field(u"StartDate").setDate(row.startDate);
            periods.field(u"EndDate").setDate(row.endDate);
            periods.field(u"Active").setBoolean(row.active);
            periods.post();
        }
        transaction.commit();
    } catch (...) {
        // The view shows the table as the rollback left it; an unposted row goes with it. The first
        // error is the one reported.
        try {
            if (periods.state() == db::State::Insert)
                periods.cancel();
            periods.refresh();
        } catch (...) {
        }
        throw;
    }
    // The flush runs only after a commit; on an error the rethrow above skips it.
    database.flushToDisk();
}
