// Goods receipts posted, edited, deleted and cancelled through the data module with no window open: stock
// comes in with its journal row in the company's currency at rate 1, and nothing else moves. Saves and
// deletes are one transaction.
#include "test_datamodule_fixture.h"

#include "tests/support/LineFaults.h"

using datamodule_test::DataModuleTest;

namespace {

// S1 and S2 are the two stock rows inserted in SetUp; an empty code stands for a line with no
// item.
const QString S1 = QStringLiteral("S1"), S2 = QStringLiteral("S2");

// Pens S1 (12 a box, 20 on hand at 4.00) and paper S2 (50 at 3.00); the company keeps HKD. Only the four
// datasets of the receipt are open: its rules must not need the company table.
class GoodsReceiptTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The company row supplies the currency that journal rows carry, yet open() leaves the
        // company dataset closed, which the first test checks.
        execute("insert into \"company\" (\"CoCode\", \"CurCode\") values ('CO', 'HKD')");
        const QString stock = QStringLiteral(
            "insert into \"stock\" (\"StockCode\", \"QtyPerLargeUnit\", \"AvgePurPrice\", \"PurPrice\", \"StockOnHand\", "
            "\"OpeningStock\") values (:c, :q, :a, :a, :oh, :oh)");
        // Opening stock is set equal to stock on hand, so before any receipt
        // stockAgreesWithJournal returns 0 for both items.
        execute(stock, {{"c", "S1"}, {"q", 12}, {"a", 4}, {"oh", 20}});
        execute(stock, {{"c", "S2"}, {"q", 0}, {"a", 3}, {"oh", 50}});
        open();
    }
    void open()
    {
        for (db::DataSet* ds : tables())
            ds->open();
    }
    // The receipt's header and lines, the stock look-up and the stock journal; nothing else is
    // opened.
    std::vector<db::DataSet*> tables() { return {&dm->taGoodsReceipt, &dm->taGRItem, &dm->StockSearch, &dm->taStockJnl}; }

    void newReceipt(const QString& number)
    {
        db::Table& h = dm->taGoodsReceipt;
        h.append();
        h.field(u"GoodsReceiptNo").setString(number);
        h.field(u"GRDate").setDate(QDate(2026, 3, 12));
        // Every expected journal row repeats this date and reference, e.g. "2026-03-12|DEL-7".
        h.field(u"RefNo").setString(QStringLiteral("DEL-7"));
    }
    void addLine(const QString& code, double large, double small, double price = 0)
    {
        db::Table& line = dm->taGRItem;
        line.append();
        setQuantity(line, code, large, small);
        line.field(u"UnitPrice").setFloat(price);
        // Each line is posted at once, so its rules run before the header is saved; callers post
        // the header themselves.
        line.post();
    }
    static void setQuantity(db::DataSet& line, const QString& code, double large, double small)
    {
        if (code.isEmpty())
            line.field(u"InventoryCode").clear();
        else
            line.field(u"InventoryCode").setString(code);
        line.field(u"LargeQty").setFloat(large);
        line.field(u"SmallQty").setFloat(small);
        // Qty mirrors the pack size by hand: 12 per large unit for S1 and 1 for any other code, so
        // S1 with 2 large and 3 small gives 27.
        line.field(u"Qty").setFloat(large * (code == QLatin1String("S1") ? 12 : 1) + small);
        // UnitQty takes the large count when there is one, else the small count: 0 large and 20
        // small gives 20.
        line.field(u"UnitQty").setFloat(large != 0 ? large : small);
    }
    void editLine(int itemNo, const QString& code, double large, double small)
    {
        // The header goes into edit first, so the line edit belongs to it and the header's post
        // saves both.
        dm->taGoodsReceipt.edit();
        ASSERT_TRUE(dm->taGRItem.locate("ItemNo", {itemNo}));
        dm->taGRItem.edit();
        setQuantity(dm->taGRItem, code, large, small);
        dm->taGRItem.post();
        dm->taGoodsReceipt.post();
    }
    double onHand(const QString& item)
    {
        // Read from the stored table, so the value shows what the save committed.
        return value(QStringLiteral("select \"StockOnHand\" from \"stock\" where \"StockCode\" = '%1'").arg(item)).toDouble();
    }
    QString journal()
    {
        // One line per journal row, sorted by bill and then line number, in the shape
        // "GR1|1|GoodsReceipt|S1|24|1|HKD|2026-03-12|DEL-7|".
        return rows("select \"BillNo\", cast(\"ItemNo\" as int), \"Reason\", \"InventoryCode\", \"Qty\", \"CurRate\", "
                    "\"CurCode\", \"JnlDate\", \"RefNo\" from \"stockjnl\" order by 1, 2");
    }
    QString stockAgreesWithJournal()
    {
        // Per item: on hand minus opening minus the summed journal quantity, rounded to 4 places;
        // each row reads 0 when stock and journal agree.
        return rows("select s.\"StockCode\", round(cast(s.\"StockOnHand\" - s.\"OpeningStock\" - "
                    "coalesce((select sum(j.\"Qty\") from \"stockjnl\" j where j.\"InventoryCode\" = s.\"StockCode\"), 0) as numeric), 4) "
                    "from \"stock\" s order by 1");
    }
    QStringList everyTable()
    {
        // The receipt's two tables and the two it moves, compared whole before and after a save,
        // delete or cancel.
        return {dump("GR"), dump("GRItem"), dump("stock"), dump("stockjnl")};
    }
    void expectNothingPending()
    {
        // After a save, delete or cancel, no dataset of the receipt's apply set may still hold
        // updates.
        for (db::DataSet* ds : dm->applySet(TdmMasterData::Document::GoodsReceipt))
            EXPECT_FALSE(ds->updatesPending()) << ds->name().toStdString();
    }
};

}  // namespace

