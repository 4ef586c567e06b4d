// Cached updates: the change log laid over the table, and the all-or-nothing apply of several logs.
#include "DbFixture.h"

#include "platform/db/DataSource.h"

#include <algorithm>
#include <map>
#include <random>

using namespace dbtest;
using db::DatabaseError;
using db::FieldKind;

namespace {

class CachedUpdatesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        database.createTable(stockDef());
        database.createTable(invoiceDef());
        database.createTable(itemDef());
        db::Table t;
        openTable(t, "stock");
        addStock(t, "A001", 10, "first");
        addStock(t, "B002", 20, "second");
        addStock(t, "C003", 30, "third");
    }

    // The codes and stock on hand of every row the dataset shows, in order.
    static QStringList contents(db::DataSet& ds)
    {
        QStringList rows;
        for (ds.first(); !ds.eof(); ds.next())
            rows << QStringLiteral("%1=%2").arg(ds.fields()[0]->asString()).arg(ds.field(u"StockOnHand").asFloat());
        return rows;
    }

    // A document's cached datasets, its header I001 posted: the stock they move by deltas.
    void openDocument(db::Table& header, db::Table& lines, db::Table& search)
    {
        for (db::Table* t : {&header, &lines, &search})
            t->setCachedUpdates(true);
        openTable(header, "invoice");
        openTable(lines, "invitem");
        search.addField("StockCode", FieldKind::String, 15);
        search.addField("StockOnHand", FieldKind::Float).accumulator = true;
        openTable(search, "stock");
        header.append();
        header.field(u"InvoiceNo").setString("I001");
        header.post();
    }

    QStringList storedStock()
    {
        db::Table t;
        openTable(t, "stock");
        return contents(t);
    }
};

}  // namespace

TEST_F(CachedUpdatesTest, CachedViewShowsItsOwnPendingChangesOnly)
{
    db::Table search("StockSearch"), plain;
    search.setCachedUpdates(true);
    openTable(search, "stock");
    openTable(plain, "stock");

    ASSERT_TRUE(search.findKey({"B002"}));
    search.edit();
    search.field(u"StockOnHand").setFloat(17);
    search.post();
    search.findKey({"A001"});
    search.remove();
    search.append();
    search.field(u"StockCode").setString("AB00");   // sorts between the deleted A001 and B002
    search.field(u"StockOnHand").setFloat(1);
    search.post();
    EXPECT_TRUE(search.updatesPending());

    EXPECT_EQ(contents(search), QStringList({"AB00=1", "B002=17", "C003=30"}));
    EXPECT_EQ(search.recordCount(), 3);
    EXPECT_FALSE(search.findKey({"A001"}));
    ASSERT_TRUE(search.findKey({"AB00"}));
    EXPECT_EQ(search.recNo(), 1);
    EXPECT_TRUE(search.locate("StockOnHand", {17}));
    EXPECT_EQ(search.field(u"StockCode").asString(), "B002");
    EXPECT_EQ(search.lookup("StockCode", {"AB00"}, "StockOnHand").toDouble(), 1.0);
    search.last();
    search.prior();
    EXPECT_EQ(search.field(u"StockCode").asString(), "B002");
    search.refresh();   // keeps the log
    EXPECT_EQ(contents(search), QStringList({"AB00=1", "B002=17", "C003=30"}));
    search.setIndexFields("StockOnHand");   // so does another order
    search.findKey({17});
    search.next();
    EXPECT_EQ(search.field(u"StockCode").asString(), "C003");
    search.setIndexFields({});

    const QStringList before{"A001=10", "B002=20", "C003=30"};
    EXPECT_EQ(contents(plain), before);
    EXPECT_EQ(storedStock(), before);

    EXPECT_THROW(search.setCachedUpdates(false), DatabaseError);   // changes pending
    database.applyUpdates({&search});
    EXPECT_FALSE(search.updatesPending());
    EXPECT_EQ(storedStock(), QStringList({"AB00=1", "B002=17", "C003=30"}));
    EXPECT_EQ(contents(search), storedStock());
    search.setCachedUpdates(false);
}

