// The accounting-period window: what it shows when it opens, the end date following the start date and
// the count, and the save with the rebuild of PERIOD.DB on OK and on every other way of closing.
#include "AdminFixture.h"

#include "admin/PeriodPlan.h"
#include "admin/TfmACStart.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The fixture works on the AdminTest folder. Its helpers seed the company row and PERIOD, read
// both back as space-joined rows, and drive the window through the modal runner. `count` stands
// for the caller's period count, which the window reads and writes back.
class ACStartTest : public admintest::AdminTest {
protected:
    // This disarms any injected write failure, including one left armed when an assertion ended
    // the test early, so it cannot fire during the base fixture's own cleanup.
    ~ACStartTest() override { dm.dsOndrel.failWriteStatement(0); }

    // An empty `startDate` stores null start and end dates. Otherwise the end is a year on less a
    // day, so 2025-01-01 gives 2025-12-31.
    void addCompany(const QString& startDate)
    {
        execute(QStringLiteral("insert into \"company\" (\"CoCode\", \"Ver\", \"StartDate\", \"EndDate\") "
                               "values ('C1', '2.91', :s, :e)"),
                {{"s", startDate.isEmpty() ? QVariant() : QVariant(startDate)},
                 {"e", startDate.isEmpty() ? QVariant() : QVariant(QDate::fromString(startDate, Qt::ISODate)
                                                                       .addYears(1).addDays(-1).toString(Qt::ISODate))}});
    }
    // Twelve periods of 2025 with the first one locked.
    void addLockedPeriods()
    {
        // The table is opened only for the rebuild and closed again, so the window later finds it
        // closed and opens it itself.
        dm.taPeriod.open();
        rebuildPeriodTable(dm.taPeriod, planPeriods(QDate(2025, 1, 1), 12));
        dm.taPeriod.close();
        // This locks period 01. The tests that save check that the rebuild stores it as True
        // again.
        execute(QStringLiteral("update \"PERIOD\" set \"Active\" = 0 where \"Period\" = '01'"));
    }
    void grantClerk(bool edit)
    {
        // There is a single NRight row for CLERK. With `edit` false it has Read but no Edit, which
        // is the case the no-right test needs.
        execute(QStringLiteral("insert into \"NRight\" (\"UserID\", \"FID\", \"Read\", \"Edit\", \"INV\") "
                               "values ('CLERK', 29000, 1, :e, 1)"),
                {{"e", edit}});
        // The rights check applies to the current user, so the grant counts only once CLERK is
        // current.
        CurrentUserID = QStringLiteral("CLERK");
    }
    QStringList company()
    {
        // The columns come back space-joined, with nulls as empty text. A company row with null
        // dates therefore reads "C1 2.91  " with two trailing spaces.
        return rows(QStringLiteral("select \"CoCode\", \"Ver\", \"StartDate\", \"EndDate\" from \"company\""));
    }
    QStringList periods()
    {
        return rows(QStringLiteral("select \"Period\", \"StartDate\", \"EndDate\", \"Active\" from \"PERIOD\" "
                                   "order by \"Period\""));
    }
    // The window shown through its runner; `script` works it and may leave it open for the runner to close.
    bool runWindow(int& count, std::function<void(TfmACStart&)> script)
    {
        // The script runs when the dialog named fmACStart is shown. The runner hands over a
        // QDialog, so it is cast to the window type.
        modals.expect(QStringLiteral("fmACStart"),
                      [script](QDialog& dialog) { script(static_cast<TfmACStart&>(dialog)); });
        // This returns false when the window is refused, as in the no-right test. Otherwise it
        // returns true after the window has closed.
        return TfmACStart::run(dm, count, nullptr);
    }
};

