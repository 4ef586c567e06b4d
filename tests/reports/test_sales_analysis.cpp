// The sales analysis reports on invoices and returns posted through the data module: the stock monthly
// sales with its line arithmetic, the customer/stock and stock/customer sums, the customer monthly
// sales, their two lists, group nets and report nets; and the quantity texts they print.
#include "SalesFixture.h"

#include "data/dmMData.h"
#include "platform/money/FormatFloat.h"
#include "platform/report/PageModel.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/StockQuantityText.h"
#include "reports/TDlgClientMonthlySales.h"
#include "reports/TDlgClientStockMSales.h"
#include "reports/TDlgStockClientMSales.h"
#include "reports/TDlgStockMonthlySales.h"

using namespace reportstest;

namespace {

double amountOf(QString text)
{
    const bool negative = text.startsWith(QLatin1Char('(')) || text.startsWith(QLatin1Char('-'));
    text.remove(QLatin1Char(',')).remove(QLatin1Char('(')).remove(QLatin1Char(')')).remove(QLatin1Char('-'));
    return negative ? -text.toDouble() : text.toDouble();
}

std::vector<double> amountsOf(const QStringList &texts)
{
    std::vector<double> values;
    for (const QString &text : texts)
        values.push_back(amountOf(text));
    return values;
}

class SalesAnalysisTest : public SalesReportsTest
{
protected:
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
        dialog.BitBtnPreviewClick();
        EXPECT_FALSE(runner.runs.empty());
        return lastPages();
    }

    // Every group footer is its invoice sub-total less its return sub-total, and every summary net the
    // invoice total less the return total, column by column.
    void expectNets(const report::PageModel &pages, const QStringList &fields)
    {
        for (const QString &field : fields) {
            SCOPED_TRACE(field.toStdString());
            const auto invoices = amountsOf(pages.texts(QStringLiteral("ppDBCalcInvoice") + field));
            const auto returns = amountsOf(pages.texts(QStringLiteral("ppDBCalcReturn") + field));
            const auto nets = amountsOf(pages.texts(QStringLiteral("ppVariableGroup") + field));
            ASSERT_EQ(invoices.size(), nets.size());
            ASSERT_EQ(returns.size(), nets.size());
            double invoiceTotal = 0, returnTotal = 0;
            for (size_t i = 0; i < nets.size(); ++i) {
                EXPECT_NEAR(nets[i], invoices[i] - returns[i], 0.006) << "group " << i;
                invoiceTotal += invoices[i];
                returnTotal += returns[i];
            }
            const auto invoiceSum = amountsOf(pages.texts(QStringLiteral("ppVariableInvoice") + field));
            const auto returnSum = amountsOf(pages.texts(QStringLiteral("ppVariableReturn") + field));
            const auto net = amountsOf(pages.texts(QStringLiteral("ppVariableNet") + field));
            ASSERT_EQ(net.size(), 1u);
            EXPECT_NEAR(invoiceSum.at(0), invoiceTotal, 0.006 * double(nets.size() + 1));
            EXPECT_NEAR(returnSum.at(0), returnTotal, 0.006 * double(nets.size() + 1));
            EXPECT_NEAR(net[0], invoiceSum[0] - returnSum[0], 0.006);
        }
    }

    // March: Alder buys 2 BOX 3 PCS of pens at 120 a box less 10% and 5% on the header (cost 200), and
    // returns 2 PCS; Birch buys 5 PCS at 10.00 and paper; Cedar only returns paper. Outside the period or
    // the stock range: a February return, an April invoice; Ink only moves in by a purchase.
    void seedSales()
    {
        post({{QStringLiteral("I001"), QStringLiteral("A001"), QDate(2026, 3, 5), {{"S1", 2, 3, 120, 10}}, false, 5},
              {QStringLiteral("I002"), QStringLiteral("B001"), QDate(2026, 3, 10), {{"S1", 0, 5, 10}, {"S2", 0, 4, 5}}},
              {QStringLiteral("R001"), QStringLiteral("A001"), QDate(2026, 3, 12), {{"S1", 0, 2, 10}}, true},
              {QStringLiteral("R002"), QStringLiteral("C001"), QDate(2026, 3, 20), {{"S2", 0, 3, 5}}, true},
              {QStringLiteral("R003"), QStringLiteral("B001"), QDate(2026, 2, 20), {{"S1", 0, 1, 10}}, true},
              {QStringLiteral("I004"), QStringLiteral("A001"), QDate(2026, 4, 2), {{"S1", 0, 7, 10}}}});
        execute(QStringLiteral("UPDATE \"invitem\" SET \"TotalCost\" = 200 WHERE \"InvoiceNo\" = 'I001'"));
        addStockMovement(QStringLiteral("P001"), QStringLiteral("Purchase"), QStringLiteral("S3"), QDate(2026, 3, 3), 10);
    }
};

} // namespace

