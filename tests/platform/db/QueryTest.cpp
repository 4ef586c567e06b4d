// A query's result walked as a dataset: each step starts at the current row, so a walk looks at each
// row a few times, not once per row before it; positions, bookmarks, searches and filters keep working
// in the middle of a large result, whether it is held whole or copied aside and read in pages.
#include "DbFixture.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <functional>
#include <memory>

using namespace dbtest;

namespace {

// The looks the query took and the rows it holds, made visible to the test.
class CountingQuery : public db::Query {
public:
    using db::Query::Query;
    using db::Query::copied;
    using db::Query::rowsExamined;
    using db::Query::rowsHeld;
};

constexpr int rows = 2000;
// What a copied result may hold at once (a few pages), far below the results walked here.
constexpr qint64 heldAtMost = 1024;

// Temporary tables left on the connection.
int tempTables(db::Database& database)
{
    db::Query count;
    count.setDatabase(&database);
    count.setSql("SELECT count(*) AS N FROM sqlite_temp_master WHERE type = 'table'");
    count.open();
    return int(count.field(u"N").asInteger());
}

// The same walks over a result held whole (read inside a transaction) and over one copied aside.
class QueryTest : public DbTest, public ::testing::WithParamInterface<bool> {
protected:
    bool insideTransaction() const { return GetParam(); }

    void SetUp() override
    {
        DbTest::SetUp();
        if (insideTransaction())
            database.startTransaction();
        q.setDatabase(&database);
        // Descending, so the query's own order is seen to be kept.
        q.sql() << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :Last)"
                << "SELECT i AS N, i % 3 AS Rest, printf('K%05d', i) AS Code FROM n ORDER BY i DESC";
        q.setParam("Last", rows);
    }

    void TearDown() override
    {
        q.close();
        if (database.inTransaction())
            database.rollback();
        EXPECT_EQ(tempTables(database), 0);
    }

    qint64 n() const { return q.field(u"N").asInteger(); }

    void open()
    {
        q.open();
        EXPECT_EQ(q.copied(), !insideTransaction());
        EXPECT_LE(q.rowsHeld(), insideTransaction() ? rows : heldAtMost);
    }

    CountingQuery q{"quWalk"};
};

INSTANTIATE_TEST_SUITE_P(HeldOrCopied, QueryTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "HeldWhole" : "Copied"; });

