// The purchase analysis reports on vendor invoices and purchase returns posted through the data module:
// which items and vendors each lists, their two lists and nets, the statements they run, and the five
// dialogs as the menu knows them.
#include "SalesFixture.h"

#include "data/dmMData.h"
#include "platform/report/PageModel.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgStockPurchase.h"
#include "reports/TDlgStockVendorMPurchase.h"
#include "reports/TDlgVendorInvoiceDetail.h"
#include "reports/TDlgVendorMonthlyPurchase.h"
#include "reports/TDlgVendorStockMPurchase.h"
#include "tests/support/QueryText.h"

#include <QLabel>
#include <QRegularExpression>

using namespace reportstest;

namespace {

// open() builds and prepares a dialog without running it, and preview() runs it and returns the
// pages of that run, so a test can change the range or the data between previews of one dialog.
class PurchaseAnalysisTest : public SalesReportsTest
{
protected:
    // Works for any dialog with FormShow, ppReport1 and the two date edits; the print time is
    // fixed so golden pages match, and the range is March 2026, so the February return and the
    // April invoice fall outside.
    template <class Dialog>
    std::unique_ptr<Dialog> open()
    {
        auto dialog = std::make_unique<Dialog>(context());
        dialog->FormShow();
        dialog->ppReport1.printDateTime = printTime;
        dialog->wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        dialog->wwDBDTToDate->setDate(QDate(2026, 3, 31));
        return dialog;
    }

    const report::PageModel &preview(reports::ReportDialog &dialog)
    {
        // Each call previews again and returns the newest run's pages, so pages from before and
        // after a change of range or data can be compared.
        dialog.BitBtnPreviewClick();
        EXPECT_FALSE(runner.runs.empty());
        return lastPages();
    }

    // March: Vale sells 2 BOX 3 PCS of pens at 48 a box less 10% and 5% on the header, and takes 2 PCS back;
    // Willow sells paper and pens; Yew only takes ink back. Outside the period: a February return and an
    // April invoice. Tape only moves by a sale and an adjustment. Zelkova has only a payment and an
    // opening item in March.
    void seedPurchases()
    {
        // Tape gets no purchase or return; its only moves are the sale and the adjustment below.
        execute(QStringLiteral("INSERT INTO \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"ESmallUnit\")"
                               " VALUES ('S4', 'Tape', 1, 'ROLL')"));
        // Each entry gives number, vendor, date and lines; a trailing true marks a purchase
        // return, and P001's trailing 5 is its 5% header discount on a line of 2 BOX 3 PCS of pens
        // less 10%.
        postPurchases(
            {{QStringLiteral("P001"), QStringLiteral("V001"), QDate(2026, 3, 5), {{"S1", 2, 3, 48, 10}}, false, 5},
             {QStringLiteral("P002"), QStringLiteral("W001"), QDate(2026, 3, 10), {{"S2", 0, 4, 3}, {"S1", 0, 5, 4}}},
             {QStringLiteral("VR01"), QStringLiteral("V001"), QDate(2026, 3, 12), {{"S1", 0, 2, 4}}, true},
             {QStringLiteral("VR02"), QStringLiteral("X001"), QDate(2026, 3, 20), {{"S3", 0, 3, 2}}, true},
             {QStringLiteral("VR03"), QStringLiteral("W001"), QDate(2026, 2, 20), {{"S1", 0, 1, 4}}, true},
             {QStringLiteral("P004"), QStringLiteral("V001"), QDate(2026, 4, 2), {{"S1", 0, 7, 4}}}});
        // A sale of 2 and an adjustment of 5 move Tape, so the stock purchase report shows that
        // such moves alone leave an item out.
        addStockMovement(QStringLiteral("I900"), QStringLiteral("Invoice"), QStringLiteral("S4"), QDate(2026, 3, 3), -2);
        addStockMovement(QStringLiteral("A900"), QStringLiteral("Adjust"), QStringLiteral("S4"), QDate(2026, 3, 4), 5);
        execute(QStringLiteral("INSERT INTO \"vendor\" (\"VendorCode\", \"EName\", \"CurCode\", \"Active\")"
                               " VALUES ('Z001', 'Zelkova Ltd', 'HKD', 1)"));
        // A PV entry in the payables journal and an opening unpaid item of type O give Zelkova
        // activity in March with no purchase or return.
        execute(QStringLiteral("INSERT INTO \"ApJnl\" (\"JnlNo\", \"BillNo\", \"JnlDate\", \"VendorCode\", \"Source\","
                               " \"TotalDr\", \"TotalCr\") VALUES ('PV01', 'PV01', '2026-03-18', 'Z001', 'PV', 100, 0)"));
        execute(QStringLiteral("INSERT INTO \"ApUnpay\" (\"InvoiceNo\", \"VendorCode\", \"InvoiceDate\", \"ItemTotal\","
                               " \"Type\") VALUES ('OP01', 'Z001', '2026-03-01', 50, 'O')"));
    }
};

// Quoted names of sales-side tables, matched in any case; a purchase statement naming any of them
// fails expectPurchaseStatements.
const QRegularExpression salesTables(QStringLiteral(
    "\"(Invoice|InvItem|SR|SRItem|Client|ArJnl|Arunpay|TotalCost|ClientCode)\""), QRegularExpression::CaseInsensitiveOption);

void expectPurchaseStatements(reports::TwoListReport &dialog)
{
    for (db::Query *query : {&dialog.quMaster, &dialog.quDocuments, &dialog.quReturns}) {
        const QString sql = query->sql().join(QLatin1Char(' '));
        EXPECT_FALSE(salesTables.match(sql).hasMatch()) << sql.toStdString();
    }
}

} // namespace

