// Several copies of the program on one data folder: each child is this binary started as a second copy.
#include "ChildRoles.h"
#include "DbFixture.h"

using namespace dbtest;
using db::DatabaseError;
using db::FieldKind;

namespace {

class SeveralUsersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        database.createTable(stockDef());
        openTable(stock, "stock");
        addStock(stock, "A001", 10, "first");
    }

    DatabaseError::Code editCode()
    {
        stock.refresh();
        try {
            stock.edit();
            stock.cancel();
            return DatabaseError::Other;
        } catch (const DatabaseError& e) {
            return e.code();
        }
    }

    db::Table stock;
};

}  // namespace

TEST_F(SeveralUsersTest, RecordInEditElsewhereIsLockedUntilPostedOrTheCopyDies)
{
    {
        Child other("hold-edit", database.path());
        ASSERT_EQ(other.readLine(), "EDITING");
        EXPECT_EQ(editCode(), DatabaseError::RecordLocked);
        EXPECT_EQ(stock.state(), db::State::Browse);
        other.send("post");
        ASSERT_EQ(other.readLine(), "POSTED");
        EXPECT_EQ(editCode(), DatabaseError::Other);   // editable again
        EXPECT_EQ(stock.field(u"EName").asString(), "child");
    }
    Child dying("hold-edit", database.path());
    ASSERT_EQ(dying.readLine(), "EDITING");
    EXPECT_EQ(editCode(), DatabaseError::RecordLocked);
    dying.kill();
    EXPECT_EQ(editCode(), DatabaseError::Other);

    // And the other way round: our Edit refuses the other copy.
    stock.edit();
    Child trying("try-edit", database.path());
    EXPECT_EQ(trying.readLine(), "LOCKED");
    Child deleting("try-delete", database.path());
    EXPECT_EQ(deleting.readLine(), "LOCKED");
    stock.cancel();
    Child again("try-edit", database.path());
    EXPECT_EQ(again.readLine(), "DONE");
}

TEST_F(SeveralUsersTest, SoleUserTestFailsWhileAnotherCopyIsConnected)
{
    {
        Child other("hold-connection", database.path());
        ASSERT_EQ(other.readLine(), "CONNECTED");
        EXPECT_FALSE(database.trySoleUser());
        db::Table users;
        users.setExclusive(true);
        users.setDatabase(&database);
        users.setTableName("stock");
        try {
            users.open();
            FAIL() << "opened exclusively";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.code(), DatabaseError::TableLocked);
        }
        other.send("bye");
        EXPECT_EQ(other.waitForExit(), 0);
    }
    ASSERT_TRUE(database.trySoleUser());
    Child late("hold-connection", database.path());   // refused while the bulk operation runs
    EXPECT_NE(late.readLine(), "CONNECTED");
    database.releaseSoleUser();
    Child after("hold-connection", database.path());
    EXPECT_EQ(after.readLine(), "CONNECTED");
}

TEST_F(SeveralUsersTest, DirectPostKeepsAnotherCopysChangesToOtherColumnsAndAccumulators)
{
    db::Table window;
    window.addField("StockCode", FieldKind::String, 15);
    window.addField("EName", FieldKind::String, 10);
    window.addField("SellPrice", FieldKind::Currency);
    window.addField("StockOnHand", FieldKind::Float).accumulator = true;
    openTable(window, "stock");
    window.edit();
    window.field(u"EName").setString("window");
    window.field(u"StockOnHand").setFloat(window.field(u"StockOnHand").asFloat() + 1);

    Child poster("cached-minus-3", database.path());   // the other copy posts a document meanwhile
    ASSERT_EQ(poster.readLine(), "READY");
    poster.send("go");
    ASSERT_EQ(poster.readLine(), "APPLIED");

    window.post();
    EXPECT_EQ(window.field(u"EName").asString(), "window");
    EXPECT_EQ(window.field(u"SellPrice").asFloat(), 9.5);
    EXPECT_EQ(window.field(u"StockOnHand").asFloat(), 8.0);   // 10 - 3 + 1
}