TEST_P(QueryTest, WalksLookAtEachRowAFewTimesAndKeepTheOrderAndTheFilters)
{
    struct Case {
        const char* name;
        std::function<void(db::Query&)> narrow;
        std::function<bool(qint64)> visible;
    };
    const Case cases[] = {
        {"whole result", [](db::Query&) {}, [](qint64) { return true; }},
        {"filter predicate",
         [](db::Query& d) {
             d.setFilter([](db::DataSet& ds) { return ds.field(u"N").asInteger() % 5 != 0; });
             d.setFiltered(true);
         },
         [](qint64 v) { return v % 5 != 0; }},
        {"filter condition",
         [](db::Query& d) {
             d.setFilterConditions({{"Rest", db::FieldCompare::Equal, 0}});
             d.setFiltered(true);
         },
         [](qint64 v) { return v % 3 == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        q.clearFilter();
        q.setFiltered(false);
        open();
        c.narrow(q);
        std::vector<qint64> expected;
        for (qint64 v = rows; v >= 1; --v)
            if (c.visible(v))
                expected.push_back(v);
        const qint64 before = q.rowsExamined();

        std::vector<qint64> forward;
        for (q.first(); !q.eof(); q.next())
            forward.push_back(n());
        EXPECT_EQ(forward, expected);
        std::vector<qint64> backward;
        for (q.last(); !q.bof(); q.prior())
            backward.insert(backward.begin(), n());
        EXPECT_EQ(backward, expected);
        // Two walks over the rows; a search from the first row at each step would look ~rows²/2 times.
        EXPECT_LE(q.rowsExamined() - before, 4 * rows + 20);
        EXPECT_LE(q.rowsHeld(), insideTransaction() ? rows : heldAtMost);
        q.close();
    }
}

TEST_P(QueryTest, RecordNumbersOfAWholeResultAreTheirPositions)
{
    open();
    EXPECT_EQ(q.recordCount(), rows);
    int position = 0;
    for (q.first(); !q.eof(); q.next())
        ASSERT_EQ(q.recNo(), ++position);
    EXPECT_EQ(position, rows);
    EXPECT_LE(q.rowsExamined(), 2 * rows + 10);   // numbering a row looks at none

    // Narrowed, the number counts what is visible before the row.
    q.setFilterConditions({{"Rest", db::FieldCompare::Equal, 0}});
    q.setFiltered(true);
    ASSERT_TRUE(q.locate("N", {30}));
    EXPECT_EQ(q.recNo(), (rows - 30) / 3 + 1);   // 1998, 1995, ..., 33 come first
    EXPECT_EQ(q.recordCount(), rows / 3);
}

TEST_P(QueryTest, BookmarksSearchesAndStepsMeetInTheMiddleOfTheResult)
{
    open();
    ASSERT_TRUE(q.locate("Code", {"K01000"}));
    const db::Bookmark middle = q.bookmark();
    EXPECT_EQ(q.recNo(), rows - 1000 + 1);
    q.next();
    EXPECT_EQ(n(), 999);
    q.prior();
    q.prior();
    EXPECT_EQ(n(), 1001);
    EXPECT_EQ(q.lookup("N", {7}, "Code"), QVariant("K00007"));   // no move
    EXPECT_EQ(n(), 1001);
    q.gotoBookmark(middle);
    EXPECT_EQ(n(), 1000);
    q.refresh();
    EXPECT_EQ(n(), 1000);
    EXPECT_EQ(q.moveBy(-3), -3);
    EXPECT_EQ(n(), 1003);
    EXPECT_FALSE(q.locate("N", {rows + 1}));
    EXPECT_EQ(n(), 1003);   // a failed search stays

    // The ends: one step past each, and back.
    q.first();
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(n(), rows);
    q.last();
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(n(), 1);
    q.prior();
    EXPECT_EQ(n(), 2);

    // A bookmark does not outlive a smaller result; an empty result has no rows to step.
    q.close();
    q.setParam("Last", 0);   // the recursion still gives row 1
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_FALSE(q.bookmarkValid(middle));
    q.close();
    q.sql().last() += " LIMIT 0";
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof() && q.bof());
    q.next();
    q.prior();
    EXPECT_TRUE(q.eof() && q.bof());
    EXPECT_EQ(q.recNo(), 0);
}

}  // namespace

namespace {

constexpr int journalRows = 50000;

// A journal far larger than a held result, with typed columns and an expression.
class CopiedQueryTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        using K = db::FieldKind;
        database.createTable(db::TableDef{
            "jnl", {{"Code", K::String, 10}, {"JnlDate", K::Date}, {"Amount", K::Currency}, {"Memo", K::Memo}}, {}, {}});
        database.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :Last) "
                         "INSERT INTO jnl SELECT printf('%05d', i), date('2026-01-01', '+' || (i % 365) || ' days'), "
                         "i * 0.25, CASE WHEN i % 7 THEN NULL ELSE '00' || i END FROM n",
                         {{"Last", journalRows}});
        q.setDatabase(&database);
        // Late is null until the last rows: its kind must come from those, not from the first page.
        q.setSql("SELECT Code, JnlDate, Amount, Memo, Amount * 2 AS Twice, "
                 "CASE WHEN Code < '02000' THEN 'late ' || Code END AS Late FROM jnl ORDER BY Code DESC");
    }

    void addRow(const QString& code)
    {
        database.execute("INSERT INTO jnl (Code, Amount) VALUES (:Code, 1)", {{"Code", code}});
    }

    QString code() const { return q.field(u"Code").asString(); }

    // Every row's values from the first to the last; the most rows held at any step.
    std::vector<QVariantList> walk(qint64& mostHeld)
    {
        std::vector<QVariantList> values;
        mostHeld = 0;
        for (q.first(); !q.eof(); q.next()) {
            QVariantList row;
            for (db::Field* f : q.fields())
                row << f->value();
            values.push_back(row);
            mostHeld = std::max(mostHeld, q.rowsHeld());
        }
        return values;
    }

    CountingQuery q{"quJournal"};
};

}  // namespace

