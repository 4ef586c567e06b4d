// Sales invoices posted, edited, deleted and cancelled through the data module on an installed folder:
// the figures every table gets, the moves of an edit, post-then-delete over random invoices, the credit
// question, failed saves, and foreign-currency edits that must leave the balance alone.
#include "test_invoice_fixture.h"

#include "platform/money/Cents.h"
#include "tests/support/LineFaults.h"

#include <functional>
#include <random>

using invoice_test::InvoiceTest;

namespace {

// Pens S1: 12 per box, 110.00 a box, cost 70.00 a box; paper S2: 5.00 a ream, cost 3.00.
// 3 boxes and 2 pens: 2 x 110 / 12 + 3 x 110 = 348.33; 5 reams: 25.00.
constexpr double firstTotal = 373.33;

}  // namespace

TEST_F(InvoiceTest, NewInvoiceOfTwoLinesWritesEveryTableWithItsFigures)
{
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S1"), 3, 2);
    addLine(QStringLiteral("S2"), 0, 5);
    EXPECT_EQ(dm->taInvoice.field(u"ForeignItemTotal").asFloat(), firstTotal);
    EXPECT_EQ(dm->taInvItem.field(u"StrQty").asString(), QStringLiteral("5"));
    dm->taInvoice.post();

    EXPECT_EQ(rows("select \"ItemTotal\", \"ForeignItemTotal\", \"TotalCost\", \"ForTotalCost\", \"ClientEName\", "
                   "\"DueDate\", \"Modifiedby\" from \"invoice\""),
              "373.33|373.33|236.67|0|First Customer|2026-04-09|CLERK|\n");
    EXPECT_EQ(rows("select cast(\"ItemNo\" as int), \"Qty\", \"UnitQty\", \"UnitPrice\", \"CostPrice\", \"TotalCost\", "
                   "\"NetItemAmount\" from \"invitem\" order by 2 desc"),
              "1|38|3|110|70|221.67|348.33|\n"
              "2|5|5|5|3|15|25|\n");
    EXPECT_EQ(rows("select \"BillNo\", cast(\"ItemNo\" as int), \"Reason\", \"InventoryCode\", \"LargeQty\", \"SmallQty\", "
                   "\"Qty\", \"UnitQty\", \"CUnit\", \"Unit\" from \"stockjnl\" order by 2"),
              "I1|1|Invoice|S1|-3|-2|-38|-3|BOX|PCS|\n"
              "I1|2|Invoice|S2|0|-5|-5|-5||REAM|\n");
    EXPECT_EQ(onHand("S1"), 62.0);
    EXPECT_EQ(onHand("S2"), 45.0);
    EXPECT_EQ(rows("select \"ClientCode\", \"InventoryCode\", \"LargeUnitPrice\", \"UnitPrice\", \"InvoiceNo\", \"Date\" "
                   "from \"lastpric\" order by 2"),
              "C1|S1|110||I1|2026-03-10|\n"
              "C1|S2||5|I1|2026-03-10|\n");
    EXPECT_EQ(rows("select \"JnlNo\", \"BillNo\", \"TotalDr\", \"ForTotalDr\", \"TotalCr\", \"VoucherType\", \"Source\" "
                   "from \"ARJNL\""),
              "ARI1|I1|373.33|373.33|0|In|SI|\n");
    EXPECT_EQ(rows("select \"InvoiceNo\", \"JnlNo\", \"ItemTotal\", \"ForeignItemTotal\", \"Paid\", \"ForPaid\", "
                   "\"DueDate\", \"Type\" from \"Arunpay\""),
              "I1|ARI1|373.33|373.33|0|0|2026-04-09|In|\n");
    EXPECT_EQ(balance("C1"), firstTotal);
    EXPECT_EQ(value("select \"LastTradeDate\" from \"client\" where \"ClientCode\" = 'C1'"), "2026-03-10");
    expectNothingPending();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(',').toStdString();
    dm->taInvoiceSearch.open();
    ASSERT_TRUE(dm->taInvoiceSearch.findKey({QStringLiteral("I1")}));
    EXPECT_EQ(dm->taInvoiceSearch.field(u"Balance").asFloat(), firstTotal);
}

TEST_F(InvoiceTest, EditingALinesQuantityMovesEachTableByTheDifference)
{
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S1"), 3, 2);
    addLine(QStringLiteral("S2"), 0, 5);
    dm->taInvoice.post();

    dm->taInvoice.edit();
    changeLine(2, 0, 8);
    dm->taInvoice.post();
    EXPECT_EQ(onHand("S2"), 42.0);
    EXPECT_EQ(onHand("S1"), 62.0);
    EXPECT_EQ(value("select \"Qty\" from \"stockjnl\" where \"InventoryCode\" = 'S2'"), "-8");
    EXPECT_EQ(number("select \"ItemTotal\" from \"invoice\""), 388.33);
    EXPECT_EQ(number("select \"TotalDr\" from \"ARJNL\""), 388.33);
    EXPECT_EQ(number("select \"ItemTotal\" - \"Paid\" from \"Arunpay\""), 388.33);
    EXPECT_EQ(balance("C1"), 388.33);
    EXPECT_EQ(value("select count(*) from \"stockjnl\""), "2");
    expectNothingPending();
}

