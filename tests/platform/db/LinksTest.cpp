// Master/detail links, filters, calculated and lookup fields, field events and data-source queries.
#include "DbFixture.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/RunningTotals.h"

#include <climits>

using namespace dbtest;
using db::DatabaseError;
using db::FieldKind;

namespace {

// Fixture for master/detail tests: the header table feeds the lines table through dsHeader, both
// keeping their changes in a log until applyUpdates. The starting data is invoices I001 and I002,
// lines I001/1, I001/2 and I002/1, and stock A001 (apple) and B002 (banana).
class LinksTest : public DbTest {
protected:
    // The stored fields of the lines again, closed, for a test to add computed fields to.
    void redeclareLineFields()
    {
        // The lines are closed first so their stored fields can be declared again before a test
        // adds computed ones.
        lines.close();
        lines.clearFields();
        lines.addField("InvoiceNo", FieldKind::String, 20);
        lines.addField("ItemNo", FieldKind::Float);
        lines.addField("InventoryCode", FieldKind::String, 15);
        lines.addField("Qty", FieldKind::Float);
    }

    void SetUp() override
    {
        DbTest::SetUp();
        database.createTable(invoiceDef());
        database.createTable(itemDef());
        database.createTable(stockDef());
        db::Table t;
        openTable(t, "invoice");
        // Cached updates are not yet on, so these posts, and the three lines below, reach the
        // tables at once; rowCount sees them.
        for (const char* no : {"I001", "I002"}) {
            t.append();
            t.field(u"InvoiceNo").setString(no);
            t.post();
        }
        // Opened without a master here, so addLine writes all three lines whatever the current
        // header.
        openTable(lines, "invitem");
        for (auto [no, item] : {std::pair{"I001", 1}, {"I001", 2}, {"I002", 1}})
            addLine(no, item);
        lines.close();
        db::Table s;
        openTable(s, "stock");
        addStock(s, "A001", 10, "apple");
        addStock(s, "B002", 20, "banana");

        // From here posts on header and lines go to their logs; rowCount("invitem") stays 3 until
        // an apply.
        header.setCachedUpdates(true);
        lines.setCachedUpdates(true);
        openTable(header, "invoice");
        // The master is set while the lines are closed, so the opened lines show only the current
        // header's rows.
        lines.setMaster(&dsHeader, "InvoiceNo");
        openTable(lines, "invitem");
    }

    // Appends and posts one line under invoice no; item 1 gets code A001, any other item B002, and
    // Qty is left unset.
    void addLine(const QString& no, int item)
    {
        lines.append();
        lines.field(u"InvoiceNo").setString(no);
        lines.field(u"ItemNo").setInteger(item);
        lines.field(u"InventoryCode").setString(item == 1 ? "A001" : "B002");
        lines.post();
    }

    db::Table header{"taInvoice"}, lines{"taInvItem"};
    db::DataSource dsHeader{&header};
};

}  // namespace

TEST_F(LinksTest, DetailFollowsTheMastersRowAndItsLinkField)
{
    // I001 has two lines, I002 one.
    header.first();
    EXPECT_EQ(lines.recordCount(), 2);
    header.next();
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.field(u"InvoiceNo").asString(), "I002");

    header.edit();
    header.field(u"InvoiceNo").setString("I001");   // the detail follows the typed key
    EXPECT_EQ(lines.recordCount(), 2);
    // Cancelling restores I002 in the header, and the detail follows back to its one line.
    header.cancel();
    EXPECT_EQ(lines.recordCount(), 1);

    header.disableControls();   // details stand still while the master's controls are off
    header.first();
    EXPECT_EQ(lines.field(u"InvoiceNo").asString(), "I002");
    // Turning the controls back on brings the detail to the row the master moved to while they
    // were off.
    header.enableControls();
    EXPECT_EQ(lines.field(u"InvoiceNo").asString(), "I001");
}