TEST_F(CopiedQueryTest, AWalkHoldsAFewPagesAndReadsWhatAHeldResultReads)
{
    q.open();
    ASSERT_TRUE(q.copied());
    qint64 mostHeld = 0;
    const std::vector<QVariantList> copied = walk(mostHeld);
    ASSERT_EQ(copied.size(), size_t(journalRows));
    EXPECT_LE(mostHeld, heldAtMost);
    EXPECT_LE(q.rowsExamined(), journalRows + 10);
    EXPECT_EQ(copied.front().value(0), QVariant("50000"));
    EXPECT_EQ(copied[6].value(3), QVariant("0049994"));   // text of digits stays text
    EXPECT_EQ(copied[6].value(1), QVariant(QDate(2026, 1, 1).addDays(49994 % 365)));
    EXPECT_EQ(copied[6].value(4), QVariant(49994 * 0.5));
    EXPECT_EQ(copied.back().value(5), QVariant("late 00001"));

    // Backward, and jumps: record numbers, bookmarks and searches across pages.
    int steps = 0;
    for (q.last(); !q.bof(); q.prior(), ++steps)
        mostHeld = std::max(mostHeld, q.rowsHeld());
    EXPECT_EQ(steps, journalRows);
    EXPECT_LE(mostHeld, heldAtMost);
    EXPECT_EQ(q.recordCount(), journalRows);
    ASSERT_TRUE(q.locate("Code", {"25000"}));
    EXPECT_EQ(q.recNo(), journalRows - 25000 + 1);
    const db::Bookmark middle = q.bookmark();
    q.last();
    EXPECT_EQ(code(), "00001");
    q.gotoBookmark(middle);
    EXPECT_EQ(code(), "25000");
    q.prior();
    EXPECT_EQ(code(), "25001");
    q.setFilterConditions({{"Code", db::FieldCompare::Less, "00100"}});
    q.setFiltered(true);
    EXPECT_EQ(q.recordCount(), 99);
    EXPECT_EQ(code(), "00099");
    EXPECT_LE(q.rowsHeld(), heldAtMost);
    q.setFiltered(false);
    q.close();

    // Read inside a transaction the result is held whole, with the same values.
    database.startTransaction();
    q.open();
    EXPECT_FALSE(q.copied());
    EXPECT_EQ(walk(mostHeld), copied);
    q.close();
    database.rollback();
    EXPECT_EQ(tempTables(database), 0);
}

TEST_F(CopiedQueryTest, ACopiedResultIsASnapshotThatNoRollbackCuts)
{
    q.open();
    ASSERT_TRUE(q.copied());
    EXPECT_EQ(q.moveBy(999), 999);
    EXPECT_EQ(code(), "49001");

    // Pages read while a transaction changes the table, and after it is rolled back.
    database.startTransaction();
    database.execute("DELETE FROM jnl");
    addRow("99999");
    q.last();
    EXPECT_EQ(code(), "00001");
    database.rollback();
    q.prior();
    EXPECT_EQ(code(), "00002");
    q.first();
    EXPECT_EQ(code(), "50000");
    EXPECT_EQ(q.recordCount(), journalRows);

    // A row committed after the open shows at the next open.
    addRow("99999");
    q.first();
    EXPECT_EQ(code(), "50000");
    q.close();
    q.open();
    EXPECT_EQ(code(), "99999");
    EXPECT_EQ(q.recordCount(), journalRows + 1);

    // Closed inside a transaction, the copy is dropped only once no rollback can bring it back.
    database.startTransaction();
    q.close();
    EXPECT_EQ(tempTables(database), 1);
    database.rollback();
    q.open();
    EXPECT_EQ(tempTables(database), 1);
    q.close();
    EXPECT_EQ(tempTables(database), 0);
}