// Pens cost 6.00 a piece and 70.00 a box: a line moved between the units is costed in its new unit.
TEST_F(InvoiceTest, ALineMovedToTheOtherUnitIsCostedInIt)
{
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S1"), 0, 24);
    dm->taInvoice.post();
    EXPECT_EQ(number("select \"TotalCost\" from \"invitem\""), 144.0);

    dm->taInvoice.edit();
    changeLine(1, 2, 0);
    dm->taInvoice.post();
    EXPECT_EQ(rows("select \"CostPrice\", \"TotalCost\" from \"invitem\""), "70|140|\n");

    dm->taInvoice.edit();
    changeLine(1, 0, 3);
    dm->taInvoice.post();
    EXPECT_EQ(rows("select \"CostPrice\", \"TotalCost\" from \"invitem\""), "6|18|\n");
}

// The customer's discount rate comes with its code, and the discount amount with it.
TEST_F(InvoiceTest, AnotherCustomersDiscountRateSetsTheDiscountAmount)
{
    execute("update \"client\" set \"DiscountRate\" = 10 where \"ClientCode\" = 'C1'");
    refreshAll();
    newInvoice(QStringLiteral("I1"), QStringLiteral("C3"));
    addLine(QStringLiteral("S2"), 0, 20);
    dm->taInvoice.field(u"ClientCode").setString(QStringLiteral("C1"));
    EXPECT_EQ(dm->taInvoice.field(u"DiscountRate").asFloat(), 10.0);
    EXPECT_EQ(dm->taInvoice.field(u"DiscountAmount").asFloat(), 10.0);
    dm->taInvoice.post();
    EXPECT_EQ(balance("C1"), 90.0);
}

TEST_F(InvoiceTest, ChangingALinesItemMovesStockFromTheOldItemToTheNewOne)
{
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S2"), 0, 2, 5.0, QStringLiteral("SO1"));
    dm->taInvoice.post();
    EXPECT_EQ(number("select \"ShipedQty\" from \"soitem\""), 10.0) << "capped at the ordered quantity";

    dm->taInvoice.edit();
    dm->taInvItem.first();
    dm->taInvItem.edit();
    dm->taInvItem.field(u"InventoryCode").setString(QStringLiteral("S1"));
    dm->taInvItem.post();
    dm->taInvoice.post();
    EXPECT_EQ(onHand("S2"), 50.0);
    EXPECT_EQ(onHand("S1"), 98.0);
    EXPECT_EQ(rows("select \"InventoryCode\", \"Qty\" from \"stockjnl\""), "S1|-2|\n");
    EXPECT_EQ(rows("select \"CostPrice\", \"OrderNo\" from \"invitem\""), "6||\n");
    EXPECT_EQ(number("select \"ShipedQty\" from \"soitem\""), 8.0) << "the order line gets its quantity back";
}

TEST_F(InvoiceTest, TwoLinesOfOneItemLowerStockBeforeTheSaveButNotOnDisk)
{
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S2"), 0, 4);
    addLine(QStringLiteral("S2"), 0, 6);
    EXPECT_EQ(dm->StockSearch.lookup("StockCode", {"S2"}, "StockOnHand").toDouble(), 40.0);
    EXPECT_EQ(onHand("S2"), 50.0);
    EXPECT_EQ(value("select count(*) from \"stockjnl\""), "0");
    dm->taInvoice.post();
    EXPECT_EQ(onHand("S2"), 40.0);
}

TEST_F(InvoiceTest, LineWithoutStockCodeMovesNoStockButKeepsALastPrice)
{
    newInvoice(QStringLiteral("I1"));
    addLine(QString(), 0, 3, 2.5);
    dm->taInvoice.post();
    EXPECT_EQ(value("select count(*) from \"stockjnl\""), "0");
    EXPECT_EQ(rows("select \"ItemTotal\", \"ForTotalCost\" from \"invoice\""), "7.5|7.5|\n");
    EXPECT_EQ(rows("select coalesce(\"InventoryCode\", ''), \"UnitPrice\" from \"lastpric\""), "|2.5|\n");
}