TEST_F(SeveralUsersTest, TwoCopiesApplyingMinusThreeAtOnceEndSixLower)
{
    Child a("cached-minus-3", database.path());
    Child b("cached-minus-3", database.path());
    ASSERT_EQ(a.readLine(), "READY");   // both have read 10 and hold 7 in their logs
    ASSERT_EQ(b.readLine(), "READY");
    a.send("go");
    b.send("go");
    EXPECT_EQ(a.readLine(), "APPLIED");
    EXPECT_EQ(b.readLine(), "APPLIED");
    stock.refresh();
    EXPECT_EQ(stock.field(u"StockOnHand").asFloat(), 4.0);
}

// An edit that fails after taking the record lock (a calculated or lookup field's handler, a row gone)
// stays in Browse, so nothing else would give the lock back: the other copy could never edit the row.
TEST_F(SeveralUsersTest, EditThatFailsAfterTakingTheLockReleasesIt)
{
    enum Failure { CalcField, LookupField, RowDeleted };
    db::Database other;
    other.setPath(database.path());
    other.connect();
    for (Failure failure : {CalcField, LookupField, RowDeleted}) {
        SCOPED_TRACE(int(failure));
        bool armed = false;
        auto boom = [&armed](db::DataSet&) {
            if (armed)
                throw DatabaseError("handler failed");
        };
        db::Table names, mine;
        names.addField("StockCode", FieldKind::String, 15);
        names.addField("Calc", FieldKind::Float, 0, db::FieldRole::Calculated);
        names.onCalcFields = boom;
        openTable(names, "stock");
        mine.addField("StockCode", FieldKind::String, 15);
        if (failure == CalcField) {
            mine.addField("Calc", FieldKind::Float, 0, db::FieldRole::Calculated);
            mine.onCalcFields = boom;
        }
        if (failure == LookupField)
            mine.addField("Looked", FieldKind::Float, 0, db::FieldRole::Lookup).lookup =
                db::LookupDef{&names, "StockCode", "StockCode", "Calc"};
        openTable(mine, "stock");
        if (failure == RowDeleted)
            other.execute("DELETE FROM stock");
        armed = true;
        EXPECT_THROW(mine.edit(), DatabaseError);
        armed = false;
        EXPECT_EQ(mine.state(), db::State::Browse);
        if (failure == RowDeleted)
            other.execute("INSERT INTO stock (rowid, StockCode) VALUES (1, 'A001')");   // the same record again

        db::Table theirs;
        theirs.setDatabase(&other);
        theirs.setTableName("stock");
        theirs.open();
        EXPECT_NO_THROW(theirs.edit());
        theirs.cancel();
    }
}

// An average over an accumulator (a cost per unit of stock on hand) weighs in what another copy applied
// meanwhile; a row nobody changed gets the value as set, and a weighting that would come out negative
// stores it too.
TEST_F(SeveralUsersTest, AverageOverAnAccumulatorCountsAnotherCopysChange)
{
    db::Database other;
    other.setPath(database.path());
    other.connect();
    database.execute("UPDATE stock SET SellPrice = 4");   // 10 on hand at 4.00
    auto copy = [this](db::Database& connection) {
        auto t = std::make_unique<db::Table>();
        t->addField("StockCode", FieldKind::String, 15);
        db::Field& onHand = t->addField("StockOnHand", FieldKind::Float);
        onHand.accumulator = true;
        t->addField("SellPrice", FieldKind::Currency).averageOver = &onHand;
        t->setDatabase(&connection);
        t->setTableName("stock");
        t->setCachedUpdates(true);
        t->open();
        return t;
    };
    auto buy = [](db::Table& t, double qty, double average) {
        t.edit();
        t.field(u"StockOnHand").setFloat(t.field(u"StockOnHand").asFloat() + qty);
        t.field(u"SellPrice").setFloat(average);
        t.post();
    };
    auto apply = [](db::Database& connection, db::Table& t) {
        connection.applyUpdates({&t});
        t.commitUpdates();
    };
    auto mine = copy(database), theirs = copy(other);
    buy(*mine, 10, 4.5);            // 10 at 5.00
    buy(*theirs, 5, 14.0 / 3);      // 5 at 6.00
    apply(database, *mine);
    stock.refresh();
    EXPECT_EQ(stock.field(u"SellPrice").asFloat(), 4.5) << "the row was as read: the value as set";
    apply(other, *theirs);
    stock.refresh();
    EXPECT_EQ(stock.field(u"StockOnHand").asFloat(), 25.0);
    EXPECT_NEAR(stock.field(u"SellPrice").asFloat(), (40 + 50 + 30) / 25.0, 1e-12);

    mine = copy(database);
    theirs = copy(other);
    buy(*mine, 5, 0.1);             // 30 at 0.10: worth 117.00 less than the 25 at 4.80 read
    buy(*theirs, -20, 4.8);         // 20 taken out meanwhile
    apply(other, *theirs);
    apply(database, *mine);
    stock.refresh();
    EXPECT_EQ(stock.field(u"StockOnHand").asFloat(), 10.0);
    EXPECT_EQ(stock.field(u"SellPrice").asFloat(), 0.1) << "no negative average";
}

