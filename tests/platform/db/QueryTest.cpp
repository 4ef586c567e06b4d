// A query's result walked as a dataset: each step starts at the current row, so a walk looks at each
// row a few times, not once per row before it; positions, bookmarks, searches and filters keep working
// in the middle of a large result.
#include "DbFixture.h"

#include "platform/db/Query.h"

#include <functional>

using namespace dbtest;

namespace {

// The looks the query took, made visible to the test.
class CountingQuery : public db::Query {
public:
    using db::Query::Query;
    using db::Query::rowsExamined;
};

constexpr int rows = 2000;

class QueryTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        q.setDatabase(&database);
        // Descending, so the query's own order is seen to be kept.
        q.sql() << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :Last)"
                << "SELECT i AS N, i % 3 AS Rest, printf('K%05d', i) AS Code FROM n ORDER BY i DESC";
        q.setParam("Last", rows);
    }

    qint64 n() const { return q.field(u"N").asInteger(); }

    CountingQuery q{"quWalk"};
};

TEST_F(QueryTest, WalksLookAtEachRowAFewTimesAndKeepTheOrderAndTheFilters)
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
        q.open();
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
        q.close();
    }
}

TEST_F(QueryTest, RecordNumbersOfAWholeResultAreTheirPositions)
{
    q.open();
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

TEST_F(QueryTest, BookmarksSearchesAndStepsMeetInTheMiddleOfTheResult)
{
    q.open();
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