TEST(StockQuantityText, LineAndSummedQuantities)
{
    using reports::lineAutoUnitQty;
    using reports::summedAutoQty;
    const struct
    {
        double qty, unitQty, large, small;
        const char *text;
    } lines[] = {{5, 5, 0, 5, "5PCS"}, {27, 2, 2, 3, "2BOX3PCS"}, {24, 2, 2, 0, "2BOX"}, {0, 0, 0, 0, "0PCS"},
                 {2.5, 2.5, 0, 2.5, "2.5PCS"}};
    for (const auto &l : lines)
        EXPECT_EQ(lineAutoUnitQty(l.qty, l.unitQty, l.large, l.small, "BOX", "PCS"), QLatin1String(l.text)) << l.text;
    const struct
    {
        double total, perLarge;
        const char *text;
    } sums[] = {{27, 12, "2BOX3PCS"}, {24, 12, "2BOX"},      {5, 12, "5PCS"},  {12000, 12, "1,000BOX"},
                {1234, 1, "1,234PCS"}, {2.5, 1, "2.5PCS"},    {1234, 0, "1,234PCS"}, {0, 12, "0BOX"},
                {26.5, 12, "2BOX2.5PCS"}, {0.1 + 0.2 + 11.7, 12, "1BOX"}};
    for (const auto &s : sums)
        EXPECT_EQ(summedAutoQty(s.total, s.perLarge, "BOX", "PCS"), QLatin1String(s.text)) << s.text;
}

TEST_F(SalesAnalysisTest, StockMonthlySalesLinesAmountsAndNets)
{
    seedSales();
    auto dialog = open<TDlgStockMonthlySales>();
    const report::PageModel &pages = preview(*dialog);
    // Ink had only a purchase: listed with two empty lists and zero sub-totals.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextGroupCode")), QStringList({"S1", "S2", "S3"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"I001", "I002", "I002"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextSrInvoiceNo")), QStringList({"R001", "R002"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAutoUnitQty")), QStringList({"2BOX3PCS", "5PCS", "4REAM"}));
    // G 270 less 10% and 5%: 230.85; the small-unit line is 5 x 10.00, not a twelfth of it.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAmt")), QStringList({"230.85", "50.00", "20.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextDiscountAmount")), QStringList({"39.15", "0.00", "0.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextGP")).first(), QStringLiteral("30.85"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextGPRate")).first(), QStringLiteral("13.36 %"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcInvoiceQty")), QStringList({"32", "4", "0"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppVariableGroupAmt")), QStringList({"260.85", "5.00", "0.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppVariableNetAmt")), QStringList({"265.85"}));
    expectNets(pages, {"Qty", "Amt", "GP", "DiscountAmount"});
    EXPECT_EQ(dialog->ppReport1.page.paperMm, report::PageSetup::a4().paperMm);
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("stock-monthly-sales")));

    // A second run shows the same figures.
    const QStringList first = pages.texts(QStringLiteral("ppVariableNetGP"));
    EXPECT_EQ(preview(*dialog).texts(QStringLiteral("ppVariableNetGP")), first);
}

TEST_F(SalesAnalysisTest, StockMonthlySalesZeroAmountsAndZeroPerLargeUnit)
{
    // A free line, a line worth a float residue, and paper (0 per large unit) sold per large unit.
    post({{QStringLiteral("I010"), QStringLiteral("A001"), QDate(2026, 3, 5),
           {{"S2", 0, 2, 0}, {"S2", 0, 1, 1}, {"S2", 1, 2, 5}}}});
    execute(QStringLiteral("UPDATE \"invitem\" SET \"UnitPrice\" = 1e-12 WHERE \"ItemNo\" = 2"));
    execute(QStringLiteral("UPDATE \"invitem\" SET \"TotalCost\" = \"ItemNo\" * 3"));
    auto dialog = open<TDlgStockMonthlySales>();
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAmt")), QStringList({"0.00", "0.00", "15.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextGP")), QStringList({"(3.00)", "(6.00)", "6.00"}));
    // Both rates of the lines without an amount are empty: only the third prints one.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextGPRate")), QStringList({"40.00 %"}));
}