TEST_F(CachedUpdatesTest, CancelUpdatesDiscardsTheLog)
{
    db::Table search;
    search.setCachedUpdates(true);
    openTable(search, "stock");
    search.findKey({"C003"});
    search.remove();
    addStock(search, "D004", 4);
    search.cancelUpdates();
    EXPECT_FALSE(search.updatesPending());
    EXPECT_EQ(contents(search), QStringList({"A001=10", "B002=20", "C003=30"}));
}

TEST_F(CachedUpdatesTest, DeleteThenInsertOfOneKeyAppliesCleanly)
{
    db::Table search;
    search.setCachedUpdates(true);
    openTable(search, "stock");
    search.findKey({"B002"});
    search.remove();
    addStock(search, "B002", 99, "rewritten");
    database.applyUpdates({&search});
    EXPECT_EQ(storedStock(), QStringList({"A001=10", "B002=99", "C003=30"}));
}

TEST_F(CachedUpdatesTest, KeyViolationAtApplyRollsBackAndKeepsTheLog)
{
    db::Table search;
    search.setCachedUpdates(true);
    openTable(search, "stock");
    addStock(search, "C003", 1);   // the table has C003 already; the log cannot know
    try {
        database.applyUpdates({&search});
        FAIL() << "applied";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), DatabaseError::KeyViolation);
    }
    EXPECT_TRUE(search.updatesPending());
    EXPECT_EQ(storedStock(), QStringList({"A001=10", "B002=20", "C003=30"}));
}

// A document: header, lines and the stock they move, applied as one. Whichever statement fails, the
// tables stay as they were and every log stays intact; applying again writes everything exactly once.
TEST_F(CachedUpdatesTest, FailedApplyOfThreeDatasetsLeavesTablesAndLogsAsTheyWere)
{
    db::Table header, lines, search;
    openDocument(header, lines, search);
    for (int item = 1; item <= 2; ++item) {
        lines.append();
        lines.field(u"InvoiceNo").setString("I001");
        lines.field(u"ItemNo").setInteger(item);
        lines.field(u"InventoryCode").setString(item == 1 ? "A001" : "B002");
        lines.field(u"Qty").setFloat(2);
        lines.post();
        search.findKey({item == 1 ? "A001" : "B002"});
        search.edit();
        search.field(u"StockOnHand").setFloat(search.field(u"StockOnHand").asFloat() - 2);
        search.post();
    }
    const int statements = 1 + 2 + 2;
    for (int failing = 1; failing <= statements; ++failing) {
        SCOPED_TRACE(failing);
        database.failWriteStatement(failing);
        EXPECT_THROW(database.applyUpdates({&header, &lines, &search}), DatabaseError);
        EXPECT_EQ(rowCount("invoice"), 0);
        EXPECT_EQ(rowCount("invitem"), 0);
        EXPECT_EQ(storedStock(), QStringList({"A001=10", "B002=20", "C003=30"}));
        EXPECT_TRUE(header.updatesPending() && lines.updatesPending() && search.updatesPending());
        EXPECT_EQ(lines.recordCount(), 2);
    }
    database.failWriteStatement(0);
    database.applyUpdates({&header, &lines, &search});
    EXPECT_EQ(rowCount("invoice"), 1);
    EXPECT_EQ(rowCount("invitem"), 2);
    EXPECT_EQ(storedStock(), QStringList({"A001=8", "B002=18", "C003=30"}));
    EXPECT_FALSE(header.updatesPending() || lines.updatesPending() || search.updatesPending());
    database.applyUpdates({&header, &lines, &search});   // nothing left to write twice
    EXPECT_EQ(rowCount("invitem"), 2);
    EXPECT_EQ(storedStock(), QStringList({"A001=8", "B002=18", "C003=30"}));
}