// Post then delete, over random invoices: every table the delete reverses is back where it was, and the
// invariants hold in between (stock = opening + journal, balance = open items).
TEST_F(InvoiceTest, PostThenDeleteRestoresEveryReversedTable)
{
    // A fixed seed makes the random invoices the same on every run, so a round that fails can be
    // replayed exactly.
    std::mt19937 random(20260310);
    const QStringList items = {QStringLiteral("S1"), QStringLiteral("S2"), QString()};
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Each round starts again from the installed data, so the snapshot taken next is the same
        // starting point for every round.
        restart();
        const QStringList before = reversibleTables();
        // One to three invoices a round; C2 is the customer in another currency, so about half the
        // invoices are foreign.
        const int invoices = 1 + int(random() % 3);
        for (int i = 0; i < invoices; ++i) {
            const bool foreign = random() % 2;
            newInvoice(QStringLiteral("I%1").arg(i), foreign ? QStringLiteral("C2") : QStringLiteral("C1"));
            // Discount rate 0, 5 or 10 and deposit 0 or 3.50, so rounding of discounts and
            // deposits is exercised along with the lines.
            dm->taInvoice.field(u"DiscountRate").setFloat(double(random() % 3) * 5);
            dm->taInvoice.field(u"Deposit").setFloat(double(random() % 2) * 3.5);
            // One to four lines; boxes are entered only on pen lines, small quantities run 1 to 7,
            // and prices run from 0.01 (0 / 100 + 0.01) to 20.00 (1999 / 100 + 0.01).
            const int lines = 1 + int(random() % 4);
            for (int l = 0; l < lines; ++l) {
                const QString item = items[int(random() % 3)];
                const double large = item == QLatin1String("S1") ? double(random() % 3) : 0.0;
                addLine(item, large, double(1 + random() % 7), double(random() % 2000) / 100.0 + 0.01);
            }
            dm->taInvoice.post();
            // About half the invoices are saved a second time, with the first line set to 1 to 5
            // small units and the deposit to 1.25, so deletes must also undo edits.
            if (random() % 2) {   // an edit of a line's quantity and the deposit
                dm->taInvoice.edit();
                changeLine(1, 0, double(1 + random() % 5));
                dm->taInvoice.field(u"Deposit").setFloat(1.25);
                dm->taInvoice.post();
            }
        }
        // Opening stock is 100 pens and 50 reams, and the journal holds signed moves, so the
        // stored stock must equal 150 plus the journal's sum.
        EXPECT_EQ(number("select sum(\"StockOnHand\") from \"stock\""),
                  150.0 + number("select coalesce(sum(\"Qty\"), 0) from \"stockjnl\""));
        // Each balance must equal the unpaid part of that client's open items; a client with no
        // items compares with 0 through coalesce.
        for (const char* client : {"C1", "C2"})
            EXPECT_NEAR(balance(client),
                        number(QStringLiteral("select coalesce(sum(\"ItemTotal\" - \"Paid\"), 0) from \"Arunpay\" "
                                              "where \"ClientCode\" = '%1'").arg(client)), 1e-9)
                << client;
        // Last prices are kept after the posts, since deletes are expected to leave them alone.
        const QString lastPrices = dump(QStringLiteral("lastpric"));
        // Invoices are deleted newest first.
        for (int i = invoices - 1; i >= 0; --i) {
            ASSERT_TRUE(dm->taInvoice.findKey({QStringLiteral("I%1").arg(i)}));
            dm->taInvoice.remove();
        }
        EXPECT_EQ(reversibleTables(), before);
        EXPECT_EQ(dump(QStringLiteral("lastpric")), lastPrices) << "last prices stay";
        // At least one of the two customers keeps a last trade date once its invoices are gone.
        EXPECT_FALSE(value("select \"LastTradeDate\" from \"client\" where \"ClientCode\" = 'C1'").isEmpty()
                     && value("select \"LastTradeDate\" from \"client\" where \"ClientCode\" = 'C2'").isEmpty());
        expectNothingPending();
    }
}

TEST_F(InvoiceTest, CreditLimitQuestionAnsweredNoWritesNothing)
{
    // With a limit of 100 and a balance of 50, the 373.33 invoice would bring C1 to 423.33, which
    // is 323.33 over; that excess is the amount in the question.
    execute("update \"client\" set \"CreditLtd\" = 100, \"CurrentBal\" = 50 where \"ClientCode\" = 'C1'");
    refreshAll();
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S1"), 3, 2);
    addLine(QStringLiteral("S2"), 0, 5);
    const QStringList before = everyTable();
    // The message stub answers the credit question No, which turns the save into an abort.
    messages.answers = {false};
    EXPECT_THROW(dm->taInvoice.post(), db::Abort);
    EXPECT_EQ(messages.asked, QStringList{"OverLtd:HKD323.33"});
    // Nothing reached disk and the invoice stays in insert, so the user can answer again and save.
    EXPECT_EQ(everyTable(), before);
    EXPECT_EQ(dm->taInvoice.state(), db::State::Insert);
    EXPECT_FALSE(dm->ClientSearch.updatesPending());

    messages.answers = {true};
    // Answered Yes, the same save goes through and adds 373.33 to the 50 already owed.
    dm->taInvoice.post();
    EXPECT_EQ(balance("C1"), 50 + firstTotal);
}

TEST_F(InvoiceTest, CreditCheckCountsTheOldAmountOnlyForTheSameCustomer)
{
    execute("update \"client\" set \"CreditLtd\" = 400 where \"ClientCode\" in ('C1', 'C3')");
    execute("update \"client\" set \"CurrentBal\" = 300, \"Active\" = 1 where \"ClientCode\" = 'C3'");
    refreshAll();
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S1"), 3, 2);
    addLine(QStringLiteral("S2"), 0, 5);
    // C1 starts with no balance, and 373.33 is under the limit of 400, so no question is asked.
    dm->taInvoice.post();
    EXPECT_TRUE(messages.asked.isEmpty());

    // The check is 0 + 373.33 - 373.33 + 373.33 = 373.33, still under 400.
    dm->taInvoice.edit();   // the same customer: its 373.33 is already in the balance
    dm->taInvoice.post();
    EXPECT_TRUE(messages.asked.isEmpty());

    // For C3 the check is 300 + 373.33 = 673.33, over 400 by 273.33, while C1 drops back to 0.
    dm->taInvoice.edit();   // another customer: the whole invoice is new to it
    dm->taInvoice.field(u"ClientCode").setString(QStringLiteral("C3"));
    messages.answers = {true};
    dm->taInvoice.post();
    EXPECT_EQ(messages.asked, QStringList{"OverLtd:HKD273.33"});
    EXPECT_EQ(balance("C1"), 0.0);
    EXPECT_DOUBLE_EQ(balance("C3"), 300 + firstTotal);
}