// 24 received, edited to 20, then moved to another item with 20; deleting the receipt takes it all back.
TEST_F(GoodsReceiptTest, StockComesInAtRateOneInTheCompanyCurrency)
{
    // The company table is closed, yet the journal below carries HKD.
    EXPECT_FALSE(dm->taCompany.active());
    const QStringList before = everyTable();
    newReceipt("GR1");
    // 2 boxes of 12 is 24 pieces, so S1 goes from 20 to 44; the price of 60 reaches the journal
    // while the average purchase price stays 4.
    addLine(S1, 2, 0, 60);
    dm->taGoodsReceipt.post();
    EXPECT_EQ(onHand(S1), 44.0);
    EXPECT_EQ(journal(), "GR1|1|GoodsReceipt|S1|24|1|HKD|2026-03-12|DEL-7|\n");
    EXPECT_EQ(rows("select \"UnitPrice\", \"ItemDiscount\", \"TotalDisRate1\" from \"stockjnl\""), "60|0|0|\n");
    EXPECT_EQ(value("select \"AvgePurPrice\" from \"stock\" where \"StockCode\" = 'S1'"), "4");

    // Same item, 24 replaced by 20: 44 - 24 + 20 = 40.
    editLine(1, S1, 0, 20);
    EXPECT_EQ(onHand(S1), 40.0);
    // Moved item: S1 gives up its 20 (back to 20), S2 gains 20 (50 to 70), and the journal holds
    // one row, not two.
    editLine(1, S2, 0, 20);
    EXPECT_EQ(onHand(S1), 20.0);
    EXPECT_EQ(onHand(S2), 70.0);
    EXPECT_EQ(journal(), "GR1|1|GoodsReceipt|S2|20|1|HKD|2026-03-12|DEL-7|\n");

    dm->taGoodsReceipt.edit();
    addLine(S1, 0, 5);
    dm->taGoodsReceipt.post();
    EXPECT_EQ(onHand(S1), 25.0);
    // Deleting after a second line of 5 (S1 at 25) takes both lines back, so all four tables match
    // the snapshot taken before the receipt.
    dm->taGoodsReceipt.remove();
    EXPECT_EQ(everyTable(), before);
    expectNothingPending();
}

TEST_F(GoodsReceiptTest, ANewItemAndQuantityInOneEditTakeTheOldQuantityFromTheOldItem)
{
    newReceipt("GR1");
    addLine(S1, 2, 0);
    dm->taGoodsReceipt.post();
    // The old 24 pieces, not the new 20, leave S1.
    editLine(1, S2, 0, 20);
    EXPECT_EQ(onHand(S1), 20.0);   // 44 less the 24 received
    EXPECT_EQ(onHand(S2), 70.0);
    EXPECT_EQ(stockAgreesWithJournal(), "S1|0|\nS2|0|\n");
}

