// The dataset core over a stored table: events, states, fields, navigation, key search, ranges, posts.
#include "DbFixture.h"

#include "platform/db/DataSource.h"

#include <QSet>
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace dbtest;
using db::DatabaseError;
using db::FieldKind;
using db::State;

namespace {

// Only the three states the tests compare get names. Every other state, CalcFields included, reads
// as "Other".
const char* stateName(State s)
{
    switch (s) {
    case State::Browse: return "Browse";
    case State::Edit: return "Edit";
    case State::Insert: return "Insert";
    default: return "Other";
    }
}

// Records every event as "name:state".
void recordEvents(db::DataSet& ds, std::vector<std::string>& log)
{
    // rec builds a handler that appends the event name and the dataset's state at the moment it
    // fires, as in "afterPost:Browse", so the log shows both order and state. Each handler holds a
    // reference to log.
    auto rec = [&log](const char* name) {
        return [&log, name](db::DataSet& d) { log.push_back(std::string(name) + ":" + stateName(d.state())); };
    };
    ds.beforeInsert = rec("beforeInsert");
    ds.onNewRecord = rec("onNewRecord");
    ds.afterInsert = rec("afterInsert");
    ds.beforeEdit = rec("beforeEdit");
    ds.afterEdit = rec("afterEdit");
    ds.beforePost = rec("beforePost");
    ds.afterPost = rec("afterPost");
    ds.beforeCancel = rec("beforeCancel");
    ds.afterCancel = rec("afterCancel");
    ds.beforeDelete = rec("beforeDelete");
    ds.afterDelete = rec("afterDelete");
    ds.beforeScroll = rec("beforeScroll");
    ds.afterScroll = rec("afterScroll");
}

// Each test starts with a stock table opened as "stock.DB" that holds A001, B002 and C003, with
// stock 10, 20 and 30 and names first, second and third.
class DataSetTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        database.createTable(stockDef());
        openTable(stock, "stock.DB");
        addStock(stock, "A001", 10, "first");
        addStock(stock, "B002", 20, "second");
        addStock(stock, "C003", 30, "third");
    }

    QString storedName(const QString& code)
    {
        db::Table t;
        openTable(t, "stock");
        return t.findKey({code}) ? t.field(u"EName").asString() : QStringLiteral("<none>");
    }

    db::Table stock{"taStock"};
};

}  // namespace