TEST_F(PurchaseAnalysisTest, StockPurchaseListsBoughtOrReturnedItemsWithoutGrossProfit)
{
    seedPurchases();
    auto dialog = open<TDlgStockPurchase>();
    const report::PageModel &pages = preview(*dialog);
    // Tape moved only by a sale and an adjustment: not listed. Ink was only returned.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextGroupCode")), QStringList({"S1", "S2", "S3"}));
    // P002 appears twice, once under pens and once under paper, since it carries a line of each.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"P001", "P002", "P002"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextSrInvoiceNo")), QStringList({"VR01", "VR02"}));
    // Quantities print as large and small units run together: 2BOX3PCS for P001's pens, 5PCS for
    // P002's pens and 4REAM for its paper.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAutoUnitQty")), QStringList({"2BOX3PCS", "5PCS", "4REAM"}));
    // 2 x 48 + 3 PCS at a twelfth of 48 = 108, less 10% and 5%.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAmt")), QStringList({"92.34", "20.00", "12.00"}));
    // 15.66 is 108 less 92.34, the two discounts taken together.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextDiscountAmount")), QStringList({"15.66", "0.00", "0.00"}));
    // Each group is its purchases less its returns: pens 92.34 + 20.00 - 8.00 for VR01's 2 PCS =
    // 104.34, paper 12.00, ink 0 - 6.00 for VR02 = (6.00); VR03 is dated February.
    EXPECT_EQ(pages.texts(QStringLiteral("ppVariableGroupAmt")), QStringList({"104.34", "12.00", "(6.00)"}));
    // The net is the sum of the groups: 104.34 + 12.00 - 6.00 = 110.34.
    EXPECT_EQ(pages.texts(QStringLiteral("ppVariableNetAmt")), QStringList({"110.34"}));
    // Purchase reports print no gross profit, so the GP field gives no text at all.
    EXPECT_TRUE(pages.texts(QStringLiteral("ppDBTextGP")).isEmpty());
    EXPECT_EQ(dialog->ppReport1.find<report::Label>(QStringLiteral("ppLabelTotalInvoice"))->caption,
              QStringLiteral("Total Purchase:"));
    expectPurchaseStatements(*dialog);
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("stock-purchase")));
}

