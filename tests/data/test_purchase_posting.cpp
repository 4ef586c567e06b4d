// Vendor invoices posted, edited, deleted and cancelled through the data module on an installed folder:
// the average and last costs in every case of the rules, the figures of every table, vendor moves,
// validation, foreign-rate re-saves, allocated payments, failed saves, two copies buying one item, and
// lines whose rules fail, for vendor invoices and returns alike.
#include "test_purchase_fixture.h"

#include "platform/money/Cents.h"
#include "tests/support/LineFaults.h"

using purchase_test::PurchaseTest;
using purchase_test::Line;
using purchase_test::ScriptedMessages;

namespace {

const QString S1 = QStringLiteral("S1"), S2 = QStringLiteral("S2"), S3 = QStringLiteral("S3"), S4 = QStringLiteral("S4");

}  // namespace

// Each row one situation of the cost, quantity and amount rules, on the opening data.
TEST_F(PurchaseTest, CostQuantityAndAmountRules)
{
    // One situation of the rules: the name is shown through SCOPED_TRACE when an expectation
    // fails, and run enters and checks the case on a module that restart() has just set up.
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // Posts the purchase header. The stored tables are read only after this, so every expectation
    // that follows sees what the header's post wrote.
    auto save = [this] { dm->taPurchase.post(); };
    auto editLine = [this](const std::function<void(db::DataSet&)>& change) {
        dm->taPurchase.edit();
        changeLine(1, change);
        dm->taPurchase.post();
    };
    // Each case starts from restart(), so it sees the opening data and none of the other cases'
    // writes.
    const std::vector<Case> cases = {
        {"10 at 5.00 less 10 % on 20 at 4.00",
         [&] {
             newPurchase("P1");
             addLine({S1, 0, 10, 5.0, 10});
             save();
             // 5.00 less 10 % is 4.50 net. (20 x 4 + 10 x 4.5) / 30 = 125 / 30, about 4.1667.
             // PurPrice takes the net 4.5, and the box price stays 48 because the line is priced
             // per piece.
             EXPECT_NEAR(average(S1), (20 * 4 + 10 * 4.5) / 30, 1e-12);
             EXPECT_EQ(onHand(S1), 30.0);
             EXPECT_EQ(stockField(S1, "PurPrice"), 4.5);
             EXPECT_EQ(stockField(S1, "LargePurPrice"), 48.0);
         }},
        {"2 large of 12 at 60.00",
         [&] {
             newPurchase("P1");
             // 2 boxes of 12 are 24 pieces, and 60.00 a box is 5.00 a piece: (80 + 120) / 44. Qty
             // holds the pieces and UnitQty the 2 boxes. Only the box price changes.
             addLine({S1, 2, 0, 60.0});
             save();
             EXPECT_EQ(rows("select \"Qty\", \"UnitQty\" from \"PurItem\""), "24|2|\n");
             EXPECT_NEAR(average(S1), (20 * 4 + 24 * 5.0) / 44, 1e-12);
             EXPECT_EQ(stockField(S1, "LargePurPrice"), 60.0);
             EXPECT_EQ(stockField(S1, "PurPrice"), 4.0) << "unchanged";
         }},
        {"-5 on hand plus 3 takes the line's cost, plus 10 weighs the negative stock",
         [&] {
             newPurchase("P1");
             addLine({S3, 0, 3, 3.0});
             // The first line's post already shows in the search table before the header is saved.
             // -5 plus 3 leaves -2, and with a negative stock the average takes the line's own
             // 3.0. The next 10 at 1.5 give (-6 + 15) / 8 = 1.125.
             EXPECT_EQ(dm->StockSearch.lookup("StockCode", {S3}, "AvgePurPrice").toDouble(), 3.0);
             addLine({S3, 0, 10, 1.5});
             save();
             EXPECT_NEAR(average(S3), (-2 * 3.0 + 10 * 1.5) / 8, 1e-12);
             EXPECT_EQ(onHand(S3), 8.0);
         }},
        {"a weighted result below 0 stores the line's cost",
         [&] {
             newPurchase("P1");
             addLine({S3, 0, 6, 0.5});   // (-5 x 2 + 6 x 0.5) / 1 < 0
             save();
             EXPECT_EQ(average(S3), 0.5);
         }},
        {"an unchanged edit leaves the average and the stock",
         [&] {
             newPurchase("P1");
             addLine({S1, 0, 10, 5.0, 10});
             save();
             // A snapshot of every table, so that an edit that changes nothing is proven to write
             // nothing.
             const QStringList before = everyTable();
             editLine([](db::DataSet&) {});
             EXPECT_EQ(everyTable(), before);
         }},
        {"10 to 12 on 30: the old 10 out at the old cost at four decimals, the 12 in",
         [&] {
             newPurchase("P1");
             addLine({S1, 0, 10, 5.0, 10});
             save();
             // The first save stored 125 / 30 as 4.1667. The edit takes the old 10 at 4.5 back out
             // and puts the 12 back in: (80 + 54) / 32 = 4.1875.
             editLine([](db::DataSet& l) { enterQuantity(l, 0, 12); });
             // (30 x 4.1667 - 10 x 4.5) / 20 = 4.00005, rounded to 4.0000 (ties to even)
             EXPECT_NEAR(average(S1), (20 * 4.0 + 12 * 4.5) / 32, 1e-12);
             EXPECT_EQ(onHand(S1), 32.0);
             // There is a single journal row, and it carries the new quantity: the edit replaces
             // the line's row instead of adding a second one.
             EXPECT_EQ(value("select \"Qty\" from \"stockjnl\""), "12");
         }},
        {"a change of code takes the line from the old item and gives it to the new one",
         [&] {
             newPurchase("P1");
             addLine({S1, 0, 10, 5.0, 10});
             save();
             // S1 loses the 10 at 4.5, leaving 80.001 / 20. S2 gains them: (150 + 45) / 60 = 3.25.
             // The journal row moves to S2.
             editLine([](db::DataSet& l) { l.field(u"InventoryCode").setString(QStringLiteral("S2")); });
             EXPECT_EQ(onHand(S1), 20.0);
             EXPECT_NEAR(average(S1), (30 * 4.1667 - 10 * 4.5) / 20, 1e-12);
             EXPECT_EQ(onHand(S2), 60.0);
             EXPECT_NEAR(average(S2), (50 * 3 + 10 * 4.5) / 60, 1e-12);
             EXPECT_EQ(rows("select \"InventoryCode\", \"Qty\" from \"stockjnl\""), "S2|10|\n");
         }},
        {"clearing the code gives the old item its quantity back and removes the journal row",
         [&] {
             newPurchase("P1");
             addLine({S2, 0, 10, 4.5});
             save();
             // With the code cleared, the line becomes a non-stock line. S2 returns to 50 at 3.00,
             // and the 10 x 4.50 = 45 is counted in LabourCost.
             editLine([](db::DataSet& l) { l.field(u"InventoryCode").clear(); });
             EXPECT_EQ(onHand(S2), 50.0);
             EXPECT_NEAR(average(S2), 3.0, 1e-12);
             EXPECT_EQ(value("select count(*) from \"stockjnl\""), "0");
             EXPECT_EQ(number("select \"LabourCost\" from \"purchase\""), 45.0);
         }},
        {"10 at 5.00 onto 20 at 4.00, edited to 20 and deleted: 20 on hand at 4.00, the order line as before",
         [&] {
             newPurchase("P1");
             addLine({S1, 0, 10, 5.0});
             addLine({S2, 0, 5, 1.0, 0, "PO1"});
             save();
             // Each line is edited to 20 at 9.00 and then removed while still in edit. The
             // expectations show that the reversal uses the quantities and cost as stored, not the
             // ones just typed.
             dm->taPurchase.edit();
             for (int itemNo : {1, 2}) {
                 ASSERT_TRUE(dm->taPurItem.locate("ItemNo", {itemNo}));
                 dm->taPurItem.edit();
                 enterQuantity(dm->taPurItem, 0, 20);
                 dm->taPurItem.field(u"ForUnitPrice").setFloat(9.0);
                 dm->taPurItem.remove();
             }
             // After the removes, no remembered cost of a line is left over to be used by another
             // line.
             EXPECT_EQ(dm->OldNetUnitCost, money::Scaled());
             save();
             EXPECT_EQ(onHand(S1), 20.0);
             EXPECT_NEAR(average(S1), 4.0, 1e-4) << "taken back within the average's four decimals";
             EXPECT_EQ(onHand(S2), 50.0);
             EXPECT_NEAR(average(S2), 3.0, 1e-4);
             EXPECT_EQ(number("select \"ShipedQty\" from \"poitem\""), 90.0);
             EXPECT_EQ(value("select count(*) from \"stockjnl\""), "0");
         }},
        {"deleting the line that brought the whole stock leaves the average",
         [&] {
             newPurchase("P1");
             // S4 had nothing on hand, so the average becomes the line's 2.5. Deleting the
             // purchase leaves 0 on hand with nothing to weigh against, and the average stays 2.5.
             addLine({S4, 0, 8, 2.5});
             save();
             EXPECT_EQ(average(S4), 2.5);
             dm->taPurchase.remove();
             EXPECT_EQ(onHand(S4), 0.0);
             EXPECT_EQ(average(S4), 2.5);
         }},
        {"order line of 100 with 90 received: +20, -20, -120 and a change of item",
         [&] {
             // The order line has 100 ordered and 90 received, so the received count is read back
             // after every save and delete.
             auto received = [this] { return number("select \"ShipedQty\" from \"poitem\""); };
             newPurchase("P1");
             addLine({S2, 0, 20, 1.0, 0, "PO1"});
             save();
             EXPECT_EQ(received(), 100.0) << "capped at the ordered quantity";
             dm->taPurchase.remove();
             // 90 + 20 = 110 is capped at 100, but the delete subtracts the whole 20. So 80
             // remains, not the 90 there were before.
             EXPECT_EQ(received(), 80.0);
             newPurchase("P2");
             addLine({S2, 0, 120, 1.0, 0, "PO1"});
             save();
             EXPECT_EQ(received(), 100.0);
             dm->taPurchase.remove();
             // 100 - 120 would be -20. The received count stops at 0.
             EXPECT_EQ(received(), 0.0);
             newPurchase("P3");
             addLine({S2, 0, 5, 1.0, 0, "PO1"});
             save();
             EXPECT_EQ(received(), 5.0);
             // Moving the line to S1 gives the S2 order line its 5 back. The quantity edit
             // afterwards no longer touches it, because S1 is not the order line's item.
             editLine([](db::DataSet& l) { l.field(u"InventoryCode").setString(QStringLiteral("S1")); });
             EXPECT_EQ(received(), 0.0) << "the old item's order line gets its quantity back";
             editLine([](db::DataSet& l) { enterQuantity(l, 0, 3); });
             EXPECT_EQ(received(), 0.0) << "the order line is not the line's item any more";
         }},
        {"a line without stock code counts into LabourCost and moves nothing else",
         [&] {
             // Snapshots of the last prices, the order lines and the stock, to show that a line
             // without an item code writes none of them, even though it names PO1.
             const QString vendorPrices = dump("VLastPri"), orders = dump("poitem"), stock = dump("stock");
             newPurchase("P1");
             addLine({QString(), 0, 2, 15.0, 0, "PO1"});
             save();
             EXPECT_EQ(rows("select \"LabourCost\", \"ItemTotal\", \"ForeignItemTotal\" from \"purchase\""), "30|30|30|\n");
             EXPECT_EQ(value("select count(*) from \"stockjnl\""), "0");
             EXPECT_EQ(dump("VLastPri"), vendorPrices);
             EXPECT_EQ(dump("poitem"), orders);
             EXPECT_EQ(dump("stock"), stock);
         }},
        {"discounts of 10 % and 5 % on 1000.00 at 7.8",
         [&] {
             // V2 buys in USD at 7.8. 100 x 10.00 = 1000 foreign. The first discount takes 10 % =
             // 100; the second takes 5 % of the remaining 900 = 45. The balance is 855, which is
             // 855 x 7.8 = 6669 in local money.
             newPurchase("P1", "V2");
             dm->taPurchase.field(u"DiscountRate").setFloat(10);
             dm->taPurchase.field(u"DiscountRate2").setFloat(5);
             addLine({S2, 0, 100, 10.0});
             EXPECT_EQ(dm->taPurchase.field(u"DiscountAmount").asFloat(), 100.0);
             EXPECT_EQ(dm->taPurchase.field(u"DiscountAmount2").asFloat(), 45.0);
             EXPECT_EQ(dm->taPurchase.field(u"Balance").asFloat(), 855.0);
             save();
             EXPECT_EQ(rows("select \"ForTotalCr\", \"TotalCr\", \"TotalDr\" from \"ApJnl\""), "855|6669|0|\n");
             EXPECT_EQ(rows("select \"ForeignItemTotal\", \"ItemTotal\", \"Paid\" from \"ApUnpay\""), "855|6669|0|\n");
             EXPECT_EQ(vendorBalance("V2"), 6669.0);
             EXPECT_EQ(rows("select \"TotalDisRate1\", \"TotalDisRate2\" from \"stockjnl\""), "10|5|\n");
         }},
        {"tax type C, one tax of 5 % after discount on 105.00",
         [&] {
             // The company and tax rows are changed directly in the database, so refreshAll is
             // needed before the module sees them.
             execute("update \"company\" set \"TaxType\" = 'C', \"TaxIsBeforeDisc\" = 0");
             execute("insert into \"tax\" (\"TaxCode\", \"TaxRate\") values ('T5', 5)");
             refreshAll();
             newPurchase("P1");
             addLine({S2, 0, 1, 105.0});
             // 5.0 is 105 less 105 / 1.05. The 5 % is therefore taken out of the line's 105.00,
             // not added to it. The case cancels without saving.
             EXPECT_DOUBLE_EQ(dm->taPurchase.field(u"TempTaxAmount").asFloat(), 5.0);
             dm->taPurchase.cancel();
         }},
        {"3 large and 2 small at 12 a box and 10.00",
         [&] {
             newPurchase("P1");
             // 3 boxes and 2 pieces at 12 a box make 38 pieces. At 10.00 a box, 38 x 10 / 12 =
             // 31.666…, stored as 31.67. The stock rises to 20 + 38 = 58.
             addLine({S1, 3, 2, 10.0});
             EXPECT_EQ(dm->taPurItem.field(u"Amount").asFloat(), 31.67);
             EXPECT_EQ(dm->taPurItem.field(u"StrQty").asString(), QStringLiteral("3|2"));
             EXPECT_EQ(dm->taPurItem.field(u"AutoUnitQty").asString(), QStringLiteral("3BOX2PCS"));
             save();
             EXPECT_EQ(number("select \"NetItemAmount\" from \"PurItem\""), 31.67);
             EXPECT_EQ(onHand(S1), 58.0);
         }},
        {"0 per large unit counts as 1",
         [&] {
             newPurchase("P1");
             // S2 has 0 per large unit, which counts as 1. So 2 large and 1 small are 3 units at
             // 10.00 = 30.00.
             addLine({S2, 2, 1, 10.0});
             EXPECT_EQ(dm->taPurItem.field(u"Amount").asFloat(), 30.0);
             save();
             EXPECT_NEAR(average(S2), (50 * 3 + 1 * 10.0) / 51, 1e-12);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        c.run();
        // Every table the save applies must have flushed its cached updates, so a case cannot
        // leave writes behind for the next one.
        expectNothingPending();
    }
}

TEST_F(PurchaseTest, TwoLinePurchaseWritesEveryTableWithItsFigures)
{
    newPurchase("P1");
    // The due date is the invoice date plus the 30 payment days of V1's terms. The payment method
    // comes from the vendor as soon as its code is typed.
    EXPECT_EQ(dm->taPurchase.field(u"DueDate").asDate(), QDate(2026, 4, 9));
    EXPECT_EQ(dm->taPurchase.field(u"PaymentMethod").asString(), QStringLiteral("CASH"));
    // The box line is 48 + 6 x 4 = 72 less 10 %, or 64.80 for 18 pieces. The paper line is 5 x
    // 3.50 = 17.50. Together they make the 82.30 item total.
    addLine({S1, 1, 6, 48.0, 10, "PO1"});   // 1 box and 6 pens: 43.20 + 21.60
    addLine({S2, 0, 5, 3.5, 0, "PO1"});
    dm->taPurchase.field(u"Deposit").setFloat(10);
    dm->taPurchase.post();

    EXPECT_EQ(rows("select \"ItemTotal\", \"ForeignItemTotal\", \"LabourCost\", \"Modifiedby\", \"ModifiedDate\" "
                   "from \"purchase\""),
              "82.3|82.3|0|CLERK|2026-03-10 09:30:00|\n");
    // UnitQty holds the count in the unit the line is priced in: 1 box for S1 and 5 reams for
    // paper, which has no large unit.
    EXPECT_EQ(rows("select cast(\"ItemNo\" as int), \"Qty\", \"UnitQty\", \"UnitPrice\", \"ItemDiscountAmount\", "
                   "\"NetItemAmount\" from \"PurItem\" order by 1"),
              "1|18|1|48|7.2|64.8|\n"
              "2|5|5|3.5|0|17.5|\n");
    EXPECT_EQ(rows("select \"BillNo\", cast(\"ItemNo\" as int), \"Reason\", \"InventoryCode\", \"LargeQty\", \"SmallQty\", "
                   "\"Qty\", \"UnitQty\", \"ItemDiscount\", \"UnitPrice\", \"CUnit\", \"Unit\", \"JnlDate\", \"ModifiedBy\" "
                   "from \"stockjnl\" order by 2"),
              "P1|1|Purchase|S1|1|6|18|1|10|48|BOX|PCS|2026-03-10|CLERK|\n"
              "P1|2|Purchase|S2|0|5|5|5|0|3.5||REAM|2026-03-10|CLERK|\n");
    // Pens priced per box update only the box price, at its net of 43.20. Paper updates PurPrice
    // to 3.5.
    EXPECT_EQ(rows("select \"StockCode\", \"StockOnHand\", \"PurPrice\", \"LargePurPrice\" from \"stock\" "
                   "where \"StockCode\" in ('S1', 'S2') order by 1"),
              "S1|38|4|43.2|\nS2|55|3.5|0|\n");
    // The net per piece is 64.8 / 18 = 3.6, so (80 + 64.8) / 38. For paper, (150 + 17.5) / 55.
    EXPECT_NEAR(average(S1), (20 * 4 + 18 * 3.6) / 38, 1e-12);
    EXPECT_NEAR(average(S2), (50 * 3 + 5 * 3.5) / 55, 1e-12);
    // The last price keeps the unit the line was priced in. For S1 that is the box price with a
    // 4.8 discount, which is 10 % of 48; for S2 it is the unit price.
    EXPECT_EQ(rows("select \"VendorCode\", \"InventoryCode\", \"LargeUnitPrice\", \"UnitPrice\", \"DiscountRate\", "
                   "\"DiscountAmount\", \"Date\", \"InvoiceNo\", \"ModifiedBy\" from \"VLastPri\" order by 2"),
              "V1|S1|48||10|4.8|2026-03-10|P1|CLERK|\n"
              "V1|S2||3.5|0|0|2026-03-10|P1|CLERK|\n");
    // 90 + 5 = 95. The pen line also names PO1, but the order line's item is S2.
    EXPECT_EQ(number("select \"ShipedQty\" from \"poitem\""), 95.0) << "only the paper line is the order line's item";
    // The journal number is the APJnlNo that newDocument built. The credit is 82.30 less the 10.00
    // deposit.
    EXPECT_EQ(rows("select \"JnlNo\", \"BillNo\", \"JnlDate\", \"VendorCode\", \"ForTotalCr\", \"TotalCr\", \"TotalDr\", "
                   "\"ForTotalDr\", \"VoucherType\", \"Source\" from \"ApJnl\""),
              "APP1|P1|2026-03-10|V1|72.3|72.3|0|0|In|VI|\n");
    // The open item carries the full 82.30, with the deposit counted as already paid.
    EXPECT_EQ(rows("select \"InvoiceNo\", \"JnlNo\", \"VendorCode\", \"DueDate\", \"ForeignItemTotal\", \"ItemTotal\", "
                   "\"Paid\", \"ForPaid\", \"Type\" from \"ApUnpay\""),
              "P1|APP1|V1|2026-04-09|82.3|82.3|10|10|In|\n");
    EXPECT_EQ(vendorBalance("V1"), 72.3);
    EXPECT_EQ(value("select \"LastTradeDate\" from \"vendor\" where \"VendorCode\" = 'V1'"), "2026-03-10");
    expectNothingPending();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(',').toStdString();
    // The search table is opened separately, and it works out the same 72.30 balance for P1.
    dm->taPurSearch.open();
    ASSERT_TRUE(dm->taPurSearch.findKey({QStringLiteral("P1")}));
    EXPECT_EQ(dm->taPurSearch.field(u"Balance").asFloat(), 72.3);
}

TEST_F(PurchaseTest, VendorMovesAndCancelledEdits)
{
    newPurchase("P1");
    addLine({S2, 0, 10, 10.0});
    dm->taPurchase.post();
    // 10 reams at 10.00 add 100 to V1.
    EXPECT_EQ(vendorBalance("V1"), 100.0);

    dm->taPurchase.edit();   // moved to V2 (at its rate) while editing
    dm->taPurchase.field(u"VendorCode").setString(QStringLiteral("V2"));
    // Two rates applied: one when V1 was typed by newDocument, one for V2.
    EXPECT_EQ(window->ratesApplied, 2);
    dm->taPurchase.post();
    EXPECT_EQ(vendorBalance("V1"), 0.0);
    // The edit takes the 100 back from V1 and gives V2 100 x 7.8 = 780.
    EXPECT_EQ(vendorBalance("V2"), 780.0);

    dm->taPurchase.edit();   // an edit cancelled, then a new purchase: only its own vendor moves
    dm->taPurchase.field(u"Deposit").setFloat(5);
    dm->taPurchase.cancel();
    // Cancelling the edit clears the remembered old balance and old vendor. That is why P2 moves
    // only V1, by 7.
    EXPECT_EQ(dm->OldLocalBalance, money::Scaled());
    EXPECT_TRUE(dm->OldVendorCode.isEmpty());
    newPurchase("P2");
    addLine({S2, 0, 1, 7.0});
    dm->taPurchase.post();
    EXPECT_EQ(vendorBalance("V1"), 7.0);
    EXPECT_EQ(vendorBalance("V2"), 780.0);
    expectNothingPending();
}

TEST_F(PurchaseTest, DeleteReversesAndAMissingVendorIsReported)
{
    // A snapshot of the tables a delete reverses. Average and last costs are left out of it, and
    // the average is checked separately within its four decimals.
    const QStringList before = reversibleTables();
    newPurchase("P1");
    addLine({S1, 0, 10, 5.0, 10, "PO1"});
    addLine({S2, 0, 4, 2.0, 0, "PO1"});
    addLine({QString(), 0, 1, 12.0});
    dm->taPurchase.post();
    dm->taPurchase.remove();
    EXPECT_EQ(reversibleTables(), before);
    EXPECT_NEAR(average(S1), 4.0, 0.0001);
    EXPECT_TRUE(messages.shown.isEmpty());

    newPurchase("P2");
    addLine({S2, 0, 2, 5.0});
    dm->taPurchase.post();
    // The vendor row is removed behind the module's back. The delete then reports NoVendor, but it
    // still removes the purchase and returns the stock.
    execute("delete from \"vendor\" where \"VendorCode\" = 'V1'");
    refreshAll();
    dm->taPurchase.remove();
    EXPECT_EQ(messages.shown, QStringList{"NoVendor"});
    EXPECT_EQ(value("select count(*) from \"purchase\""), "0");
    EXPECT_EQ(onHand(S2), 50.0);
    expectNothingPending();
}

TEST_F(PurchaseTest, VendorCodeRules)
{
    dm->taPurchase.append();
    // The inner catch checks the message before rethrowing, so EXPECT_THROW also checks the
    // exception type. The message is spelled as the module throws it, and the refused code leaves
    // the field null.
    EXPECT_THROW(
        {
            try {
                dm->taPurchase.field(u"VendorCode").setString(QStringLiteral("NOBODY"));
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "InvaildVendorCode");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_TRUE(dm->taPurchase.field(u"VendorCode").isNull());

    // An inactive vendor shows NotActive and puts focus back on the vendor lookup. The code stays
    // typed, but no rate is applied.
    dm->taPurchase.field(u"VendorCode").setString(QStringLiteral("V3"));
    EXPECT_EQ(messages.shown, QStringList{"NotActive"});
    EXPECT_EQ(window->partnerFocused, 1);
    EXPECT_EQ(dm->taPurchase.field(u"VendorCode").asString(), QStringLiteral("V3")) << "the typed code stays";
    EXPECT_EQ(window->ratesApplied, 0);

    // append alone sets no invoice date, so it is set here for the due date to be worked out from
    // it.
    dm->taPurchase.field(u"InvoiceDate").setDate(QDate(2026, 3, 10));
    dm->taPurchase.field(u"VendorCode").setString(QStringLiteral("V2"));
    EXPECT_EQ(dm->taPurchase.field(u"CurCode").asString(), QStringLiteral("USD"));
    EXPECT_EQ(dm->taPurchase.field(u"CurRate").asFloat(), 7.8);
    EXPECT_EQ(dm->taPurchase.field(u"PaymentTerm").asString(), QStringLiteral("30 DAYS"));
    EXPECT_EQ(dm->taPurchase.field(u"DueDate").asDate(), QDate(2026, 4, 9));
    EXPECT_EQ(window->ratesApplied, 1);
    dm->taPurchase.cancel();
}

TEST_F(PurchaseTest, ForeignPurchaseSavedFiveTimesKeepsTheBalanceOfTheFirstSave)
{
    // 3 x 1.37 = 4.11 plus 2.03 is 6.14, less the 0.77 deposit leaves 5.37 foreign. At 7.7531 that
    // is about 41.634 before rounding to cents.
    newPurchase("P1", "V2");
    dm->taPurchase.field(u"CurRate").setFloat(7.7531);
    addLine({S2, 0, 3, 1.37});
    addLine({QString(), 0, 1, 2.03});
    dm->taPurchase.field(u"Deposit").setFloat(0.77);
    dm->taPurchase.post();
    const double first = vendorBalance("V2");
    EXPECT_EQ(first, money::cents((4.11 + 2.03 - 0.77) * 7.7531));
    // Each edit and re-save takes out the balance it added and puts it back. The expectations
    // prove the sum does not drift by a cent over five rounds.
    for (int i = 0; i < 5; ++i) {
        dm->taPurchase.edit();
        dm->taPurchase.post();
        EXPECT_EQ(vendorBalance("V2"), first) << i;
    }
    EXPECT_EQ(number("select \"TotalCr\" from \"ApJnl\""), first);
    // The open item's remainder is rounded in SQL to four places, so it compares equal to the
    // balance.
    EXPECT_EQ(number("select round(cast(\"ItemTotal\" - \"Paid\" as numeric), 4) from \"ApUnpay\""), first);
    EXPECT_EQ(number("select \"ForPaid\" from \"ApUnpay\""), 0.77);
}

TEST_F(PurchaseTest, ResavingKeepsPaymentsAllocatedToTheOpenItem)
{
    newPurchase("P1");
    addLine({S2, 0, 10, 10.0, 0, "PO1"});
    dm->taPurchase.field(u"Deposit").setFloat(20);
    dm->taPurchase.post();
    // A vendor payment of 30.00 allocated to it.
    execute("update \"ApUnpay\" set \"Paid\" = \"Paid\" + 30, \"ForPaid\" = \"ForPaid\" + 30");
    execute("update \"vendor\" set \"CurrentBal\" = \"CurrentBal\" - 30");
    refreshAll();
    const QString orders = dump("poitem");
    // ResaveMode is set only around this edit and cleared right after it.
    ResaveMode = true;
    dm->taPurchase.edit();
    dm->taPurchase.field(u"Deposit").setFloat(10);
    dm->taPurchase.post();
    ResaveMode = false;
    // Paid keeps the 30 allocated and takes the new deposit of 10, giving 40. The vendor owes 100
    // - 10 - 30 = 60. The order line is not received a second time.
    EXPECT_EQ(rows("select \"ItemTotal\", \"Paid\", \"ForPaid\" from \"ApUnpay\""), "100|40|40|\n");
    EXPECT_EQ(vendorBalance("V1"), 60.0);
    EXPECT_EQ(dump("poitem"), orders);
}

// Whatever write of the save fails, every table stays as it was, the order line included; the retry
// writes the purchase once.
TEST_F(PurchaseTest, SaveFailingAtAnyStatementLeavesEveryTableUnchanged)
{
    // failWriteStatement(n) makes the n-th write of the save fail. n grows until the post
    // succeeds, so every write of the save is failed once. 80 bounds the loop.
    int failing = 1;
    for (;; ++failing) {
        SCOPED_TRACE(failing);
        ASSERT_LT(failing, 80);
        restart();
        newPurchase("P1");
        addLine({S1, 0, 10, 5.0, 10});
        addLine({S2, 0, 5, 3.0, 0, "PO1"});
        const QStringList before = everyTable();
        dm->dsOndrel.failWriteStatement(failing);
        try {
            dm->taPurchase.post();
            dm->dsOndrel.failWriteStatement(0);
            break;
        } catch (const db::DatabaseError&) {
        }
        dm->dsOndrel.failWriteStatement(0);
        EXPECT_EQ(everyTable(), before);
        // After a failed post the header stays in Insert, which is what lets the retry on odd n
        // work.
        EXPECT_EQ(dm->taPurchase.state(), db::State::Insert);
        if (failing % 2) {
            dm->taPurchase.post();
            // 10 x 4.50 + 5 x 3.00 = 60. The retry writes the purchase once: S1 gets 30, and the
            // order line gets 95.
            EXPECT_EQ(vendorBalance("V1"), 60.0);
            EXPECT_EQ(onHand(S1), 30.0);
            EXPECT_EQ(number("select \"ShipedQty\" from \"poitem\""), 95.0);
        } else {
            // On even n the failed entry is cancelled instead, and nothing may have been written.
            dm->taPurchase.cancel();
            EXPECT_EQ(everyTable(), before);
        }
        expectNothingPending();
    }
    // Success only after more than 8 failed writes shows that the save writes several statements,
    // each of them failed once.
    EXPECT_GT(failing, 8) << "every table of the purchase was written";
}

// Two copies of the program buy the same item (from two vendors) before either saves: the average counts
// both purchases.
TEST_F(PurchaseTest, TwoCopiesBuyingOneItemBothCountInItsAverage)
{
    // A second module on the same folder, with the same clock and its own messages, opens the
    // window's tables as the first one does.
    TdmMasterData other;
    other.connectDataFolder(store);
    other.now = dm->now;
    ScriptedMessages otherMessages;
    other.messages = &otherMessages;
    for (db::DataSet* ds : windowTables(other))
        ds->open();

    // Both copies add their lines before either one saves.
    newPurchase("P1");
    addLine({S1, 0, 10, 4.5});
    newPurchase(other, QStringLiteral("P2"), QStringLiteral("V2"));
    addLine(other, {S1, 0, 30, 6.0});
    dm->taPurchase.post();
    other.taPurchase.post();

    EXPECT_EQ(onHand(S1), 60.0);
    // 20 x 4 + 10 x 4.5 + 30 x 6 = 305 over 60 pieces, about 5.083. The second save weighs against
    // the first one's stock.
    EXPECT_NEAR(average(S1), (20 * 4 + 10 * 4.5 + 30 * 6.0) / 60, 1e-9);
    EXPECT_EQ(vendorBalance("V1"), 45.0);
    EXPECT_EQ(vendorBalance("V2"), 180.0);
}

// The price proposed for a purchase line after its quantity: the vendor's last price with its discount,
// else (or when that price is 0) the item's purchase price for the unit the line is priced in, at the
// purchase's rate.
TEST_F(PurchaseTest, PurchasePriceProposal)
{
    // V2's last price for S1 has 3.90 a piece and 0 a box, with a 5 % discount.
    execute("insert into \"VLastPri\" (\"VendorCode\", \"InventoryCode\", \"UnitPrice\", \"LargeUnitPrice\", \"DiscountRate\") "
            "values ('V2', 'S1', 3.9, 0, 5)");
    const struct Case {
        const char* vendor;
        double large, small;
        double unitPrice, discount;
    } cases[] = {
        {"V1", 0, 6, 4, 0},     // no last price: the small unit's purchase price
        {"V1", 2, 0, 48, 0},    // priced per box
        {"V2", 0, 6, 3.9, 5},   // the vendor's last price and discount
        {"V2", 1, 0, 48, 5},    // its box price is 0: the list price, the discount stays
    };
    // Each case cancels its line and header, so the next case can use the same number P9. The
    // price is read after GetPurchaseLastPrice has run.
    for (const Case& c : cases) {
        newPurchase(QStringLiteral("P9"), QString::fromLatin1(c.vendor));
        db::Table& line = dm->taPurItem;
        line.append();
        line.field(u"InventoryCode").setString(S1);
        enterQuantity(line, c.large, c.small);
        dm->GetPurchaseLastPrice();
        const double rate = dm->taPurchase.field(u"CurRate").asFloat();
        EXPECT_DOUBLE_EQ(line.field(u"UnitPrice").asFloat(), c.unitPrice) << c.vendor << " " << c.large;
        // The foreign price is the local price over the purchase's rate. For V2 that is 3.9 / 7.8
        // = 0.5.
        EXPECT_DOUBLE_EQ(line.field(u"ForUnitPrice").asFloat(), c.unitPrice / rate) << c.vendor << " " << c.large;
        EXPECT_DOUBLE_EQ(line.field(u"ItemDiscount").asFloat(), c.discount) << c.vendor << " " << c.large;
        line.cancel();
        dm->taPurchase.cancel();
    }
}

// Another copy buys the item between this line's look-up of it and its edit: the stock on hand and the
// average are figured on the item as stored, so both purchases count in each.
TEST_F(PurchaseTest, APurchaseAnotherCopySavedBetweenTheLookUpAndTheEditCountsInTheAverage)
{
    newPurchase("P1");
    // 20 at 4 on hand; the other copy's 30 at 6 make 50 at 5.2.
    beforeNextEdit(dm->StockSearch, QStringLiteral("update \"stock\" set \"StockOnHand\" = 50, \"AvgePurPrice\" = 5.2 "
                                                   "where \"StockCode\" = 'S1'"));
    addLine({S1, 0, 10, 4.5});
    dm->taPurchase.post();
    EXPECT_EQ(onHand(S1), 60.0);
    // (50 x 5.2 + 10 x 4.5) / 60 = 305 / 60.
    EXPECT_NEAR(average(S1), (50 * 5.2 + 10 * 4.5) / 60, 1e-9);
}

namespace {

using Doc = TdmMasterData::Document;

// Each test runs once for vendor invoices and once for returns.
class PurchaseLineTest : public PurchaseTest, public ::testing::WithParamInterface<Doc> {};

}  // namespace

// A vendor-invoice or return line whose post or delete fails at any write of its rules, before or after
// it, leaves the document as it stood (testsupport::writeThroughEveryFault). Written again and saved, it
// leaves every table as the same entry without the faults does: stock, average and last costs, journal,
// open item, the vendor's balance.
TEST_P(PurchaseLineTest, ALineWhoseRulesFailLeavesTheDocumentAsItWas)
{
    const bool isReturn = GetParam() == Doc::VR;
    // Looked up at each call instead of bound once, because the loop restarts the module before
    // each run.
    auto header = [&]() -> db::Table& { return isReturn ? dm->taVR : dm->taPurchase; };
    auto lines = [&]() -> db::Table& { return isReturn ? dm->taVrItem : dm->taPurItem; };
    // Locating the line is asserted, so an entry never acts on the wrong line.
    auto at = [&](int itemNo) { ASSERT_TRUE(lines().locate(QStringLiteral("ItemNo"), {itemNo})); };
    // Each entry has a name, whether it ends in a delete, and what the clerk types. The entry is
    // typed on a saved two-line document that is in edit. The first entry drops that edit and
    // starts P2.
    const std::vector<std::tuple<const char*, bool, std::function<void()>>> writes = {
        {"first line of a new document", false,
         [&] { header().cancel(); newDocument(header(), "P2", "V1"); typeLine(*dm, lines(), {S1, 0, 10, 5.0}); }},
        {"new line", false, [&] { typeLine(*dm, lines(), {S2, 0, 4, 3.5, 10}); }},
        {"quantity and price edited", false,
         [&] { at(1); lines().edit(); enterQuantity(lines(), 0, 20); lines().field(u"ForUnitPrice").setFloat(4.5); }},
        {"item changed", false, [&] { at(1); lines().edit(); lines().field(u"InventoryCode").setString(S2); }},
        {"line deleted", true, [&] { at(2); }},
        {"line deleted during its edit", true, [&] { at(1); lines().edit(); enterQuantity(lines(), 0, 20); }},
    };
    // Each entry runs twice: first without faults, to record the tables, then through every fault.
    // The tables must end the same both times.
    for (const auto& [name, deleting, enter] : writes) {
        SCOPED_TRACE(name);
        std::optional<QStringList> withoutFaults;
        for (const bool faults : {false, true}) {
            restart();
            newDocument(header(), "P1", "V1");
            addLine(*dm, lines(), {S1, 0, 10, 5.0});
            addLine(*dm, lines(), {QString(), 0, 2, 3.0});
            header().post();
            header().edit();
            enter();
            if (faults) {
                const testsupport::FaultedWrites written =
                    testsupport::writeThroughEveryFault(*dm, GetParam(), deleting);
                EXPECT_TRUE(written.problems.isEmpty()) << written.problems.join('\n').toStdString();
                // At least 4 faults must have been injected, so the run really went through the
                // line's rules.
                EXPECT_GE(written.faults, 4);
            } else {
                // Without faults, the line is removed or posted directly.
                deleting ? lines().remove() : lines().post();
            }
            header().post();
            expectNothingPending();
            if (!withoutFaults)
                withoutFaults = everyTable();
        }
        EXPECT_EQ(everyTable(), *withoutFaults);
    }
}

// A line whose figures leave the fixed-point range is refused at its post with "LineOutOfRange" before
// any rule runs, also when only its local amount at the document's rate does; one just inside posts and
// saves.
TEST_P(PurchaseLineTest, ALineBeyondTheFixedPointRangeIsRefusedAndOneInsidePosts)
{
    const bool isReturn = GetParam() == Doc::VR;
    db::Table& header = isReturn ? dm->taVR : dm->taPurchase;
    db::Table& lines = isReturn ? dm->taVrItem : dm->taPurItem;
    struct Case {
        const char* name;
        const char* vendor;
        Line line;
    };
    // The bar code times 250 is about 1.2 x 10^15 local. 10^12 at 500 is 5 x 10^14 dollars, which
    // at 7.8 is 3.9 x 10^15 local.
    const Case refused[] = {
        {"a 13-digit bar code as the quantity at 250.00", "V1", {S1, 0, 4891234567890, 250.0}},
        {"inside in US dollars, beyond at 7.8", "V2", {S1, 0, 1e12, 500.0}},
    };
    int number = 0;
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        newDocument(header, QStringLiteral("P%1").arg(++number), QString::fromLatin1(c.vendor));
        const QStringList before = testsupport::documentState(*dm, GetParam());
        typeLine(*dm, lines, c.line);
        try {
            lines.post();
            ADD_FAILURE() << "posted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "LineOutOfRange");
        }
        // The refused line stays in Insert with its typed quantity. Cancelling it leaves the
        // document state unchanged.
        EXPECT_EQ(lines.state(), db::State::Insert);
        EXPECT_EQ(lines.field(u"Qty").asFloat(), c.line.small);
        lines.cancel();
        EXPECT_TRUE(testsupport::differences(before, testsupport::documentState(*dm, GetParam())).isEmpty());
        header.cancel();
    }
    newDocument(header, QStringLiteral("P9"), QStringLiteral("V1"));
    // 3.6 x 10^12 at 250 is 9 x 10^14, which lies inside the range and posts.
    addLine(*dm, lines, {S1, 0, 3.6e12, 250.0});
    header.post();
    // A return takes the quantity off the stock, and a vendor invoice adds it.
    EXPECT_EQ(onHand(S1), isReturn ? 20 - 3.6e12 : 20 + 3.6e12);
    EXPECT_EQ(vendorBalance(QStringLiteral("V1")), isReturn ? -9e14 : 9e14);
    expectNothingPending();
}

// Names the two instances VendorInvoice and Return.
INSTANTIATE_TEST_SUITE_P(VendorInvoicesAndReturns, PurchaseLineTest, ::testing::Values(Doc::Purchase, Doc::VR),
                         [](const auto& info) { return info.param == Doc::VR ? "Return" : "VendorInvoice"; });
