// One read of the file for a whole post (DataSet::setSharedReads): the reads of its handlers share one
// state of the file, rows read again come from what was read, and a write through this connection ends
// that read, so nothing the post reads afterwards is older than what it wrote. Also: an update that
// only moves accumulators learns from the update itself whether its row is still there.
#include "DbFixture.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SharedReads.h"


using namespace dbtest;
using db::DatabaseError;
using db::FieldKind;

namespace {

class SharedReadTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        database.createTable(stockDef());
        database.createTable(itemDef());
        database.execute("INSERT INTO stock (StockCode, EName, StockOnHand) VALUES ('A001', 'first', 10), ('B001', 'second', 5)");
        openTable(stock, "stock");
        lines.setCachedUpdates(true);   // as a document's lines are: their posts write nothing yet
        lines.setSharedReads(true);
        openTable(lines, "invitem");
        other.setPath(database.path());
        other.connect();
    }

    // A new line whose post runs `before` and `after` in its handlers.
    void postLine(const std::function<void()>& before, const std::function<void()>& after)
    {
        lines.beforePost = [&](db::DataSet&) { before(); };
        lines.afterPost = [&](db::DataSet&) { after(); };
        lines.append();
        lines.field(u"InvoiceNo").setString("I1");
        lines.field(u"ItemNo").setFloat(++lineCount);
        lines.post();
        lines.beforePost = nullptr;
        lines.afterPost = nullptr;
    }

    QString nameOf(const QString& code)
    {
        EXPECT_TRUE(stock.findKey({code}));
        return stock.field(u"EName").asString();
    }

    db::Table stock, lines;
    int lineCount = 0;
    db::Database other;   // another copy of the program
};

}  // namespace

// What another copy commits during the post shows from the next post on, never halfway through one.
TEST_F(SharedReadTest, APostSeesOneStateOfTheFile)
{
    QString before, after;
    postLine([&] { before = nameOf("A001"); },
             [&] {
                 other.execute("UPDATE stock SET EName = 'theirs' WHERE StockCode = 'A001'");
                 stock.refresh();
                 after = nameOf("A001");
             });
    EXPECT_EQ(before, "first");
    EXPECT_EQ(after, "first");
    stock.refresh();
    EXPECT_EQ(nameOf("A001"), "theirs");
}

// While the user is asked (a pause), the post holds no read open and reads go one by one; after the
// question the post reads one state of the file again, as it is then.
TEST_F(SharedReadTest, APauseLeavesNoReadOpenAndThePostReadsAfreshAfterIt)
{
    db::Connection& connection = database.connection();
    QString during, duringAgain, afterwards, afterwardsAgain;
    bool openDuring = true;
    postLine([&] { nameOf("A001"); },
             [&] {
                 {
                     const db::ReadsPaused paused;
                     openDuring = !connection.idle();
                     other.execute("UPDATE stock SET EName = 'theirs' WHERE StockCode = 'A001'");
                     stock.refresh();
                     during = nameOf("A001");
                     other.execute("UPDATE stock SET EName = 'again' WHERE StockCode = 'A001'");
                     stock.refresh();
                     duringAgain = nameOf("A001");
                     openDuring = openDuring || !connection.idle();
                 }
                 stock.refresh();
                 afterwards = nameOf("A001");
                 other.execute("UPDATE stock SET EName = 'later' WHERE StockCode = 'A001'");
                 stock.refresh();
                 afterwardsAgain = nameOf("A001");
             });
    EXPECT_FALSE(openDuring);
    EXPECT_EQ(during, "theirs");
    EXPECT_EQ(duringAgain, "again");
    EXPECT_EQ(afterwards, "again");
    EXPECT_EQ(afterwardsAgain, "again") << "one state again after the pause";
}