// Whatever write of the save fails, every table stays as it was and nothing is pending beyond what the
// lines had put there; the retry writes the invoice once.
TEST_F(InvoiceTest, SaveFailingAtAnyStatementLeavesEveryTableUnchanged)
{
    // failing is the number of the write statement made to fail; the loop stops at the first
    // number past the save's last write, when the post succeeds.
    int failing = 1;
    for (;; ++failing) {
        SCOPED_TRACE(failing);
        // Stops the loop if the save never succeeds.
        ASSERT_LT(failing, 80);
        restart();
        newInvoice(QStringLiteral("I1"));
        addLine(QStringLiteral("S1"), 3, 2);
        addLine(QStringLiteral("S2"), 0, 5);
        const QStringList before = everyTable();
        // The fault is armed just before the post and switched off after it on both paths, so
        // retries, cancels and restarts are not failed too.
        dm->dsOndrel.failWriteStatement(failing);
        try {
            dm->taInvoice.post();
            dm->dsOndrel.failWriteStatement(0);
            break;
        } catch (const db::DatabaseError&) {
        }
        dm->dsOndrel.failWriteStatement(0);
        EXPECT_EQ(everyTable(), before);
        EXPECT_EQ(dm->taInvoice.state(), db::State::Insert);
        EXPECT_FALSE(dm->ClientSearch.updatesPending());
        EXPECT_FALSE(dm->taArJnl.updatesPending());
        EXPECT_FALSE(dm->taArUnpaid.updatesPending());
        // Odd rounds retry and even rounds cancel, so both ways out of a failed save are checked
        // across the statements.
        if (failing % 2) {
            dm->taInvoice.post();
            EXPECT_EQ(balance("C1"), firstTotal);
            EXPECT_EQ(value("select count(*) from \"stockjnl\""), "2");
            EXPECT_EQ(onHand("S1"), 62.0);
        } else {
            dm->taInvoice.cancel();
            EXPECT_EQ(everyTable(), before);
        }
        expectNothingPending();
    }
    // The breaking round is one past the number of writes made, so a value over 8 means the save
    // issued at least 8 write statements.
    EXPECT_GT(failing, 8) << "every table of the invoice was written";
}

TEST_F(InvoiceTest, ForeignInvoiceSavedFiveTimesKeepsTheBalanceOfTheFirstSave)
{
    newInvoice(QStringLiteral("I1"), QStringLiteral("C2"));
    // C2 brings 7.8, which is then replaced by a rate with four decimals so that the local figures
    // need rounding.
    EXPECT_EQ(dm->taInvoice.field(u"CurRate").asFloat(), 7.8);
    dm->taInvoice.field(u"CurRate").setFloat(7.7531);
    addLine(QStringLiteral("S2"), 0, 3, 1.37);
    addLine(QString(), 0, 1, 2.03);
    dm->taInvoice.field(u"Deposit").setFloat(0.77);
    dm->taInvoice.post();
    // The foreign net is 3 x 1.37 + 2.03 - 0.77 = 5.37; at 7.7531 that is 41.634..., held as
    // 41.63.
    const double first = balance("C2");
    EXPECT_EQ(first, money::cents((4.11 + 2.03 - 0.77) * 7.7531));
    // Each save without a change must leave the local balance at 41.63 and must not drift by a
    // rounding difference.
    for (int i = 0; i < 5; ++i) {
        dm->taInvoice.edit();
        dm->taInvoice.post();
        EXPECT_EQ(balance("C2"), first) << i;
    }
    EXPECT_EQ(number("select \"ItemTotal\" - \"Paid\" from \"Arunpay\""), first);
    // The deposit is carried as the foreign paid amount on the open item.
    EXPECT_EQ(number("select \"ForPaid\" from \"Arunpay\""), 0.77);
}

TEST_F(InvoiceTest, RepostKeepsReceiptsAllocatedToTheOpenItem)
{
    // 10 reams at 10.00 make 100.00, and the deposit of 20.00 counts as paid on it.
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S2"), 0, 10, 10.0);
    dm->taInvoice.field(u"Deposit").setFloat(20);
    dm->taInvoice.post();
    // A receipt of 30.00 allocated to it.
    execute("update \"Arunpay\" set \"Paid\" = \"Paid\" + 30, \"ForPaid\" = \"ForPaid\" + 30");
    execute("update \"client\" set \"CurrentBal\" = \"CurrentBal\" - 30");
    refreshAll();
    // The resave mode flag is global, so it is set only around this save and cleared after it.
    ResaveMode = true;
    dm->taInvoice.edit();
    dm->taInvoice.field(u"Deposit").setFloat(10);
    dm->taInvoice.post();
    ResaveMode = false;
    // The new deposit of 10.00 plus the kept receipt of 30.00 gives 40.00 paid and 60.00 owed.
    EXPECT_EQ(rows("select \"ItemTotal\", \"Paid\", \"ForPaid\" from \"Arunpay\""), "100|40|40|\n");
    EXPECT_EQ(balance("C1"), 60.0);
}

