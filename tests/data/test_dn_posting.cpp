// A delivery note keeps its own quantity totals and stamps and reaches its two tables in one transaction;
// it never moves stock, journals, balances, open items or order lines, even when its lines name an item
// and the invoice line they were copied from.
#include "test_datamodule_fixture.h"

#include "tests/support/LineFaults.h"

using datamodule_test::DataModuleTest;
using Doc = TdmMasterData::Document;

namespace {

// Tables a note must leave alone, with a row each that a wrong rule would move.
const QStringList untouchedTables = {"stock", "stockjnl", "client", "ARJNL", "Arunpay", "soitem",
                                     "invoice", "invitem", "JNL", "lastpric"};

struct Line {
    double large, small, qty;
};

}  // namespace

class DNPostingTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        execute(QStringLiteral("insert into \"stock\" (\"StockCode\", \"StockOnHand\", \"QtyPerLargeUnit\") "
                               "values ('S1', 100, 12)"));
        execute(QStringLiteral("insert into \"client\" (\"ClientCode\", \"CurrentBal\") values ('C1', 50)"));
        execute(QStringLiteral("insert into \"soitem\" (\"OrderNo\", \"ItemNo\", \"InventoryCode\", \"Qty\", \"ShipedQty\") "
                               "values ('O1', 1, 'S1', 40, 0)"));
        execute(QStringLiteral("insert into \"invoice\" (\"InvoiceNo\", \"ClientCode\") values ('I1', 'C1')"));
        execute(QStringLiteral("insert into \"invitem\" (\"InvoiceNo\", \"ItemNo\", \"InventoryCode\", \"Qty\") "
                               "values ('I1', 1, 'S1', 39)"));
        for (db::DataSet* ds : dm->applySet(Doc::DN))
            ds->open();
        dm->taDNSearch.open();
        for (const QString& table : untouchedTables)
            before[table] = dump(table);
    }

    void TearDown() override
    {
        for (const QString& table : untouchedTables)
            EXPECT_EQ(dump(table), before[table]) << table.toStdString();
        DataModuleTest::TearDown();
    }

    void addLine(const Line& l)
    {
        dm->taDNItem.append();
        dm->taDNItem.field(u"InventoryCode").setString(QStringLiteral("S1"));
        dm->taDNItem.field(u"InvoiceNo").setString(QStringLiteral("I1"));
        dm->taDNItem.field(u"InvItemNo").setInteger(1);
        dm->taDNItem.field(u"LargeQty").setFloat(l.large);
        dm->taDNItem.field(u"SmallQty").setFloat(l.small);
        dm->taDNItem.field(u"Qty").setFloat(l.qty);
        dm->taDNItem.post();
    }

    void newNote(const QString& number, std::initializer_list<Line> lines)
    {
        dm->taDN.append();
        dm->taDN.field(u"DNNo").setString(number);
        dm->taDN.field(u"ClientCode").setString(QStringLiteral("C1"));
        for (const Line& l : lines)
            addLine(l);
    }

    std::array<double, 3> totals() const
    {
        return {dm->taDN.field(u"TotalLargeQty").asFloat(), dm->taDN.field(u"TotalSmallQty").asFloat(),
                dm->taDN.field(u"TotalQty").asFloat()};
    }

    QMap<QString, QString> before;
};

TEST_F(DNPostingTest, TotalsFollowEveryLineWhileTheNoteIsWritten)
{
    newNote(QStringLiteral("DN1"), {{2, 3, 27}, {1, 0, 12}});
    EXPECT_EQ(totals(), (std::array<double, 3>{3, 3, 39}));
    EXPECT_EQ(dm->taDNItem.field(u"ItemNo").asInteger(), 2) << "the walk leaves the line dataset where it was";
    dm->taDN.post();
    EXPECT_EQ(value(QStringLiteral("select \"TotalQty\" from \"DN\" where \"DNNo\" = 'DN1'")).toDouble(), 39.0);

    // An edit starts numbering after the highest line; a deleted line (here during its own edit) lowers
    // the totals at once, a changed one moves them by its change.
    dm->now = [] { return QDateTime(QDate(2026, 4, 1), QTime(8, 0)); };
    CurrentUserID = QStringLiteral("EDITOR");
    dm->taDN.edit();
    EXPECT_EQ(dm->NextItemNo, 3);
    dm->taDNItem.first();
    dm->taDNItem.edit();
    dm->taDNItem.field(u"Qty").setFloat(99);
    dm->taDNItem.remove();
    EXPECT_EQ(totals(), (std::array<double, 3>{1, 0, 12}));
    dm->taDNItem.edit();
    dm->taDNItem.field(u"Qty").setFloat(10.5);
    dm->taDNItem.post();
    EXPECT_EQ(totals(), (std::array<double, 3>{1, 0, 10.5}));
    addLine({0, 4, 4});
    EXPECT_GT(dm->taDNItem.field(u"ItemNo").asInteger(), 2) << "numbered after every line of the note";
    dm->taDN.post();
    EXPECT_EQ(rows(QStringLiteral("select \"TotalLargeQty\", \"TotalSmallQty\", \"TotalQty\", \"Modifiedby\", "
                                  "\"ModifiedDate\" from \"DN\"")),
              QStringLiteral("1|4|14.5|EDITOR|2026-04-01 08:00:00|\n"));
    EXPECT_EQ(rows(QStringLiteral("select \"Qty\" from \"DNItem\" order by \"ItemNo\"")), QStringLiteral("10.5|\n4|\n"));
}