TEST_F(DataSetTest, EventOrderOfEachOperation)
{
    struct Case {
        const char* name;
        std::function<void(db::Table&)> action;
        std::vector<std::string> expected;
    };
    // Each case runs from the first row in Browse. Delete fires scroll events around afterDelete
    // because the cursor moves on. Delete during an insert acts as a cancel, and post or cancel in
    // Browse fires nothing.
    const std::vector<Case> cases = {
        {"append and post",
         [](db::Table& t) { t.append(); t.field(u"StockCode").setString("D004"); t.post(); },
         {"beforeInsert:Browse", "onNewRecord:Insert", "afterInsert:Insert", "beforePost:Insert", "afterPost:Browse"}},
        {"edit and post",
         [](db::Table& t) { t.edit(); t.field(u"EName").setString("x"); t.post(); },
         {"beforeEdit:Browse", "afterEdit:Edit", "beforePost:Edit", "afterPost:Browse"}},
        {"edit and cancel",
         [](db::Table& t) { t.edit(); t.field(u"EName").setString("x"); t.cancel(); },
         {"beforeEdit:Browse", "afterEdit:Edit", "beforeCancel:Edit", "afterCancel:Browse"}},
        {"insert and cancel",
         [](db::Table& t) { t.insert(); t.cancel(); },
         {"beforeInsert:Browse", "onNewRecord:Insert", "afterInsert:Insert", "beforeCancel:Insert", "afterCancel:Browse"}},
        {"delete",
         [](db::Table& t) { t.remove(); },
         {"beforeDelete:Browse", "beforeScroll:Browse", "afterDelete:Browse", "afterScroll:Browse"}},
        {"delete in insert cancels",
         [](db::Table& t) { t.insert(); t.remove(); },
         {"beforeInsert:Browse", "onNewRecord:Insert", "afterInsert:Insert", "beforeCancel:Insert", "afterCancel:Browse"}},
        {"post and cancel in browse do nothing", [](db::Table& t) { t.post(); t.cancel(); }, {}},
        {"edit twice is one edit",
         [](db::Table& t) { t.edit(); t.edit(); t.cancel(); },
         {"beforeEdit:Browse", "afterEdit:Edit", "beforeCancel:Edit", "afterCancel:Browse"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        stock.first();
        recordEvents(stock, log);
        c.action(stock);
        EXPECT_EQ(log, c.expected);
        recordEvents(stock, log);   // keep handlers pointing at a live vector only while it lives
        // All thirteen handlers that recordEvents set are cleared before log goes out of scope at
        // the end of the iteration.
        stock.beforeInsert = stock.onNewRecord = stock.afterInsert = stock.beforeEdit = stock.afterEdit = nullptr;
        stock.beforePost = stock.afterPost = stock.beforeCancel = stock.afterCancel = nullptr;
        stock.beforeDelete = stock.afterDelete = stock.beforeScroll = stock.afterScroll = nullptr;
        // Every case must end back in Browse so that the next case starts from the same state.
        EXPECT_EQ(stock.state(), State::Browse);
    }
}

TEST_F(DataSetTest, TableDefaultsAndLimitsApplyToNewRecords)
{
    // This is a copy of the stock definition under another name, with a check that gives
    // StockOnHand a default of 7 and a minimum of 0.
    db::TableDef def = stockDef();
    def.name = "stock2";
    db::ValidityCheck check;
    check.field = "StockOnHand";
    check.defaultValue = 7.0;
    check.minimum = 0.0;
    def.checks = {check};
    database.createTable(def);
    db::Table t;
    openTable(t, "stock2");
    double seenInHandler = -1;
    t.onNewRecord = [&](db::DataSet& d) {
        seenInHandler = d.field(u"StockOnHand").asFloat();
        d.field(u"EName").setString("new");
    };
    // The default is already in place when onNewRecord runs. Values set in that handler do not
    // count as modifications, which is why modified() stays false.
    t.append();
    EXPECT_EQ(seenInHandler, 7.0);
    EXPECT_EQ(t.field(u"EName").asString(), "new");
    EXPECT_FALSE(t.modified());
    t.field(u"StockCode").setString("N");
    t.field(u"StockOnHand").setFloat(-1);
    EXPECT_THROW(t.post(), DatabaseError);   // below the table's minimum
    t.field(u"StockOnHand").setFloat(0);
    t.post();
}

TEST_F(DataSetTest, AbortInBeforePostKeepsEditAndWritesNothing)
{
    stock.findKey({"B002"});
    stock.beforePost = [](db::DataSet&) { throw db::Abort(); };
    stock.edit();
    stock.field(u"EName").setString("changed");
    EXPECT_THROW(stock.post(), db::Abort);
    EXPECT_EQ(stock.state(), State::Edit);
    EXPECT_EQ(stock.field(u"EName").asString(), "changed");
    EXPECT_EQ(storedName("B002"), "second");

    // A handler may cancel the record itself before stopping silently.
    stock.beforePost = [](db::DataSet& d) { d.cancel(); throw db::Abort(); };
    // This handler cancels before the Abort, so post still throws, but the record is back in
    // Browse with the stored name.
    EXPECT_THROW(stock.post(), db::Abort);
    EXPECT_EQ(stock.state(), State::Browse);
    EXPECT_EQ(stock.field(u"EName").asString(), "second");
}

// A record deleted during its edit: the before-delete handler reverses what the record's last post did,
// so it sees the record as last posted (here in the change log), with its calculated fields, not what
// the edit holds; refused, the edit goes on with what was typed.
TEST_F(DataSetTest, DeleteDuringAnEditShowsItsHandlerTheRecordAsLastPosted)
{
    // Only the declared fields are used, plus a calculated Twice. Cached updates keep each post in
    // the change log until applyUpdates.
    db::Table t{"taStock"};
    t.setDatabase(&database);
    t.setTableName("stock");
    t.addField("StockCode", FieldKind::String, 15);
    t.addField("StockOnHand", FieldKind::Float);
    t.addField("Twice", FieldKind::Float, 0, db::FieldRole::Calculated);
    t.onCalcFields = [](db::DataSet& d) { d.field(u"Twice").setFloat(2 * d.field(u"StockOnHand").asFloat()); };
    t.setCachedUpdates(true);
    t.open();
    ASSERT_TRUE(t.findKey({"B002"}));
    t.edit();
    t.field(u"StockOnHand").setFloat(25);
    t.post();   // last posted: 25, waiting in the log
    t.edit();
    // The edit now holds 99, while the last post, 25, is still waiting in the log.
    t.field(u"StockOnHand").setFloat(99);

    // Seen: the quantity, its calculated double and what the edit holds (typedValue).
    std::vector<std::tuple<double, double, double>> seen;
    std::vector<State> states;
    bool refuse = true;
    // Each time it runs, the handler records StockOnHand, its calculated double, the typedValue
    // and the state.
    t.beforeDelete = [&](db::DataSet& d) {
        seen.emplace_back(d.field(u"StockOnHand").asFloat(), d.field(u"Twice").asFloat(),
                          d.typedValue(d.field(u"StockOnHand")).toDouble());
        states.push_back(d.state());
        if (refuse)
            throw db::Abort();
    };
    // When refused, remove throws the Abort and the edit continues with 99 and its calculated 198.
    EXPECT_THROW(t.remove(), db::Abort);
    EXPECT_EQ(t.state(), State::Edit);
    EXPECT_TRUE(t.modified());
    EXPECT_EQ(t.field(u"StockOnHand").asFloat(), 99.0) << "what was typed";
    EXPECT_EQ(t.field(u"Twice").asFloat(), 198.0);

    refuse = false;
    t.remove();
    // Both calls, the refused one and the accepted one, saw 25 and its double 50 from the last
    // post, 99 as typed, and the state Edit.
    EXPECT_EQ(seen, (std::vector<std::tuple<double, double, double>>{{25, 50, 99}, {25, 50, 99}}));
    EXPECT_EQ(states, (std::vector<State>{State::Edit, State::Edit}));
    EXPECT_EQ(t.state(), State::Browse);
    // The row is gone from the view at once, but the stored row stays until applyUpdates writes
    // the log.
    EXPECT_FALSE(t.locate("StockCode", {"B002"}));
    database.applyUpdates({&t});
    EXPECT_EQ(storedName("B002"), "<none>");
}

TEST_F(DataSetTest, AbortInBeforeEditOrBeforeInsertChangesNothing)
{
    stock.beforeEdit = [](db::DataSet&) { throw db::Abort(); };
    EXPECT_THROW(stock.edit(), db::Abort);
    EXPECT_EQ(stock.state(), State::Browse);
    stock.beforeInsert = [](db::DataSet&) { throw db::Abort(); };
    EXPECT_THROW(stock.append(), db::Abort);
    EXPECT_EQ(stock.state(), State::Browse);
    EXPECT_EQ(stock.recordCount(), 3);
}

TEST_F(DataSetTest, EditOnEmptyTableInsertsAndRemoveOnEmptyRaises)
{
    // On an empty table remove throws, while edit has no row to edit and starts an insert instead.
    stock.emptyTable();
    ASSERT_TRUE(stock.isEmpty());
    EXPECT_THROW(stock.remove(), DatabaseError);
    stock.edit();
    EXPECT_EQ(stock.state(), State::Insert);
}

TEST_F(DataSetTest, NavigationPostsModifiedRecordAndCancelsUnmodifiedNewOne)
{
    stock.first();
    stock.edit();
    stock.field(u"EName").setString("moved");
    // Moving away posts the modified edit, so the new name is stored without a call to post.
    stock.next();
    EXPECT_EQ(stock.state(), State::Browse);
    EXPECT_EQ(storedName("A001"), "moved");

    stock.append();   // nothing typed
    // The appended record had nothing typed, so moving cancels it instead of posting it, and the
    // count stays 3.
    stock.first();
    EXPECT_EQ(stock.state(), State::Browse);
    EXPECT_EQ(stock.recordCount(), 3);
}

TEST_F(DataSetTest, StepsInKeyOrderWithBofEofRecNoAndBookmarks)
{
    addStock(stock, "AA00", 1);   // sorts between A001 and B002
    QStringList seen;
    // The loop steps in key order, not in the order the rows were added.
    for (stock.first(); !stock.eof(); stock.next())
        seen << stock.field(u"StockCode").asString();
    EXPECT_EQ(seen, QStringList({"A001", "AA00", "B002", "C003"}));
    EXPECT_EQ(stock.recordCount(), 4);

    stock.last();
    // last leaves the cursor on the last row with eof already true. recNo counts from 1.
    EXPECT_TRUE(stock.eof());
    EXPECT_EQ(stock.recNo(), 4);
    stock.prior();
    EXPECT_EQ(stock.field(u"StockCode").asString(), "B002");
    const db::Bookmark here = stock.bookmark();
    stock.first();
    EXPECT_TRUE(stock.bof());
    // prior on the first row stays there, with bof true.
    stock.prior();
    EXPECT_TRUE(stock.bof());
    EXPECT_EQ(stock.field(u"StockCode").asString(), "A001");
    stock.gotoBookmark(here);
    EXPECT_EQ(stock.field(u"StockCode").asString(), "B002");
    EXPECT_EQ(stock.recNo(), 3);
    // Removing the bookmarked row moves the cursor to the next row in key order and makes that
    // bookmark invalid.
    stock.remove();
    EXPECT_EQ(stock.field(u"StockCode").asString(), "C003");
    EXPECT_FALSE(stock.bookmarkValid(here));
    EXPECT_THROW(stock.gotoBookmark(here), DatabaseError);
}

TEST_F(DataSetTest, TypeRules)
{
    stock.append();
    stock.field(u"StockCode").setString("N1");
    stock.field(u"EName").setString("longer than ten");
    // EName is ten wide, so the value is cut to its first ten characters rather than refused.
    EXPECT_EQ(stock.field(u"EName").asString(), "longer tha");
    stock.field(u"EName").setString("");
    // An empty string stores null. A null number, boolean or date reads as 0, false or an invalid
    // date.
    EXPECT_TRUE(stock.field(u"EName").isNull());
    EXPECT_EQ(stock.field(u"StockOnHand").asFloat(), 0.0);     // null number reads 0
    EXPECT_FALSE(stock.field(u"Active").asBoolean());
    EXPECT_FALSE(stock.field(u"CreateDate").asDate().isValid());
    // Text that is not a number is refused, while "12.5" is converted. An infinite currency value
    // is refused too.
    EXPECT_THROW(stock.field(u"StockOnHand").setString("abc"), DatabaseError);
    stock.field(u"StockOnHand").setString("12.5");
    stock.field(u"CreateDate").setDate(QDate(2024, 2, 29));
    EXPECT_THROW(stock.field(u"SellPrice").setFloat(std::numeric_limits<double>::infinity()), DatabaseError);
    stock.post();

    // After the post the values read back as stored, and the empty name is still null.
    stock.findKey({"N1"});
    EXPECT_EQ(stock.field(u"StockOnHand").asFloat(), 12.5);
    EXPECT_EQ(stock.field(u"CreateDate").asDate(), QDate(2024, 2, 29));
    EXPECT_TRUE(stock.field(u"EName").isNull());
    EXPECT_THROW(stock.field(u"EName").setString("browse"), DatabaseError);   // not in edit
    EXPECT_THROW(stock.field(u"NoSuchField"), DatabaseError);
}

TEST_F(DataSetTest, RequiredFieldRefusesNullAtPost)
{
    stock.append();
    stock.field(u"EName").setString("no code");
    // StockCode was left null, so post throws and the record stays in Insert with what was typed.
    EXPECT_THROW(stock.post(), DatabaseError);
    EXPECT_EQ(stock.state(), State::Insert);
}

TEST_F(DataSetTest, DuplicateKeyRaisesKeyViolationAndWritesNothing)
{
    stock.append();
    stock.field(u"StockCode").setString("B002");
    stock.field(u"EName").setString("dupe");
    try {
        stock.post();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        // The error code separates a duplicate key from other failures. The record stays in Insert
        // until it is cancelled, and the stored B002 is untouched.
        EXPECT_EQ(e.code(), DatabaseError::KeyViolation);
    }
    EXPECT_EQ(stock.state(), State::Insert);
    stock.cancel();
    EXPECT_EQ(stock.recordCount(), 3);
    EXPECT_EQ(storedName("B002"), "second");
}

TEST_F(DataSetTest, ValuesWithSqlCharactersRoundTripUnchanged)
{
    // The value holds a quote, a double quote, a semicolon and a comment marker, and every search
    // below must treat them as plain text.
    const QString nasty = QStringLiteral("O'Br\"; --");
    addStock(stock, nasty, 1, "a'b;c--");
    db::Table other;
    openTable(other, "stock");
    ASSERT_TRUE(other.findKey({nasty}));
    EXPECT_EQ(other.field(u"StockCode").asString(), nasty);
    EXPECT_EQ(other.field(u"EName").asString(), "a'b;c--");
    EXPECT_TRUE(other.locate("EName", {"a'b;c--"}));
    EXPECT_EQ(other.lookup("StockCode", {nasty}, "EName").toString(), "a'b;c--");
    // The third flag ignores case and the fourth matches a prefix, so "A'B" finds "a'b;c--".
    EXPECT_TRUE(other.locate("EName", {"A'B"}, true, true));
    EXPECT_FALSE(other.locate("EName", {"a%"}, false, true));   // no wildcard reaches the engine
    EXPECT_EQ(rowCount("stock"), 4);
}

TEST_F(DataSetTest, OpenChecksDeclaredFieldsAgainstTheTable)
{
    struct Case {
        const char* field;
        FieldKind kind;
        int size;
        const char* words;
    };
    // Each case declares a field the stored table does not match: a column that does not exist, a
    // width of 11 where the table has 10, and a currency where the column is a float. The error
    // must name both the problem and the field.
    const Case cases[] = {{"Missing", FieldKind::String, 10, "not found"},
                          {"EName", FieldKind::String, 11, "Size mismatch"},
                          {"StockOnHand", FieldKind::Currency, 0, "Type mismatch"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        db::Table t("taStock");
        t.addField("StockCode", FieldKind::String, 15);
        t.addField(c.field, c.kind, c.size);
        t.setDatabase(&database);
        // The name is given in another case and with an extension, and it still resolves to stock,
        // so the open gets as far as checking fields.
        t.setTableName("STOCK.db");
        try {
            t.open();
            FAIL() << "opened";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.words))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.field)));
        }
        // A failed open leaves the table inactive.
        EXPECT_FALSE(t.active());
    }
}

