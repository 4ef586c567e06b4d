// The receivables journal report on seeded journal rows: customers and their rows of the period, the
// balance brought forward, the running balance, the sums, and the two ways of choosing customers.
#include "ReportsFixture.h"

#include "platform/report/PageModel.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgARJournal.h"

#include <QCheckBox>
#include <QPushButton>

using namespace reportstest;

namespace {

// Fixture for the receivables journal dialog, with journal rows seeded after the base fixture's
// setup.
class ArJournalTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        seedJournal();
    }

    // Shows the dialog, then fixes its print time and sets the period to March 2026. These are set
    // after FormShow, so every test starts from them.
    std::unique_ptr<TDlgARJournal> open()
    {
        auto dialog = std::make_unique<TDlgARJournal>(context());
        dialog->FormShow();
        dialog->ppReport1.printDateTime = printTime;
        dialog->wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        dialog->wwDBDTToDate->setDate(QDate(2026, 3, 31));
        return dialog;
    }

    // Presses preview, expects the runner to have recorded at least one run, and returns the pages
    // of the latest run.
    const report::PageModel &preview(TDlgARJournal &dialog)
    {
        dialog.BitBtnPreviewClick();
        EXPECT_FALSE(runner.runs.empty());
        return lastPages();
    }
};

} // namespace

TEST_F(ArJournalTest, PrintsEachCustomerWithBalanceBroughtForwardRunningBalanceAndSums)
{
    auto dialog = open();
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(runner.runs.back().device, report::Device::Screen);
    // B001's only row has no amount: listed, without lines. A002 never traded in March: not listed.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextClientCode")), QStringList({"A001", "B001", "C001"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetOpening")), QStringList({"1,200.00", "0.00", "(50.25)"}));
    // The row on the From date is a line; the April row is not.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextBillNo")),
              QStringList({"I000002", "R000001", "PM000001", "I000003", "I000006"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppBalance")),
              QStringList({"2,450.50", "2,300.25", "1,500.25", "1,600.24", "38.55"}));
    // Negative amounts print in parentheses. C001 closes at 38.55: opening (50.25) plus 88.80
    // debit less 0.00 credit.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcGroupTotalDr")), QStringList({"1,350.49", "0.00", "88.80"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcGroupTotalCr")), QStringList({"950.25", "0.00", "0.00"}));
    // The report totals are the sums of the group totals: 1,350.49 + 0.00 + 88.80 = 1,439.29
    // debit, and 950.25 credit.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcReportTotalDr")), QStringList({"1,439.29"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcReportTotalCr")), QStringList({"950.25"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")),
              QStringList({"A001 - C001; 01/03/2026 - 31/03/2026"}));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("ar-journal")));
}

TEST_F(ArJournalTest, WithTheBoxClearedEveryCustomerOfTheRangePrintsAndTheTablesStayAsTheyWere)
{
    // The company table is opened before the dialog, so the test can check afterwards that it is
    // still open.
    dm->taCompany.open();
    auto dialog = open();
    // A first preview runs with the box set, then a second on the same dialog after the box is
    // cleared.
    preview(*dialog);
    dialog->cbZero->setChecked(false);
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextClientCode")), QStringList({"A001", "A002", "B001", "C001"}));
    // Birch Co brought 5,000.00 and has no rows: header, no lines, zero sums.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetOpening")),
              QStringList({"1,200.00", "5,000.00", "0.00", "(50.25)"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcGroupTotalDr")), QStringList({"1,350.49", "0.00", "0.00", "88.80"}));
    // The company table its owner had open stays open; the dialog's lookup table stays open until close.
    EXPECT_TRUE(dm->taCompany.active());
    EXPECT_TRUE(dm->taClient.active());
    // Closing the dialog closes the lookup table it opened.
    dialog->done(0);
    EXPECT_FALSE(dm->taClient.active());
}

TEST_F(ArJournalTest, SkippingCustomersWithoutRowsInThePeriodMayLeaveNoGroupAtAll)
{
    auto dialog = open();
    // No rows fall in January 2025, so the report has one page, no groups and a report total of
    // 0.00.
    dialog->wwDBDTFromDate->setDate(QDate(2025, 1, 1));
    dialog->wwDBDTToDate->setDate(QDate(2025, 1, 31));
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.pageCount(), 1);
    EXPECT_TRUE(pages.texts(QStringLiteral("ppDBTextClientCode")).isEmpty());
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcReportTotalDr")), QStringList({"0.00"}));
}

TEST_F(ArJournalTest, ReversedRangeAndDatesAreSwappedAndTheCaptionShowsThem)
{
    auto dialog = open();
    // The From code is above the To code and the From date after the To date; the caption shows
    // both swapped into order.
    dialog->wwDBLCFrom->setText(QStringLiteral("C001"));
    dialog->wwDBLCTo->setText(QStringLiteral("B001"));
    dialog->wwDBDTFromDate->setDate(QDate(2026, 3, 31));
    dialog->wwDBDTToDate->setDate(QDate(2026, 3, 11));
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")),
              QStringList({"B001 - C001; 11/03/2026 - 31/03/2026"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextClientCode")), QStringList({"B001", "C001"}));
}

TEST_F(ArJournalTest, EmptyPickersAndToCodeCoverEverything)
{
    auto dialog = open();
    dialog->wwDBLCFrom->setText({});
    dialog->wwDBLCTo->setText({});
    dialog->wwDBDTFromDate->setText({});
    dialog->wwDBDTToDate->setText({});
    // Added after the dialog opens, under the code "{ZZ". In character order that sorts after
    // "zzz…", so the row falls above the upper bound.
    addJournal(QStringLiteral("AR000009"), QStringLiteral("I000009"), QDate(1950, 6, 1), QStringLiteral("{ZZ"),
               QStringLiteral("In"), 1, 0);
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")),
              QStringList({" - zzzzzzzzzzzzzzz; 01/01/1900 - 01/01/2999"}));
    // Every row counts; a code above the z row is left out.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextClientCode")), QStringList({"A001", "B001", "C001"}));
    // The earliest start date puts earlier rows inside the period, so A001 brings forward 1,000.00
    // instead of March's 1,200.00.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetOpening")).first(), QStringLiteral("1,000.00"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppBalance")).at(5), QStringLiteral("1,610.24"));
}

TEST_F(ArJournalTest, ChineseUserGetsChineseCaptionsWithoutATemplate)
{
    // Switching language before the dialog opens gives the Chinese title, the Chinese template
    // name and the engine's Custom language.
    lang::translator().setLanguage(lang::Language::TraditionalChinese);
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("列印應收帳款日記帳報表"));
    EXPECT_EQ(dialog->templateFileName(), QStringLiteral("CArJnl.RTM"));
    EXPECT_EQ(dialog->ppReport1.language, report::EngineLanguage::Custom);
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelTitle")), QStringList({"應收帳款日記帳報表"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRangeCaption")), QStringList({"列印範圍："}));
}
