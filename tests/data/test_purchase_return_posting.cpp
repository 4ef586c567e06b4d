// Purchase returns posted, edited, deleted and cancelled through the data module on an installed folder:
// stock goes out with no cost moving, the payables journal is debited, the open item is negative and the
// vendor's balance falls; vendor moves, foreign-rate re-saves, allocated payments, the vendor check and
// failed saves.
#include "test_purchase_fixture.h"

#include "platform/money/Cents.h"

using purchase_test::Line;
using purchase_test::PurchaseTest;

namespace {

const QString S1 = QStringLiteral("S1"), S2 = QStringLiteral("S2"), S4 = QStringLiteral("S4");

class PurchaseReturnTest : public PurchaseTest {
protected:
    void save() { dm->taVR.post(); }
    void editReturnLine(int itemNo, const std::function<void(db::DataSet&)>& change)
    {
        dm->taVR.edit();
        changeLine(itemNo, change, &dm->taVrItem);
        dm->taVR.post();
    }
    QString journalOf(const QString& item)
    {
        return rows(QStringLiteral("select \"BillNo\", cast(\"ItemNo\" as int), \"Reason\", \"LargeQty\", \"SmallQty\", "
                                   "\"Qty\", \"UnitQty\" from \"stockjnl\" where \"InventoryCode\" = '%1'").arg(item));
    }
    QString costs(const QString& item)
    {
        return rows(QStringLiteral("select \"AvgePurPrice\", \"PurPrice\", \"LargePurPrice\" from \"stock\" "
                                   "where \"StockCode\" = '%1'").arg(item));
    }
};

}  // namespace

// Five returned of twenty, then seven, then moved to another item, then the return deleted.
TEST_F(PurchaseReturnTest, StockGoesOutAndComesBackWithoutMovingCosts)
{
    const QString costsBefore = costs(S1);
    const QStringList opening = reversibleTables();
    newReturn("R1");
    addReturnLine({S1, 0, 5, 4.0});
    save();
    EXPECT_EQ(onHand(S1), 15.0);
    EXPECT_EQ(journalOf(S1), "R1|1|VR|0|-5|-5|-5|\n");
    EXPECT_EQ(costs(S1), costsBefore);
    EXPECT_EQ(value("select count(*) from \"VLastPri\""), "0");

    editReturnLine(1, [](db::DataSet& l) { enterQuantity(l, 0, 7); });
    EXPECT_EQ(onHand(S1), 13.0);
    EXPECT_EQ(journalOf(S1), "R1|1|VR|0|-7|-7|-7|\n");

    editReturnLine(1, [](db::DataSet& l) { l.field(u"InventoryCode").setString(QStringLiteral("S2")); });
    EXPECT_EQ(onHand(S1), 20.0);
    EXPECT_EQ(onHand(S2), 43.0);
    EXPECT_EQ(journalOf(S1), "");
    EXPECT_EQ(journalOf(S2), "R1|1|VR|0|-7|-7|-7|\n");
    EXPECT_EQ(costs(S1), costsBefore);
    EXPECT_EQ(vendorBalance("V1"), -28.0);

    dm->taVR.remove();
    EXPECT_EQ(reversibleTables(), opening);
    EXPECT_EQ(value("select count(*) from \"VR\""), "0");
    expectNothingPending();
}

// Lines that gain or lose their item in an edit, and a line priced per box: stock stays the opening stock
// plus the journal.
TEST_F(PurchaseReturnTest, LinesGainingAndLosingTheirItem)
{
    newReturn("R1");
    addReturnLine({QString(), 0, 3, 2.0});
    addReturnLine({S2, 0, 10, 3.0});
    addReturnLine({S1, 1, 2, 48.0});   // a box and two: 14 pieces, priced per box
    save();
    EXPECT_EQ(onHand(S1), 6.0);
    EXPECT_EQ(journalOf(S1), "R1|3|VR|-1|-2|-14|-1|\n");
    EXPECT_EQ(number("select \"LabourCost\" from \"VR\""), 6.0);
    EXPECT_EQ(number("select \"ItemTotal\" from \"VR\""), 6.0 + 30.0 + 56.0);

    editReturnLine(1, [](db::DataSet& l) { l.field(u"InventoryCode").setString(QStringLiteral("S4")); });
    EXPECT_EQ(onHand(S4), -3.0) << "its whole quantity goes out";
    editReturnLine(2, [](db::DataSet& l) { l.field(u"InventoryCode").clear(); });
    EXPECT_EQ(onHand(S2), 50.0) << "the old item gets its quantity back";
    EXPECT_EQ(journalOf(S2), "");
    // The box line moved to another item and quantity, then deleted in the same edit: S1 gets back what
    // the line took, the other item loses nothing.
    dm->taVR.edit();
    ASSERT_TRUE(dm->taVrItem.locate("ItemNo", {3}));
    dm->taVrItem.edit();
    dm->taVrItem.field(u"InventoryCode").setString(S2);
    enterQuantity(dm->taVrItem, 0, 9);
    dm->taVrItem.remove();
    save();
    EXPECT_EQ(onHand(S1), 20.0);
    EXPECT_EQ(onHand(S2), 50.0);
    EXPECT_EQ(rows("select s.\"StockCode\", round(cast(s.\"StockOnHand\" - s.\"OpeningStock\" - "
                   "coalesce((select sum(j.\"Qty\") from \"stockjnl\" j where j.\"InventoryCode\" = s.\"StockCode\"), 0) as numeric), 4) "
                   "from \"stock\" s order by 1"),
              "S1|0|\nS2|0|\nS3|0|\nS4|0|\n");
    EXPECT_EQ(number("select \"LabourCost\" from \"VR\""), 30.0);
    EXPECT_EQ(number("select \"ItemTotal\" from \"VR\""), 30.0 + 6.0);
}