TEST_F(LinksTest, LineUnderAnUnpostedHeaderTakesItsNumberAlsoFromBeforePost)
{
    // The header row is appended but not posted, and no line of I003 exists yet, so the detail is
    // empty.
    header.append();
    header.field(u"InvoiceNo").setString("I003");
    EXPECT_TRUE(lines.isEmpty());
    lines.append();
    // The new line's link field is filled from the master's typed, still unposted key.
    EXPECT_EQ(lines.field(u"InvoiceNo").asString(), "I003");
    lines.field(u"ItemNo").setInteger(1);
    lines.post();
    EXPECT_EQ(lines.recordCount(), 1);

    // A header's before-post handler that writes a line of its own.
    header.beforePost = [this](db::DataSet&) {
        // No InvoiceNo is assigned here; the link fills it while the header is inside its own
        // post.
        lines.append();
        lines.field(u"ItemNo").setInteger(2);
        lines.post();
    };
    header.post();
    header.beforePost = nullptr;
    EXPECT_EQ(header.field(u"InvoiceNo").asString(), "I003");
    EXPECT_EQ(lines.recordCount(), 2);
    // Both logs are applied: the 3 stored lines plus the 2 for I003 make 5.
    database.applyUpdates({&header, &lines});
    EXPECT_EQ(rowCount("invitem"), 5);
}

TEST_F(LinksTest, MasterMovePostsTheDetailsModifiedLine)
{
    header.first();
    lines.first();
    // The edit is left open on purpose: moving the master posts it into the log, and the value is
    // found again on return.
    lines.edit();
    lines.field(u"Qty").setFloat(5);
    header.next();
    EXPECT_EQ(lines.state(), db::State::Browse);
    header.first();
    EXPECT_EQ(lines.field(u"Qty").asFloat(), 5.0);
}

TEST_F(LinksTest, MasterCanBeRepointedAtRunTime)
{
    db::Table other;
    openTable(other, "invoice");
    db::DataSource dsOther(&other);
    // other's last row is I002, which has a single line; unlinking at 235 shows all 3.
    other.last();
    lines.setMaster(&dsOther, "InvoiceNo");
    EXPECT_EQ(lines.recordCount(), 1);
    lines.setMaster(nullptr, {});
    EXPECT_EQ(lines.recordCount(), 3);
}

TEST_F(LinksTest, FiltersInCodeAndAsConditionsCanBeLiftedAndPutBack)
{
    lines.setMaster(nullptr, {});
    // The condition alone keeps the two A001 lines, one of I001 and one of I002.
    lines.setFilterConditions({{"InventoryCode", db::FieldCompare::Equal, "A001"}});
    lines.setFiltered(true);
    EXPECT_EQ(lines.recordCount(), 2);
    // The code predicate and the condition apply together: only I002's A001 line passes both.
    lines.onFilterRecord = [](db::DataSet& d) { return d.field(u"InvoiceNo").asString() == "I002"; };
    lines.first();
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.field(u"InvoiceNo").asString(), "I002");
    // findKey cannot reach a row the filters hide.
    EXPECT_FALSE(lines.findKey({"I001"}));
    // Lifting the filter drops both the condition and the predicate; turning it back on restores
    // both.
    lines.setFiltered(false);
    EXPECT_EQ(lines.recordCount(), 3);
    lines.setFiltered(true);
    EXPECT_EQ(lines.recordCount(), 1);
}

TEST_F(LinksTest, LookupAndCalculatedFieldsFollowTheRowAndEveryAssignment)
{
    db::Table stock;
    openTable(stock, "stock");
    stock.setFilterConditions({{"StockCode", db::FieldCompare::Equal, "none"}});
    stock.setFiltered(true);   // a lookup reads its source unfiltered
    redeclareLineFields();
    db::Field& name = lines.addField("StockName", FieldKind::String, 10, db::FieldRole::Lookup);
    // The lookup matches the lines' InventoryCode against the stock's StockCode and shows its
    // EName.
    name.lookup = {&stock, "InventoryCode", "StockCode", "EName"};
    lines.addField("Label", FieldKind::String, 40, db::FieldRole::Calculated);
    int calcs = 0;
    lines.onCalcFields = [&calcs](db::DataSet& d) {
        ++calcs;
        d.field(u"Label").setString(d.field(u"StockName").asString() + "x" + d.field(u"Qty").asString());
    };
    lines.open();
    header.first();
    lines.first();
    EXPECT_EQ(lines.field(u"StockName").asString(), "apple");
    // Qty is unset on this line, so it adds nothing after the "x".
    EXPECT_EQ(lines.field(u"Label").asString(), "applex");
    lines.edit();
    lines.field(u"InventoryCode").setString("B002");
    lines.field(u"Qty").setFloat(2);
    EXPECT_EQ(lines.field(u"Label").asString(), "bananax2");
    EXPECT_GT(calcs, 2);
    EXPECT_TRUE(stock.eof() && stock.bof());   // the filtered source did not move
    // A calculated field takes values only from onCalcFields; assigning it elsewhere throws.
    EXPECT_THROW(lines.field(u"Label").setString("typed"), DatabaseError);
    stock.close();
    lines.field(u"Qty").setFloat(3);
    // With its source closed the lookup gives null rather than a stale name.
    EXPECT_TRUE(lines.field(u"StockName").isNull());
    lines.post();   // computed fields never reach the table
    database.applyUpdates({&lines});
    // The stored table has no Label column, and the edit of an existing line leaves the row count
    // at 3.
    EXPECT_FALSE(database.tableDef("invitem")->field("Label"));
    EXPECT_EQ(rowCount("invitem"), 3);
}