TEST_F(GoodsReceiptTest, LinesGainingAndLosingTheirItemKeepStockEqualToTheJournal)
{
    newReceipt("GR1");
    // A line without an item moves no stock and writes no journal row; only S2's 4 count: 50 + 4 =
    // 54.
    addLine(QString(), 0, 7);
    addLine(S2, 0, 4);
    dm->taGoodsReceipt.post();
    EXPECT_EQ(onHand(S2), 54.0);
    editLine(1, S1, 0, 7);
    EXPECT_EQ(onHand(S1), 27.0) << "its whole quantity comes in";
    editLine(2, QString(), 0, 4);
    EXPECT_EQ(onHand(S2), 50.0);
    EXPECT_EQ(journal(), "GR1|1|GoodsReceipt|S1|7|1|HKD|2026-03-12|DEL-7|\n");
    EXPECT_EQ(stockAgreesWithJournal(), "S1|0|\nS2|0|\n");
    ASSERT_TRUE(dm->taGRItem.locate("ItemNo", {1}));
    // StrQty leaves out a zero large quantity, so 0 large and 7 small reads "7".
    EXPECT_EQ(dm->taGRItem.field(u"StrQty").asString(), QStringLiteral("7"));

    // Moved to another item and quantity, then deleted in the same edit: S1 gives back its 7.
    dm->taGoodsReceipt.edit();
    ASSERT_TRUE(dm->taGRItem.locate("ItemNo", {1}));
    dm->taGRItem.edit();
    // The change to S2 and 30 is never posted; the delete reverses what was stored (S1, 7), not
    // the edited values.
    setQuantity(dm->taGRItem, S2, 0, 30);
    dm->taGRItem.remove();
    dm->taGoodsReceipt.post();
    EXPECT_EQ(onHand(S1), 20.0);
    EXPECT_EQ(onHand(S2), 50.0);
    EXPECT_EQ(journal(), "");
    EXPECT_EQ(stockAgreesWithJournal(), "S1|0|\nS2|0|\n");
}

// A line whose post or delete fails at any write of its rules, before or after it (stock on hand, the
// journal row), leaves the receipt as it stood (testsupport::writeThroughEveryFault); written again, the
// saved receipt moves stock by the line as entered, and stock stays equal to opening plus journal.
TEST_F(GoodsReceiptTest, ALineWhoseRulesFailLeavesTheReceiptAsItWas)
{
    db::Table& line = dm->taGRItem;
    struct Write {
        const char* name;
        bool deleting;
        std::function<void()> enter;
        double s1, s2;   // what the saved edit moves
    };
    // Each case starts from a saved receipt with one S2 line of 4: a new S1 line of 1 box and 2
    // pieces adds 14; changing that line to S1 7 adds 7 to S1 and takes 4 from S2; deleting it
    // takes the 4 back whatever was typed.
    const Write writes[] = {
        {"new line", false, [&] { line.append(); setQuantity(line, S1, 1, 2); }, 14, 0},
        {"item changed", false, [&] { line.first(); line.edit(); setQuantity(line, S1, 0, 7); }, 7, -4},
        {"line deleted during its edit", true, [&] { line.first(); line.edit(); setQuantity(line, S1, 0, 30); }, 0, -4},
    };
    int receipt = 0;
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        // A new receipt number each round, since earlier receipts stay in the tables.
        newReceipt(QStringLiteral("GR%1").arg(++receipt));
        addLine(S2, 0, 4);
        dm->taGoodsReceipt.post();
        // Taken after the first save, so the expectations measure only the edit.
        const double s1 = onHand(S1), s2 = onHand(S2);
        dm->taGoodsReceipt.edit();
        w.enter();
        const testsupport::FaultedWrites written =
            testsupport::writeThroughEveryFault(*dm, TdmMasterData::Document::GoodsReceipt, w.deleting);
        EXPECT_TRUE(written.problems.isEmpty()) << written.problems.join('\n').toStdString();
        EXPECT_GE(written.faults, 4);
        dm->taGoodsReceipt.post();
        EXPECT_EQ(onHand(S1) - s1, w.s1);
        EXPECT_EQ(onHand(S2) - s2, w.s2);
        EXPECT_EQ(stockAgreesWithJournal(), "S1|0|\nS2|0|\n");
        expectNothingPending();
    }
}