// Rows read again after this copy wrote them, in each way a post writes: a direct post, a statement,
// an apply of a log (which needs a transaction of its own) and a pending change in a log.
TEST_F(SharedReadTest, RowsReadAgainShowWhatThePostWrote)
{
    struct Case {
        const char* name;
        std::function<void(db::Table& cached)> write;   // renames A001 to "mine"
    };
    const Case cases[] = {
        {"direct post", [&](db::Table&) {
             stock.edit();
             stock.field(u"EName").setString("mine");
             stock.post();
         }},
        {"statement", [&](db::Table&) { database.execute("UPDATE stock SET EName = 'mine' WHERE StockCode = 'A001'"); }},
        {"applied log", [&](db::Table& cached) {
             ASSERT_TRUE(cached.findKey({"A001"}));
             cached.edit();
             cached.field(u"EName").setString("mine");
             cached.post();
             database.applyUpdates({&cached});
         }},
        {"pending log", [&](db::Table& cached) {
             ASSERT_TRUE(cached.findKey({"A001"}));
             cached.edit();
             cached.field(u"EName").setString("mine");
             cached.post();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database.execute("UPDATE stock SET EName = 'first' WHERE StockCode = 'A001'");
        stock.refresh();
        db::Table cached;
        cached.setCachedUpdates(true);
        openTable(cached, "stock");
        QString read, readAgain, cachedAgain;
        postLine(
            [&] {
                read = nameOf("A001");
                ASSERT_TRUE(cached.findKey({"A001"}));
                c.write(cached);
            },
            [&] {
                stock.refresh();
                readAgain = nameOf("A001");
                cached.refresh();
                ASSERT_TRUE(cached.findKey({"A001"}));
                cachedAgain = cached.field(u"EName").asString();
            });
        EXPECT_EQ(read, "first");
        const bool pending = QString(c.name) == "pending log";
        EXPECT_EQ(readAgain, pending ? "first" : "mine");
        EXPECT_EQ(cachedAgain, "mine");
        cached.cancelUpdates();
    }
}

// A post that fails leaves no read open: what another copy commits next shows at once.
TEST_F(SharedReadTest, AFailedPostEndsItsRead)
{
    lines.beforePost = [&](db::DataSet&) {
        nameOf("A001");
        throw DatabaseError("refused");
    };
    lines.append();
    lines.field(u"InvoiceNo").setString("I1");
    EXPECT_THROW(lines.post(), DatabaseError);
    lines.beforePost = nullptr;
    lines.cancel();
    other.execute("UPDATE stock SET EName = 'theirs' WHERE StockCode = 'A001'");
    stock.refresh();
    EXPECT_EQ(nameOf("A001"), "theirs");
}

// A large result opened during the post is still copied out of memory, not held whole.
TEST_F(SharedReadTest, ALargeQueryOpenedDuringThePostIsStillReadInPages)
{
    database.execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
                     "INSERT INTO invitem (InvoiceNo, ItemNo, Qty) SELECT 'BULK', i, 1 FROM n");
    struct Probe : db::Query {
        using db::Query::copied;
    } query;
    query.setDatabase(&database);
    query.setSql("SELECT * FROM invitem WHERE InvoiceNo = 'BULK' ORDER BY ItemNo");
    int rows = 0;
    postLine([&] { nameOf("A001"); },
             [&] {
                 query.open();
                 for (query.first(); !query.eof(); query.next())
                     ++rows;
             });
    EXPECT_TRUE(query.copied());
    EXPECT_EQ(rows, 5000);
}

// A change of accumulators alone checks nothing before it writes: the write itself must still refuse a
// row another copy removed, and take the whole apply back.
TEST_F(SharedReadTest, AnAccumulatorMovedOnARowAnotherCopyRemovedIsRefused)
{
    for (const bool lastWriterWins : {false, true}) {
        SCOPED_TRACE(lastWriterWins ? "last writer wins" : "checked");
        database.execute("DELETE FROM stock");
        database.execute("INSERT INTO stock (StockCode, EName, StockOnHand) VALUES ('A001', 'first', 10), ('B001', 'second', 5)");
        db::Table mine;
        mine.addField("StockCode", FieldKind::String, 15);
        mine.addField("EName", FieldKind::String, 10);
        mine.addField("StockOnHand", FieldKind::Float).accumulator = true;
        mine.setCachedUpdates(true);
        mine.setLastWriterWins(lastWriterWins);
        openTable(mine, "stock");
        for (const char* code : {"B001", "A001"}) {
            ASSERT_TRUE(mine.findKey({code}));
            mine.edit();
            mine.field(u"StockOnHand").setFloat(mine.field(u"StockOnHand").asFloat() - 1);
            mine.post();
        }
        other.execute("DELETE FROM stock WHERE StockCode = 'A001'");
        try {
            database.applyUpdates({&mine});
            ADD_FAILURE() << "applied";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().contains("Record/Key deleted.")) << e.message().toStdString();
        }
        stock.refresh();
        ASSERT_TRUE(stock.findKey({"B001"}));
        EXPECT_EQ(stock.field(u"StockOnHand").asFloat(), 5) << "rolled back whole";
        EXPECT_TRUE(mine.updatesPending());
    }
}
