// The statement of account: a customer per page group with his balance brought forward, his journal rows
// of the period and the running balance, the aging of his open items at the issue date in the page
// footer, and the issue date that follows the To date.
#include "ReportsFixture.h"

#include "platform/report/PageModel.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/AgingBands.h"
#include "reports/TDlgClientBalance.h"
#include "reports/TDlgClientStatement.h"
#include "tests/support/QueryText.h"

#include <QCheckBox>
#include <QRandomGenerator>

using namespace reportstest;

namespace {

// The To date that open() gives every dialog. The first test also ages its items at this day.
// Because the issue date follows the To date, the issue date picker starts at this day too.
const QDate issue(2026, 3, 31);

// Every test here starts from the seeded journal. open() hands back a shown statement dialog for
// March 2026, with the report's print time pinned.
class ClientStatementTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // Seeding after the fixture's own setup gives every test the same customers and journal
        // rows to filter.
        seedJournal();
    }

    std::unique_ptr<TDlgClientStatement> open()
    {
        auto dialog = std::make_unique<TDlgClientStatement>(context());
        // FormShow fills in the default codes and the current month, so the dates set after it
        // override those defaults.
        dialog->FormShow();
        // Pinning the printed time keeps each run's pages identical, which lets matchesGolden
        // compare them with a stored copy.
        dialog->ppReport1.printDateTime = printTime;
        dialog->wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        // Setting the To date also moves the issue date picker to it, so the statement ages at 31
        // March unless a test changes it.
        dialog->wwDBDTToDate->setDate(issue);
        return dialog;
    }

    // Runs a preview and returns the pages of the latest run. If no run was recorded, the check
    // fails, but the pages of lastPages() are still returned.
    const report::PageModel &preview(TDlgClientStatement &dialog)
    {
        dialog.BitBtnPreviewClick();
        EXPECT_FALSE(runner.runs.empty());
        return lastPages();
    }
};

} // namespace

// Each band gives a since/before pair of due dates counted in whole days back from the day. With d
// = 31 Mar, band 2 is since 30 Jan and before 1 Mar. Band 0 has no upper bound and band 4 has no
// lower bound.
TEST(AgingBands, BoundariesAreWholeDaysBeforeTheDay)
{
    const QDate d(2026, 3, 31);
    // An empty optional means that side of the band is open.
    struct Case
    {
        int band;
        std::optional<QDate> since, before;
    };
    for (const Case &c : {Case{0, d, {}}, Case{1, d.addDays(-30), d}, Case{2, d.addDays(-60), d.addDays(-30)},
                          Case{3, d.addDays(-90), d.addDays(-60)}, Case{4, {}, d.addDays(-90)}}) {
        // For each band, the result of dueDaysOfBand must match both bounds exactly.
        const reports::DueDays days = reports::dueDaysOfBand(c.band, d);
        EXPECT_EQ(days.since, c.since) << c.band;
        EXPECT_EQ(days.before, c.before) << c.band;
    }
}