TEST_F(DataSetTest, LookupDoesNotMoveAndLocateDoes)
{
    stock.first();
    EXPECT_EQ(stock.lookup("StockCode", {"C003"}, "EName").toString(), "third");
    // Several result fields are joined with ';' and come back as a list in that order.
    EXPECT_EQ(stock.lookup("StockCode", {"C003"}, "EName;StockOnHand").toList(), QVariantList({"third", 30.0}));
    // A missing key gives a null QVariant. None of these lookups moves the cursor off A001.
    EXPECT_TRUE(stock.lookup("StockCode", {"Z"}, "EName").isNull());
    EXPECT_EQ(stock.field(u"StockCode").asString(), "A001");
    // The third argument ignores case, so "SECOND" finds "second" and moves there. A failed locate
    // leaves the cursor where it was.
    EXPECT_TRUE(stock.locate("EName", {"SECOND"}, true));
    EXPECT_EQ(stock.field(u"StockCode").asString(), "B002");
    EXPECT_FALSE(stock.locate("EName", {"nothing"}));
    EXPECT_EQ(stock.field(u"StockCode").asString(), "B002");
}

TEST_F(DataSetTest, FindNearestAndRanges)
{
    // findNearest goes to the first key at or after the value. "B" lands on B002, and "Z", past
    // every key, leaves eof true.
    stock.findNearest({"B"});
    EXPECT_EQ(stock.field(u"StockCode").asString(), "B002");
    stock.findNearest({"Z"});
    EXPECT_TRUE(stock.eof());

    // C003 sorts after "C", so only B002 lies in the range, and findKey cannot reach A001 outside
    // it.
    stock.setRange({"B"}, {"C"});
    EXPECT_EQ(stock.recordCount(), 1);
    EXPECT_EQ(stock.field(u"StockCode").asString(), "B002");
    EXPECT_FALSE(stock.findKey({"A001"}));
    stock.cancelRange();
    EXPECT_EQ(stock.recordCount(), 3);
}

