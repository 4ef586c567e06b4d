// The period plan (start date and count to periods) and the rebuild of PERIOD.DB from it.
#include "AdminFixture.h"

#include "admin/PeriodPlan.h"
#include "platform/db/DatabaseError.h"

namespace {

using admintest::AdminTest;

// One line per period, in the same "period start end active" shape the stored rows take, with ISO
// dates.
QStringList describe(const PeriodPlan& plan)
{
    QStringList rows;
    for (const AccountingPeriod& p : plan.periods)
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(p.period, p.startDate.toString(Qt::ISODate), p.endDate.toString(Qt::ISODate),
                         QLatin1String(p.active ? "True" : "False"));
    return rows;
}

TEST(PeriodPlan, TwelveCalendarMonthsFromTheFirstOfJanuary)
{
    const PeriodPlan plan = planPeriods(QDate(2024, 1, 1), 12);
    const QStringList rows = describe(plan);
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.front(), QStringLiteral("01 2024-01-01 2024-01-31 True"));
    EXPECT_EQ(rows.at(1), QStringLiteral("02 2024-02-01 2024-02-29 True"));
    EXPECT_EQ(rows.at(8), QStringLiteral("09 2024-09-01 2024-09-30 True"));
    EXPECT_EQ(rows.at(9), QStringLiteral("10 2024-10-01 2024-10-31 True"));
    EXPECT_EQ(rows.back(), QStringLiteral("12 2024-12-01 2024-12-31 True"));
    EXPECT_EQ(plan.endDate, QDate(2024, 12, 31));
}