// 300.00 returned against a deposit of 100.00 at rate 1; the header discounts reach the journal rows, and
// a deleted line takes its share of them back.
TEST_F(PurchaseReturnTest, PayablesJournalOpenItemAndVendorBalance)
{
    newReturn("R1");
    addReturnLine({S2, 0, 10, 30.0});
    dm->taVR.field(u"Deposit").setFloat(100);
    save();
    EXPECT_EQ(rows("select \"JnlNo\", \"BillNo\", \"ForTotalDr\", \"TotalDr\", \"ForTotalCr\", \"TotalCr\", "
                   "\"VoucherType\", \"Source\" from \"ApJnl\""),
              "APR1|R1|200|200|0|0|VR|VR|\n");
    EXPECT_EQ(rows("select \"InvoiceNo\", \"JnlNo\", \"ForeignItemTotal\", \"ItemTotal\", \"Paid\", \"ForPaid\", \"Type\" "
                   "from \"ApUnpay\""),
              "R1|APR1|-300|-300|-100|-100|VR|\n");
    EXPECT_EQ(vendorBalance("V1"), -200.0);
    EXPECT_EQ(number("select \"TaxAmount\" from \"VR\""), 0.0);

    dm->taVR.edit();
    dm->taVR.field(u"DiscountRate").setFloat(10);
    dm->CalcVRDiscount();
    addReturnLine({S1, 0, 10, 10.0});
    dm->taVR.post();
    EXPECT_EQ(rows("select \"TotalDisRate1\" from \"stockjnl\" order by \"ItemNo\""), "10|\n10|\n");
    EXPECT_EQ(number("select \"DiscountAmount\" from \"VR\""), 40.0);
    EXPECT_EQ(vendorBalance("V1"), -(400.0 - 40 - 100));
    dm->taVR.edit();
    ASSERT_TRUE(dm->taVrItem.locate("ItemNo", {2}));
    dm->taVrItem.remove();
    dm->taVR.post();
    EXPECT_EQ(number("select \"DiscountAmount\" from \"VR\""), 30.0);
    EXPECT_EQ(rows("select \"ForTotalDr\", \"TotalDr\" from \"ApJnl\""), "170|170|\n");
    EXPECT_EQ(rows("select \"ItemTotal\", \"Paid\" from \"ApUnpay\""), "-270|-100|\n");
    EXPECT_EQ(vendorBalance("V1"), -170.0);
}

TEST_F(PurchaseReturnTest, MovedToAnotherVendorWhileEditing)
{
    newReturn("R1");
    addReturnLine({S2, 0, 10, 3.0});
    save();
    newReturn("R2", "V2");
    addReturnLine({S2, 0, 1, 1.0});
    save();
    const double v2 = vendorBalance("V2");
    ASSERT_TRUE(dm->taVR.findKey({"R1"}));
    dm->taVR.edit();
    dm->taVR.field(u"VendorCode").setString(QStringLiteral("V2"));
    EXPECT_EQ(dm->taVR.field(u"CurRate").asFloat(), 7.8) << "the new vendor's rate";
    dm->taVR.field(u"CurRate").setFloat(1);
    changeLine(1, [](db::DataSet& l) { enterQuantity(l, 0, 12); }, &dm->taVrItem);
    dm->taVR.post();
    EXPECT_EQ(vendorBalance("V1"), 0.0);
    EXPECT_EQ(vendorBalance("V2"), v2 - 36.0);
    EXPECT_EQ(value("select \"VendorCode\" from \"ApUnpay\" where \"InvoiceNo\" = 'R1'"), "V2");
}

// At a foreign rate the balance move, the journal's debit and the open item's outstanding amount agree to
// the cent, and five re-saves move nothing.
TEST_F(PurchaseReturnTest, ForeignReturnSavedFiveTimesKeepsTheBalanceOfTheFirstSave)
{
    newReturn("R1", "V2");
    dm->taVR.field(u"CurRate").setFloat(7.7531);
    addReturnLine({S2, 0, 3, 1.37});
    addReturnLine({QString(), 0, 1, 2.03});
    dm->taVR.field(u"Deposit").setFloat(0.77);
    save();
    const double first = vendorBalance("V2");
    EXPECT_EQ(first, -money::cents((4.11 + 2.03 - 0.77) * 7.7531));
    for (int i = 0; i < 5; ++i) {
        dm->taVR.edit();
        dm->taVR.post();
        EXPECT_EQ(vendorBalance("V2"), first) << i;
    }
    EXPECT_EQ(number("select \"TotalDr\" from \"ApJnl\""), -first);
    EXPECT_EQ(number("select round(cast(\"ItemTotal\" - \"Paid\" as numeric), 4) from \"ApUnpay\""), first);
    EXPECT_EQ(number("select \"ForPaid\" from \"ApUnpay\""), -0.77);
}