// The view's part of a search is built once per view: each change of filter, range or order shows.
TEST_F(DataSetTest, SearchesFollowEveryChangeOfTheView)
{
    // While filtered, A001 is hidden from both findKey and locate. Once unfiltered, it is found
    // again.
    stock.setFilterConditions({{"StockCode", db::FieldCompare::Greater, "A001"}});
    stock.setFiltered(true);
    EXPECT_FALSE(stock.findKey({"A001"}));
    EXPECT_FALSE(stock.locate("StockCode", {"A001"}));
    EXPECT_TRUE(stock.findKey({"B002"}));
    stock.setFiltered(false);
    EXPECT_TRUE(stock.findKey({"A001"}));
    stock.setRange({"C"}, {"D"});
    EXPECT_FALSE(stock.findKey({"B002"}));
    EXPECT_EQ(stock.recordCount(), 1);
    // With EName as the index, ranges apply to names. "second" to "third" holds B002 and C003,
    // while A001, named "first", falls outside.
    stock.setIndexFields("EName");
    stock.setRange({"second"}, {"third"});
    EXPECT_EQ(stock.recordCount(), 2);
    EXPECT_FALSE(stock.locate("StockCode", {"A001"}));
    stock.cancelRange();
    // With the range gone, locate finds A001 again. Since the order is by EName, next goes to
    // B002, named "second".
    EXPECT_TRUE(stock.locate("StockCode", {"A001"}));
    stock.next();
    EXPECT_EQ(stock.field(u"StockCode").asString(), "B002");
}