TEST_F(PurchaseAnalysisTest, VendorMonthlyPurchaseFollowsThePayablesJournal)
{
    seedPurchases();
    auto dialog = open<TDlgVendorMonthlyPurchase>();
    const report::PageModel &pages = preview(*dialog);
    // Zelkova only paid: listed with two empty lists.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextGroupCode")), QStringList({"V001", "W001", "X001", "Z001"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"P001", "P002"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextSrInvoiceNo")), QStringList({"VR01", "VR02"}));
    // By vendor: Vale 92.34 - 8.00 = 84.34, Willow 12.00 + 20.00 = 32.00 with its February return
    // left out, Yew (6.00) and Zelkova 0.00.
    EXPECT_EQ(pages.texts(QStringLiteral("ppVariableGroupNetAmount")),
              QStringList({"84.34", "32.00", "(6.00)", "0.00"}));
    // value(0) yields an empty string when the label never printed, so the comparison fails
    // instead of reading past the list.
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelListReturn")).value(0), QStringLiteral("Purchase Return Invoice"));
    EXPECT_EQ(dialog->ppReport1.page.documentName, QStringLiteral("Monthly Purchase From Vendor Report"));
    expectPurchaseStatements(*dialog);
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("vendor-monthly-purchase")));
}

TEST_F(PurchaseAnalysisTest, VendorStockAndStockVendorCountReturnsOfThePeriodAndRange)
{
    seedPurchases();
    auto vendors = open<TDlgVendorStockMPurchase>();
    const report::PageModel &byVendor = preview(*vendors);
    // Yew only returned; Zelkova's opening item of March lists him with empty lists. The February return
    // counts nowhere.
    EXPECT_EQ(byVendor.texts(QStringLiteral("ppDBTextGroupCode")), QStringList({"V001", "W001", "X001", "Z001"}));
    // Returned items in the range: pens from VR01 and ink from VR02; VR03 is dated February.
    EXPECT_EQ(byVendor.texts(QStringLiteral("ppDBTextSrInventoryCode")), QStringList({"S1", "S3"}));
    EXPECT_EQ(byVendor.texts(QStringLiteral("ppVariableGroupNetAmount")),
              QStringList({"84.34", "32.00", "(6.00)", "0.00"}));
    // 8.00 for VR01 plus 6.00 for VR02.
    EXPECT_EQ(byVendor.texts(QStringLiteral("ppVariableReturnNetAmount")), QStringList({"14.00"}));
    EXPECT_EQ(vendors->findChild<QLabel *>(QStringLiteral("LabelFrom"))->text(), QStringLiteral("From Vendor:"));
    expectPurchaseStatements(*vendors);
    EXPECT_TRUE(matchesGolden(byVendor, QStringLiteral("vendor-stock-purchase")));

    // Pens only: the returns of ink count nowhere.
    vendors->wwDBLCSFrom->setText(QStringLiteral("S1"));
    vendors->wwDBLCSTo->setText(QStringLiteral("S1"));
    const report::PageModel &pens = preview(*vendors);
    // With only pens in the item range, VR01's 8.00 is the whole return net.
    EXPECT_EQ(pens.texts(QStringLiteral("ppVariableReturnNetAmount")), QStringList({"8.00"}));
    vendors->done(0);

    auto items = open<TDlgStockVendorMPurchase>();
    const report::PageModel &byItem = preview(*items);
    // Ink is on a purchase-return line only.
    EXPECT_EQ(byItem.texts(QStringLiteral("ppDBTextGroupCode")), QStringList({"S1", "S2", "S3"}));
    // One vendor per document line: Vale and Willow under pens, Willow under paper.
    EXPECT_EQ(byItem.texts(QStringLiteral("ppDBTextVendorCode")), QStringList({"V001", "W001", "W001"}));
    EXPECT_EQ(byItem.texts(QStringLiteral("ppDBTextSrVendorCode")), QStringList({"V001", "X001"}));
    EXPECT_EQ(byItem.texts(QStringLiteral("ppVariableNetNetAmount")), QStringList({"110.34"}));
    expectPurchaseStatements(*items);
    EXPECT_TRUE(matchesGolden(byItem, QStringLiteral("stock-vendor-purchase")));
}