// A line whose post or delete fails at any write of its rules (its number, the note's totals) leaves the
// note as it stood (testsupport::writeThroughEveryFault); written again, the note saves as entered.
TEST_F(DNPostingTest, ALineWhoseRulesFailLeavesTheNoteAsItWas)
{
    newNote(QStringLiteral("DN1"), {{2, 3, 27}});
    dm->taDN.post();
    dm->taDN.edit();
    dm->taDNItem.append();
    dm->taDNItem.field(u"InventoryCode").setString(QStringLiteral("S1"));
    dm->taDNItem.field(u"Qty").setFloat(12);
    dm->taDNItem.field(u"LargeQty").setFloat(1);
    testsupport::FaultedWrites written = testsupport::writeThroughEveryFault(*dm, Doc::DN);
    EXPECT_TRUE(written.problems.isEmpty()) << written.problems.join('\n').toStdString();
    EXPECT_GE(written.faults, 4);
    EXPECT_EQ(totals(), (std::array<double, 3>{3, 3, 39}));

    dm->taDNItem.first();
    dm->taDNItem.edit();
    dm->taDNItem.field(u"Qty").setFloat(99);
    written = testsupport::writeThroughEveryFault(*dm, Doc::DN, true);
    EXPECT_TRUE(written.problems.isEmpty()) << written.problems.join('\n').toStdString();
    EXPECT_GE(written.faults, 2);
    dm->taDN.post();
    EXPECT_EQ(rows(QStringLiteral("select \"TotalLargeQty\", \"TotalSmallQty\", \"TotalQty\" from \"DN\"")),
              QStringLiteral("1|0|12|\n"));
    EXPECT_EQ(rows(QStringLiteral("select cast(\"ItemNo\" as int), \"Qty\" from \"DNItem\"")),
              QStringLiteral("2|12|\n"));
}

// A line changed while the header only browses leaves the header alone: nothing would save it.
TEST_F(DNPostingTest, TotalsAreNotWrittenWhileTheHeaderBrowses)
{
    newNote(QStringLiteral("DN1"), {{2, 3, 27}});
    dm->taDN.post();
    dm->taDNItem.edit();
    dm->taDNItem.field(u"Qty").setFloat(5);
    dm->taDNItem.post();
    EXPECT_EQ(dm->taDN.state(), db::State::Browse);
    EXPECT_FALSE(dm->taDN.updatesPending());
    dm->taDNItem.cancelUpdates();
}

TEST_F(DNPostingTest, AnEditSavedWithoutChangesIsStampedAgain)
{
    newNote(QStringLiteral("DN1"), {{2, 3, 27}});
    dm->taDN.post();
    dm->now = [] { return QDateTime(QDate(2026, 5, 2), QTime(10, 15)); };
    CurrentUserID = QStringLiteral("EDITOR");
    dm->taDN.edit();
    dm->taDN.post();
    EXPECT_EQ(rows(QStringLiteral("select \"Modifiedby\", \"ModifiedDate\" from \"DN\"")),
              QStringLiteral("EDITOR|2026-05-02 10:15:00|\n"));
}

// The note and its lines go together: a refused line delete keeps the whole note in the tables.
TEST_F(DNPostingTest, ADeletedNoteTakesItsLinesInOneTransaction)
{
    newNote(QStringLiteral("DN1"), {{2, 3, 27}, {1, 0, 12}});
    dm->taDN.post();
    newNote(QStringLiteral("DN2"), {{1, 0, 12}});
    dm->taDN.post();
    ASSERT_TRUE(dm->taDN.findKey({QStringLiteral("DN1")}));

    testsupport::createTrigger(dm->dsOndrel, QStringLiteral("refuse"), QStringLiteral("DNItem"), QStringLiteral("delete"),
                               QStringLiteral("old.\"ItemNo\" = 2"));
    const QString notes = dump(QStringLiteral("DN")), lines = dump(QStringLiteral("DNItem"));
    EXPECT_ANY_THROW(dm->taDN.remove());
    EXPECT_EQ(dump(QStringLiteral("DN")), notes);
    EXPECT_EQ(dump(QStringLiteral("DNItem")), lines);

    // The failed delete left nothing pending, so it can simply be done again.
    testsupport::dropTrigger(dm->dsOndrel, QStringLiteral("refuse"), QStringLiteral("DNItem"));
    ASSERT_TRUE(dm->taDN.findKey({QStringLiteral("DN1")}));
    dm->taDN.remove();
    EXPECT_EQ(rows(QStringLiteral("select \"DNNo\" from \"DN\"")), QStringLiteral("DN2|\n"));
    EXPECT_EQ(rows(QStringLiteral("select \"DNNo\", \"ItemNo\" from \"DNItem\"")), QStringLiteral("DN2|1|\n"));
    EXPECT_FALSE(dm->taDN.updatesPending());
    EXPECT_FALSE(dm->taDNItem.updatesPending());
}

TEST_F(DNPostingTest, ACancelledNewNoteWithLinesLeavesNothing)
{
    newNote(QStringLiteral("DN1"), {{2, 3, 27}, {1, 0, 12}});
    dm->taDN.cancel();
    EXPECT_TRUE(dump(QStringLiteral("DN")).isEmpty());
    EXPECT_TRUE(dump(QStringLiteral("DNItem")).isEmpty());
    EXPECT_FALSE(dm->taDN.updatesPending());
    EXPECT_FALSE(dm->taDNItem.updatesPending());
}