// This test runs without the fixture, on its own database in a temporary folder.
TEST(DataSetKeys, KeySearchOnPrefixOfIndexUsesTheFullIndex)
{
    QTemporaryDir dir;
    db::Database database;
    database.setPath(dir.path());
    database.connect();
    // The only index is a primary key on UserID followed by FID.
    database.createTable({"NRight",
                          {{"UserID", FieldKind::String, 30}, {"FID", FieldKind::Integer}, {"Read", FieldKind::Boolean}},
                          {{"", "UserID;FID", db::IndexDef::Primary | db::IndexDef::Unique}},
                          {}});
    db::Table rights;
    rights.setDatabase(&database);
    rights.setTableName("NRight.DB");
    rights.setIndexFields("UserID");
    rights.open();
    // An index asked for on UserID alone resolves to the primary index that starts with it, so
    // both key fields are listed.
    EXPECT_EQ(rights.keyFields(), QStringList({"UserID", "FID"}));
    // Rows are added out of key order, and only the rows with FID 12000 get Read set.
    for (auto [user, fid] : {std::pair{"U2", 11000}, {"U1", 12000}, {"U1", 11000}, {"U2", 12000}}) {
        rights.append();
        rights.field(u"UserID").setString(user);
        rights.field(u"FID").setInteger(fid);
        rights.field(u"Read").setBoolean(fid == 12000);
        rights.post();
    }
    // After setKey, the fields hold search values, and gotoKey needs an exact match on both of
    // them.
    rights.setKey();
    rights.field(u"UserID").setString("U2");
    rights.field(u"FID").setInteger(12000);
    ASSERT_TRUE(rights.gotoKey());
    EXPECT_EQ(rights.field(u"UserID").asString(), "U2");
    EXPECT_EQ(rights.field(u"FID").asInteger(), 12000);

    ASSERT_TRUE(rights.findKey({"U1"}));   // the first of U1's rows in index order
    EXPECT_EQ(rights.field(u"FID").asInteger(), 11000);
    rights.setKey();
    rights.field(u"UserID").setString("U1");
    rights.field(u"FID").setInteger(99999);
    // U1 has no FID 99999, so the exact search fails and the cursor stays on U1/11000.
    EXPECT_FALSE(rights.gotoKey());
    EXPECT_EQ(rights.field(u"FID").asInteger(), 11000);   // a failed search does not move
}