TEST_F(ClientStatementTest, EachCustomerGetsHisPagesWithOpeningLinesRunningBalanceAndAging)
{
    // Gives A001 open items aged at the issue date; the band sums checked below come from these
    // items.
    seedAgingItems(QStringLiteral("A001"), issue);
    // Two rows of one date: by bill number, not by journal number.
    addJournal(QStringLiteral("AR000010"), QStringLiteral("I000008"), QDate(2026, 3, 20), QStringLiteral("C001"),
               QStringLiteral("In"), 10, 0);
    // This row has the later journal number, yet its bill I000007 must print before I000008.
    addJournal(QStringLiteral("AR000011"), QStringLiteral("I000007"), QDate(2026, 3, 20), QStringLiteral("C001"),
               QStringLiteral("In"), 20, 0);
    auto dialog = open();
    // open() only set the To date, so the issue date here was carried over from it.
    EXPECT_EQ(dialog->wwDBDTIssueDate->date(), issue);
    const report::PageModel &pages = preview(*dialog);
    // One page per customer, because each customer's rows fit on one page; the page number
    // restarts at 1 for each customer.
    EXPECT_EQ(pages.pageCount(), 4);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextEName")),
              QStringList({"Alder Trading Ltd", "Birch Co", "Cedar Inc", "長江貿易公司"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppSystemVariablePage")), QStringList({"1", "1", "1", "1"}));
    // Birch Co never traded: his opening alone. Cedar's only row has no amount: no line.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetOpening")),
              QStringList({"1,200.00", "5,000.00", "0.00", "(50.25)"}));
    // Alder's four rows come first, then C001's three rows. Birch has none and Cedar has none, as
    // the comment above explains.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextBillNo")),
              QStringList({"I000002", "R000001", "PM000001", "I000003", "I000006", "I000007", "I000008"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextCReason")),
              QStringList({"Invoice", "Sales Return", "Payment", "Invoice", "Invoice", "Invoice", "Invoice"}));
    // Each row adds its debit less its credit to the previous balance. For C001: −50.25 + 88.80 =
    // 38.55, then +20 (I000007) = 58.55, then +10 (I000008) = 68.55.
    EXPECT_EQ(pages.texts(QStringLiteral("ppBalance")),
              QStringList({"2,450.50", "2,300.25", "1,500.25", "1,600.24", "38.55", "58.55", "68.55"}));
    // The bands at the issue date: 1+2, 4+8, 16+32, 64+128, 256+60.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAging0")).first(), QStringLiteral("3.00"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAging1")).first(), QStringLiteral("12.00"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAging2")).first(), QStringLiteral("48.00"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAging3")).first(), QStringLiteral("192.00"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAging4")).first(), QStringLiteral("316.00"));
    // The print range label shows the issue date, not the period, on every customer's pages.
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")),
              QStringList({"31/03/2026", "31/03/2026", "31/03/2026", "31/03/2026"}));
    // The opening line is dated with the From date, 1 March.
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelOpeningDate")).first(), QStringLiteral("01/03/2026"));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("client-statement")));
}

TEST_F(ClientStatementTest, AnEarlierIssueDateAgesAtThatDayAndLeavesOutLaterItems)
{
    const QDate day(2026, 2, 15);
    // B001's items are aged at 15 Feb. The band sums come out the same as when A001 is aged at 31
    // Mar, which shows the aging counts from the issue date.
    seedAgingItems(QStringLiteral("B001"), day);
    auto dialog = open();
    // The From and To codes are both B001, so only one customer's page is printed.
    dialog->wwDBLCFrom->setText(QStringLiteral("B001"));
    dialog->wwDBLCTo->setText(QStringLiteral("B001"));
    // This is set after open(), so it overrides the issue date that was copied from the To date.
    dialog->wwDBDTIssueDate->setDate(day);
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")), QStringList({"15/02/2026"}));
    QStringList bands;
    // With a single page, each band field yields exactly one text, and the list builds up in band
    // order.
    for (int i = 0; i < reports::agingBandCount; ++i)
        bands << pages.texts(QStringLiteral("ppDBTextAging%1").arg(i));
    EXPECT_EQ(bands, QStringList({"3.00", "12.00", "48.00", "192.00", "316.00"}));
}

TEST_F(ClientStatementTest, ACustomerOverTwoPagesKeepsHisHeaderAgingAndNumbering)
{
    // 45 debit rows of 1.00 for A001, spread over 2–21 March, which is more than one page holds.
    // Bill numbers are zero-padded to five digits (X00000…X00044).
    for (int i = 0; i < 45; ++i)
        addJournal(QStringLiteral("AR1%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0')),
                   QDate(2026, 3, 2 + i % 20), QStringLiteral("A001"), QStringLiteral("In"), 1, 0);
    // Due on 1 March, which is 30 days before the 31 March issue date, so the item falls in band 1
    // (70.00). X-2 belongs to C001, which is outside the A001–A002 range, so it shows nowhere.
    addOpenItem({QStringLiteral("X-1"), QStringLiteral("A001"), QDate(2026, 1, 1), QDate(2026, 3, 1), 70});
    addOpenItem({QStringLiteral("X-2"), QStringLiteral("C001"), QDate(2026, 1, 1), QDate(2026, 4, 1), 5});
    auto dialog = open();
    // Narrows the run to Alder and Birch, giving Alder's two pages and Birch's one.
    dialog->wwDBLCTo->setText(QStringLiteral("A002"));
    const report::PageModel &pages = preview(*dialog);
    ASSERT_EQ(pages.pageCount(), 3);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextEName")), QStringList({"Alder Trading Ltd", "Alder Trading Ltd", "Birch Co"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppSystemVariablePage")), QStringList({"1", "2", "1"}));
    // Alder's aging on both of his pages, none on Birch's.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAging1")), QStringList({"70.00", "70.00"}));
    EXPECT_EQ(pages.pagesOf(QStringLiteral("ppDBTextAging1")), std::vector<int>({0, 1}));
    // The debit total prints once per customer, not once per page: 1,350.49 of seeded debits plus
    // the 45 × 1.00 rows gives 1,395.49, and Birch has 0.00.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcTotalDr")), QStringList({"1,395.49", "0.00"}));
}