TEST_F(CopiedQueryTest, AQueryOpenedInsideATransactionSeesItsRows)
{
    database.startTransaction();
    addRow("99999");
    q.open();
    EXPECT_FALSE(q.copied());
    EXPECT_EQ(code(), "99999");
    EXPECT_EQ(q.recordCount(), journalRows + 1);
    database.rollback();
    q.last();   // read as it was when opened
    EXPECT_EQ(code(), "00001");
    EXPECT_EQ(q.recordCount(), journalRows + 1);
    q.close();
    q.open();
    EXPECT_TRUE(q.copied());
    EXPECT_EQ(code(), "50000");
}

TEST_F(CopiedQueryTest, ADetailQueryFollowsItsMasterAcrossHeldAndCopiedResults)
{
    using K = db::FieldKind;
    database.createTable(db::TableDef{"limits", {{"Name", K::String, 10}, {"Below", K::Integer}}, {}, {}});
    db::Table master{"taLimits"};
    openTable(master, "limits");
    for (auto [name, below] : {std::pair{"many", 3000}, {"few", 5}, {"none", 0}}) {
        master.append();
        master.field(u"Name").setString(name);
        master.field(u"Below").setInteger(below);
        master.post();
    }
    db::DataSource dsMaster{&master};
    q.setSql("SELECT Code FROM jnl WHERE CAST(Code AS INTEGER) <= :Below ORDER BY Code");
    q.setDataSource(&dsMaster);
    master.first();
    q.open();
    const auto expect = [&](int count, bool copied, const char* lastCode) {
        EXPECT_EQ(q.recordCount(), count);
        EXPECT_EQ(q.copied(), copied);
        EXPECT_LE(q.rowsHeld(), heldAtMost);
        q.last();
        EXPECT_EQ(q.isEmpty() ? QString() : code(), QString::fromLatin1(lastCode));
    };
    expect(3000, true, "03000");
    master.next();
    expect(5, false, "00005");
    master.next();
    expect(0, false, "");
    master.first();
    expect(3000, true, "03000");
    EXPECT_EQ(tempTables(database), 1);   // each re-run drops the copy before it
    q.close();
    EXPECT_EQ(tempTables(database), 0);
}

TEST_F(CopiedQueryTest, AFieldTheResultLacksIsRefusedAndLeavesNoCopy)
{
    q.addField("Code", db::FieldKind::String, 10);
    q.addField("Missing", db::FieldKind::Float);
    EXPECT_THROW(q.open(), db::DatabaseError);
    EXPECT_FALSE(q.active());
    EXPECT_EQ(tempTables(database), 0);
}

// A copy closed inside a transaction waits on the connection, not on the query: it is dropped when
// that transaction ends, also when the query is gone by then or never opens again.
TEST_F(CopiedQueryTest, ACopyClosedInsideATransactionIsDroppedWhenTheTransactionEnds)
{
    for (bool commit : {true, false}) {
        for (bool destroyedInside : {true, false}) {
            SCOPED_TRACE(testing::Message() << "commit " << commit << ", destroyed inside " << destroyedInside);
            auto other = std::make_unique<CountingQuery>();
            other->setDatabase(&database);
            other->sql() = q.sql();
            other->open();
            ASSERT_TRUE(other->copied());
            database.startTransaction();
            other->close();
            if (destroyedInside)
                other.reset();
            commit ? database.commit() : database.rollback();
            EXPECT_EQ(tempTables(database), 0);
        }
    }
}