// Rules assign many fields a record; the lookups and the calculation run when a computed field is read
// after a change (or the record is posted), not once per assignment, and still show every change.
TEST_F(LinksTest, ComputedFieldsRunOncePerChangeWhenRead)
{
    // This test declares only a calculated field, no lookup.
    redeclareLineFields();
    lines.addField("Label", FieldKind::String, 40, db::FieldRole::Calculated);
    int calcs = 0;
    QString seenByBeforePost;
    lines.onCalcFields = [&calcs](db::DataSet& d) {
        ++calcs;
        d.field(u"Label").setString(d.field(u"InventoryCode").asString() + "x" + d.field(u"Qty").asString());
    };
    lines.beforePost = [&seenByBeforePost](db::DataSet& d) { seenByBeforePost = d.field(u"Label").asString(); };
    lines.open();
    lines.first();
    const int afterOpen = calcs;
    lines.edit();
    const int afterEdit = calcs;
    for (int i = 1; i <= 5; ++i)
        lines.field(u"Qty").setFloat(i);
    lines.field(u"InventoryCode").setString("B002");
    EXPECT_EQ(calcs, afterEdit);
    // The first read after the changes runs onCalcFields once; the second read reuses the result.
    EXPECT_EQ(lines.field(u"Label").asString(), "B002x5");
    EXPECT_EQ(lines.field(u"Label").asString(), "B002x5");
    EXPECT_EQ(calcs, afterEdit + 1);
    // A change after the last read makes the post recompute, so beforePost sees B002x6, not
    // B002x5.
    lines.field(u"Qty").setFloat(6);
    lines.post();
    EXPECT_EQ(seenByBeforePost, "B002x6");
    // Opening and moving to the first row run the calculation at most once.
    EXPECT_LE(afterOpen, 1);
}

TEST_F(LinksTest, OnValidateRefusesAndOnChangeFollowsEveryAssignment)
{
    int changes = 0;
    db::Field& qty = lines.field(u"Qty");
    // A throw in onValidate refuses the value; the field keeps 4 and onChange does not fire.
    qty.onValidate = [](db::Field&, const QVariant& v) {
        if (v.toDouble() < 0)
            throw DatabaseError("negative");
    };
    qty.onChange = [&changes](db::Field&) { ++changes; };
    lines.edit();
    qty.setFloat(4);
    qty.setFloat(4);
    EXPECT_THROW(qty.setFloat(-1), DatabaseError);
    EXPECT_EQ(qty.asFloat(), 4.0);
    // Assigning the same value twice still counts as two changes.
    EXPECT_EQ(changes, 2);
    lines.cancel();
}

TEST_F(LinksTest, QueryBoundToADataSourceFollowsItsRow)
{
    db::Query maxItem;
    maxItem.setDatabase(&database);
    // The :InvoiceNo parameter is filled from the header field of that name.
    maxItem.sql() << "SELECT MAX(\"ItemNo\") AS Top FROM \"invitem\" WHERE \"InvoiceNo\" = :InvoiceNo";
    maxItem.setDataSource(&dsHeader);
    header.first();
    maxItem.open();
    // I001's items are 1 and 2, I002's only 1.
    EXPECT_EQ(maxItem.field(u"Top").asInteger(), 2);
    header.next();
    EXPECT_EQ(maxItem.field(u"Top").asInteger(), 1);
    maxItem.setParam("InvoiceNo", "I001");   // set in code wins over the source
    // The parameter set in code takes effect only when the query is closed and opened again.
    maxItem.close();
    maxItem.open();
    EXPECT_EQ(maxItem.field(u"Top").asInteger(), 2);
}

