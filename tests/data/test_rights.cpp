/*
 * Tests the Rights checks against NUser and NRight tables that are built from the record layouts
 * in a temporary store. SetUp creates both tables, adds three users and five rights rows, and
 * makes CLERK the current user. The rows cover full rights, read-only rights, a row with INV off,
 * and a row for a user who is not in NUser. Each check's result depends on CurrentUserID, so the
 * tests set it before each check. The last test attaches Rights to a user table and its detail
 * rights table, then checks cursor positions, the defaults of a new row, refused edits and the
 * removal of rights rows with their user.
 */
#include "data/RecordLayouts.h"
#include "data/Rights.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Table.h"
#include "tests/support/TestStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a table definition from the record layout of fileName, keeping only stored fields and
// making key the primary unique index.
db::TableDef layoutTable(const char* fileName, const QString& key) {
    const data::TableLayout* layout = data::findRecordLayout(QString::fromLatin1(fileName));
    db::TableDef def;
    def.name = db::Database::tableNameOf(QString::fromLatin1(fileName));
    for (const data::FieldLayout& field : layout->fields)
        if (field.stored()) def.fields.append({QString::fromLatin1(field.name), field.kind, field.size, false});
    // The key may be a semicolon-separated list, as "UserID;FID" gives NRight a compound key of
    // user and function number.
    def.indexes.append({QString(), key, db::IndexDef::Primary | db::IndexDef::Unique});
    return def;
}

// Declares on an open-able Table the same stored fields that layoutTable puts in the definition,
// so the cursor matches the created table.
void declareFields(db::Table& table, const char* fileName) {
    for (const data::FieldLayout& field : data::findRecordLayout(QString::fromLatin1(fileName))->fields)
        if (field.stored()) table.addField(QString::fromLatin1(field.name), field.kind, field.size);
}

// One NRight row; add and remove fill the New and Delete columns.
struct RightRow {
    const char* user;
    int fid;
    bool read, add, edit, remove, inv;
};

class RightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        database.setPath(testsupport::testStore(folder.path()));
        database.connect();
        database.createTable(layoutTable("NUser.db", QStringLiteral("USERID")));
        database.createTable(layoutTable("NRight.DB", QStringLiteral("UserID;FID")));
        for (const char* user : {"CLERK", "SUPERVISOR", "BOSS"})
            database.execute(QStringLiteral("INSERT INTO \"NUser\" (\"USERID\") VALUES (:U)"),
                             {{QStringLiteral("U"), QString::fromLatin1(user)}});
        // CLERK holds read-only 11000, everything on 21000, and a 12000 row whose INV is off; BOSS
        // holds 28100; GHOST has rows but no NUser record.
        for (const RightRow& row : std::initializer_list<RightRow>{
                 {"CLERK", 11000, true, false, false, false, true},
                 {"CLERK", 21000, true, true, true, true, true},
                 {"CLERK", 12000, true, true, true, true, false},   // another module's row grants nothing
                 {"BOSS", 28100, true, true, true, true, true},
                 {"GHOST", 11000, true, true, true, true, true},    // no such user
             })
            addRight(row);
        // Every test starts as CLERK, and TearDown clears the global so it does not carry into
        // other tests.
        CurrentUserID = QStringLiteral("CLERK");
    }
    void TearDown() override { CurrentUserID.clear(); }

    void addRight(const RightRow& row) {
        database.execute(QStringLiteral("INSERT INTO \"NRight\" (\"UserID\", \"FID\", \"Read\", \"New\", \"Edit\", "
                                        "\"Delete\", \"INV\") VALUES (:U, :F, :R, :N, :E, :D, :I)"),
                         {{QStringLiteral("U"), QString::fromLatin1(row.user)}, {QStringLiteral("F"), row.fid},
                          {QStringLiteral("R"), row.read}, {QStringLiteral("N"), row.add},
                          {QStringLiteral("E"), row.edit}, {QStringLiteral("D"), row.remove},
                          {QStringLiteral("I"), row.inv}});
    }

    // Counts a user's rows through a fresh table with no filter, limited by a range on the first
    // key field, so rows that an attached filter hides still count.
    int rightRows(const QString& user) {
        db::Table t;
        t.setDatabase(&database);
        t.setTableName(QStringLiteral("NRight.DB"));
        t.setIndexFields(QStringLiteral("UserID;FID"));
        t.open();
        t.setRange({user}, {user});
        return t.recordCount();
    }

    QTemporaryDir folder;
    db::Database database;
    // Declared after database, so it is constructed once database exists.
    Rights rights{database};
};

}  // namespace