// A vendor or an item deleted keeps its rows under its code with no name, and every total is still the
// documents'.
TEST_F(PurchaseAnalysisTest, ADeletedVendorOrItemKeepsItsRowsAndTheTotals)
{
    seedPurchases();
    auto vendors = open<TDlgVendorStockMPurchase>();
    // Both dialogs are prepared before any change, and each is previewed once before and once
    // after the deletions, whose totals must match.
    auto items = open<TDlgStockVendorMPurchase>();
    const QStringList byVendor = groupsAndTotals(preview(*vendors));
    const QStringList byItem = groupsAndTotals(preview(*items));
    execute(QStringLiteral("DELETE FROM \"Vendor\" WHERE \"VendorCode\" = 'W001'"));
    execute(QStringLiteral("DELETE FROM \"Stock\" WHERE \"StockCode\" = 'S2'"));

    const report::PageModel &vendorPages = preview(*vendors);
    EXPECT_EQ(groupsAndTotals(vendorPages), byVendor);
    // Four vendor groups remain, but Willow's name is gone, so only three name texts are found.
    EXPECT_EQ(vendorPages.texts(QStringLiteral("ppDBTextGroupName")).size(), 3);
    // Paper's code still shows on Willow's rows although the item is deleted too.
    EXPECT_TRUE(vendorPages.texts(QStringLiteral("ppDBTextInventoryCode")).contains(QStringLiteral("S2")));

    const report::PageModel &itemPages = preview(*items);
    EXPECT_EQ(groupsAndTotals(itemPages), byItem);
    // Of the three item groups only pens and ink still have a name.
    EXPECT_EQ(itemPages.texts(QStringLiteral("ppDBTextGroupName")).size(), 2);
    EXPECT_EQ(itemPages.texts(QStringLiteral("ppDBTextVendorCode")), QStringList({"V001", "W001", "W001"}));
}

TEST_F(PurchaseAnalysisTest, TableEntriesCaptionsTitlesPaperAndCloseUps)
{
    // One row per two-list dialog: its fid, template file, window caption, title label, job name,
    // whether its paper is A4 rather than the default, and whether closing From without a pick
    // copies it into To.
    struct Case
    {
        std::function<std::unique_ptr<reports::TwoListReport>()> make;
        double fid;
        const char *templateFile, *caption, *title, *job;
        bool a4, copiesUnpicked;
    };
    // The context is taken once; the makers capture it by reference, and it outlives them all.
    const reports::ReportContext c = context();
    const Case cases[] = {
        {[&] { return std::make_unique<TDlgStockPurchase>(c); }, 81000, "ESMPur.RTM",
         "Print Stock Monthly Purchase Report", "Stock Monthly Purchase Report", "Stock Monthly Purchase Report", true,
         false},
        {[&] { return std::make_unique<TDlgVendorMonthlyPurchase>(c); }, 82000, "EVMPur.RTM",
         "Print Monthly Purchase From Vendor Report", "Monthly Purchase from Vendor Report",
         "Monthly Purchase From Vendor Report", true, true},
        {[&] { return std::make_unique<TDlgVendorStockMPurchase>(c); }, 83000, "EVSPur.RTM",
         "Print Vendor/Stock Purchase Report", "Vendor/Stock Purchase Report", "Vendor/Stock Purchase Report", false,
         true},
        {[&] { return std::make_unique<TDlgStockVendorMPurchase>(c); }, 84000, "ESVPur.RTM",
         "Print Stock/Vendor Purchase Report", "Stock/Vendor Purchase Report", "Stock/Vendor Purchase Report", false,
         true},
    };
    {
        // The vendor invoice detail dialog is checked apart from the table, on the default paper
        // and without a title label.
        TDlgVendorInvoiceDetail detail(c);
        detail.FormShow();
        EXPECT_EQ(detail.info().fid, 80000);
        EXPECT_EQ(detail.templateFileName(), QStringLiteral("EVInvJnl.RTM"));
        EXPECT_EQ(detail.windowTitle(), QStringLiteral("Print Vendor Invoice Detail List"));
        EXPECT_EQ(detail.ppReport1.page.documentName, QStringLiteral("Vendor Invoice Detail List"));
        EXPECT_EQ(detail.ppReport1.page.paperMm, report::PageSetup::defaultPaper().paperMm);
        detail.done(0);
    }
    for (const Case &expected : cases) {
        auto dialog = expected.make();
        dialog->FormShow();
        SCOPED_TRACE(expected.caption);
        EXPECT_EQ(dialog->info().fid, expected.fid);
        EXPECT_EQ(dialog->templateFileName(), QLatin1String(expected.templateFile));
        EXPECT_EQ(dialog->windowTitle(), QLatin1String(expected.caption));
        EXPECT_EQ(dialog->ppReport1.find<report::Label>(QStringLiteral("ppLabelTitle"))->caption,
                  QLatin1String(expected.title));
        EXPECT_EQ(dialog->ppReport1.page.documentName, QLatin1String(expected.job));
        EXPECT_EQ(dialog->ppReport1.page.paperMm,
                  (expected.a4 ? report::PageSetup::a4() : report::PageSetup::defaultPaper()).paperMm);
        // The dialog name in info() must lead reportDialogOpener to an opener for this context.
        EXPECT_TRUE(reports::reportDialogOpener(QString::fromLatin1(dialog->info().dialog), c));
        // Closing the From list without a pick copies From into To only where the dialog says so.
        dialog->wwDBLCFrom->setText(QStringLiteral("A"));
        dialog->wwDBLCTo->setText(QStringLiteral("B"));
        dialog->wwDBLCFrom->closeUp(false);
        EXPECT_EQ(dialog->wwDBLCTo->text(), QLatin1String(expected.copiesUnpicked ? "A" : "B"));
        dialog->done(0);
    }
}