// A detail query fed by another query: empty while that source is closed or has no row, never an error,
// and back on the source's current row when it opens again.
TEST_F(LinksTest, QueryFedByAQueryIsEmptyWhileItsSourceHasNoRow)
{
    db::Query docs{"quDocs"}, items{"quItems"};
    docs.setDatabase(&database);
    // The alias JnlNo matches the parameter name of items, which is what links the two queries.
    docs.setSql("SELECT InvoiceNo AS JnlNo FROM invoice WHERE InvoiceNo >= :From ORDER BY InvoiceNo");
    docs.setParam("From", "I001");
    db::DataSource dsDocs{&docs};
    items.setDatabase(&database);
    items.setSql("SELECT ItemNo FROM invitem WHERE InvoiceNo = :JnlNo ORDER BY ItemNo");
    items.setDataSource(&dsDocs);
    // Gives -1 while items is inactive, so an empty open result (0) can be told apart from a
    // closed query.
    const auto shown = [&] { return items.active() ? items.recordCount() : -1; };

    items.open();   // the source not open yet
    // With its source still closed, items opens with no rows and raises no error.
    EXPECT_EQ(shown(), 0);
    docs.open();
    EXPECT_EQ(shown(), 2);
    docs.next();
    EXPECT_EQ(shown(), 1);
    docs.close();
    // Closing the source empties the detail without closing it.
    EXPECT_EQ(shown(), 0);
    docs.open();   // re-opened: on its first row again
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(items.field(u"ItemNo").asInteger(), 1);

    docs.setParam("From", "I999");   // re-run to no rows
    docs.close();
    docs.open();
    EXPECT_EQ(shown(), 0);
    docs.setParam("From", "I002");
    docs.close();
    docs.open();
    EXPECT_EQ(shown(), 1);

    items.setParam("JnlNo", "I001");   // a parameter set in code needs no source row
    docs.close();
    items.close();
    items.open();
    EXPECT_EQ(shown(), 2);
}

TEST_F(LinksTest, CachedLineWalksItsDocumentInAfterPostAndComesBack)
{
    double total = 0;
    // Walks every line the detail shows, the current document's only, and goes back to the posted
    // line by bookmark.
    lines.afterPost = [&total](db::DataSet& d) {
        const db::Bookmark here = d.bookmark();
        total = 0;
        for (d.first(); !d.eof(); d.next())
            total += d.field(u"Qty").asFloat();
        d.gotoBookmark(here);
    };
    header.first();
    lines.first();
    lines.edit();
    lines.field(u"Qty").setFloat(2);
    lines.post();
    // I001's second line has no Qty and adds 0, so the total is 2.
    EXPECT_EQ(total, 2.0);
    lines.append();
    lines.field(u"ItemNo").setInteger(3);
    lines.field(u"Qty").setFloat(5);
    lines.post();
    // 2 plus the new line's 5; the walk sees the unapplied line from the log.
    EXPECT_EQ(total, 7.0);
    EXPECT_EQ(lines.field(u"ItemNo").asInteger(), 3);   // back on the new, still unapplied line
    EXPECT_EQ(lines.recordCount(), 3);
}

// The documents' pattern: lines into the logs, the header's post, the apply inside its after-post.
TEST_F(LinksTest, ApplyInsideTheHeadersAfterPostLeavesBothOnTheSavedDocument)
{
    // The apply runs after the header's post, when both logs hold the new document.
    header.afterPost = [this](db::DataSet&) { database.applyUpdates({&header, &lines}); };
    header.append();
    header.field(u"InvoiceNo").setString("I009");
    // The lines are posted under the still unposted header I009 and take its number.
    for (int item = 1; item <= 2; ++item)
        addLine("I009", item);
    header.post();
    // Both logs are empty after the apply, and neither dataset has left the saved document.
    EXPECT_FALSE(header.updatesPending() || lines.updatesPending());
    EXPECT_EQ(header.field(u"InvoiceNo").asString(), "I009");
    EXPECT_EQ(lines.recordCount(), 2);

    header.edit();   // a second save of the same document writes its change once
    header.field(u"ClientCode").setString("C1");
    lines.first();
    lines.edit();
    lines.field(u"Qty").setFloat(4);
    header.post();
    EXPECT_EQ(rowCount("invoice"), 3);
    EXPECT_EQ(rowCount("invitem"), 5);
    db::Table stored;
    openTable(stored, "invitem");
    ASSERT_TRUE(stored.findKey({"I009", 1}));
    EXPECT_EQ(stored.field(u"Qty").asFloat(), 4.0);
}

