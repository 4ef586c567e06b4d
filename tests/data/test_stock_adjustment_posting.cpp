// Stock adjustments saved, edited and deleted through the data module on an installed folder: the stock
// on hand they move, their journal row, failed saves and deletes at every statement, and a number that
// another copy takes meanwhile.
#include "test_datamodule_fixture.h"

#include "tests/support/QStringPrinter.h"

#include <functional>
#include <optional>

using datamodule_test::DataModuleTest;

namespace {

// Item codes shared by every test: A is counted in boxes of 12, B has no large unit.
const QString A = QStringLiteral("A"), B = QStringLiteral("B");

// What the clerk enters.
struct Entry {
    QString code;
    QString reason;
    double large = 0, small = 0;
};

// Pens A (12 a box, 100 on hand) and paper B (no large unit, 50 on hand), company currency HKD.
class StockAdjustmentTest : public DataModuleTest {
protected:
    // Opening rows go in before the tables open, so the opened data sets see them from the start.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        fillOpeningData();
        openTables(*dm);
    }

    // Pens A: 12 a large unit, 100 on hand; paper B: 0 a large unit, 50 on hand. The loops below
    // call this again after each start(), in the same order SetUp uses.
    void fillOpeningData()
    {
        execute("insert into \"company\" (\"CoCode\", \"CurCode\") values ('CO', 'HKD')");
        const QString stock = QStringLiteral(
            "insert into \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"StockOnHand\") values (:c, :c, :q, :oh)");
        execute(stock, {{"c", A}, {"q", 12}, {"oh", 100}});
        execute(stock, {{"c", B}, {"q", 0}, {"oh", 50}});
    }

    // Static so it can also open a second data module connected to the same folder.
    static void openTables(TdmMasterData& m)
    {
        for (db::DataSet* ds : {static_cast<db::DataSet*>(&m.taStock), static_cast<db::DataSet*>(&m.StockSearch),
                                static_cast<db::DataSet*>(&m.taStockJnl), static_cast<db::DataSet*>(&m.taCompany),
                                static_cast<db::DataSet*>(&m.taStockAdjustment)})
            ds->open();
    }

    // Writes the four entered fields in the order the clerk enters them: item, reason, large
    // quantity, small quantity.
    static void enter(db::DataSet& a, const Entry& e)
    {
        a.field(u"InventoryCode").setString(e.code);
        a.field(u"Reason").setString(e.reason);
        a.field(u"LargeQty").setFloat(e.large);
        a.field(u"SmallQty").setFloat(e.small);
    }
    // Leaves the adjustment appended but unposted, so a test can either post it or fail its post.
    // Every journal row expected below carries the date 2026-03-10 and the reference "R-" plus the
    // number set here.
    static void add(TdmMasterData& m, const QString& number, const Entry& e)
    {
        db::Table& a = m.taStockAdjustment;
        a.append();
        a.field(u"JnlNo").setString(number);
        a.field(u"JnlDate").setDate(QDate(2026, 3, 10));
        a.field(u"RefNo").setString(QStringLiteral("R-") + number);
        enter(a, e);
    }
    void save(const QString& number, const Entry& e)
    {
        add(*dm, number, e);
        dm->taStockAdjustment.post();
    }
    // The ASSERT only leaves this helper when the number is not found, so a caller that goes on
    // will post whatever row the data set is on.
    void startEdit(const QString& number, const Entry& e)
    {
        ASSERT_TRUE(dm->taStockAdjustment.findKey({number}));
        dm->taStockAdjustment.edit();
        enter(dm->taStockAdjustment, e);
    }

    // Reads the table through SQL rather than through a data set, so the value is what was
    // written, not what is cached.
    double onHand(const QString& item)
    {
        return value(QStringLiteral("select \"StockOnHand\" from \"stock\" where \"StockCode\" = '%1'").arg(item)).toDouble();
    }
    QString journal()
    {
        return rows("select \"BillNo\", \"ItemNo\", \"Reason\", \"InventoryCode\", \"LargeQty\", \"SmallQty\", \"Qty\", "
                    "\"UnitQty\", \"CurCode\", \"CurRate\", \"RefNo\", \"JnlDate\" from \"stockjnl\" order by 1");
    }
    // Dumps of the three tables one adjustment writes, compared whole before and after a failure.
    QStringList everyTable() { return {dump("stock"), dump("stockjnl"), dump("stockadj")}; }
    void expectNothingPending()
    {
        for (db::DataSet* ds : dm->applySet(TdmMasterData::Document::StockAdjustment))
            EXPECT_FALSE(ds->updatesPending()) << ds->name().toStdString();
    }
};

