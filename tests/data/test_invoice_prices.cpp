// The figures the invoice grid and the posting share, the price proposal of a new line, the header
// discounts and the due dates.
#include "test_invoice_fixture.h"

#include "data/InvoiceCalc.h"
#include "data/PriceProposals.h"

using invoice_test::InvoiceTest;

// Each case checks three results of one line: the amount, the quantity text and the quantity
// spelled with unit names. The line's figures are price, discount %, quantity per large unit,
// large, small, qty, unit qty and whether it has a stock code.
TEST(InvoiceCalc, LineAmountsAndQuantityTexts)
{
    struct Case {
        data::SalesLine line;
        double amount;
        const char* strQty;
        const char* autoUnitQty;
    };
    const Case cases[] = {
        // 3 boxes and 2 of 12 at 10.00: 2 x 10 / 12 + 3 x 10.
        {{10, 0, 12, 3, 2, 38, 3, true}, 31.67, "3|2", "3BOX2PCS"},
        {{10, 0, 12, 3, 0, 36, 3, true}, 30.00, "3|0", "3BOX"},
        {{10, 0, 12, 0, 5, 5, 5, true}, 50.00, "5", "5PCS"},
        // 10 % off 3 boxes and 2: discount 3.17, amount 28.50.
        {{10, 10, 12, 3, 2, 38, 3, true}, 28.50, "3|2", "3BOX2PCS"},
        // no quantity per large unit: counts as 1, never a division by 0.
        {{10, 0, 0, 3, 2, 5, 3, true}, 50.00, "3|2", "3BOX2PCS"},
        // a line without a stock code: Qty x price less the discount.
        {{2.5, 20, 0, 0, 3, 3, 3, false}, 6.00, "3", "3PCS"},
        {{1.005, 0, 0, 0, 1, 1, 1, true}, 1.01, "1", "1PCS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strQty);
        // The amounts are compared exactly with two-decimal literals, so the amount must come back
        // rounded to cents. For example, 1.005 at quantity 1 must give 1.01.
        EXPECT_EQ(data::salesLineAmount(c.line), c.amount);
        // The text is "large|small" when there is a large quantity, as in "3|0". With no large
        // quantity it is the small quantity alone, as in "5".
        EXPECT_EQ(data::salesLineStrQty(c.line), QString::fromLatin1(c.strQty));
        // A zero quantity drops its unit. So 3 boxes and 0 pieces give "3BOX", and 0 boxes and 5
        // pieces give "5PCS".
        EXPECT_EQ(data::salesLineAutoUnitQty(c.line, "BOX", "PCS"), QString::fromLatin1(c.autoUnitQty));
    }
    // 10 % of the undiscounted 31.67 is 3.167, which rounds to 3.17. That is the 28.50 case: 31.67
    // - 3.17.
    EXPECT_EQ(data::salesLineDiscount({10, 10, 12, 3, 2, 38, 3, true}), 3.17);
    // A line with neither large nor small quantity gives an empty quantity text, not "0".
    EXPECT_TRUE(data::salesLineStrQty({10, 0, 12, 0, 0, 0, 0, true}).isEmpty());
}

// The fixed-point range ends near 9.2 x 10^14: a line whose own figures pass it cannot be posted, and
// nothing inside it is refused. SalesLine: price, discount %, per large unit, large, small, qty, unit qty.
TEST(InvoiceCalc, LinesInsideTheFixedPointRange)
{
    struct Case {
        const char* name;
        data::SalesLine line;
        double rate;
        bool inRange;
    };
    // Products traced: 250 x 4.89 x 10^12 = 1.2 x 10^15 is out. 500 x 10^12 = 5 x 10^14 is in, but
    // x 7.8 = 3.9 x 10^15 is out. A 10^5 % discount on 10^12 is 10^15. A price, a quantity or a
    // discount past the limit fails even when the product is 0.
    const Case cases[] = {
        {"a 13-digit bar code as the quantity at 250.00",
         {250, 0, 0, 0, 4891234567890, 4891234567890, 4891234567890, true}, 1, false},
        {"3.6 x 10^12 at 250.00: 9.0 x 10^14", {250, 0, 0, 0, 3.6e12, 3.6e12, 3.6e12, true}, 1, true},
        {"10^12 pieces at 1,000,000.00", {1e6, 0, 0, 0, 1e12, 1e12, 1e12, true}, 1, false},
        {"inside in the foreign amount, beyond it at the rate", {500, 0, 0, 0, 1e12, 1e12, 1e12, true}, 7.8, false},
        {"a price beyond it on a line of nothing", {1e15, 0, 0, 0, 0, 0, 0, true}, 1, false},
        {"a discount rate that takes the discount beyond it", {1e6, 1e5, 0, 0, 1e6, 1e6, 1e6, true}, 1, false},
        {"a quantity beyond it at no price", {0, 0, 0, 0, 1e15, 1e15, 1e15, true}, 1, false},
        {"boxes and pieces, inside", {1e6, 0, 12, 1e8, 5, 1.2e9 + 5, 1e8, true}, 1, true},
        {"a line without an item beyond it", {1e9, 0, 0, 0, 1e6, 1e6, 1e6, false}, 1, false},
    };
    // The rate is the second argument, so the check covers the local figure as well as the foreign
    // amount.
    for (const Case& c : cases)
        EXPECT_EQ(data::salesLineInRange(c.line, c.rate), c.inRange) << c.name;
}

TEST(InvoiceCalc, HeaderFiguresTaxAndDiscounts)
{
    // Traced: 100 - 10 - 4.5 = 85.5, and 85.5 less the 20 deposit is 65.5. Each local figure is
    // its foreign one x 7.8, so 20 gives 156. The net profit is 780 - 78 - 35.1 - 300 = 366.9.
    const data::SalesHeaderFigures f = data::salesHeaderFigures({100, 10, 4.5, 20, 7.8, 780, 300});
    EXPECT_EQ(f.balance, 65.5);
    EXPECT_EQ(f.amountAfterDiscount, 85.5);
    EXPECT_EQ(f.localDeposit, 156.0);
    EXPECT_EQ(f.localDiscountAmount, 78.0);
    EXPECT_EQ(f.localDiscountAmount2, 35.1);
    EXPECT_EQ(f.localBalance, 510.9);
    EXPECT_EQ(f.netProfit, 366.9);
    EXPECT_EQ(data::localBalanceMove(f.balance, 7.8), f.localBalance);

    const double fivePercent[] = {5};
    // 105 with 5 % included holds 105 - 105 / 1.05 = 5.
    EXPECT_NEAR(data::containedTax(105, fivePercent, false), 5.0, 1e-9);
    const double two[] = {5, 10};
    // With two rates and false, the expected value is the first rate's share contained in 110,
    // plus 10. With true the result is larger.
    EXPECT_NEAR(data::containedTax(110, two, false), 110 - 110 / 1.05 + 10, 1e-9);
    EXPECT_GT(data::containedTax(110, two, true), data::containedTax(110, two, false));

    // The first discount is a plain percentage: 10 % of 200 = 20.
    EXPECT_EQ(data::headerDiscount1(200, 10), 20.0);
    // The second discount applies to what is left after the first: 5 % of (200 - 20) = 9.
    EXPECT_EQ(data::headerDiscount2(200, 20, 5), 9.0);
    EXPECT_EQ(data::headerDiscount1(200, 0), 0.0);
    EXPECT_EQ(data::headerDiscount2(0, 0, 5), 0.0);
    // A zero rate raises RateError instead of dividing.
    EXPECT_THROW(data::divideByRate(1, 0), data::RateError);
}

// Type "1" adds the days to the date. Type "2" starts from this month's 15th, or next month's when
// the date is past the 15th; the 15th itself stays in its month. Type "3" starts from the month's
// last day, so February 2001 gives the 28th. An empty type gives no date.
TEST(InvoiceDueDate, ByPaymentType)
{
    struct Case {
        QDate date;
        const char* payType;
        int days;
        QDate due;
    };
    const Case cases[] = {
        {QDate(2026, 3, 10), "1", 30, QDate(2026, 4, 9)},
        {QDate(2026, 3, 10), "2", 30, QDate(2026, 4, 14)},   // the 15th, plus 30
        {QDate(2026, 3, 15), "2", 0, QDate(2026, 3, 15)},
        {QDate(2026, 3, 20), "2", 30, QDate(2026, 5, 15)},   // next month's 15th, plus 30
        {QDate(2001, 2, 10), "3", 0, QDate(2001, 2, 28)},
        {QDate(2001, 12, 31), "3", 1, QDate(2002, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + c.payType);
        EXPECT_EQ(data::dueDateFor(c.date, c.payType, c.days), c.due);
    }
    EXPECT_FALSE(data::dueDateFor(QDate(2026, 3, 10), "", 30).has_value());
}

// The May 15 result is April 15 (next month's 15th for the 20th) plus 30 days. An unknown term
// leaves the due date at the invoice date.
TEST_F(InvoiceTest, DueDateFollowsTermAndPaymentType)
{
    execute("update \"client\" set \"PayType\" = '2' where \"ClientCode\" = 'C1'");
    refreshAll();
    newInvoice(QStringLiteral("I1"));
    dm->taInvoice.field(u"InvoiceDate").setDate(QDate(2026, 3, 20));
    dm->CalcInvoiceDueDate();
    EXPECT_EQ(dm->taInvoice.field(u"DueDate").asDate(), QDate(2026, 5, 15));
    dm->taInvoice.field(u"PaymentTerm").setString(QStringLiteral("NO SUCH TERM"));
    dm->CalcInvoiceDueDate();
    EXPECT_EQ(dm->taInvoice.field(u"DueDate").asDate(), QDate(2026, 3, 20));
    // A term without days still waits for the closing date.
    execute("insert into \"terms\" (\"TermsCode\") values ('AT CLOSING')");
    // The new term is seen only after taTerms is refreshed.
    dm->taTerms.refresh();
    dm->taInvoice.field(u"PaymentTerm").setString(QStringLiteral("AT CLOSING"));
    dm->CalcInvoiceDueDate();
    EXPECT_EQ(dm->taInvoice.field(u"DueDate").asDate(), QDate(2026, 4, 15));
    // The invoice is cancelled, not posted, so nothing is written.
    dm->taInvoice.cancel();
}

// The proposal for a new line of customer C1, from its last price row (if any) and the item's list price.
TEST_F(InvoiceTest, PriceProposalTable)
{
    struct Case {
        const char* name;
        bool lastRow;
        double lastSmall, lastLarge, lastDiscount;
        double large, small;   // quantities as the dialog gives them
        double rate;
        bool answer;           // Yes: take the last price
        bool asked;
        double forUnitPrice, unitPrice, itemDiscount;
    };
    // There is a question only when a last row exists and differs from the list price or carries a
    // discount. A large quantity switches the proposal to the large prices, 100 last against 110
    // list. ForUnitPrice is the local price divided by the rate: 10 / 8 = 1.25, and 7.8 / 7.8 = 1.
    const Case cases[] = {
        {"no last price: list price", false, 0, 0, 0, 0, 2, 1, true, false, 10, 10, 0},
        {"last equals list, no discount: no question", true, 10, 0, 0, 0, 2, 1, true, false, 10, 10, 0},
        {"last price taken", true, 9, 0, 5, 0, 2, 1, true, true, 9, 9, 5},
        {"standard price taken", true, 9, 0, 5, 0, 2, 1, false, true, 10, 10, 0},
        {"last price of 0 gives the list price, keeps the discount", true, 0, 0, 5, 0, 2, 1, true, true, 10, 10, 5},
        {"large unit: large prices", true, 9, 100, 0, 1, 3, 1, true, true, 100, 100, 0},
        {"large unit, standard", true, 9, 100, 0, 1, 3, 1, false, true, 110, 110, 0},
        {"foreign rate divides the local price", false, 0, 0, 0, 0, 2, 8, true, false, 1.25, 10, 0},
        {"foreign rate, last price", true, 7.8, 0, 0, 0, 2, 7.8, true, true, 1, 7.8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh folder, so one case's lastpric row never reaches the next
        // case.
        restart();
        if (c.lastRow)
            execute("insert into \"lastpric\" (\"ClientCode\", \"InventoryCode\", \"UnitPrice\", \"LargeUnitPrice\", "
                    "\"DiscountRate\") values ('C1', 'S1', :s, :l, :d)",
                    {{"s", c.lastSmall}, {"l", c.lastLarge}, {"d", c.lastDiscount}});
        refreshAll();
        // This sets the scripted answer the price question returns.
        unitPrice.takeLast = c.answer;
        newInvoice(QStringLiteral("I1"));
        dm->taInvoice.field(u"CurRate").setFloat(c.rate);
        dm->taInvItem.append();
        dm->taInvItem.field(u"InventoryCode").setString(QStringLiteral("S1"));
        enterQuantity(c.large, c.small);
        dm->GetInvoiceLastPrice();
        EXPECT_EQ(unitPrice.asked, c.asked ? 1 : 0);
        EXPECT_DOUBLE_EQ(dm->taInvItem.field(u"ForUnitPrice").asFloat(), c.forUnitPrice);
        EXPECT_DOUBLE_EQ(dm->taInvItem.field(u"UnitPrice").asFloat(), c.unitPrice);
        EXPECT_EQ(dm->taInvItem.field(u"ItemDiscount").asFloat(), c.itemDiscount);
        if (c.asked) {
            // A nonzero large quantity shows the large list price, 110; otherwise the small one,
            // 10.
            EXPECT_EQ(unitPrice.shownPrices.second, c.large ? 110.0 : 10.0) << "the list price is shown beside the last";
        }
        dm->taInvItem.cancel();
        dm->taInvoice.cancel();
    }
}

TEST_F(InvoiceTest, ChangedDiscountRateRewritesTheLinesJournalRates)
{
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S2"), 0, 10, 10.0);
    addLine(QString(), 0, 1, 100.0);
    dm->taInvoice.field(u"DiscountRate").setFloat(10);
    dm->taInvoice.field(u"DiscountRate2").setFloat(5);
    dm->CalcInvoiceDiscount();
    dm->CalcInvoiceDiscount2();
    // 20 at 10 % means the two lines total 200. The second discount is 5 % of the remaining 180.
    EXPECT_EQ(dm->taInvoice.field(u"DiscountAmount").asFloat(), 20.0);
    EXPECT_EQ(dm->taInvoice.field(u"DiscountAmount2").asFloat(), 9.0);
    EXPECT_EQ(dm->taStockJnl.lookup("BillNo;ItemNo;Reason", {"I1", 1, "Invoice"}, "TotalDisRate1;TotalDisRate2"),
              QVariant(QVariantList{10.0, 5.0}));
    dm->taInvoice.post();
    // Only the line with a stock code has a stock journal row, so there is one row.
    EXPECT_EQ(rows("select \"TotalDisRate1\", \"TotalDisRate2\" from \"stockjnl\""), "10|5|\n");
    // The customer owes 200 - 20 - 9 = 171.
    EXPECT_EQ(balance("C1"), 171.0);
}