TEST_F(CachedUpdatesTest, CloseDropsTheLogWithoutEvents)
{
    db::Table search;
    search.setCachedUpdates(true);
    openTable(search, "stock");
    addStock(search, "D004", 4);
    bool fired = false;
    search.beforePost = search.beforeCancel = [&fired](db::DataSet&) { fired = true; };
    search.append();
    search.field(u"StockCode").setString("E005");
    search.close();
    EXPECT_FALSE(fired);
    search.open();
    EXPECT_FALSE(search.updatesPending());
    EXPECT_EQ(search.recordCount(), 3);
}

// Once the apply has committed, the re-read of the views runs handlers (calculated fields, lookups,
// linked details, data-source listeners). One of them failing must not leave later logs pending: a
// retried save would write them a second time.
TEST_F(CachedUpdatesTest, FailureWhileReReadingAfterTheCommitLeavesNothingToWriteTwice)
{
    enum Source { CalcField, LookupField, SourceListener, DetailAbort };
    int invoice = 0;
    for (Source source : {CalcField, LookupField, SourceListener, DetailAbort}) {
        SCOPED_TRACE(int(source));
        bool armed = false;
        auto boom = [&armed](db::DataSet&) {
            if (armed)
                throw DatabaseError("handler failed");
        };
        db::Table names, first, lines, second, detail;
        names.onCalcFields = boom;
        names.addField("StockCode", FieldKind::String, 15);
        names.addField("Calc", FieldKind::Float, 0, db::FieldRole::Calculated);
        openTable(names, "stock");
        for (db::Table* t : {&first, &second}) {
            t->addField("StockCode", FieldKind::String, 15);
            t->addField("StockOnHand", FieldKind::Float).accumulator = true;
            t->setCachedUpdates(true);
        }
        if (source == CalcField) {
            first.addField("Calc", FieldKind::Float, 0, db::FieldRole::Calculated);
            first.onCalcFields = boom;
        }
        if (source == LookupField) {
            db::Field& f = first.addField("Looked", FieldKind::Float, 0, db::FieldRole::Lookup);
            f.lookup = db::LookupDef{&names, "StockCode", "StockCode", "Calc"};
        }
        db::DataSource dsFirst(&first);
        if (source == SourceListener)
            dsFirst.addListener({[&] { boom(first); }, {}, {}, {}});
        lines.setCachedUpdates(true);
        openTable(first, "stock");
        openTable(lines, "invitem");
        openTable(second, "stock");

        const QStringList before = storedStock();
        for (auto [t, code] : {std::pair{&first, "A001"}, std::pair{&second, "B002"}}) {
            ASSERT_TRUE(t->findKey({code}));
            t->edit();
            t->field(u"StockOnHand").setFloat(t->field(u"StockOnHand").asFloat() - 3);
            t->post();
        }
        lines.append();
        lines.field(u"InvoiceNo").setString(QStringLiteral("I%1").arg(++invoice));
        lines.field(u"ItemNo").setFloat(1);
        lines.post();
        if (source == DetailAbort) {
            // A direct detail with a new line of its own: the master's re-read posts it, and it refuses.
            openTable(detail, "invitem");
            detail.setMaster(&dsFirst, "StockCode");
            detail.append();
            detail.field(u"Qty").setFloat(1);
            detail.beforePost = [&armed](db::DataSet&) {
                if (armed)
                    throw db::Abort();
            };
        }

        armed = true;
        EXPECT_NO_THROW(database.applyUpdates({&first, &lines, &second}));
        EXPECT_FALSE(first.updatesPending() || lines.updatesPending() || second.updatesPending());
        armed = false;
        database.applyUpdates({&first, &lines, &second});   // a retry writes nothing
        QStringList expected = before;
        expected[0] = QStringLiteral("A001=%1").arg(before[0].mid(5).toDouble() - 3);
        expected[1] = QStringLiteral("B002=%1").arg(before[1].mid(5).toDouble() - 3);
        EXPECT_EQ(storedStock(), expected);
        EXPECT_EQ(rowCount("invitem"), invoice);
        if (detail.active())
            detail.cancel();
    }
}