TEST_F(ACStartTest, AnEmptyCompanyTableGetsThisYearsRowAndClosingSavesItWithItsPeriods)
{
    int count = 0;
    // No company row exists, so the window inserts one for this year, 2026 here. The script clicks
    // nothing, and the row is saved when the runner closes the window.
    ASSERT_TRUE(runWindow(count, [this](TfmACStart& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Accounting Period"));
        EXPECT_EQ(w.SpinEditTotalPeriod->value(), 12);
        EXPECT_EQ(w.wwDBDTStartDate->date(), QDate(2026, 1, 1));
        EXPECT_EQ(dm.taCompany.field(u"EndDate").asDate(), QDate(2026, 12, 31));
        EXPECT_FALSE(w.DBEditEndDate->text().isEmpty());
        EXPECT_TRUE(w.DBEditEndDate->isReadOnly());
    }));
    // The leading space is an empty CoCode, because the window's new row gets no company code.
    EXPECT_EQ(company(), QStringList{QStringLiteral(" 2.91 2026-01-01 2026-12-31")});
    const QStringList stored = periods();
    ASSERT_EQ(stored.size(), 12);
    EXPECT_EQ(stored.front(), QStringLiteral("01 2026-01-01 2026-01-31 True"));
    EXPECT_EQ(stored.back(), QStringLiteral("12 2026-12-01 2026-12-31 True"));
    // The count written back through the reference equals the twelve stored periods.
    EXPECT_EQ(count, 12);
    // The window closed the tables it opened.
    EXPECT_FALSE(dm.taCompany.active());
    EXPECT_FALSE(dm.taPeriod.active());
}

TEST_F(ACStartTest, OkSavesAndRebuildsOnceAndTheCloseAfterItWritesNothing)
{
    addCompany(QString());
    addLockedPeriods();
    int count = 12;
    ASSERT_TRUE(runWindow(count, [this](TfmACStart& w) {
        // OK saves and rebuilds PERIOD, then hides the window; the twelve rows must already be
        // there.
        w.BitBtnOk->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(periods().size(), 12);
        // A second save would fail at its first write.
        dm.dsOndrel.failWriteStatement(1);
        // These two calls close the window the other ways. An armed failure at the first write
        // means any second save would throw, which the empty error list rules out.
        w.done(QDialog::Rejected);
        w.close();
    }));
    dm.dsOndrel.failWriteStatement(0);
    EXPECT_TRUE(errors.errors.empty());
    EXPECT_EQ(company(), QStringList{QStringLiteral("C1 2.91 2026-01-01 2026-12-31")});
    // The rebuild lifted the lock on period 01 that addLockedPeriods set.
    EXPECT_EQ(periods().front(), QStringLiteral("01 2026-01-01 2026-01-31 True"));
}

TEST_F(ACStartTest, OpenedWithADateInForceClosingWithoutOkChangesNothing)
{
    addCompany(QStringLiteral("2025-01-01"));
    addLockedPeriods();
    const QStringList before = periods();
    int count = 12;
    // The start date in force is shown. With no OK, closing rewrites neither PERIOD, whose 01
    // stays locked, nor the company row.
    ASSERT_TRUE(runWindow(count, [](TfmACStart& w) { EXPECT_EQ(w.wwDBDTStartDate->date(), QDate(2025, 1, 1)); }));
    EXPECT_EQ(periods(), before);
    EXPECT_EQ(company(), QStringList{QStringLiteral("C1 2.91 2025-01-01 2025-12-31")});
}

TEST_F(ACStartTest, TheCountInForceIsShownAndBuilt)
{
    addCompany(QStringLiteral("2025-01-01"));
    addLockedPeriods();
    // A count of 13 from 2025-01-01 runs to 2026-01-31. So the thirteenth period and the company's
    // end date fall in January 2026.
    int count = 13;
    ASSERT_TRUE(runWindow(count, [](TfmACStart& w) {
        EXPECT_EQ(w.SpinEditTotalPeriod->value(), 13);
        w.BitBtnOk->click();
    }));
    const QStringList stored = periods();
    ASSERT_EQ(stored.size(), 13);
    EXPECT_EQ(stored.back(), QStringLiteral("13 2026-01-01 2026-01-31 True"));
    EXPECT_EQ(stored.front(), QStringLiteral("01 2025-01-01 2025-01-31 True"));   // open again
    EXPECT_EQ(company(), QStringList{QStringLiteral("C1 2.91 2025-01-01 2026-01-31")});
    EXPECT_EQ(count, 13);
}