TEST_F(InvoiceTest, DeletingAnInvoiceOfAMissingCustomerStillRemovesIt)
{
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S2"), 0, 2, 5.0);
    dm->taInvoice.post();
    // The customer row is removed directly on disk, and refreshAll makes the data module see that.
    execute("delete from \"client\" where \"ClientCode\" = 'C1'");
    refreshAll();
    dm->taInvoice.remove();
    // The delete warns once with NoClient but still removes the invoice and returns its 2 reams to
    // stock.
    EXPECT_EQ(messages.shown, QStringList{"NoClient"});
    EXPECT_EQ(value("select count(*) from \"invoice\""), "0");
    EXPECT_EQ(onHand("S2"), 50.0);
}

TEST_F(InvoiceTest, CancellingANewInvoiceLeavesNothing)
{
    const QStringList before = everyTable();
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S1"), 1, 0);
    addLine(QStringLiteral("S2"), 0, 1);
    dm->taInvoice.cancel();
    EXPECT_EQ(everyTable(), before);
    expectNothingPending();
    // No old balance is left over from the cancelled invoice to affect a later save.
    EXPECT_EQ(dm->OldLocalBalance, money::Scaled());
}

TEST_F(InvoiceTest, DeletingALineRecomputesTotalsAndDiscounts)
{
    newInvoice(QStringLiteral("I1"));
    // Two lines of 20 x 10.00 make 400.00; the first discount is 10 percent, or 40.00, and the
    // second is 5 percent of the 360.00 left, or 18.00.
    dm->taInvoice.field(u"DiscountRate").setFloat(10);
    dm->taInvoice.field(u"DiscountRate2").setFloat(5);
    addLine(QStringLiteral("S2"), 0, 20, 10.0);
    addLine(QStringLiteral("S2"), 0, 20, 10.0);
    EXPECT_EQ(dm->taInvoice.field(u"DiscountAmount").asFloat(), 40.0);
    EXPECT_EQ(dm->taInvoice.field(u"DiscountAmount2").asFloat(), 18.0);
    dm->taInvItem.first();
    // Removing one line halves each figure to 200.00, 20.00 and 9.00, leaving 171.00 owed.
    dm->taInvItem.remove();
    EXPECT_EQ(dm->taInvoice.field(u"ForeignItemTotal").asFloat(), 200.0);
    EXPECT_EQ(dm->taInvoice.field(u"DiscountAmount").asFloat(), 20.0);
    EXPECT_EQ(dm->taInvoice.field(u"DiscountAmount2").asFloat(), 9.0);
    dm->taInvoice.post();
    EXPECT_EQ(balance("C1"), 171.0);
    // Both rates are copied onto the line's stock journal row.
    EXPECT_EQ(rows("select \"TotalDisRate1\", \"TotalDisRate2\" from \"stockjnl\""), "10|5|\n");
}

// A posted line of 10 reams from a sales order, edited to 15 and deleted before the save: stock, the
// journal and the order's shipped quantity are as before the line, and the next line starts clean.
TEST_F(InvoiceTest, ALineDeletedDuringItsEditGivesBackWhatItPosted)
{
    // With 100 ordered and 20 shipped, the line's 10 reams raise the order line to 30 without
    // reaching the cap.
    execute("update \"soitem\" set \"Qty\" = 100, \"ShipedQty\" = 20");
    refreshAll();
    const QStringList before = reversibleTables();
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S2"), 0, 10, 5.0, QStringLiteral("SO1"));
    addLine(QStringLiteral("S1"), 0, 1, 1.0);
    dm->taInvoice.post();
    EXPECT_EQ(onHand("S2"), 40.0);

    dm->taInvoice.edit();
    ASSERT_TRUE(dm->taInvItem.locate(QStringLiteral("ItemNo"), {1}));
    dm->taInvItem.edit();
    // The edit raises the line to 15 reams in memory; the delete must give back the 10 that were
    // posted, not 15.
    enterQuantity(0, 15);
    dm->taInvItem.remove();
    // The remembered old code and quantity are cleared, so the line added next is treated as new
    // and not as an edit of the deleted one.
    EXPECT_TRUE(dm->OldStockCode.isEmpty());
    EXPECT_EQ(dm->OldQty, money::Scaled());
    addLine(QStringLiteral("S2"), 0, 2, 5.0);
    dm->taInvoice.post();
    // Stock is 50 - 2 = 48 and the order line is back at 20, with journal rows only for the pen
    // and the new 2 reams.
    EXPECT_EQ(onHand("S2"), 48.0);
    EXPECT_EQ(number("select \"ShipedQty\" from \"soitem\""), 20.0);
    EXPECT_EQ(rows("select \"InventoryCode\", \"Qty\" from \"stockjnl\" order by 1"), "S1|-1|\nS2|-2|\n");

    // Deleting the invoice then undoes the rest, back to the snapshot taken before it.
    dm->taInvoice.remove();
    EXPECT_EQ(reversibleTables(), before);
    expectNothingPending();
}