// Each row: an adjustment saved, perhaps edited, and what stock on hand and the journal show then.
TEST_F(StockAdjustmentTest, MovesStockAndWritesItsJournalRow)
{
    // movedA and movedB are changes from the opening 100 and 50. For example, a Purchase of 2
    // large and 3 small of A moves 2 x 12 + 3 = 27; B has 0 a large unit, so Production of 3 large
    // and 2 small moves only 2.
    struct Case {
        const char* name;
        Entry saved;
        std::optional<Entry> edited;
        double movedA, movedB;
        QString journal;
    };
    const std::vector<Case> cases = {
        {"Purchase of 2 large and 3 small", {A, "Purchase", 2, 3}, {}, 27, 0,
         "J1|1|Adjustment|A|2|3|27|0|HKD|1|R-J1|2026-03-10|\n"},
        {"Material Loss of the same", {A, "Material Loss", 2, 3}, {}, -27, 0,
         "J1|1|Adjustment|A|-2|-3|-27|0|HKD|1|R-J1|2026-03-10|\n"},
        {"Sales of 10 edited to 4", {A, "Sales", 0, 10}, Entry{A, "Sales", 0, 4}, -4, 0,
         "J1|1|Adjustment|A|0|-4|-4|0|HKD|1|R-J1|2026-03-10|\n"},
        {"Sales of 10 moved to another item as 4", {A, "Sales", 0, 10}, Entry{B, "Sales", 0, 4}, 0, -4,
         "J1|1|Adjustment|B|0|-4|-4|0|HKD|1|R-J1|2026-03-10|\n"},
        {"Purchase of 5 turned into Sales", {A, "Purchase", 0, 5}, Entry{A, "Sales", 0, 5}, -5, 0,
         "J1|1|Adjustment|A|0|-5|-5|0|HKD|1|R-J1|2026-03-10|\n"},
        {"a large quantity of an item without large units", {B, "Production", 3, 2}, {}, 0, 2,
         "J1|1|Adjustment|B|3|2|2|0|HKD|1|R-J1|2026-03-10|\n"},
        {"a missing item is skipped", {QStringLiteral("GONE"), "Purchase", 0, 7}, {}, 0, 0,
         "J1|1|Adjustment|GONE|0|7|7|0|HKD|1|R-J1|2026-03-10|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh folder, so the stock moved by one case does not carry into
        // the next.
        start();
        fillOpeningData();
        openTables(*dm);
        save(QStringLiteral("J1"), c.saved);
        if (c.edited) {
            startEdit(QStringLiteral("J1"), *c.edited);
            dm->taStockAdjustment.post();
        }
        EXPECT_EQ(onHand(A), 100 + c.movedA);
        EXPECT_EQ(onHand(B), 50 + c.movedB);
        EXPECT_EQ(journal(), c.journal);
        expectNothingPending();
        // After a post, the remembered code and reason of the row as it was saved are both empty.
        EXPECT_TRUE(dm->OldStockCode.isEmpty() && dm->OldReason.isEmpty());
    }
}

// J1 adds 8 to A (108); deleting it gives back 100, while J2's sale of 5 keeps B at 45.
TEST_F(StockAdjustmentTest, DeleteReversesByTheStoredReasonAndRemovesTheRow)
{
    save(QStringLiteral("J1"), {A, "Production", 0, 8});
    save(QStringLiteral("J2"), {B, "Sales", 0, 5});
    EXPECT_EQ(onHand(A), 108.0);
    ASSERT_TRUE(dm->taStockAdjustment.findKey({QStringLiteral("J1")}));
    dm->taStockAdjustment.remove();
    EXPECT_EQ(onHand(A), 100.0);
    EXPECT_EQ(onHand(B), 45.0);
    EXPECT_EQ(rows("select \"BillNo\" from \"stockjnl\""), "J2|\n");
    EXPECT_EQ(rows("select \"JnlNo\" from \"stockadj\""), "J2|\n");
    expectNothingPending();
}

// A stored reason that is none of the list moved nothing, so its edit and its delete reverse nothing.
TEST_F(StockAdjustmentTest, AnUnknownStoredReasonReversesNothing)
{
    // Inserted straight into the table under a reason the list does not know, and refreshed so the
    // data set sees them. Editing J1 to a sale of 5 then takes A from 100 to 95, with no reversal
    // of the stored 5.
    execute("insert into \"stockadj\" (\"JnlNo\", \"InventoryCode\", \"Reason\", \"SmallQty\", \"Qty\") "
            "values ('J1', 'A', 'Shrinkage', 5, 5), ('J2', 'B', 'Shrinkage', 5, 5)");
    dm->taStockAdjustment.refresh();
    startEdit(QStringLiteral("J1"), {A, "Sales", 0, 5});
    dm->taStockAdjustment.post();
    EXPECT_EQ(onHand(A), 95.0);
    ASSERT_TRUE(dm->taStockAdjustment.findKey({QStringLiteral("J2")}));
    dm->taStockAdjustment.remove();
    EXPECT_EQ(onHand(B), 50.0);
}

// Whatever statement of a new save, an edit or a delete fails, stock, journal and adjustment stay as they
// were with the edit's saved values intact; the retry moves stock once, and a cancel leaves nothing.
TEST_F(StockAdjustmentTest, FailingAtAnyStatementLeavesEveryTableUnchanged)
{
    // onHandAfter is A's stock once act succeeds: the new save of 1 large and 3 small gives 100 +
    // 15 = 115, the edit to a sale of 4 gives 96, and the delete gives back 100.
    struct Case {
        const char* name;
        std::function<void()> prepare;   // ends with the adjustment to post (or to delete)
        std::function<void()> act;
        db::State stateAfterFailure;
        double onHandAfter;
    };
    auto a = [this]() -> db::Table& { return dm->taStockAdjustment; };
    const std::vector<Case> cases = {
        {"new save", [&] { add(*dm, QStringLiteral("J1"), {A, "Purchase", 1, 3}); }, [&] { a().post(); },
         db::State::Insert, 115},
        {"edit moved to another direction",
         [&] {
             save(QStringLiteral("J1"), {A, "Purchase", 1, 3});
             startEdit(QStringLiteral("J1"), {A, "Sales", 0, 4});
         },
         [&] { a().post(); }, db::State::Edit, 96},
        {"delete",
         [&] {
             save(QStringLiteral("J1"), {A, "Purchase", 1, 3});
             ASSERT_TRUE(a().findKey({QStringLiteral("J1")}));
         },
         [&] { a().remove(); }, db::State::Browse, 100},
    };
    for (const Case& c : cases) {
        // Fails the first write statement, then the second, and so on, until act gets through
        // every statement without a fault; 20 bounds the search.
        int failing = 1;
        for (;; ++failing) {
            SCOPED_TRACE(testing::Message() << c.name << " failing at " << failing);
            ASSERT_LT(failing, 20);
            start();
            fillOpeningData();
            openTables(*dm);
            c.prepare();
            const QStringList before = everyTable();
            // Remembered before the failing act, so the checks can show that a failure leaves the
            // edit's remembered values as they were.
            const QString savedCode = dm->OldStockCode, savedReason = dm->OldReason;
            const money::Scaled savedQty = dm->OldQty;
            dm->dsOndrel.failWriteStatement(failing);
            try {
                c.act();
                // Reset before break as well, so that no fault is left armed for later writes.
                dm->dsOndrel.failWriteStatement(0);
                break;
            } catch (const db::DatabaseError&) {
            }
            dm->dsOndrel.failWriteStatement(0);
            EXPECT_EQ(everyTable(), before);
            EXPECT_EQ(a().state(), c.stateAfterFailure);
            EXPECT_EQ(dm->OldStockCode, savedCode);
            EXPECT_EQ(dm->OldReason, savedReason);
            EXPECT_EQ(dm->OldQty, savedQty);
            // Odd counts retry and even counts cancel. A delete is left in browse with nothing to
            // cancel, so it is always retried.
            if (failing % 2 || c.stateAfterFailure == db::State::Browse) {
                c.act();
                EXPECT_EQ(onHand(A), c.onHandAfter);
            } else {
                a().cancel();
                EXPECT_EQ(everyTable(), before);
            }
            expectNothingPending();
        }
        // More than 3 means statements 1 to 3 each failed in turn before act went through whole.
        EXPECT_GT(failing, 3) << c.name << ": stock, journal and adjustment were written";
    }
}

// Another copy saves the same number between our test and our write: its journal row stays, and our
// save fails whole, still in insert for another number.
TEST_F(StockAdjustmentTest, ANumberTakenMeanwhileFailsTheSaveWithoutATrace)
{
    // A second module on the same folder with the same clock, standing for another copy of the
    // program.
    TdmMasterData other;
    other.connectDataFolder(store);
    other.now = dm->now;
    openTables(other);
    add(*dm, QStringLiteral("J1"), {A, "Purchase", 0, 5});
    add(other, QStringLiteral("J1"), {B, "Sales", 0, 2});
    // The other copy posts J1 first: a sale of 2 of B.
    other.taStockAdjustment.post();
    const QStringList before = everyTable();

    // Our post under the number now taken throws, and the only journal row left is the other
    // copy's sale of B.
    EXPECT_THROW(dm->taStockAdjustment.post(), db::DatabaseError);
    EXPECT_EQ(everyTable(), before);
    EXPECT_EQ(journal(), "J1|1|Adjustment|B|0|-2|-2|0|HKD|1|R-J1|2026-03-10|\n");
    EXPECT_EQ(dm->taStockAdjustment.state(), db::State::Insert);
    expectNothingPending();

    // Under a free number the same data set posts: A 100 + 5 = 105, and B keeps the other copy's
    // sale, 50 - 2 = 48.
    dm->taStockAdjustment.field(u"JnlNo").setString(QStringLiteral("J2"));
    dm->taStockAdjustment.post();
    EXPECT_EQ(onHand(A), 105.0);
    EXPECT_EQ(onHand(B), 48.0);
}

}  // namespace
