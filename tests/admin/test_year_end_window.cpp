// The year-end window: the picker on the company's end date, the refusal that puts the focus back on it,
// the language keys, and a whole run through the window with the new year confirmed in the
// accounting-period window, which saves nothing of its own.
#include "AdminFixture.h"

#include "admin/PeriodPlan.h"
#include "admin/TfmACStart.h"
#include "admin/TfmYearEnd.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DBDateEdit.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

class YearEndWindowTest : public admintest::AdminTest {
protected:
    YearEndWindowTest()
    {
        execute(QStringLiteral("insert into \"company\" (\"CoCode\", \"Ver\", \"StartDate\", \"EndDate\") "
                               "values ('C1', '2.91', '2026-01-01', '2026-12-31')"));
        dm.taPeriod.open();
        rebuildPeriodTable(dm.taPeriod, planPeriods(QDate(2026, 1, 1), 12));
        dm.taPeriod.close();
    }
    ~YearEndWindowTest() override
    {
        dm.dsOndrel.failWriteStatement(0);
        BulkUpdate = false;
    }
    QStringList company() { return rows(QStringLiteral("select \"StartDate\", \"EndDate\" from \"company\"")); }
    QString periodCount() { return rows(QStringLiteral("select count(*) from \"PERIOD\"")).join(QString()); }
    int count = 12;
};

TEST_F(YearEndWindowTest, ThePickerShowsTheEndDateAndARefusalPutsTheFocusOnIt)
{
    execute(QStringLiteral("insert into \"JNL\" (\"JnlNo\", \"ItemNo\", \"JnlDate\") values ('J1', 1, '2027-01-05')"));
    TfmYearEnd window(dm, count);
    showActive(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Year End"));
    EXPECT_EQ(window.wwDBDTEndDate->date(), QDate(2026, 12, 31));
    EXPECT_EQ(window.BitBtnOk->toolTip(), QStringLiteral("Start Year End Process"));

    QTest::keyClick(&window, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("年結"));
    EXPECT_EQ(window.BitBtnClose->text(), QStringLiteral("離開(&X)"));
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Year End"));

    window.BitBtnClose->setFocus();
    messages.expect(QStringLiteral("NotEndDate"));
    window.BitBtnOk->click();
    EXPECT_EQ(window.lastOutcome(), YearEnd::Outcome::NotEndDate);
    EXPECT_TRUE(window.wwDBDTEndDate->hasFocus());
    EXPECT_TRUE(window.isVisible());

    // A later end date passes the check; No to the confirmation leaves the window open.
    window.wwDBDTEndDate->setDate(QDate(2027, 1, 5));
    messages.expect(QStringLiteral("ConfirmYearEndAhead"), ui::MessageAnswer::No);
    window.BitBtnOk->click();
    EXPECT_EQ(window.lastOutcome(), YearEnd::Outcome::Declined);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.BitBtnOk->isEnabled());
}

// Issue 65 item 10: a year end for a year not yet over closes days still to come; the one confirmation
// says so, with the end date, and is the usual question otherwise.
TEST_F(YearEndWindowTest, TheConfirmationSaysWhenTheYearHasNotEndedYet)
{
    struct Case {
        QDate today;
        const char* question;
    };
    for (const Case& c : {Case{QDate(2027, 1, 5), "Are you sure you want to run the year end now?"},
                          Case{QDate(2026, 12, 31), "Are you sure you want to run the year end now?"},
                          Case{QDate(2026, 12, 30), "The year to 31/12/2026 has not ended yet: after the year end nothing "
                                                    "dated up to that day can be entered. Are you sure you want to run "
                                                    "the year end now?"}}) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        const sys::FixedClock clock(QDateTime(c.today, QTime(9, 0)));
        TfmYearEnd window(dm, count);
        showActive(window);
        messages.expect(c.today < QDate(2026, 12, 31) ? QStringLiteral("ConfirmYearEndAhead") : QStringLiteral("ConfirmYearEnd"),
                        ui::MessageAnswer::No);
        window.BitBtnOk->click();
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_EQ(messages.shown().last().text, QLatin1String(c.question));
        EXPECT_EQ(window.lastOutcome(), YearEnd::Outcome::Declined);
        EXPECT_EQ(company(), QStringList{QStringLiteral("2026-01-01 2026-12-31")});
        window.close();
    }
}