// A document's header held from Edit to Save: the lock outlives the post into the cache, another copy
// can neither edit nor lock it, and the record is read again under it.
TEST_F(SeveralUsersTest, HeldRecordLockOutlivesPostsAndReadsTheRecordAgain)
{
    db::Database other;
    other.setPath(database.path());
    other.connect();
    db::Table header;
    header.setCachedUpdates(true);
    openTable(header, "stock");
    other.execute("UPDATE stock SET EName = 'renamed'");
    header.holdRecordLock();
    EXPECT_EQ(header.field(u"EName").asString(), "renamed");
    header.edit();
    header.field(u"EName").setString("mine");
    header.post();

    db::Table theirs;
    theirs.setDatabase(&other);
    theirs.setTableName("stock");
    theirs.open();
    try {
        theirs.edit();
        FAIL() << "edited a held record";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), DatabaseError::RecordLocked);
    }
    EXPECT_THROW(theirs.holdRecordLock(), DatabaseError);
    database.applyUpdates({&header});
    header.commitUpdates();
    header.releaseRecordLock();
    EXPECT_NO_THROW(theirs.holdRecordLock());
    theirs.releaseRecordLock();

    other.execute("DELETE FROM stock");
    try {
        header.holdRecordLock();
        FAIL() << "locked a record that is gone";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("Record/Key deleted.")) << e.message().toStdString();
    }
    EXPECT_FALSE(header.holdsRecordLock());
    EXPECT_TRUE(header.isEmpty()) << "the view no longer shows it";
}