TEST_F(PurchaseAnalysisTest, NoPerGroupStatementScansAWholeLineOrHeaderTable)
{
    // The dialogs are only constructed, not shown; their statements are read straight from the
    // queries, and each :name parameter is replaced by 'V001' so the text can be planned.
    const reports::ReportContext c = context();
    TDlgStockPurchase stock(c);
    TDlgVendorMonthlyPurchase monthly(c);
    TDlgVendorStockMPurchase vendorStock(c);
    TDlgStockVendorMPurchase stockVendor(c);
    for (db::Query *query : {&stock.quDocuments, &stock.quReturns, &monthly.quDocuments, &monthly.quReturns,
                             &vendorStock.quDocuments, &vendorStock.quReturns, &stockVendor.quDocuments,
                             &stockVendor.quReturns, &stock.quMaster}) {
        const QString sql =
            query->sql().join(QLatin1Char(' ')).replace(QRegularExpression(QStringLiteral(":\\w+")), QStringLiteral("'V001'"));
        // EXPLAIN QUERY PLAN lists how each table is reached; a line with SCAN and no INDEX, such
        // as SCAN purchase, means a whole table is read and fails, while SCAN purchase USING INDEX
        // passes.
        const QString plan = testsupport::rowsText(dm->dsOndrel, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        SCOPED_TRACE(sql.toStdString() + "\n" + plan.toStdString());
        for (const QString &line : plan.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_FALSE(line.contains(QLatin1String("SCAN ")) && !line.contains(QLatin1String("INDEX")));
    }
}

TEST_F(PurchaseAnalysisTest, VendorInvoiceDetailListsTheRangeWithThreeLocalSums)
{
    seedPurchases();
    // A vendor invoice numbered twenty 'z' and one above it, both without lines.
    for (const char *number : {"zzzzzzzzzzzzzzzzzzzz", "{001"})
        execute(QStringLiteral("INSERT INTO \"purchase\" (\"InvoiceNo\", \"VendorCode\", \"InvoiceDate\", \"CurCode\","
                               " \"CurRate\", \"ItemTotal\", \"ForeignItemTotal\") VALUES (:n, 'X001', '2026-03-12', 'HKD', 1, 0, 0)"),
                {{"n", QString::fromLatin1(number)}});
    // Built directly rather than through open(), so no dates are set, and P004 of April still
    // appears.
    TDlgVendorInvoiceDetail dialog(context());
    dialog.FormShow();
    dialog.ppReport1.printDateTime = printTime;
    EXPECT_EQ(dialog.wwDBLCFrom->text(), QStringLiteral("P001"));
    // From starts at P001 after FormShow; with To empty the list runs up to the twenty-'z' number,
    // and '{001', which sorts after 'z' in ASCII, stays out.
    dialog.wwDBLCTo->setText({});
    const report::PageModel &pages = preview(dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInvoiceNo")),
              QStringList({"P001", "P002", "P004", "zzzzzzzzzzzzzzzzzzzz"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextVendorName")).value(0), QStringLiteral("Vale Supplies"));
    EXPECT_TRUE(pages.texts(QStringLiteral("ppLabelGrossProfit")).isEmpty());
    // Sales-only pieces are absent: no gross profit label, and the salesman label reads Prepared
    // by:.
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelSalesman")).value(0), QStringLiteral("Prepared by:"));
    // Collects every ppDBCalc item of every page, in page order, as name=text.
    QStringList sums;
    for (int i = 0; i < pages.pageCount(); ++i)
        for (const report::PageItem &item : pages.page(i).items)
            if (pages.name(item.component).startsWith(QLatin1String("ppDBCalc")))
                sums << pages.name(item.component) + QLatin1Char('=') + item.text;
    // 152.34 is P001's 92.34, P002's 20.00 + 12.00 and P004's 28.00 for 7 PCS at 4; the two
    // invoices without lines add nothing, and with no deposit the balance equals the amount.
    EXPECT_EQ(sums, QStringList({"ppDBCalcLocalAmountAfterDiscount=$152.34", "ppDBCalcLocalDeposit=$0.00",
                                 "ppDBCalcLocalBalance=$152.34"}));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("vendor-invoice-detail")));
    // The run leaves no range on the purchase table, and closing the dialog leaves it closed, as
    // nothing had it open before.
    EXPECT_FALSE(dm->taPurchase.hasRange());
    dialog.done(0);
    EXPECT_FALSE(dm->taPurchase.active());
}

TEST_F(PurchaseAnalysisTest, VendorInvoiceDetailLeavesAnOpenWindowsTablesOpenAlsoAfterAFailedRun)
{
    seedPurchases();
    TdmMasterData &m = *dm;
    // These tables are opened beforehand, as an open window would have them, and each must still
    // be active after the dialog closes.
    const std::initializer_list<db::DataSet *> window{&m.taPurchase, &m.taPurItem, &m.taVendor, &m.taCompany, &m.taTax};
    for (db::DataSet *table : window)
        table->open();
    // The cursor is put on P002 and its TempTaxAmount kept, to check afterwards that neither the
    // failed run nor closing the dialog changed what that record shows.
    ASSERT_TRUE(m.taPurchase.locate(QStringLiteral("InvoiceNo"), {QStringLiteral("P002")}));
    const QString tax = m.taPurchase.field(u"TempTaxAmount").asString();
    {
        TDlgVendorInvoiceDetail dialog(context());
        dialog.FormShow();
        dialog.wwDBLCFrom->setText(QStringLiteral("P002"));
        dialog.wwDBLCTo->setText(QStringLiteral("P002"));
        // failNext makes the next run fail; the failure reaches exceptions.errors as printer on
        // fire.
        runner.failNext = true;
        dialog.BitBtnPreviewClick();
        ASSERT_EQ(exceptions.errors, QStringList({"printer on fire"}));
        exceptions.errors.clear();
        // The combos offer every purchase again.
        EXPECT_FALSE(m.taPurchase.hasRange());
        // Three purchases, P001, P002 and P004, with no range left from the P002-to-P002 run.
        EXPECT_EQ(m.taPurchase.recordCount(), 3);
        dialog.done(0);
    }
    for (db::DataSet *table : window)
        EXPECT_TRUE(table->active()) << table->name().toStdString();
    ASSERT_TRUE(m.taPurchase.locate(QStringLiteral("InvoiceNo"), {QStringLiteral("P002")}));
    EXPECT_EQ(m.taPurchase.field(u"TempTaxAmount").asString(), tax);
}
