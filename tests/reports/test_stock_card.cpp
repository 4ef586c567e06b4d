// The stock card on documents posted through the data module: the opening at the From date, the rows of
// the period with their source and partner, the running quantity, the sums, and the items it leaves out.
#include "StockReportsFixture.h"

#include "platform/report/PageModel.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgStockJnl.h"

using namespace reportstest;

namespace {

class StockCardTest : public StockReportsTest
{
protected:
    // Pens P1 (opening stock 10): +5 adjusted and 2 invoiced in February, 4 bought on 1 March (the From
    // date) and 3 invoiced on 15 March, 1 invoiced in April. Paper P2 (opening 5): 1 lost in February
    // only. Glue P3: no row at all. P9, deleted from the stock file: a goods receipt of 10 in February;
    // on 20 March a purchase return of 1 seeded before a goods receipt of 6 that sorts first.
    void SetUp() override
    {
        StockReportsTest::SetUp();
        seedStock();
        postAdjustment({QStringLiteral("J0001"), QDate(2026, 2, 10), QStringLiteral("P1"), QStringLiteral("Purchase"), 0, 5});
        postInvoice({QStringLiteral("I0001"), QDate(2026, 2, 20), QStringLiteral("P1"), 2});
        postPurchase({QStringLiteral("P0001"), QDate(2026, 3, 1), QStringLiteral("P1"), 4});
        postInvoice({QStringLiteral("I0002"), QDate(2026, 3, 15), QStringLiteral("P1"), 3});
        postInvoice({QStringLiteral("I0003"), QDate(2026, 4, 1), QStringLiteral("P1"), 1});
        postAdjustment({QStringLiteral("J0002"), QDate(2026, 2, 11), QStringLiteral("P2"), QStringLiteral("Material Loss"), 0, 1});
        addStockJournal(QStringLiteral("GR0000"), 1, QStringLiteral("GoodsReceipt"), QStringLiteral("P9"), QDate(2026, 2, 1), 10);
        addStockJournal(QStringLiteral("VR0002"), 1, QStringLiteral("VR"), QStringLiteral("P9"), QDate(2026, 3, 20), -1);
        addStockJournal(QStringLiteral("GR0001"), 1, QStringLiteral("GoodsReceipt"), QStringLiteral("P9"), QDate(2026, 3, 20), 6);
    }

    std::unique_ptr<TDlgStockJnl> open()
    {
        auto dialog = std::make_unique<TDlgStockJnl>(context());
        dialog->FormShow();
        dialog->ppReport1.printDateTime = printTime;
        dialog->wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        dialog->wwDBDTToDate->setDate(QDate(2026, 3, 31));
        return dialog;
    }

    const report::PageModel &preview(TDlgStockJnl &dialog)
    {
        dialog.BitBtnPreviewClick();
        EXPECT_FALSE(runner.runs.empty());
        return lastPages();
    }
};

} // namespace

TEST_F(StockCardTest, OpeningMovementsRunningBalanceAndSumsPerItem)
{
    auto dialog = open();
    EXPECT_EQ(dialog->wwDBLCFrom->text(), QStringLiteral("P1"));
    EXPECT_EQ(dialog->wwDBLCTo->text(), QStringLiteral("P3"));
    dialog->wwDBLCTo->setText({});
    const report::PageModel &pages = preview(*dialog);
    // Glue has an opening stock but no journal row: no card. Paper moved only before the period.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextStockCode")), QStringList({"P1", "P2", "P9"}));
    // The deleted item's group shows no name (an empty text prints nothing).
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextEName")), QStringList({"Pens", "Paper"}));
    // 10 + 5 - 2; 5 - 1; the deleted item's opening is its journal alone.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetOpening")), QStringList({"13", "4", "10"}));
    // The purchase on the From date is a movement; the April invoice is not. One day's rows in key order.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextBillNo")), QStringList({"P0001", "I0002", "GR0001", "VR0002"}));
    // The goods receipt has no source and no partner; the golden file shows each on its row.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextCReason")), QStringList({"Purchase", "Invoice", "Purchase Return"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppVariableName")),
              QStringList({"V1  Willow Supplies", "A001  Alder Trading Ltd"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextStockIn")), QStringList({"4", "6"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextStockOut")), QStringList({"3", "1"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppBalance")), QStringList({"17", "14", "16", "15"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcStockIn")), QStringList({"4", "0", "6"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcStockOut")), QStringList({"3", "0", "1"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")), QStringList({"01/03/2026 - 31/03/2026"}));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("stock-card")));
}

TEST_F(StockCardTest, TheOpeningCountsRowsStrictlyBeforeTheFromDate)
{
    auto dialog = open();
    dialog->wwDBLCTo->setText(QStringLiteral("P1"));
    dialog->wwDBDTFromDate->setDate(QDate(2026, 3, 2));
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetOpening")), QStringList({"17"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppBalance")), QStringList({"14"}));
    // The last balance is the opening plus the period's quantities; what the stock file holds today.
    dialog->wwDBDTFromDate->setText({});
    dialog->wwDBDTToDate->setText({});
    const report::PageModel &all = preview(*dialog);
    EXPECT_EQ(all.texts(QStringLiteral("ppDBTextNetOpening")), QStringList({"10"}));
    EXPECT_EQ(all.texts(QStringLiteral("ppBalance")).last(), QStringLiteral("13"));
    EXPECT_EQ(stockOnHand(QStringLiteral("P1")), 13);
    EXPECT_EQ(all.texts(QStringLiteral("ppLabelPrintRange")), QStringList({"01/01/1900 - 01/01/2999"}));
}

TEST_F(StockCardTest, ChoosingAFromCodeLeavesTheToCode)
{
    auto dialog = open();
    dialog->wwDBLCFrom->setText(QStringLiteral("P2"));
    Q_EMIT dialog->wwDBLCFrom->closeUp(true);
    EXPECT_EQ(dialog->wwDBLCTo->text(), QStringLiteral("P3"));
    EXPECT_EQ(preview(*dialog).texts(QStringLiteral("ppDBTextStockCode")), QStringList({"P2"}));
}