// The table refusing a line's post after the line's rules ran (a value it requires missing): what the
// rules did (here giving the sales-order line back the quantity of the item the line leaves) goes at the
// line's cancel, or before its next post, which then does it once.
TEST_F(InvoiceTest, ALinePostTheTableRefusesTakesItsRulesBackAtTheCancelOrTheNextPost)
{
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S2"), 0, 1, 5.0, QStringLiteral("SO1"));
    // The 1-ream line raises the order line from 9 to 10 shipped.
    header().post();
    ASSERT_EQ(value("select \"ShipedQty\" from \"soitem\""), "10");
    header().edit();
    // The logs of the apply set and the saved values, without the line and the header.
    auto logs = [&] { return testsupport::documentState(*dm, TdmMasterData::Document::Invoice).mid(2); };
    db::Field& location = lines().field(u"Location");
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "posted again");
        lines().first();
        lines().edit();
        const QStringList before = logs();
        lines().field(u"InventoryCode").setString(QStringLiteral("S1"));
        // The field is required only for this one post and released right after, so the cancel or
        // the retry that follows runs under the normal rules.
        location.required = true;
        EXPECT_THROW(lines().post(), db::DatabaseError);
        location.required = false;
        EXPECT_EQ(lines().state(), db::State::Edit);
        EXPECT_EQ(lines().field(u"InventoryCode").asString(), QStringLiteral("S1"));
        // The first pass cancels and must leave the logs as they were; the second posts again and
        // must give the order line back its quantity only once.
        cancel ? lines().cancel() : lines().post();
        if (cancel) {
            EXPECT_EQ(testsupport::differences(before, logs()).join('\n').toStdString(), "");
        }
    }
    header().post();
    // A single give-back leaves 10 - 1 = 9, not 8.
    EXPECT_EQ(value("select \"ShipedQty\" from \"soitem\""), "9");
    EXPECT_EQ(rows("select \"InventoryCode\", \"Qty\" from \"stockjnl\""), "S1|-1|\n");
}

TEST_F(InvoiceTest, CustomerCodeRules)
{
    dm->taInvoice.append();
    // An unknown code throws from the assignment and leaves the field null.
    EXPECT_THROW(dm->taInvoice.field(u"ClientCode").setString(QStringLiteral("NOBODY")), std::runtime_error);
    EXPECT_TRUE(dm->taInvoice.field(u"ClientCode").isNull());

    dm->taInvoice.field(u"ClientCode").setString(QStringLiteral("C3"));
    // An inactive customer is warned about once and the window's partner focus count goes to 1,
    // while its name is not copied.
    EXPECT_EQ(messages.shown, QStringList{"NotActive"});
    EXPECT_EQ(window->partnerFocused, 1);
    EXPECT_TRUE(dm->taInvoice.field(u"ClientEName").isNull()) << "nothing is copied from an inactive customer";

    dm->taInvoice.field(u"ClientCode").setString(QStringLiteral("C2"));
    // A foreign customer brings its currency and rate along with its name.
    EXPECT_EQ(dm->taInvoice.field(u"CurCode").asString(), QStringLiteral("USD"));
    EXPECT_EQ(dm->taInvoice.field(u"CurRate").asFloat(), 7.8);
    EXPECT_EQ(dm->taInvoice.field(u"ClientEName").asString(), QStringLiteral("Second Customer"));
    dm->taInvoice.cancel();
}

// A customer in another currency re-prices the lines at its rate, keeping their local prices.
TEST_F(InvoiceTest, CustomerWithAnotherRateRecomputesTheLines)
{
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S2"), 0, 2, 78.0);
    // The line is priced at 78.00 while the invoice is local; switching to C2 at 7.8 gives a
    // foreign price of 78 / 7.8 = 10.00 and keeps the local 78.00, so 2 x 78 = 156.00 is owed.
    dm->taInvoice.field(u"ClientCode").setString(QStringLiteral("C2"));
    EXPECT_DOUBLE_EQ(dm->taInvItem.field(u"ForUnitPrice").asFloat(), 10.0);
    EXPECT_DOUBLE_EQ(dm->taInvItem.field(u"UnitPrice").asFloat(), 78.0);
    dm->taInvoice.post();
    EXPECT_EQ(balance("C2"), 156.0);
    EXPECT_EQ(number("select \"ItemTotal\" from \"Arunpay\""), 156.0);
}

TEST_F(InvoiceTest, ZeroRateIsRefusedBeforeAnyDivision)
{
    newInvoice(QStringLiteral("I1"));
    // With a zero rate, both the last-price look-up and the line post must throw.
    dm->taInvoice.field(u"CurRate").setFloat(0);
    dm->taInvItem.append();
    dm->taInvItem.field(u"InventoryCode").setString(QStringLiteral("S2"));
    enterQuantity(0, 1);
    EXPECT_THROW(dm->GetInvoiceLastPrice(), std::runtime_error);
    dm->taInvItem.field(u"ForUnitPrice").setFloat(1);
    EXPECT_THROW(dm->taInvItem.post(), std::runtime_error);
    dm->taInvItem.cancel();
    dm->taInvoice.cancel();
}