// An expression's storage class may vary per row: whole numbers first, reals later make a float column.
TEST_F(CopiedQueryTest, AnExpressionThatStartsWholeKeepsTheDecimalsOfLaterRows)
{
    // Held whole: the first row's COALESCE gives an integer 0.
    db::Query held;
    held.setDatabase(&database);
    held.setSql("SELECT COALESCE(x, 0) AS Amt, COALESCE(n, 0) AS Cnt FROM "
                "(SELECT NULL AS x, 1 AS n UNION ALL SELECT 2.75, 2 UNION ALL SELECT 1.5, NULL)");
    held.open();
    std::vector<QVariant> amounts, counts;
    for (held.first(); !held.eof(); held.next()) {
        amounts.push_back(held.field(u"Amt").value());
        counts.push_back(held.field(u"Cnt").value());
    }
    EXPECT_EQ(held.field(u"Amt").kind(), db::FieldKind::Float);
    EXPECT_EQ(held.field(u"Cnt").kind(), db::FieldKind::Integer);   // whole numbers only stay whole
    EXPECT_EQ(amounts, (std::vector<QVariant>{0.0, 2.75, 1.5}));
    EXPECT_EQ(counts, (std::vector<QVariant>{qint64(1), qint64(2), qint64(0)}));

    // Copied: the reals come only after the rows read at open.
    q.setSql("SELECT Code, CASE WHEN Code > '48000' THEN 0 ELSE Amount END AS Amt FROM jnl ORDER BY Code DESC");
    q.open();
    ASSERT_TRUE(q.copied());
    EXPECT_EQ(q.field(u"Amt").kind(), db::FieldKind::Float);
    ASSERT_TRUE(q.locate("Code", {"00003"}));
    EXPECT_EQ(q.field(u"Amt").value(), QVariant(0.75));
}

// What a copied page keeps (each value's storage class and bytes) reads back as a held result reads it:
// blobs and empty ones, empty texts, texts longer than their field, texts of one length that differ,
// a text repeated row after row, a date-time in a date column, whole numbers and reals in one column,
// and a column no field takes.
TEST_F(CopiedQueryTest, StoredValuesOfEveryClassReadBackAsAHeldResultReadsThem)
{
    using K = db::FieldKind;
    database.createTable(db::TableDef{
        "odd", {{"No", K::Integer}, {"Short", K::String, 4}, {"Day", K::Date}, {"Raw", K::Blob}, {"Amount", K::Float}},
        {}, {}});
    database.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                     "INSERT INTO odd SELECT i, "
                     "CASE i % 6 WHEN 0 THEN '' WHEN 1 THEN 'longer than four' WHEN 2 THEN 'same' "
                     "WHEN 3 THEN 'same' WHEN 4 THEN printf('d%03d', i % 1000) ELSE 'ñañ' || i % 10 END, "
                     "CASE i % 4 WHEN 0 THEN '2026-03-01T10:00:00' WHEN 1 THEN '' WHEN 2 THEN NULL "
                     "ELSE date('2026-01-01', '+' || (i / 3) || ' days') END, "
                     "CASE i % 3 WHEN 0 THEN x'' WHEN 1 THEN CAST(printf('%04d', i) AS BLOB) END, "
                     "CASE WHEN i % 5 THEN i ELSE i * 0.5 END FROM n");
    // Fields declared for some columns (No has none): Short is cut to 4 as the field cuts.
    q.addField("Short", K::String, 4);
    q.addField("Day", K::Date);
    q.addField("Raw", K::Blob);
    q.addField("Amount", K::Float);
    q.addField("Mixed", K::Float);
    q.addField("Texts", K::Memo);
    q.setSql("SELECT No, Short, Day, Raw, Amount, CASE WHEN No % 5 THEN No ELSE No * 0.25 END AS Mixed, "
             "CASE WHEN No % 2 THEN Short END AS Texts FROM odd ORDER BY No");
    q.open();
    ASSERT_TRUE(q.copied());
    qint64 mostHeld = 0;
    const std::vector<QVariantList> copied = walk(mostHeld);
    q.close();

    database.startTransaction();
    q.open();
    ASSERT_FALSE(q.copied());
    const std::vector<QVariantList> held = walk(mostHeld);
    q.close();
    database.rollback();
    ASSERT_EQ(copied.size(), held.size());
    for (size_t i = 0; i < held.size(); ++i)
        ASSERT_EQ(copied[i], held[i]) << "row " << i + 1;
    EXPECT_EQ(held[0].value(0), QVariant("long"));
    EXPECT_EQ(held[2].value(0), QVariant("same"));
    EXPECT_EQ(held[3].value(1), QVariant(QDate(2026, 3, 1)));
    EXPECT_EQ(held[4].value(3), QVariant(2.5));
}