// A vendor payment took 120.00 of the return as a credit: re-saving keeps it, and only the return's own
// deposit part of the paid amounts changes.
TEST_F(PurchaseReturnTest, ResavingKeepsWhatAVendorPaymentAllocated)
{
    newReturn("R1");
    addReturnLine({S2, 0, 10, 30.0});
    save();
    execute("update \"ApUnpay\" set \"Paid\" = \"Paid\" - 120, \"ForPaid\" = \"ForPaid\" - 120");
    execute("update \"vendor\" set \"CurrentBal\" = \"CurrentBal\" + 120");
    refreshAll();
    ResaveMode = true;
    dm->taVR.edit();
    dm->taVR.post();
    EXPECT_EQ(rows("select \"ItemTotal\", \"Paid\", \"ForPaid\" from \"ApUnpay\""), "-300|-120|-120|\n");
    dm->taVR.edit();
    dm->taVR.field(u"Deposit").setFloat(10);
    dm->taVR.post();
    ResaveMode = false;
    EXPECT_EQ(rows("select \"ItemTotal\", \"Paid\", \"ForPaid\" from \"ApUnpay\""), "-300|-130|-130|\n");
    EXPECT_EQ(vendorBalance("V1"), -170.0);
}

// Any vendor is taken, active or not, with its currency and terms; an unknown one is refused.
TEST_F(PurchaseReturnTest, VendorCodeRules)
{
    dm->taVR.append();
    EXPECT_THROW(dm->taVR.field(u"VendorCode").setString(QStringLiteral("NOBODY")), std::runtime_error);
    EXPECT_TRUE(dm->taVR.field(u"VendorCode").isNull());
    dm->taVR.field(u"InvoiceDate").setDate(QDate(2026, 3, 10));
    dm->taVR.field(u"VendorCode").setString(QStringLiteral("V3"));
    EXPECT_EQ(messages.shown, QStringList{});
    EXPECT_EQ(window->partnerFocused, 0);
    EXPECT_EQ(dm->taVR.field(u"CurCode").asString(), QStringLiteral("HKD"));
    EXPECT_EQ(dm->taVR.field(u"PaymentTerm").asString(), QStringLiteral("30 DAYS"));
    EXPECT_EQ(dm->taVR.field(u"DueDate").asDate(), QDate(2026, 4, 9));
    EXPECT_EQ(window->ratesApplied, 1);
    dm->taVR.field(u"VendorCode").setString(QStringLiteral("V2"));
    EXPECT_EQ(dm->taVR.field(u"CurRate").asFloat(), 7.8);
    dm->taVR.cancel();
}

TEST_F(PurchaseReturnTest, CancelledNewReturnAndDeleteWithoutItsVendor)
{
    const QStringList before = everyTable();
    newReturn("R1");
    addReturnLine({S1, 0, 5, 4.0});
    dm->taVR.cancel();
    EXPECT_EQ(everyTable(), before);
    expectNothingPending();

    newReturn("R1");
    addReturnLine({S1, 0, 5, 4.0});
    save();
    execute("delete from \"vendor\" where \"VendorCode\" = 'V1'");
    refreshAll();
    dm->taVR.remove();
    EXPECT_EQ(messages.shown, QStringList{"NoVendor"});
    EXPECT_EQ(value("select count(*) from \"VR\""), "0");
    EXPECT_EQ(onHand(S1), 20.0);
    expectNothingPending();
}

// Whatever write of the save fails, every table stays as it was; the retry writes the return once.
TEST_F(PurchaseReturnTest, SaveFailingAtAnyStatementLeavesEveryTableUnchanged)
{
    int failing = 1;
    for (;; ++failing) {
        SCOPED_TRACE(failing);
        ASSERT_LT(failing, 80);
        restart();
        newReturn("R1");
        addReturnLine({S1, 0, 5, 4.0});
        addReturnLine({S2, 0, 5, 3.0});
        const QStringList before = everyTable();
        dm->dsOndrel.failWriteStatement(failing);
        try {
            dm->taVR.post();
            dm->dsOndrel.failWriteStatement(0);
            break;
        } catch (const db::DatabaseError&) {
        }
        dm->dsOndrel.failWriteStatement(0);
        EXPECT_EQ(everyTable(), before);
        EXPECT_EQ(dm->taVR.state(), db::State::Insert);
        if (failing % 2) {
            dm->taVR.post();
            EXPECT_EQ(vendorBalance("V1"), -35.0);
            EXPECT_EQ(onHand(S1), 15.0);
            EXPECT_EQ(onHand(S2), 45.0);
        } else {
            dm->taVR.cancel();
            EXPECT_EQ(everyTable(), before);
        }
        expectNothingPending();
    }
    EXPECT_GT(failing, 6) << "every table of the return was written";
}