TEST_F(InvoiceTest, BarCodeTypedAsStockCodeFindsTheItem)
{
    // The bar code setting is global, so it is switched off again before the test ends.
    UseBarCodeReader = true;
    newInvoice(QStringLiteral("I1"));
    dm->taInvItem.append();
    // Paper is found by its bar code, and focus moves on to column 3.
    dm->taInvItem.field(u"InventoryCode").setString(QStringLiteral("4890002"));
    EXPECT_TRUE(FoundByBarCode);
    EXPECT_EQ(dm->taInvItem.field(u"InventoryName").asString(), QStringLiteral("Paper"));
    EXPECT_EQ(window->focusedColumn, 3);
    // A code that matches neither an item nor a bar code throws.
    EXPECT_THROW(dm->taInvItem.field(u"InventoryCode").setString(QStringLiteral("999")), std::runtime_error);
    dm->taInvItem.field(u"InventoryCode").setString(QStringLiteral("S1"));
    // A plain stock code clears the bar code flag.
    EXPECT_FALSE(FoundByBarCode);
    UseBarCodeReader = false;
    dm->taInvItem.cancel();
    dm->taInvoice.cancel();
}

// The tax contained in the prices follows the header while it is written, by each of the company's
// settings, and is computed again when a posted invoice is edited.
TEST_F(InvoiceTest, ContainedTaxFollowsTheCompanysTaxSettings)
{
    // type, beforeDiscount and accumulation go into the company's tax type, tax-before-discount
    // and accumulation settings, and each rate gets a tax row.
    struct Case {
        const char* type;
        bool beforeDiscount, accumulation;
        std::vector<double> rates;
        double tax;
    };
    // A line of 115.50 less a discount of 10.50: 105.00 after the discount.
    const Case cases[] = {
        {"C", true, false, {5}, 115.5 - 115.5 / 1.05},
        {"C", false, false, {5}, 5.0},
        {"C", false, false, {5, 10}, 5.0 + (105 - 105 / 1.1)},
        {"C", false, true, {5, 10}, 5.0 + 10.0},   // the second rate on 105 + 5
        {"N", true, false, {5}, 0.0},
        {"E", false, false, {5}, 0.0},
    };
    // Worked cases: before the discount, 115.50 - 115.50 / 1.05 = 5.50; after it, 105 - 105 / 1.05
    // = 5.00; a second 10 percent rate contained in 105 adds 105 - 105 / 1.1 = 9.545..., for a
    // total of 14.545...; types N and E give no tax.
    for (const Case& c : cases) {
        restart();
        SCOPED_TRACE(std::string(c.type) + (c.beforeDiscount ? " before" : " after") +
                     (c.accumulation ? " accumulated" : "") + " rates " + std::to_string(c.rates.size()));
        execute(QStringLiteral("update \"company\" set \"TaxType\" = :t, \"TaxIsBeforeDisc\" = :b, \"TaxAccumulation\" = :a"),
                {{"t", c.type}, {"b", c.beforeDiscount}, {"a", c.accumulation}});
        // The rates get codes T1, T2 and so on, in order.
        int code = 0;
        for (double rate : c.rates)
            execute(QStringLiteral("insert into \"tax\" (\"TaxCode\", \"TaxRate\") values (:c, :r)"),
                    {{"c", QStringLiteral("T%1").arg(++code)}, {"r", rate}});
        refreshAll();
        newInvoice(QStringLiteral("I1"));
        addLine(QStringLiteral("S2"), 0, 1, 115.5);
        dm->taInvoice.field(u"DiscountAmount").setFloat(10.5);
        // The figure already reflects the header discount entered just before it.
        EXPECT_NEAR(dm->taInvoice.field(u"TempTaxAmount").asFloat(), c.tax, 1e-9);
        dm->taInvoice.post();
        // After the post the invoice is only browsed, so the temporary tax field is left null.
        EXPECT_TRUE(dm->taInvoice.field(u"TempTaxAmount").isNull()) << "not computed while browsing";
        dm->taInvoice.edit();
        EXPECT_NEAR(dm->taInvoice.field(u"TempTaxAmount").asFloat(), c.tax, 1e-9) << "an edited invoice";
        dm->taInvoice.cancel();
    }
}