TEST_F(SalesAnalysisTest, CustomerStockAndStockCustomerCountReturnsOfThePeriodAndRange)
{
    seedSales();
    auto customers = open<TDlgClientStockMSales>();
    const report::PageModel &byCustomer = preview(*customers);
    // Cedar only returned: listed, his return counted. The February return counts nowhere.
    EXPECT_EQ(byCustomer.texts(QStringLiteral("ppDBTextGroupCode")), QStringList({"A001", "B001", "C001"}));
    EXPECT_EQ(byCustomer.texts(QStringLiteral("ppDBTextSrInventoryCode")), QStringList({"S1", "S2"}));
    EXPECT_EQ(byCustomer.texts(QStringLiteral("ppDBTextTotalQty")), QStringList({"27", "5", "4"}));
    EXPECT_EQ(byCustomer.texts(QStringLiteral("ppVariableReturnNetAmount")), QStringList({"35.00"}));
    EXPECT_EQ(byCustomer.texts(QStringLiteral("ppVariableNetNetAmount")), QStringList({"265.85"}));
    EXPECT_EQ(byCustomer.texts(QStringLiteral("ppLabelPrintRange")),
              QStringList({"A001 - U001; S1 - S3; 01/03/2026 - 31/03/2026"}));
    expectNets(byCustomer, {"TotalQty", "NetAmount"});
    EXPECT_TRUE(matchesGolden(byCustomer, QStringLiteral("client-stock-sales")));

    // The stock range leaves paper out: Cedar is still listed, with empty lists.
    customers->wwDBLCSFrom->setText(QStringLiteral("S1"));
    customers->wwDBLCSTo->setText(QStringLiteral("S1"));
    const report::PageModel &pens = preview(*customers);
    EXPECT_EQ(pens.texts(QStringLiteral("ppVariableGroupNetAmount")), QStringList({"210.85", "50.00", "0.00"}));
    EXPECT_EQ(pens.texts(QStringLiteral("ppVariableReturnNetAmount")), QStringList({"20.00"}));
    customers->done(0);

    auto items = open<TDlgStockClientMSales>();
    const report::PageModel &byItem = preview(*items);
    EXPECT_EQ(byItem.texts(QStringLiteral("ppDBTextGroupCode")), QStringList({"S1", "S2"}));
    EXPECT_EQ(byItem.texts(QStringLiteral("ppDBTextClientCode")), QStringList({"A001", "B001", "B001"}));
    EXPECT_EQ(byItem.texts(QStringLiteral("ppDBTextSrClientCode")), QStringList({"A001", "C001"}));
    EXPECT_EQ(byItem.texts(QStringLiteral("ppVariableNetNetAmount")), QStringList({"265.85"}));
    EXPECT_EQ(byItem.texts(QStringLiteral("ppLabelPrintRange")),
              QStringList({"S1 - S3; A001 - U001; 01/03/2026 - 31/03/2026"}));
    expectNets(byItem, {"TotalQty", "NetAmount"});
    EXPECT_TRUE(matchesGolden(byItem, QStringLiteral("stock-client-sales")));

    // Only paper, and only from Cedar: the item of his return alone.
    items->wwDBLCFrom->setText(QStringLiteral("C001"));
    items->wwDBLCTo->setText(QStringLiteral("C001"));
    const report::PageModel &cedar = preview(*items);
    EXPECT_EQ(cedar.texts(QStringLiteral("ppDBTextGroupCode")), QStringList({"S2"}));
    EXPECT_EQ(cedar.texts(QStringLiteral("ppVariableGroupNetAmount")), QStringList({"(15.00)"}));
}

