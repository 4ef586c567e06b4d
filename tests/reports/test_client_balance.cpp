// The customer balance report on seeded journal rows: balances as at a date, the zero-balance box and
// customers who brought an opening balance but never traded.
#include "ReportsFixture.h"

#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgClientBalance.h"

#include <QCheckBox>

using namespace reportstest;

namespace {

// Seeds the journal and opens a dialog for each test. It fixes the print time, so the printed page
// stays the same from run to run and can be compared with the golden page.
class ClientBalanceTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        seedJournal();
        dialog = std::make_unique<TDlgClientBalance>(context());
        dialog->FormShow();
        dialog->ppReport1.printDateTime = printTime;
    }

    // Sets the as-at date and the zero box before each preview, so every call prints with exactly
    // the settings it is given.
    const report::PageModel &preview(const QDate &asAt, bool zero)
    {
        dialog->wwDBDTAsDate->setDate(asAt);
        dialog->cbZero->setChecked(zero);
        dialog->BitBtnPreviewClick();
        return lastPages();
    }

    std::unique_ptr<TDlgClientBalance> dialog;
};

} // namespace

TEST_F(ClientBalanceTest, BalanceAsAtADateIncludesThatDayAndOpeningsWithoutRows)
{
    // No clock is fixed here, so the field defaults to the real current date.
    EXPECT_EQ(dialog->wwDBDTAsDate->date(), QDate::currentDate());
    const report::PageModel &pages = preview(QDate(2026, 3, 10), true);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextClientCode")), QStringList({"A001", "A002", "B001", "C001"}));
    // A001: 1,000 + 200 + 1,250.50 - 150.25 - 800 (the receipt of the 10th counts). Birch Co never
    // traded: his opening balance is his balance and the total counts it.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetOpening")),
              QStringList({"1,500.25", "5,000.00", "0.00", "(50.25)"}));
    // The grand total is 1,500.25 + 5,000.00 + 0.00 - 50.25 = 6,450.00.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcNetOpening")), QStringList({"6,450.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")), QStringList({"A001 - C001"}));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("client-balance")));
}

TEST_F(ClientBalanceTest, ZeroBalancesAreLeftOutOnlyWhileTheBoxIsCleared)
{
    const report::PageModel &cleared = preview(QDate(2026, 3, 10), false);
    // With the box cleared, B001's zero balance drops out; the total is unchanged because B001
    // added 0.
    EXPECT_EQ(cleared.texts(QStringLiteral("ppDBTextClientCode")), QStringList({"A001", "A002", "C001"}));
    EXPECT_EQ(cleared.texts(QStringLiteral("ppDBCalcNetOpening")), QStringList({"6,450.00"}));
    const report::PageModel &checked = preview(QDate(2026, 3, 10), true);
    EXPECT_EQ(checked.texts(QStringLiteral("ppDBTextClientCode")), QStringList({"A001", "A002", "B001", "C001"}));
}

TEST_F(ClientBalanceTest, EmptyAsAtDateCountsEveryRow)
{
    // An empty date is read as 1 January 2999, so every row counts: 1,610.24 + 5,000.00 + 0.00 +
    // 38.55 = 6,648.79.
    dialog->wwDBDTAsDate->setText({});
    dialog->cbZero->setChecked(true);
    dialog->BitBtnPreviewClick();
    EXPECT_EQ(dialog->FAsDate, QDate(2999, 1, 1));
    EXPECT_EQ(lastPages().texts(QStringLiteral("ppDBTextNetOpening")),
              QStringList({"1,610.24", "5,000.00", "0.00", "38.55"}));
    EXPECT_EQ(lastPages().texts(QStringLiteral("ppDBCalcNetOpening")), QStringList({"6,648.79"}));
}

TEST_F(ClientBalanceTest, AsAtDateBeforeAnyRowLeavesTheOpeningBalances)
{
    // No row falls on or before 1 January 2026, so each balance is the customer's opening balance.
    // B001's opening is zero, so it is left out with the box cleared.
    const report::PageModel &pages = preview(QDate(2026, 1, 1), false);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextClientCode")), QStringList({"A001", "A002", "C001"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetOpening")), QStringList({"1,000.00", "5,000.00", "(50.25)"}));
}