// The foreign cost is taken with the item; a later edit at another rate leaves it as it was taken.
TEST_F(InvoiceTest, AnEditAtAnotherRateKeepsTheLinesForeignCost)
{
    newInvoice(QStringLiteral("I1"), QStringLiteral("C2"));   // USD at 7.8
    addLine(QStringLiteral("S2"), 0, 4, 2.0);   // paper costs 3.00 a ream
    db::Table& line = dm->taInvItem;
    // Paper's cost of 3.00 at 7.8 gives a foreign cost of 0.3846... a ream.
    const double taken = 3.0 / 7.8;
    EXPECT_DOUBLE_EQ(line.field(u"ForCostPrice").asFloat(), taken);
    // After the rate is changed to 8 and the quantity to 5, the foreign cost stays at 3 / 7.8; the
    // foreign total is 5 x 0.3846 = 1.92 in cents, and the local cost is 5 x 3.00 = 15.00.
    dm->taInvoice.field(u"CurRate").setFloat(8);
    changeLine(1, 0, 5);
    EXPECT_DOUBLE_EQ(line.field(u"ForCostPrice").asFloat(), taken);
    EXPECT_DOUBLE_EQ(line.field(u"ForTotalCost").asFloat(), money::cents(5 * taken));
    EXPECT_DOUBLE_EQ(line.field(u"TotalCost").asFloat(), 15.0);
}

TEST_F(InvoiceTest, ShippedQuantitiesAreWrittenAlsoWhenTheOrderLinesWereNotOpen)
{
    // The order-line table is closed first, yet the save must still raise SO1 from 9 to 10
    // shipped.
    dm->taSoItem.close();
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S2"), 0, 1, {}, QStringLiteral("SO1"));
    dm->taInvoice.post();
    EXPECT_EQ(number("select \"ShipedQty\" from \"soitem\" where \"OrderNo\" = 'SO1'"), 10.0);
}

// Another copy writes the customer's first price of an item between this copy's look-up and its insert
// (committed once the line's rule has put its own row into the log): the save takes that row over
// instead of failing on its key.
TEST_F(InvoiceTest, ALastPriceRowWrittenByAnotherCopyMeanwhileIsTakenOver)
{
    // The other copy's insert runs after the next post of the last-price table, once the line's
    // rule has logged its own row for C1 and S2; the save must then turn that row into I1 at 7.00
    // and still take stock to 50 - 3 = 47.
    afterNextPost(dm->taLastPrice, QStringLiteral("insert into \"lastpric\" (\"ClientCode\", \"InventoryCode\", \"UnitPrice\", "
                                                  "\"InvoiceNo\") values ('C1', 'S2', 6, 'I0')"));
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S2"), 0, 3, 7.0);
    dm->taInvoice.post();

    EXPECT_EQ(rows("select \"InvoiceNo\", \"UnitPrice\" from \"lastpric\""), "I1|7|\n");
    EXPECT_EQ(onHand("S2"), 47.0);
}

// Another copy's save lands between this save's look-up of a row it moves (the item, the order line, the
// open item) and the edit of that row: the save moves the row as stored, and the other copy's move stays.
TEST_F(InvoiceTest, AMoveAnotherCopySavedBetweenTheLookUpAndTheEditIsKept)
{
    // Returns a save that posts one ream of paper at 5.00, with or without an order number, so
    // each case can carry its own save.
    const auto newInvoiceOf = [this](const QString& order) {
        return [this, order] {
            newInvoice(QStringLiteral("I1"));
            addLine(QStringLiteral("S2"), 0, 1, 5.0, order);
            dm->taInvoice.post();
        };
    };
    struct Case {
        const char* name;
        // A member pointer picks which data set the other copy's write is hooked to; it is applied
        // as (*dm).*c.moved.
        db::Table TdmMasterData::*moved;
        const char* otherCopy;
        std::function<void()> save;
        const char* check;
        double expected;
    };
    // The expected results are stock 50 - 4 - 1 = 45, shipped 9 - 4 + 1 = 6, and paid 2 plus
    // foreign paid 2, which makes 4.
    const Case cases[] = {
        {"stock on hand", &TdmMasterData::StockSearch,
         "update \"stock\" set \"StockOnHand\" = \"StockOnHand\" - 4 where \"StockCode\" = 'S2'", newInvoiceOf({}),
         "select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'", 50.0 - 4 - 1},
        // 9 of 10 shipped; the other copy's deleted invoice gives 4 back, this line ships 1.
        {"shipped quantity", &TdmMasterData::taSoItem,
         "update \"soitem\" set \"ShipedQty\" = \"ShipedQty\" - 4 where \"OrderNo\" = 'SO1'",
         newInvoiceOf(QStringLiteral("SO1")), "select \"ShipedQty\" from \"soitem\" where \"OrderNo\" = 'SO1'",
         9.0 - 4 + 1},
        // A receipt pays 2.00 of the invoice while its edit is saved.
        {"paid amount", &TdmMasterData::taArUnpaid,
         "update \"Arunpay\" set \"Paid\" = \"Paid\" + 2, \"ForPaid\" = \"ForPaid\" + 2 where \"InvoiceNo\" = 'I1'",
         [this, post = newInvoiceOf({})] {
             post();
             dm->taInvoice.edit();
             changeLine(1, 0, 3);
             dm->taInvoice.post();
         },
         "select \"Paid\" + \"ForPaid\" from \"Arunpay\" where \"InvoiceNo\" = 'I1'", 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The hook is set after the restart, so it fires within this case's save.
        beforeNextEdit((*dm).*c.moved, QString::fromLatin1(c.otherCopy));
        c.save();
        EXPECT_EQ(number(QString::fromLatin1(c.check)), c.expected);
    }
}