TEST_F(ClientStatementTest, IssueDateFollowsTheToDateAndBothEmptyMeanToday)
{
    // Pins "today" to 20 May 2026, so the fallback issue date can be predicted.
    sys::FixedClock clock(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
    auto dialog = open();
    dialog->wwDBDTToDate->setDate(QDate(2026, 3, 15));
    EXPECT_EQ(dialog->wwDBDTIssueDate->date(), QDate(2026, 3, 15));
    // The issue date set by hand is used by the next run, but a later change to the To date
    // replaces it.
    dialog->wwDBDTIssueDate->setDate(QDate(2026, 3, 20));
    dialog->BitBtnPreviewClick();
    EXPECT_EQ(dialog->FIssueDate, QDate(2026, 3, 20));
    dialog->wwDBDTToDate->setDate(QDate(2026, 3, 25));
    EXPECT_EQ(dialog->wwDBDTIssueDate->date(), QDate(2026, 3, 25));

    // With the issue date empty, the run falls back to the To date (25 March).
    dialog->wwDBDTIssueDate->setText({});
    dialog->BitBtnPreviewClick();
    EXPECT_EQ(dialog->FIssueDate, QDate(2026, 3, 25));
    // Clearing the To date also clears the issue date picker.
    dialog->wwDBDTToDate->setText({});
    EXPECT_TRUE(dialog->wwDBDTIssueDate->text().isEmpty());
    // With both pickers empty, the issue date is the clock's today, and the To date becomes 1 Jan
    // 2999, which puts no upper limit on the period.
    dialog->BitBtnPreviewClick();
    EXPECT_EQ(dialog->FIssueDate, QDate(2026, 5, 20));
    EXPECT_EQ(dialog->FToDate, QDate(2999, 1, 1));
}

TEST_F(ClientStatementTest, LastRunningBalanceIsTheBalanceReportsFigureAtTheToDate)
{
    // Invoices posted as the invoice window posts them; receipts as journal rows.
    QRandomGenerator random(37);
    // The generator's seed is fixed, so every run draws the same 60 postings. Dates span 150 days
    // from 1 Jan 2026, so some fall after the 30 April cut and must be left out by both reports.
    std::vector<PostedInvoice> invoices;
    for (int i = 0; i < 60; ++i) {
        const QString client = QStringList{"A001", "A002", "C001"}.at(int(random.bounded(3)));
        const QDate date = QDate(2026, 1, 1).addDays(random.bounded(150));
        const double amount = double(random.bounded(1, 100000)) / 100;
        // About two draws in three become invoices; the rest are payment rows with the amount as a
        // credit.
        if (random.bounded(3) != 0)
            invoices.push_back({QStringLiteral("RI%1").arg(i, 3, 10, QLatin1Char('0')), client, date, amount});
        else
            addJournal(QStringLiteral("RJ%1").arg(i), QStringLiteral("RB%1").arg(i), date, client, QStringLiteral("PM"), 0,
                       amount);
    }
    postInvoices(invoices);
    // Each posted invoice must have written exactly one journal row whose number starts with ARRI.
    ASSERT_EQ(testsupport::firstValue(dm->dsOndrel, QStringLiteral("select count(*) from \"ARJNL\" where \"JnlNo\" like 'ARRI%'")),
              QString::number(invoices.size()));
    const QDate to(2026, 4, 30);
    auto dialog = open();
    dialog->wwDBDTToDate->setDate(to);
    const report::PageModel &statement = preview(*dialog);
    // The last running balance of each customer: the last ppBalance on his last page, or his opening.
    QStringList lastBalances;
    const QStringList names = statement.texts(QStringLiteral("ppDBTextEName"));
    // Skips every page whose next page belongs to the same customer, so only each customer's last
    // page is read.
    for (int page = 0; page < statement.pageCount(); ++page) {
        if (page + 1 < statement.pageCount() && names.at(page + 1) == names.at(page))
            continue;
        QString last;
        // Items are read in page order, so the last running balance wins. A customer with no rows
        // keeps his opening figure.
        for (const report::PageItem &item : statement.page(page).items) {
            const QString &name = statement.name(item.component);
            if (name == QLatin1String("ppBalance") || name == QLatin1String("ppDBTextNetOpening"))
                last = item.text;
        }
        lastBalances << last;
    }

    // The balance report as at the same To date; its per-customer net opening must equal each
    // statement's last balance.
    TDlgClientBalance balances(context());
    balances.FormShow();
    balances.wwDBDTAsDate->setDate(to);
    balances.BitBtnPreviewClick();
    EXPECT_EQ(lastBalances, lastPages().texts(QStringLiteral("ppDBTextNetOpening")));
    // Four customers, including Birch, who never traded and contributes only his opening balance.
    EXPECT_EQ(lastBalances.size(), 4);
}