// A customer paid up and an item sold out may be deleted: their rows stay under their codes with no
// name, and every total is still the documents'.
TEST_F(SalesAnalysisTest, ADeletedCustomerOrItemKeepsItsRowsAndTheTotals)
{
    seedSales();
    auto customers = open<TDlgClientStockMSales>();
    auto items = open<TDlgStockClientMSales>();
    const QStringList byCustomer = groupsAndTotals(preview(*customers));
    const QStringList byItem = groupsAndTotals(preview(*items));
    execute(QStringLiteral("DELETE FROM \"Client\" WHERE \"ClientCode\" = 'B001'"));
    execute(QStringLiteral("DELETE FROM \"Stock\" WHERE \"StockCode\" = 'S2'"));

    const report::PageModel &customerPages = preview(*customers);
    EXPECT_EQ(groupsAndTotals(customerPages), byCustomer);
    EXPECT_EQ(customerPages.texts(QStringLiteral("ppDBTextGroupName")), QStringList({"Alder Trading Ltd", "Cedar Inc"}));
    EXPECT_EQ(customerPages.texts(QStringLiteral("ppDBTextInventoryCode")), QStringList({"S1", "S1", "S2"}));
    EXPECT_EQ(customerPages.texts(QStringLiteral("ppDBTextEName")).size(), 2);

    const report::PageModel &itemPages = preview(*items);
    EXPECT_EQ(groupsAndTotals(itemPages), byItem);
    EXPECT_EQ(itemPages.texts(QStringLiteral("ppDBTextGroupName")).size(), 1);
    EXPECT_EQ(itemPages.texts(QStringLiteral("ppDBTextClientCode")), QStringList({"A001", "B001", "B001"}));
    EXPECT_EQ(itemPages.texts(QStringLiteral("ppDBTextEName")).size(), 1);
}

TEST_F(SalesAnalysisTest, CustomerMonthlySalesFollowsTheJournalAndConvertsTheDiscounts)
{
    seedSales();
    // Union pays in March only; an invoice at 7.8 with 10 and 5 off in dollars.
    post({{QStringLiteral("I020"), QStringLiteral("U001"), QDate(2026, 3, 25), {{"S3", 0, 10, 10}}, false, 0, 0, 7.8,
           std::pair{10.0, 5.0}}});
    addClient(QStringLiteral("D001"), QStringLiteral("Dormant Ltd"), 0);
    addJournal(QStringLiteral("PM0001"), QStringLiteral("PM0001"), QDate(2026, 3, 18), QStringLiteral("D001"),
               QStringLiteral("PM"), 0, 100);
    // Birch's journal row of his March invoice moved to February: his invoice alone does not list him.
    execute(QStringLiteral("UPDATE \"ArJnl\" SET \"JnlDate\" = '2026-02-27' WHERE \"ClientCode\" = 'B001'"));
    auto dialog = open<TDlgClientMonthlySales>();
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextGroupCode")), QStringList({"A001", "C001", "D001", "U001"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"I001", "I020"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextItemTotal")).last(), QStringLiteral("780.00"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextTotalDiscountAmount")).last(), QStringLiteral("117.00"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetAmount")).last(), QStringLiteral("663.00"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppVariableGroupNetAmount")),
              QStringList({"210.85", "(15.00)", "0.00", "663.00"}));
    expectNets(pages, {"ItemTotal", "TotalDiscountAmount", "NetAmount"});
    EXPECT_EQ(dialog->ppReport1.page.paperMm, report::PageSetup::a4().paperMm);
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("client-monthly-sales")));
    const QStringList totals = pages.texts(QStringLiteral("ppVariableNetNetAmount"));
    EXPECT_EQ(preview(*dialog).texts(QStringLiteral("ppVariableNetNetAmount")), totals);
}

TEST_F(SalesAnalysisTest, ClosingTheListCopiesFromIntoToAsEachDialogSays)
{
    seedSales();
    auto stock = open<TDlgStockMonthlySales>();
    stock->wwDBLCFrom->setText(QStringLiteral("S2"));
    Q_EMIT stock->wwDBLCFrom->closeUp(false);
    EXPECT_EQ(stock->wwDBLCTo->text(), QStringLiteral("S3")) << "closed without a pick";
    Q_EMIT stock->wwDBLCFrom->closeUp(true);
    EXPECT_EQ(stock->wwDBLCTo->text(), QStringLiteral("S2"));
    stock->done(0);

    auto customers = open<TDlgClientStockMSales>();
    customers->wwDBLCFrom->setText(QStringLiteral("B001"));
    Q_EMIT customers->wwDBLCFrom->closeUp(false);
    EXPECT_EQ(customers->wwDBLCTo->text(), QStringLiteral("B001"));
    customers->wwDBLCSFrom->setText(QStringLiteral("S2"));
    Q_EMIT customers->wwDBLCSFrom->closeUp(false);
    EXPECT_EQ(customers->wwDBLCSTo->text(), QStringLiteral("S2"));
}