TEST_F(DataSetTest, DirectPostWritesOnlyChangedColumnsAndAccumulatorDeltas)
{
    // StockOnHand is declared as an accumulator, so its post sends the change made in the edit
    // rather than the value read.
    db::Table t;
    t.addField("StockCode", FieldKind::String, 15);
    t.addField("EName", FieldKind::String, 10);
    t.addField("SellPrice", FieldKind::Currency);
    t.addField("StockOnHand", FieldKind::Float).accumulator = true;
    openTable(t, "stock");
    ASSERT_TRUE(t.findKey({"A001"}));
    t.edit();
    t.field(u"EName").setString("window");
    t.field(u"StockOnHand").setFloat(t.field(u"StockOnHand").asFloat() + 0.1);
    // Meanwhile another writer changes another column and posts stock out of the same row.
    database.execute("UPDATE stock SET SellPrice = 7, StockOnHand = StockOnHand - 3 WHERE StockCode = :c", {{"c", "A001"}});
    // The post writes only EName and the +0.1 delta, so the other writer's price of 7 and its -3
    // both survive.
    t.post();
    EXPECT_EQ(t.field(u"EName").asString(), "window");
    EXPECT_EQ(t.field(u"SellPrice").asFloat(), 7.0);
    EXPECT_EQ(t.field(u"StockOnHand").asFloat(), 7.1);   // 10 - 3 + 0.1, re-read after the post
}

TEST_F(DataSetTest, DataSourceNotifiesUnlessControlsAreDisabled)
{
    stock.first();
    // The source watches stock: each move emits dataChanged once, and each field change emits
    // fieldChanged.
    db::DataSource source(&stock);
    int data = 0, fields = 0;
    QObject::connect(&source, &db::DataSource::dataChanged, [&] { ++data; });
    QObject::connect(&source, &db::DataSource::fieldChanged, [&](db::Field*) { ++fields; });
    stock.next();
    EXPECT_EQ(data, 1);
    // disableControls nests. The move made while disabled is reported once, and only when the
    // second enableControls undoes the second disable.
    stock.disableControls();
    stock.disableControls();
    stock.next();
    stock.enableControls();
    EXPECT_EQ(data, 1);
    stock.enableControls();
    EXPECT_EQ(data, 2);
    // Without autoEdit the source does not put the dataset in Edit. With it, edit succeeds and the
    // typing is reported as one field change.
    EXPECT_FALSE(source.edit());   // autoEdit off
    source.setAutoEdit(true);
    EXPECT_TRUE(source.edit());
    stock.field(u"EName").setString("typed");
    EXPECT_EQ(fields, 1);
}

TEST_F(DataSetTest, HandlersMayWalkTheirOwnDatasetAfterPost)
{
    double sum = 0;
    stock.afterPost = [&sum](db::DataSet& d) {
        // The handler walks its own dataset after the post and returns to the bookmark. The sum
        // therefore sees 10, 25 and 30, and the cursor ends on B002.
        const db::Bookmark here = d.bookmark();
        sum = 0;
        for (d.first(); !d.eof(); d.next())
            sum += d.field(u"StockOnHand").asFloat();
        d.gotoBookmark(here);
    };
    stock.findKey({"B002"});
    stock.edit();
    stock.field(u"StockOnHand").setFloat(25);
    stock.post();
    EXPECT_EQ(sum, 65.0);
    EXPECT_EQ(stock.field(u"StockCode").asString(), "B002");
}

