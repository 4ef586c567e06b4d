// The salesman performance report on invoices and returns posted through the data module: which salesmen
// and documents it lists, the paid amounts from the open items, and the nets.
#include "SalesFixture.h"

#include "platform/report/PageModel.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgSalesmanSales.h"

using namespace reportstest;

namespace {

class SalesmanReportsTest : public SalesReportsTest
{
protected:
    // Sam sells I001 (net 230.85, cost 200, 100 paid) and I004 (no open item) and takes R001 back (5 paid
    // back); Sue has nothing. I002 has no salesman, I003 one outside the range.
    void seedSalesmen()
    {
        post({{QStringLiteral("I001"), QStringLiteral("A001"), QDate(2026, 3, 5), {{"S1", 2, 3, 120, 10}}, false, 5},
              {QStringLiteral("I002"), QStringLiteral("B001"), QDate(2026, 3, 10), {{"S1", 0, 5, 10}}},
              {QStringLiteral("R001"), QStringLiteral("A001"), QDate(2026, 3, 12), {{"S1", 0, 2, 10}}, true},
              {QStringLiteral("I003"), QStringLiteral("C001"), QDate(2026, 3, 15), {{"S2", 0, 1, 5}}},
              {QStringLiteral("I004"), QStringLiteral("A001"), QDate(2026, 3, 20), {{"S2", 0, 2, 5}}}});
        execute(QStringLiteral("INSERT INTO \"staff\" (\"StaffCode\", \"Name\", \"CName\") VALUES ('S01', 'Sam', 'S'),"
                               " ('S02', 'Sue', 'U')"));
        execute(QStringLiteral("UPDATE \"invoice\" SET \"Saleman\" = '' WHERE \"InvoiceNo\" = 'I002'"));
        execute(QStringLiteral("UPDATE \"invoice\" SET \"Saleman\" = 'X99' WHERE \"InvoiceNo\" = 'I003'"));
        execute(QStringLiteral("UPDATE \"invoice\" SET \"TotalCost\" = 200 WHERE \"InvoiceNo\" = 'I001'"));
        execute(QStringLiteral("UPDATE \"arunpay\" SET \"Paid\" = 100 WHERE \"InvoiceNo\" = 'I001'"));
        execute(QStringLiteral("UPDATE \"arunpay\" SET \"Paid\" = 5 WHERE \"InvoiceNo\" = 'R001'"));
        execute(QStringLiteral("DELETE FROM \"arunpay\" WHERE \"InvoiceNo\" = 'I004'"));
    }
};

} // namespace

TEST_F(SalesmanReportsTest, PerformanceListsEverySalesmanOfTheRangeWithPaidAmountsFromTheOpenItems)
{
    seedSalesmen();
    TDlgSalesmanSales dialog(context());
    dialog.FormShow();
    dialog.ppReport1.printDateTime = printTime;
    dialog.wwDBDTFromDate->setDate(QDate(2026, 3, 1));
    dialog.wwDBDTToDate->setDate(QDate(2026, 3, 31));
    dialog.BitBtnPreviewClick();
    ASSERT_FALSE(runner.runs.empty());
    const report::PageModel &pages = lastPages();
    // Sue has no documents: she prints with empty lists and zero sub-totals.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextGroupCode")), QStringList({"S01", "S02"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextGroupName")), QStringList({"Sam", "Sue"}));
    // The documents without a salesman or with one outside the range are in no group.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"I001", "I004"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextSrInvoiceNo")), QStringList({"R001"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetAmount")), QStringList({"230.85", "10.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetProfit")).value(0), QStringLiteral("30.85"));
    // I004 has no open item: no paid amount shows. The return shows its paid amount negated.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextPaid")), QStringList({"100.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextSrPaid")), QStringList({"(5.00)"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppVariableGroupPaid")), QStringList({"105.00", "0.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppVariableGroupNetAmount")), QStringList({"220.85", "0.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppVariableNetPaid")), QStringList({"105.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelListReturn")).value(0), QStringLiteral("Sales Retrun"));
    // The caption carries the salesman range only.
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")), QStringList({"S01 - S02"}));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Salesman Performance Analysis Report"));
    EXPECT_EQ(dialog.info().fid, 75000);
    EXPECT_EQ(dialog.templateFileName(), QStringLiteral("EStSales.RTM"));
    EXPECT_EQ(dialog.ppReport1.page.documentName, QStringLiteral("Salesman Performance Analysis Report"));
    EXPECT_EQ(dialog.ppReport1.page.paperMm, report::PageSetup::letter().paperMm);
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("salesman-sales")));

    // The list copies From into To whenever it closes.
    dialog.wwDBLCFrom->setText(QStringLiteral("S02"));
    dialog.wwDBLCFrom->closeUp(false);
    EXPECT_EQ(dialog.wwDBLCTo->text(), QStringLiteral("S02"));
    dialog.done(0);
}