TEST_F(RightsTest, EachCheckReadsItsOwnFlag) {
    struct Case {
        const char* user;
        // A double, so a fraction such as 11000.5 can be tried as a function number.
        double fid;
        bool read, add, edit, remove;
    } cases[] = {
        {"CLERK", 11000, true, false, false, false},
        {"CLERK", 21000, true, true, true, true},
        {"CLERK", 12000, false, false, false, false},   // INV off
        {"CLERK", 13000, false, false, false, false},   // no row
        {"CLERK", 11000.5, false, false, false, false}, // not a function number
        {"clerk", 11000, false, false, false, false},   // ids match exactly
        {"GHOST", 11000, false, false, false, false},   // rights of a user who is not in NUser
        {"SUPERVISOR", 11000, false, false, false, false},
    };
    for (const Case& c : cases) {
        CurrentUserID = QString::fromLatin1(c.user);
        SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.fid));
        EXPECT_EQ(rights.HasReadRight(c.fid), c.read);
        EXPECT_EQ(rights.HasNewRight(c.fid), c.add);
        EXPECT_EQ(rights.HasEditRight(c.fid), c.edit);
        EXPECT_EQ(rights.HasDeleteRight(c.fid), c.remove);
    }
}

TEST_F(RightsTest, SupervisorPassesTheCallersGateWithoutRows) {
    // HasReadRight still needs a row, but allows passes the supervisor for any kind and function
    // number; the id is matched case-sensitively, so "supervisor" falls back to rows and has none.
    CurrentUserID = Rights::supervisor;
    EXPECT_FALSE(rights.HasReadRight(11000));
    EXPECT_TRUE(rights.allows(Rights::Kind::Read, 11000));
    EXPECT_TRUE(rights.allows(Rights::Kind::Delete, 98000));
    CurrentUserID = QStringLiteral("CLERK");
    EXPECT_TRUE(rights.allows(Rights::Kind::Read, 11000));
    EXPECT_FALSE(rights.allows(Rights::Kind::New, 11000));
    CurrentUserID = QStringLiteral("supervisor");
    EXPECT_FALSE(rights.allows(Rights::Kind::Read, 11000));
}

TEST_F(RightsTest, UserAndRightsEvents) {
    db::Table taUser(QStringLiteral("taUser")), taFunction(QStringLiteral("taFunction"));
    db::DataSource dsUser(&taUser);
    taUser.setDatabase(&database);
    taUser.setTableName(QStringLiteral("NUser.db"));
    declareFields(taUser, "NUser.db");
    taUser.setIndexFields(QStringLiteral("USERID"));
    taFunction.setDatabase(&database);
    taFunction.setTableName(QStringLiteral("NRight.DB"));
    declareFields(taFunction, "NRight.DB");
    taFunction.setIndexFields(QStringLiteral("UserID"));
    // taFunction follows the current taUser record through USERID, so it shows only that user's
    // rows.
    taFunction.setMaster(&dsUser, QStringLiteral("USERID"));
    int refusals = 0;
    // The callback runs once for each refused change, counted in refusals.
    rights.attach(taUser, taFunction, [&] { ++refusals; });
    taUser.open();
    taFunction.open();

    // The filter hides the other module's row; a check leaves both cursors where they were.
    ASSERT_TRUE(taUser.findKey({QStringLiteral("CLERK")}));
    // CLERK has three rows, but the filter set up by attach hides the 12000 row.
    EXPECT_EQ(taFunction.recordCount(), 2);
    taFunction.last();
    const int row = taFunction.recNo();
    EXPECT_TRUE(rights.HasReadRight(21000));
    EXPECT_EQ(taUser.field(u"USERID").asString(), QStringLiteral("CLERK"));
    EXPECT_EQ(taFunction.recNo(), row);

    // A new rights row starts with every right off.
    taFunction.append();
    taFunction.field(u"FID").setInteger(15000);
    taFunction.field(u"INV").setBoolean(true);
    for (const char* flag : {"Read", "New", "Edit", "Delete", "Approve", "O1", "O2", "O3"})
        EXPECT_FALSE(taFunction.field(QString::fromLatin1(flag)).asBoolean()) << flag;
    taFunction.cancel();

    // CLERK may not change rights: refused, row unchanged.
    EXPECT_THROW(taFunction.edit(), db::Abort);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(taFunction.state(), db::State::Browse);
    // BOSS holds the Edit right on user administration.
    CurrentUserID = QStringLiteral("BOSS");
    taFunction.edit();
    taFunction.field(u"New").setBoolean(true);
    taFunction.post();
    EXPECT_EQ(refusals, 1);
    CurrentUserID = QStringLiteral("CLERK");
    EXPECT_TRUE(rights.HasNewRight(21000));

    // Deleting a user removes all of his rights rows, also the hidden one; the filter stays on.
    ASSERT_EQ(rightRows(QStringLiteral("CLERK")), 3);
    ASSERT_TRUE(taUser.findKey({QStringLiteral("CLERK")}));
    taUser.remove();
    EXPECT_EQ(rightRows(QStringLiteral("CLERK")), 0);
    EXPECT_EQ(rightRows(QStringLiteral("BOSS")), 1);
    EXPECT_TRUE(taFunction.filtered());
}