TEST(DataSetKeys, NullKeyValuesSortFirstBothWaysAlsoWithACachedRow)
{
    QTemporaryDir dir;
    db::Database database;
    database.setPath(dir.path());
    database.connect();
    database.createTable(itemDef());
    db::Table lines;
    lines.setDatabase(&database);
    lines.setTableName("invitem");
    lines.open();
    // add appends and posts one line. A null QVariant leaves ItemNo null.
    auto add = [&lines](const char* no, QVariant item) {
        lines.append();
        lines.field(u"InvoiceNo").setString(no);
        lines.field(u"ItemNo").setValue(item);
        lines.post();
    };
    add("I001", 2);
    add("I002", QVariant());
    add("I001", 1);
    add("I001", QVariant());
    // The table is reopened with cached updates, so the next row stays in the change log and the
    // walks below mix stored and cached rows.
    lines.close();
    lines.setCachedUpdates(true);
    lines.open();
    add("I000", QVariant());   // waits in the log
    auto key = [&lines] {
        return lines.field(u"InvoiceNo").asString() + "/" + (lines.field(u"ItemNo").isNull() ? "-" : lines.field(u"ItemNo").asString());
    };
    QStringList forward, backward;
    for (lines.first(); !lines.eof(); lines.next())
        forward << key();
    for (lines.last(); !lines.bof(); lines.prior())
        backward << key();
    // Within one invoice a null ItemNo comes before 1 and 2 in both directions, and the cached
    // I000 takes its place by key.
    const QStringList expected{"I000/-", "I001/-", "I001/1", "I001/2", "I002/-"};
    EXPECT_EQ(forward, expected);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, expected);
    // I001 with ItemNo 0 passes the null row and lands on I001/1, which is the third row after
    // I000/- and I001/-.
    lines.findNearest({"I001", 0});
    EXPECT_EQ(key(), "I001/1");
    EXPECT_EQ(lines.recNo(), 3);
}

TEST_F(DataSetTest, ReadRowsShowsFollowingRowsWithoutMovingOrEvents)
{
    stock.first();
    stock.edit();
    stock.field(u"EName").setString("typing");
    std::vector<std::string> events;
    recordEvents(stock, events);
    QStringList seen;
    // readRows calls back once per row up to the count and returns how many rows it read. With an
    // empty bookmark the rows start at A001, and fields are read-only during the callback.
    const int n = stock.readRows({}, 2, [&](const db::Bookmark&) {
        seen << stock.field(u"StockCode").asString();
        EXPECT_THROW(stock.field(u"EName").setString("no"), DatabaseError);
    });
    EXPECT_EQ(n, 2);
    EXPECT_EQ(seen, QStringList({"A001", "B002"}));
    db::Bookmark second;
    // This call keeps the bookmark of the last row it was given, B002. Reading from that bookmark
    // yields only C003, so reading starts after it and stops at the end with 1.
    stock.readRows({}, 2, [&](const db::Bookmark& b) { second = b; });
    seen.clear();
    EXPECT_EQ(stock.readRows(second, 5, [&](const db::Bookmark&) { seen << stock.field(u"StockCode").asString(); }), 1);
    EXPECT_EQ(seen, QStringList({"C003"}));
    // None of the reads fired an event, moved the cursor or touched the edit.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(stock.state(), State::Edit);
    EXPECT_EQ(stock.field(u"EName").asString(), "typing");
    // Only the cancel handlers are cleared, so the cancel itself adds nothing to events.
    stock.beforeCancel = stock.afterCancel = nullptr;
    stock.cancel();
}

TEST_F(DataSetTest, StepsSeeWritesMadeMeanwhileThroughTheConnection)
{
    addStock(stock, "D004", 40, "fourth");
    db::Table other;
    openTable(other, "stock");
    stock.first();
    stock.next();   // reads ahead from here
    // Through the same connection, other renames C003, deletes D004 and adds BB00, all after stock
    // last moved.
    other.findKey({"C003"});
    other.edit();
    other.field(u"EName").setString("changed");
    other.post();
    other.findKey({"D004"});
    other.remove();
    addStock(other, "BB00", 1);
    QStringList seen;
    for (stock.next(); !stock.eof(); stock.next())
        seen << stock.field(u"StockCode").asString() + "=" + stock.field(u"EName").asString();
    // Stepping on from B002 shows the new BB00 with its null name and the new C003 name, and no
    // longer shows D004.
    EXPECT_EQ(seen, QStringList({"BB00=", "C003=changed"}));
}