// A quantity beyond the fixed-point range is refused at the line's post with "LineOutOfRange"; nothing
// moves, and the receipt saves without it.
TEST_F(GoodsReceiptTest, AQuantityBeyondTheFixedPointRangeIsRefused)
{
    newReceipt(QStringLiteral("GR1"));
    dm->taGRItem.append();
    setQuantity(dm->taGRItem, S1, 0, 1e15);
    try {
        dm->taGRItem.post();
        ADD_FAILURE() << "posted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "LineOutOfRange");
    }
    // The refused line stays in insert and must be cancelled before another line is appended.
    EXPECT_EQ(dm->taGRItem.state(), db::State::Insert);
    dm->taGRItem.cancel();
    addLine(S2, 0, 4);
    dm->taGoodsReceipt.post();
    EXPECT_EQ(onHand(S1), 20.0);
    // The cancelled line took no number: the S2 line is item 1.
    EXPECT_EQ(journal(), "GR1|1|GoodsReceipt|S2|4|1|HKD|2026-03-12|DEL-7|\n");
}

TEST_F(GoodsReceiptTest, QuantityTexts)
{
    newReceipt("GR1");
    db::Table& line = dm->taGRItem;
    line.append();
    line.field(u"LargeUnit").setString(QStringLiteral("BOX"));
    line.field(u"SmallUnit").setString(QStringLiteral("PCS"));
    // The text fields follow the quantities and stay empty while none is set.
    EXPECT_EQ(line.field(u"StrQty").asString(), QString()) << "no quantity, no text";
    setQuantity(line, S1, 2, 3);
    // With both counts, large and small are joined by '|' and, with units after each, read
    // "2BOX3PCS".
    EXPECT_EQ(line.field(u"StrQty").asString(), QStringLiteral("2|3"));
    EXPECT_EQ(line.field(u"AutoUnitQty").asString(), QStringLiteral("2BOX3PCS"));
    setQuantity(line, S1, 0, 5);
    EXPECT_EQ(line.field(u"StrQty").asString(), QStringLiteral("5"));
    EXPECT_EQ(line.field(u"AutoUnitQty").asString(), QStringLiteral("5PCS"));
    line.cancel();
    dm->taGoodsReceipt.cancel();
}

TEST_F(GoodsReceiptTest, CancelledNewReceiptLeavesNothing)
{
    const QStringList before = everyTable();
    newReceipt("GR1");
    addLine(S1, 0, 5);
    addLine(S2, 0, 6);
    dm->taGoodsReceipt.cancel();
    EXPECT_EQ(everyTable(), before);
    // The posted lines lived only in the dataset, and the header's cancel empties it.
    EXPECT_TRUE(dm->taGRItem.isEmpty());
    expectNothingPending();
}

// Whatever write of the save or the delete fails, the four tables stay as they were.
TEST_F(GoodsReceiptTest, ApplyFailingAtAnyStatementLeavesTheTablesUnchanged)
{
    for (const bool deleting : {false, true}) {
        // Write statements are faulted one at a time from the first; the loop stops at the first
        // count the save or delete gets through.
        int failing = 1;
        for (;; ++failing) {
            SCOPED_TRACE(testing::Message() << (deleting ? "delete " : "save ") << failing);
            // Bounds the loop in case the write never succeeds.
            ASSERT_LT(failing, 40);
            // SetUp again gives a fresh module and folder for each attempt, so an earlier round's
            // partial write cannot leak in; TearDown still runs once.
            SetUp();   // a new folder
            newReceipt("GR1");
            addLine(S1, 1, 0);
            addLine(S2, 0, 6);
            // The delete case needs a stored receipt; the save case faults the receipt's first
            // post.
            if (deleting)
                dm->taGoodsReceipt.post();
            const QStringList before = everyTable();
            dm->dsOndrel.failWriteStatement(failing);
            try {
                if (deleting)
                    dm->taGoodsReceipt.remove();
                else
                    dm->taGoodsReceipt.post();
                // The fault is switched off on both paths before the next statement or check.
                dm->dsOndrel.failWriteStatement(0);
                break;
            } catch (const db::DatabaseError&) {
            }
            dm->dsOndrel.failWriteStatement(0);
            EXPECT_EQ(everyTable(), before);
            if (!deleting) {
                // The failed save left the receipt in its datasets, so posting again stores it: S1
                // 20 + 12 = 32, S2 50 + 6 = 56.
                dm->taGoodsReceipt.post();
                EXPECT_EQ(onHand(S1), 32.0);
                EXPECT_EQ(onHand(S2), 56.0);
            }
        }
        // More than three write statements were faulted in turn before one got through.
        EXPECT_GT(failing, 3);
        expectNothingPending();
    }
}