TEST_F(LinksTest, DetailPostsItsLineBeforeTheMasterMovesOrPosts)
{
    QString headerSeenByLine;
    // Records which header is current when the line is posted.
    lines.beforePost = [&](db::DataSet&) { headerSeenByLine = header.field(u"InvoiceNo").asString(); };
    header.first();
    lines.first();
    lines.edit();
    lines.field(u"Qty").setFloat(6);
    header.next();
    // The pending line was posted before the master moved on to I002.
    EXPECT_EQ(headerSeenByLine, "I001");   // posted while its header was still current

    db::State lineStateInHeaderBeforePost = db::State::Inactive;
    header.beforePost = [&](db::DataSet&) { lineStateInHeaderBeforePost = lines.state(); };
    header.edit();
    header.field(u"ClientCode").setString("C2");
    lines.edit();
    lines.field(u"Qty").setFloat(7);
    // Posting the header posts the open line first, so the line is already in Browse inside the
    // header's beforePost.
    header.post();
    EXPECT_EQ(lineStateInHeaderBeforePost, db::State::Browse);
    EXPECT_EQ(headerSeenByLine, "I002");
}

// A header's line sums kept by difference: after each change through the lines, through another
// dataset or of the view, they are what a walk over the lines gives, and a line's post or delete visits
// that line alone.
TEST_F(LinksTest, RunningTotalsStayWhatAWalkOverTheLinesGives)
{
    db::RunningTotals totals;
    int visits = 0;
    // Column 0 sums Qty and column 1 counts lines; the callback runs once per line that
    // RunningTotals reads, counted in visits.
    auto sums = [&] {
        const auto& t = totals.over(lines, 2, [&](std::vector<money::Scaled>& line) {
            ++visits;
            line[0] = money::Scaled(lines.field(u"Qty").asFloat());
            line[1] = money::Scaled(1);
        });
        return std::pair{t[0].toDouble(), t[1].toDouble()};
    };
    auto walked = [&] {
        std::pair<double, double> qtyAndCount;
        // A full walk over the visible lines, used as the reference the running sums must equal.
        lines.readRows({}, INT_MAX, [&](const db::Bookmark&) {
            qtyAndCount.first += lines.field(u"Qty").asFloat();
            qtyAndCount.second += 1;
        });
        return qtyAndCount;
    };
    auto setQty = [&](double qty) {
        lines.edit();
        lines.field(u"Qty").setFloat(qty);
        lines.post();
    };
    // A visited of -1 skips the visit count and checks only that the sums equal a fresh walk.
    auto check = [&](const char* step, int visited) {
        SCOPED_TRACE(step);
        visits = 0;
        EXPECT_EQ(sums(), walked());
        if (visited >= 0) {
            EXPECT_EQ(visits, visited);
        }
    };

    header.first();   // I001: lines 1 and 2
    // The first request reads both lines of I001.
    check("first walk", 2);
    lines.first();
    setQty(2.5);
    check("a line edited", 1);
    addLine("I001", 3);
    setQty(4);
    check("a line added", 1);
    lines.edit();
    // Renumbering moves the line within the detail's order; only that line is read again.
    lines.field(u"ItemNo").setInteger(7);   // its place in the order changes
    lines.post();
    check("a line renumbered", 1);
    ASSERT_TRUE(lines.locate("ItemNo", {2}));
    lines.remove();
    // A delete reads no line.
    check("a line deleted", 0);
    lines.first();
    lines.edit();
    lines.field(u"Qty").setFloat(99);
    lines.cancel();
    // Cancelling an edit changes nothing, so nothing is read.
    check("an edit cancelled", 0);
    lines.edit();
    // The line now belongs to I002 and drops out of I001's totals.
    lines.field(u"InvoiceNo").setString("I002");   // leaves this document
    lines.post();
    check("a line moved to another document", -1);
    header.next();
    check("the next document", -1);
    header.first();
    check("back on the first", -1);

    db::Table direct;   // another dataset writes a line of the document at once
    openTable(direct, "invitem");
    direct.append();
    direct.field(u"InvoiceNo").setString("I001");
    direct.field(u"ItemNo").setInteger(9);
    direct.field(u"Qty").setFloat(10);
    direct.post();
    check("a line written by another dataset", -1);
    // Discarding the log removes this dataset's unapplied changes; the sums must still match a
    // walk.
    lines.cancelUpdates();
    check("the log discarded", -1);
    addLine("I001", 4);
    setQty(6);
    // Applying writes the logged line to the table.
    database.applyUpdates({&lines});
    check("the log applied", -1);
    lines.refresh();
    check("refreshed", -1);
    lines.close();
    lines.open();
    check("reopened", -1);
}