// An integer field takes exactly what fits in 64 bits; anything beyond is refused, never wrapped.
TEST_F(DataSetTest, IntegerFieldRefusesValuesBeyondItsRange)
{
    database.createTable(db::TableDef{"n", {{"Code", FieldKind::String, 5}, {"N", FieldKind::Integer}}, {}, {}});
    db::Table t;
    openTable(t, "n");
    t.append();
    t.field(u"Code").setString("a");
    db::Field& n = t.field(u"N");
    constexpr qint64 max = std::numeric_limits<qint64>::max(), min = std::numeric_limits<qint64>::min();
    // Strings in exponent form count when they are whole and in range, and doubles round, so 2.5
    // becomes 3. -2^63 as a double fits exactly, while 2^63, 1e300 and an unsigned max plus one do
    // not.
    const struct {
        QVariant value;
        std::optional<qint64> stored;   // none: refused
    } cases[] = {
        {"9223372036854775807", max}, {"-9223372036854775808", min}, {"1e3", 1000},
        {"9223372036854775808", {}}, {"99999999999999999999", {}}, {"1e19", {}}, {"-1e19", {}},
        {2.5, 3}, {-9223372036854775808.0, min}, {9223372036854775808.0, {}}, {1e300, {}}, {-1e300, {}},
        {QVariant::fromValue(quint64(max) + 1), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // Each case starts from 7, so a refused value leaves 7 in place.
        n.setInteger(7);
        if (c.stored) {
            n.setValue(c.value);
            EXPECT_EQ(n.asInteger(), *c.stored);
        } else {
            EXPECT_THROW(n.setValue(c.value), DatabaseError);
            EXPECT_EQ(n.asInteger(), 7);
        }
    }
    // The largest value is stored and read back after a refresh, to show it survives the round
    // trip.
    n.setString("9223372036854775807");
    t.post();
    t.refresh();
    EXPECT_EQ(t.field(u"N").asInteger(), max);
}

// The cut to a field's width counts UTF-16 units but never leaves half of a pair (stored as '?').
TEST_F(DataSetTest, CutToWidthKeepsWholeCharacters)
{
    database.createTable(db::TableDef{"s", {{"Name", FieldKind::String, 3}}, {}, {}});
    db::Table t;
    openTable(t, "s");
    const QString wide = QString::fromUtf8("\xF0\xA0\x9D\xB9");   // U+20779, two UTF-16 units
    const struct {
        QString typed, kept;
    } cases[] = {{"AB" + wide, "AB"}, {"A" + wide + "B", "A" + wide}, {"ABC" + wide, "ABC"}, {wide + wide, wide}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        t.append();
        t.field(u"Name").setString(c.typed);
        t.post();
        t.refresh();
        EXPECT_EQ(t.field(u"Name").asString(), c.kept);
        // Each case removes its row, so every case appends to an empty table.
        t.remove();
    }
}

// A calculated-field handler runs in the temporary CalcFields state; it is told the state of the
// record it calculates, so "only while the record is written" rules can run.
TEST_F(DataSetTest, CalculatedFieldsAreToldTheStateOfTheRecordTheyCalculate)
{
    db::Table t{"taStock"};
    t.setDatabase(&database);
    t.setTableName("stock");
    t.addField("StockCode", FieldKind::String, 15);
    t.addField("EName", FieldKind::String, 10);
    t.addField("Mode", FieldKind::String, 10, db::FieldRole::Calculated);
    t.onCalcFields = [](db::DataSet& d) {
        // The handler sees CalcFields as the state, while calcState reports the record's own
        // state.
        EXPECT_EQ(d.state(), State::CalcFields);
        d.field(u"Mode").setString(stateName(d.calcState()));
    };
    t.open();
    EXPECT_EQ(t.field(u"Mode").asString(), "Browse");
    t.edit();
    EXPECT_EQ(t.field(u"Mode").asString(), "Edit") << "calculated again as the edit starts";
    t.field(u"EName").setString("typed");
    EXPECT_EQ(t.field(u"Mode").asString(), "Edit");
    QStringList others;
    // Rows read by readRows and by lookup are calculated as Browse, and the edit's own Mode stays
    // Edit afterwards.
    t.readRows({}, 3, [&](const db::Bookmark&) { others << t.field(u"Mode").asString(); });
    EXPECT_EQ(others, QStringList({"Browse", "Browse", "Browse"}));
    EXPECT_EQ(t.lookup("StockCode", {"B002"}, "Mode").toString(), "Browse");
    EXPECT_EQ(t.field(u"Mode").asString(), "Edit");
    t.cancel();
    EXPECT_EQ(t.field(u"Mode").asString(), "Browse");
    t.append();
    EXPECT_EQ(t.field(u"Mode").asString(), "Insert");
    t.cancel();
}