TEST_F(ACStartTest, TheEndDateFollowsTheCountAndAPickedStartDate)
{
    addCompany(QStringLiteral("2025-01-01"));
    int count = 12;
    ASSERT_TRUE(runWindow(count, [this, &count](TfmACStart& w) {
        // A count of 0 stands for twelve; 6 ends the year after six months.
        w.SpinEditTotalPeriod->setValue(0);
        // The exit handler is called directly after each setValue. It turns 0 into 12, writes the
        // count back to the caller, and moves the end date: 6 months from 2025-01-01 end on
        // 2025-06-30.
        w.SpinEditTotalPeriodExit();
        EXPECT_EQ(w.SpinEditTotalPeriod->value(), 12);
        w.SpinEditTotalPeriod->setValue(6);
        w.SpinEditTotalPeriodExit();
        EXPECT_EQ(count, 6);
        EXPECT_EQ(dm.taCompany.field(u"EndDate").asDate(), QDate(2025, 6, 30));
        // The calendar is looked up by its object name and shown before its click is emitted, as a
        // pick by hand would do.
        auto* calendar = w.wwDBDTStartDate->findChild<QCalendarWidget*>(QStringLiteral("Calendar"));
        ASSERT_TRUE(calendar);
        w.wwDBDTStartDate->showCalendar();
        Q_EMIT calendar->clicked(QDate(2025, 4, 1));
    }));
    // With the start picked as 2025-04-01, six periods end on 2025-09-30. That end date and the
    // six rows are what closing stores.
    EXPECT_EQ(company(), QStringList{QStringLiteral("C1 2.91 2025-04-01 2025-09-30")});
    const QStringList stored = periods();
    ASSERT_EQ(stored.size(), 6);
    EXPECT_EQ(stored.back(), QStringLiteral("06 2025-09-01 2025-09-30 True"));
}

TEST_F(ACStartTest, WithoutTheCompanyEditRightNoWindowAndNothingChanges)
{
    addCompany(QString());
    addLockedPeriods();
    grantClerk(false);
    const QStringList before = periods();
    messages.expect(QStringLiteral("NoRight"));
    int count = 12;
    // Without Edit the window is refused with a NoRight message and never shown. The company row
    // keeps its null dates, and the company table is closed again.
    EXPECT_FALSE(TfmACStart::run(dm, count, nullptr));
    EXPECT_TRUE(modals.shown().isEmpty());
    EXPECT_EQ(periods(), before);
    EXPECT_EQ(company(), QStringList{QStringLiteral("C1 2.91  ")});
    EXPECT_FALSE(dm.taCompany.active());
}

TEST_F(ACStartTest, AFailedSaveAtOkLeavesCompanyAndPeriodsAsTheyWere)
{
    addCompany(QString());
    addLockedPeriods();
    const QStringList periodsBefore = periods();
    const QStringList companyBefore = company();
    int count = 12;
    TfmACStart window(dm, count);
    // The n-th write fails for n = 1, 2 and so on until n exceeds the writes of one save. Each
    // failure must leave both tables as they were, and the first run with no failure ends the
    // loop.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        dm.dsOndrel.failWriteStatement(n);
        try {
            // Calling the click handler directly, without the runner, lets the DatabaseError reach
            // the test. The same window is reused, so each pass retries the same save.
            window.BitBtnOkClick();
        } catch (const db::DatabaseError&) {
            EXPECT_EQ(periods(), periodsBefore);
            EXPECT_EQ(company(), companyBefore);
            continue;   // OK again tries the same save

        }
        // The failure is disarmed before the final checks read the tables.
        dm.dsOndrel.failWriteStatement(0);
        break;
    }
    EXPECT_EQ(company(), QStringList{QStringLiteral("C1 2.91 2026-01-01 2026-12-31")});
    EXPECT_EQ(periods().size(), 12);
}

TEST_F(ACStartTest, AFailedSaveOnClosingReachesTheCaller)
{
    addCompany(QString());
    int count = 12;
    // The failure is armed inside the script, so it strikes the save made when the runner closes
    // the window.
    modals.expect(QStringLiteral("fmACStart"), [this](QDialog&) { dm.dsOndrel.failWriteStatement(1); });
    EXPECT_THROW(TfmACStart::run(dm, count, nullptr), db::DatabaseError);
    dm.dsOndrel.failWriteStatement(0);
    // No periods were seeded here, so PERIOD stays empty and the company keeps its null dates.
    EXPECT_EQ(periods(), QStringList());
    EXPECT_EQ(company(), QStringList{QStringLiteral("C1 2.91  ")});
}

}  // namespace