// A company row without an end date: the picker proposes the end of the year that begins on the start
// date, as the period window would plan it, or of this year without a start date either.
TEST_F(YearEndWindowTest, WithoutAnEndDateThePickerShowsTheEndOfThePlannedYear)
{
    const sys::FixedClock clock(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    struct Case {
        const char* startDate;
        int periods;
        QDate shown;
    };
    for (const Case& c : {Case{"'2025-04-01'", 12, QDate(2026, 3, 31)}, Case{"'2025-04-01'", 10, QDate(2026, 1, 31)},
                          Case{"null", 12, QDate(2026, 12, 31)}}) {
        SCOPED_TRACE(c.startDate);
        execute(QStringLiteral("update \"company\" set \"StartDate\" = %1, \"EndDate\" = null").arg(QLatin1String(c.startDate)));
        int periods = c.periods;
        TfmYearEnd window(dm, periods);
        showActive(window);
        EXPECT_EQ(window.wwDBDTEndDate->date(), c.shown);
        window.close();
    }
}

TEST_F(YearEndWindowTest, TheNewYearIsConfirmedInThePeriodWindowAndSavedByTheRun)
{
    for (bool fail : {true, false}) {
        SCOPED_TRACE(fail);
        TfmYearEnd window(dm, count);
        showActive(window);
        messages.expect(QStringLiteral("ConfirmYearEndAhead"), ui::MessageAnswer::Yes);
        modals.expect(QStringLiteral("fmACStart"), [&](QDialog& dialog) {
            auto& period = static_cast<TfmACStart&>(dialog);
            EXPECT_EQ(period.wwDBDTStartDate->date(), QDate(2027, 1, 1));
            EXPECT_EQ(period.SpinEditTotalPeriod->value(), 12);
            period.SpinEditTotalPeriod->setValue(10);
            period.SpinEditTotalPeriodExit();
            period.BitBtnOk->click();
            // Nothing is saved before the run's own transaction.
            EXPECT_EQ(company(), QStringList{QStringLiteral("2026-01-01 2026-12-31")});
            if (fail)
                dm.dsOndrel.failWriteStatement(1);
        });
        messages.expect(fail ? QStringLiteral("Injected write failure") : QStringLiteral("YearEndCompleted"));
        window.BitBtnOk->click();
        dm.dsOndrel.failWriteStatement(0);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(BulkUpdate);
        if (fail) {
            EXPECT_EQ(window.lastOutcome(), YearEnd::Outcome::Failed);
            EXPECT_EQ(company(), QStringList{QStringLiteral("2026-01-01 2026-12-31")});
            EXPECT_EQ(periodCount(), QStringLiteral("12"));
            EXPECT_EQ(count, 12);
        } else {
            EXPECT_EQ(window.lastOutcome(), YearEnd::Outcome::Completed);
            EXPECT_EQ(company(), QStringList{QStringLiteral("2027-01-01 2027-10-31")});
            EXPECT_EQ(periodCount(), QStringLiteral("10"));
            EXPECT_EQ(count, 10);
            EXPECT_EQ(window.LabelStatus->text(), QStringLiteral("The year end is completed."));
        }
    }
}

// As the other utilities' windows: the run lets the window paint and the desktop see the program answer
// (queued events are delivered midway), while a close asked for meanwhile is refused until it ends.
TEST_F(YearEndWindowTest, TheRunKeepsTheWindowAnsweringAndRefusesToCloseUntilItEnds)
{
    TfmYearEnd window(dm, count);
    showActive(window);
    bool deliveredDuringTheRun = false;
    QTimer::singleShot(0, &window, [&] {
        deliveredDuringTheRun = window.running();
        window.close();
        window.reject();
    });
    messages.expect(QStringLiteral("ConfirmYearEndAhead"), ui::MessageAnswer::Yes);
    modals.expect(QStringLiteral("fmACStart"), [](QDialog& dialog) { static_cast<TfmACStart&>(dialog).BitBtnOk->click(); });
    messages.expect(QStringLiteral("YearEndCompleted"));
    window.BitBtnOk->click();
    EXPECT_TRUE(deliveredDuringTheRun);
    EXPECT_EQ(window.lastOutcome(), YearEnd::Outcome::Completed);
    EXPECT_EQ(company(), QStringList{QStringLiteral("2027-01-01 2027-12-31")});
}

}  // namespace