// At apply, a row another copy removed or changed since this copy read it fails the whole apply;
// accumulators, columns this copy does not write and the same value written by both never conflict.
TEST_F(SeveralUsersTest, ApplyRefusesRowsAnotherCopyChangedOrRemovedSinceTheyWereRead)
{
    db::Database other;
    other.setPath(database.path());
    other.connect();
    struct Case {
        const char* name;
        const char* otherCopy;   // what the other copy commits after this copy read A001
        bool remove;             // this copy deletes A001, else renames it and takes 1 off its stock
        const char* expected;    // part of the error, empty: the apply goes through
    };
    const Case cases[] = {
        {"deleted, then updated", "DELETE FROM stock WHERE StockCode = 'A001'", false, "Record/Key deleted."},
        {"deleted, then deleted", "DELETE FROM stock WHERE StockCode = 'A001'", true, "Record/Key deleted."},
        {"same column, other value", "UPDATE stock SET EName = 'theirs' WHERE StockCode = 'A001'", false, "another user changed the record"},
        {"changed, then deleted", "UPDATE stock SET EName = 'theirs' WHERE StockCode = 'A001'", true, "another user changed the record"},
        {"same column, same value", "UPDATE stock SET EName = 'mine' WHERE StockCode = 'A001'", false, ""},
        {"another column", "UPDATE stock SET SellPrice = 7 WHERE StockCode = 'A001'", false, ""},
        {"the accumulator", "UPDATE stock SET StockOnHand = StockOnHand - 2 WHERE StockCode = 'A001'", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database.execute("DELETE FROM stock");
        database.execute("INSERT INTO stock (StockCode, EName, StockOnHand, SellPrice) VALUES ('A001', 'first', 10, 1), "
                         "('B001', 'second', 5, 1)");
        db::Table mine, second;
        for (db::Table* t : {&mine, &second}) {
            t->addField("StockCode", FieldKind::String, 15);
            t->addField("EName", FieldKind::String, 10);
            t->addField("StockOnHand", FieldKind::Float).accumulator = true;
            t->setCachedUpdates(true);
            openTable(*t, "stock");
        }
        ASSERT_TRUE(second.findKey({"B001"}));
        second.edit();
        second.field(u"EName").setString("moved");
        second.post();
        ASSERT_TRUE(mine.findKey({"A001"}));
        if (c.remove) {
            mine.remove();
        } else {
            mine.edit();
            mine.field(u"EName").setString("mine");
            mine.field(u"StockOnHand").setFloat(9);
            mine.post();
        }
        other.execute(c.otherCopy);
        if (*c.expected) {
            try {
                database.applyUpdates({&second, &mine});
                FAIL() << "applied";
            } catch (const DatabaseError& e) {
                EXPECT_TRUE(e.message().contains(c.expected)) << e.message().toStdString();
            }
            stock.refresh();
            ASSERT_TRUE(stock.findKey({"B001"}));
            EXPECT_EQ(stock.field(u"EName").asString(), "second") << "rolled back whole";
            continue;
        }
        database.applyUpdates({&second, &mine});
        stock.refresh();
        ASSERT_TRUE(stock.findKey({"A001"}));
        EXPECT_EQ(stock.field(u"EName").asString(), "mine");
        EXPECT_EQ(stock.field(u"SellPrice").asFloat(), QString(c.name) == "another column" ? 7 : 1);
        EXPECT_EQ(stock.field(u"StockOnHand").asFloat(), QString(c.name) == "the accumulator" ? 7 : 9);
    }
}

TEST_F(SeveralUsersTest, WhileDisconnectedAloneNoOtherCopyConnects)
{
    db::Database other(QStringLiteral("other"));
    other.setPath(database.path());
    EXPECT_THROW(database.whileDisconnectedAlone([] {}), DatabaseError);   // not alone
    ASSERT_TRUE(database.trySoleUser());
    database.whileDisconnectedAlone([&] {
        EXPECT_FALSE(database.connected());
        EXPECT_THROW(other.connect(), DatabaseError);
    });
    EXPECT_TRUE(database.holdsSoleUser());
    // A failing work is raised again, and the connection with its lock still comes back.
    EXPECT_THROW(database.whileDisconnectedAlone([] { throw std::runtime_error("work failed"); }), std::runtime_error);
    EXPECT_TRUE(database.connected());
    EXPECT_TRUE(database.holdsSoleUser());
    EXPECT_THROW(other.connect(), DatabaseError);
    database.releaseSoleUser();
    other.connect();
}

// The crash tests' kill mode: the copy dies before the chosen write statement, before its commit or
// just after it, and the file holds the transaction whole or not at all.
TEST_F(SeveralUsersTest, AKilledWriterLeavesItsTransactionWholeOrAbsent)
{
    struct Case {
        int point;
        bool committed, finished;
    } cases[] = {{1, false, false}, {2, false, false}, {3, false, false}, {4, true, false}, {5, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        database.execute(QStringLiteral("delete from \"stock\" where \"StockCode\" like 'K%'"));
        Child writer(QStringLiteral("write-killed-at-%1").arg(c.point), database.path());
        EXPECT_EQ(writer.readLine() == "DONE", c.finished);
        writer.waitForExit();
        stock.refresh();
        EXPECT_EQ(stock.findKey({"K1"}), c.committed);
        EXPECT_EQ(stock.findKey({"K2"}), c.committed);
    }
}