// Inside an open transaction the commit would only release a savepoint: the outer rollback would
// take the rows back after the logs were forgotten.
TEST_F(CachedUpdatesTest, ApplyInsideAnOpenTransactionIsRefusedAndKeepsTheLog)
{
    db::Table search;
    search.setCachedUpdates(true);
    openTable(search, "stock");
    addStock(search, "D004", 4);
    database.startTransaction();
    EXPECT_THROW(database.applyUpdates({&search}), DatabaseError);
    database.rollback();
    EXPECT_TRUE(search.updatesPending());
    database.applyUpdates({&search});
    EXPECT_EQ(storedStock(), QStringList({"A001=10", "B002=20", "C003=30", "D004=4"}));
}

// A long log is searched through its key order: whatever the inserts, key changes and deletes on stored
// and logged rows, stepping either way, key searches, nearest keys, ranges and another order show what
// the table holds once the log is applied.
TEST_F(CachedUpdatesTest, LongLogSearchesAndStepsAsTheTableWill)
{
    db::Table search;
    search.setCachedUpdates(true);
    openTable(search, "stock");
    std::map<QString, double> model{{"A001", 10}, {"B002", 20}, {"C003", 30}};
    std::mt19937 random(7);
    auto anyCode = [&] {
        const int n = int(random() % 63);
        return n < 3 ? QStringList{"A001", "B002", "C003"}[n] : QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    auto expected = [&](auto from, auto to) {
        QStringList rows;
        for (auto it = from; it != to; ++it)
            rows << QStringLiteral("%1=%2").arg(it->first).arg(it->second);
        return rows;
    };
    auto check = [&](int step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(contents(search), expected(model.begin(), model.end()));
        QStringList backward;
        for (search.last(); !search.bof(); search.prior())
            backward.prepend(QStringLiteral("%1=%2").arg(search.fields()[0]->asString()).arg(search.field(u"StockOnHand").asFloat()));
        EXPECT_EQ(backward, expected(model.begin(), model.end()));
        for (int n = 0; n < 63; n += 7) {
            const QString code = n < 3 ? "B002" : QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0'));
            EXPECT_EQ(search.findKey({code}), model.count(code) == 1) << code.toStdString();
            search.findNearest({code});
            const auto at = model.lower_bound(code);
            EXPECT_EQ(search.eof() ? QString() : search.field(u"StockCode").asString(),
                      at == model.end() ? QString() : at->first) << code.toStdString();
        }
        search.setRange({"K20"}, {"K40"});
        EXPECT_EQ(contents(search), expected(model.lower_bound("K20"), model.upper_bound("K40")));
        search.cancelRange();
        search.setIndexFields("StockOnHand");
        std::vector<double> values, shown;
        for (const auto& [code, value] : model)
            values.push_back(value);
        std::sort(values.begin(), values.end());
        for (search.first(); !search.eof(); search.next())
            shown.push_back(search.field(u"StockOnHand").asFloat());
        EXPECT_EQ(shown, values);
        search.setIndexFields({});
    };
    for (int step = 1; step <= 400; ++step) {
        const QString code = anyCode();
        const int what = int(random() % 4);
        const double value = 1000 + step;   // no two rows alike in the other order
        if (!model.count(code)) {
            addStock(search, code, value);
            model[code] = value;
            continue;
        }
        ASSERT_TRUE(search.findKey({code}));
        if (what == 0) {
            search.remove();
            model.erase(code);
        } else if (what == 1) {
            QString moved = anyCode();
            while (model.count(moved))
                moved = anyCode();
            search.edit();
            search.field(u"StockCode").setString(moved);
            search.post();
            model[moved] = model[code];
            model.erase(code);
        } else {
            search.edit();
            search.field(u"StockOnHand").setFloat(value);
            search.post();
            model[code] = value;
        }
        if (step % 50 == 0)
            check(step);
    }
    database.applyUpdates({&search});
    EXPECT_EQ(storedStock(), expected(model.begin(), model.end()));
}

// A record posted straight to its table and the logs that go with it: written together or not at all.
TEST_F(CachedUpdatesTest, TheCallersOwnWriteAndTheLogsApplyInOneTransaction)
{
    db::Table header, search;
    openTable(header, "invoice");
    search.setCachedUpdates(true);
    openTable(search, "stock");
    addStock(search, "D004", 4);
    auto write = [&] {
        header.append();
        header.field(u"InvoiceNo").setString("I001");
        header.post();
    };
    for (int failing : {1, 2}) {
        SCOPED_TRACE(failing);   // the caller's write, then the log's
        database.failWriteStatement(failing);
        EXPECT_THROW(database.applyUpdatesWith(write, {&search}), DatabaseError);
        database.failWriteStatement(0);
        EXPECT_EQ(rowCount("invoice"), 0);
        EXPECT_EQ(storedStock(), QStringList({"A001=10", "B002=20", "C003=30"}));
        EXPECT_TRUE(search.updatesPending());
        header.cancel();
        header.refresh();
    }
    database.startTransaction();
    EXPECT_THROW(database.applyUpdatesWith(write, {&search}), DatabaseError);
    database.rollback();
    EXPECT_EQ(header.state(), db::State::Browse) << "refused before the write ran";

    database.applyUpdatesWith(write, {&search});
    EXPECT_EQ(rowCount("invoice"), 1);
    EXPECT_EQ(storedStock(), QStringList({"A001=10", "B002=20", "C003=30", "D004=4"}));
    EXPECT_FALSE(search.updatesPending());
}

// A mark in the log, as a document line's post takes one over every log its rules write: rolled back,
// the log is as it stood at the mark, whatever came since (rows added, changed again, deleted, a log
// opened meanwhile); dropped, what came since stays. The view and key searches follow at once.
TEST_F(CachedUpdatesTest, RollingBackToAMarkPutsTheLogBackAsItStoodThen)
{
    db::Table search("StockSearch"), late("taInvItem");
    search.setCachedUpdates(true);
    openTable(search, "stock");
    late.setCachedUpdates(true);
    late.setDatabase(&database);
    late.setTableName("invitem");

    auto setOnHand = [&](const char* code, double onHand) {
        ASSERT_TRUE(search.findKey({code}));
        search.edit();
        search.field(u"StockOnHand").setFloat(onHand);
        search.post();
    };
    setOnHand("B002", 21);   // before the mark: stays
    search.findKey({"C003"});
    search.remove();
    const QStringList atMark = contents(search);

    search.markUpdates();
    late.markUpdates();   // not open yet
    setOnHand("B002", 22);
    setOnHand("A001", 11);
    search.append();
    search.field(u"StockCode").setString("D004");
    search.post();
    search.findKey({"B002"});
    search.remove();
    late.open();
    late.append();
    late.field(u"InvoiceNo").setString("I1");
    late.post();
    ASSERT_NE(contents(search), atMark);

    search.rollBackUpdates();
    late.rollBackUpdates();
    EXPECT_EQ(contents(search), atMark);
    EXPECT_EQ(atMark, QStringList({"A001=10", "B002=21"}));
    EXPECT_FALSE(search.findKey({"D004"}));
    EXPECT_FALSE(search.findKey({"C003"}));
    EXPECT_TRUE(late.isEmpty());
    EXPECT_FALSE(late.updatesPending());

    // Rolled back once, the mark is gone; a new one dropped keeps what came after it.
    search.rollBackUpdates();
    EXPECT_EQ(contents(search), atMark);
    search.markUpdates();
    setOnHand("A001", 12);
    search.dropUpdatesMark();
    search.rollBackUpdates();
    database.applyUpdates({&search});
    EXPECT_EQ(storedStock(), QStringList({"A001=12", "B002=21"}));
}

// The check after the logs reads the rows as the transaction leaves them, and refusing rolls back all of
// it; the log tells which rows it writes.
TEST_F(CachedUpdatesTest, ACheckAfterTheLogsSeesTheirRowsAndItsRefusalRollsAllBack)
{
    db::Table search;
    search.setCachedUpdates(true);
    openTable(search, "stock");
    ASSERT_TRUE(search.findKey({"B002"}));
    search.edit();
    search.field(u"StockOnHand").setFloat(25);
    search.post();
    ASSERT_TRUE(search.findKey({"C003"}));
    search.remove();
    addStock(search, "D004", 4);
    addStock(search, "E005", 5);
    ASSERT_TRUE(search.findKey({"E005"}));
    search.remove();   // inserted and deleted again: nothing of it is written
    EXPECT_EQ(search.loggedValues(u"StockCode"), QVariantList({"B002", "C003", "D004"}));

    QStringList seen;
    auto check = [&] {
        seen = storedStock();
        throw std::runtime_error("refused");
    };
    EXPECT_THROW(database.applyUpdatesWith({}, {&search}, check), std::runtime_error);
    EXPECT_EQ(seen, QStringList({"A001=10", "B002=25", "D004=4"}));
    EXPECT_EQ(storedStock(), QStringList({"A001=10", "B002=20", "C003=30"}));
    EXPECT_TRUE(search.updatesPending());

    database.applyUpdatesWith({}, {&search}, [&] { seen = storedStock(); });
    EXPECT_EQ(storedStock(), seen);
    EXPECT_TRUE(search.loggedValues(u"StockCode").isEmpty());
}

// The server gets an apply's writes without waiting for each and reads their answers later: a
// failure among them is still that write's own (its key, its row gone), and nothing of the apply
// stays written, neither what went before the failing write nor what went after it.
TEST_F(CachedUpdatesTest, AWriteFailingAmongOthersIsItsOwnAndNothingStays)
{
    struct Case {
        const char* name;
        const char* meanwhile;   // another copy's write, after the logs were made
        DatabaseError::Code code;
        const char* expected;    // part of the error
    };
    const Case cases[] = {
        {"a line's key stored meanwhile", "INSERT INTO invitem (InvoiceNo, ItemNo, Qty) VALUES ('I001', 2, 7)",
         DatabaseError::KeyViolation, "invitem"},
        {"a stock row moved by a delta deleted meanwhile", "DELETE FROM stock WHERE StockCode = 'B002'",
         DatabaseError::Other, "stock: Record/Key deleted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Table header, lines, search;
        openDocument(header, lines, search);
        const QStringList codes{"A001", "B002", "C003"};
        for (int item = 1; item <= 3; ++item) {
            lines.append();
            lines.field(u"InvoiceNo").setString("I001");
            lines.field(u"ItemNo").setInteger(item);
            lines.field(u"InventoryCode").setString(codes[item - 1]);
            lines.post();
            ASSERT_TRUE(search.findKey({codes[item - 1]}));
            search.edit();
            search.field(u"StockOnHand").setFloat(search.field(u"StockOnHand").asFloat() - 1);
            search.post();
        }
        database.execute(QString::fromLatin1(c.meanwhile));
        const QStringList stock = storedStock();
        const int storedLines = rowCount("invitem");
        try {
            database.applyUpdates({&header, &lines, &search});
            ADD_FAILURE() << "applied";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_TRUE(e.message().contains(QLatin1String(c.expected), Qt::CaseInsensitive)) << e.message().toStdString();
        }
        EXPECT_EQ(rowCount("invoice"), 0);
        EXPECT_EQ(rowCount("invitem"), storedLines);
        EXPECT_EQ(storedStock(), stock);
        EXPECT_TRUE(header.updatesPending() && lines.updatesPending() && search.updatesPending());

        database.execute(QStringLiteral("DELETE FROM invitem"));
    }
}