TEST(PeriodPlan, CountsAndTheirLastPeriod)
{
    // A count of 0 or below falls back to twelve periods, a count above 99 is capped at 99, and
    // thirteen periods run into the next year; in every case accountingYearEnd gives the plan's
    // end date.
    const struct {
        int count;
        int built;
        const char* last;
        QDate end;
    } cases[] = {
        {13, 13, "13 2025-01-01 2025-01-31 True", QDate(2025, 1, 31)},
        {0, 12, "12 2024-12-01 2024-12-31 True", QDate(2024, 12, 31)},
        {-3, 12, "12 2024-12-01 2024-12-31 True", QDate(2024, 12, 31)},
        {1, 1, "01 2024-01-01 2024-01-31 True", QDate(2024, 1, 31)},
        {150, 99, "99 2032-03-01 2032-03-31 True", QDate(2032, 3, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const PeriodPlan plan = planPeriods(QDate(2024, 1, 1), c.count);
        ASSERT_EQ(int(plan.periods.size()), c.built);
        EXPECT_EQ(describe(plan).back(), QLatin1String(c.last));
        EXPECT_EQ(plan.endDate, c.end);
        EXPECT_EQ(accountingYearEnd(QDate(2024, 1, 1), c.count), c.end);
    }
}

// From a start day that shorter months lack, no day falls between two periods or after the last one.
TEST(PeriodPlan, PeriodsMeetWithoutGapsUpToTheEndDate)
{
    // 31 January, 29 February and 30 August are days that some months lack; 1 January serves as
    // the plain case.
    for (const QDate start : {QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2023, 8, 30), QDate(2024, 1, 1)}) {
        SCOPED_TRACE(start.toString(Qt::ISODate).toStdString());
        const PeriodPlan plan = planPeriods(start, 12);
        EXPECT_EQ(plan.periods.front().startDate, start);
        // Each period must start on the day after the previous one ends, so no day is left
        // uncovered.
        for (std::size_t n = 1; n < plan.periods.size(); ++n)
            EXPECT_EQ(plan.periods[n].startDate, plan.periods[n - 1].endDate.addDays(1)) << n;
        EXPECT_EQ(plan.periods.back().endDate, accountingYearEnd(start, 12));
        EXPECT_EQ(plan.endDate, accountingYearEnd(start, 12));
    }
    const QStringList fromEndOfJanuary = describe(planPeriods(QDate(2024, 1, 31), 12));
    // These dates fit period n starting at the start date plus n - 1 months and ending the day
    // before the start plus n months: 31 January plus one month clamps to 29 February, so 01 ends
    // on 28 February, and 02 ends the day before 31 March.
    EXPECT_EQ(fromEndOfJanuary.front(), QStringLiteral("01 2024-01-31 2024-02-28 True"));
    EXPECT_EQ(fromEndOfJanuary.at(1), QStringLiteral("02 2024-02-29 2024-03-30 True"));
    EXPECT_EQ(fromEndOfJanuary.back(), QStringLiteral("12 2024-12-31 2025-01-30 True"));
}

TEST(PeriodPlan, NoStartDateTakesTheFirstDayOfThisYear)
{
    // While the clock is in scope, 15 July 2026 stands as today, so an invalid start date takes 1
    // January 2026.
    sys::FixedClock clock(QDateTime(QDate(2026, 7, 15), QTime(12, 0)));
    const PeriodPlan plan = planPeriods(QDate(), 12);
    EXPECT_EQ(plan.periods.front().startDate, QDate(2026, 1, 1));
    EXPECT_EQ(plan.endDate, QDate(2026, 12, 31));
}

class PeriodTableTest : public AdminTest {
protected:
    // Fourteen rows from April 2023, with 01 and 02 inactive and 01 carrying a memo, so a rebuild
    // must drop the surplus rows, reopen every period and clear the memo.
    PeriodTableTest()
    {
        // Fourteen periods of an earlier plan, two of them locked.
        rebuild(planPeriods(QDate(2023, 4, 1), 14));
        execute(QStringLiteral("update \"PERIOD\" set \"Active\" = 0 where \"Period\" in ('01', '02')"));
        execute(QStringLiteral("update \"PERIOD\" set \"Memo\" = 'closed' where \"Period\" = '01'"));
    }
    void rebuild(const PeriodPlan& plan)
    {
        if (!dm.taPeriod.active())
            dm.taPeriod.open();
        rebuildPeriodTable(dm.taPeriod, plan);
    }
    QStringList periods()
    {
        return rows(QStringLiteral("select \"Period\", \"StartDate\", \"EndDate\", \"Active\", \"Memo\" from \"PERIOD\" "
                                   "order by \"Period\""));
    }
};

TEST_F(PeriodTableTest, ARebuildReplacesEveryRowAndOpensEveryPeriod)
{
    rebuild(planPeriods(QDate(2024, 1, 1), 12));
    const QStringList stored = periods();
    ASSERT_EQ(stored.size(), 12);
    // The trailing space is the empty Memo column.
    EXPECT_EQ(stored.front(), QStringLiteral("01 2024-01-01 2024-01-31 True "));
    EXPECT_EQ(stored.back(), QStringLiteral("12 2024-12-01 2024-12-31 True "));
    // The dataset shows the new rows.
    dm.taPeriod.first();
    EXPECT_EQ(dm.taPeriod.recordCount(), 12);
    EXPECT_EQ(dm.taPeriod.field(u"StartDate").asDate(), QDate(2024, 1, 1));
}

TEST_F(PeriodTableTest, AFailureAtAnyWriteLeavesTheTableAsItWas)
{
    const QStringList before = periods();
    ASSERT_EQ(before.size(), 14);
    // The nth write statement fails for n = 1, 2, ... until a rebuild goes through; each failure
    // must leave both the rows and the dataset at fourteen.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        dm.dsOndrel.failWriteStatement(n);
        try {
            rebuild(planPeriods(QDate(2024, 1, 1), 12));
        } catch (const db::DatabaseError&) {
            EXPECT_EQ(periods(), before);
            EXPECT_EQ(dm.taPeriod.recordCount(), 14);
            continue;
        }
        // Switching the fault off again lets the later writes and the final check succeed.
        dm.dsOndrel.failWriteStatement(0);
        EXPECT_GT(n, 13);   // the delete and the twelve rows were each tried
        break;
    }
    EXPECT_EQ(periods().size(), 12);
}

}  // namespace
