// The table installer and the data upgrade on real data folders.
#include "data/DataUpgrade.h"
#include "data/EZDataInstall.h"
#include "data/RecordLayouts.h"
#include "data/ValidityBytes.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/support/QueryText.h"
#include "tests/support/TestStore.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Readable QString output in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Stands in for the installer's progress window: it counts show and hide calls, keeps each status
// and message in order and the last maximum, and ignores positions and event processing, so tests
// run with no window and can check exactly what was reported.
class RecordingProgress : public data::InstallProgress {
public:
    QStringList statuses, messages;
    int shown = 0, hidden = 0, maximum = 0;
    void showWindow() override { ++shown; }
    void hideWindow() override { ++hidden; }
    void setStatus(const QString& text) override { statuses << text; }
    void setMaximum(int m) override { maximum = m; }
    void setPosition(int) override {}
    void processEvents() override {}
    void showMessage(const QString& text) override { messages << text; }
};

QString shippedScript()
{
    // The script shipped with the program, found through the source folder path given at compile
    // time.
    return QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder/Createdb.txt");
}

// A script block; fields and indexes one per line.
QString block(const QString& file, const QString& fields, const QString& indexes, const QString& validity = {})
{
    // Each line of the fields and indexes goes between its markers; the validity text is placed
    // directly before its end marker, so a non-empty one must end with its own newline, as the
    // callers' texts do.
    return QStringLiteral("[Table]\nTable Name=%1\n[Fields]\n%2\n[End Fields]\n[Indexes]\n%3\n[End Indexes]\n"
                          "[Validity Checks]\n%4[End Validity Checks]\n[End Table]\n")
        .arg(file, fields, indexes, validity);
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable temporary folder the remaining steps are skipped and the test fails at
        // once.
        ASSERT_TRUE(folder.isValid());
        store = testsupport::testStore(folder.path());
        database.setPath(store);
        database.connect();
    }

    // Runs the installer over a script with these blocks.
    bool install(const QString& blocks, bool alwaysOverwrite = true)
    {
        writeScript(blocks + QStringLiteral("[End]\n"));
        // Resetting the recorder makes each test's checks cover only the most recent run.
        progress = {};
        data::TEZDataInstall installer(&progress);
        // The installer reaches the same data as the fixture's connection through the path taken
        // from it, and through setDatabase it uses that connection itself.
        installer.DatabasePath = data::installPathOf(database);
        installer.DefinitionFile = scriptPath();
        // Tests pass false only where an unchanged table must be left alone, as the shipped
        // script's second and third runs show.
        installer.alwaysOverwrite = alwaysOverwrite;
        installer.setDatabase(&database);
        // A failing run can also throw instead of returning false, which several tests rely on
        // with EXPECT_ANY_THROW.
        return installer.Install();
    }

    QString scriptPath() const { return folder.filePath(QStringLiteral("Createdb.txt")); }
    void writeScript(const QString& text) const
    {
        QFile f(scriptPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // Opens a table with the fields the catalogue records for it.
    void openWithItsFields(db::Table& t, const QString& table)
    {
        t.setDatabase(&database);
        t.setTableName(table);
        // The table must already stand in the catalogue; its recorded fields are added with their
        // kinds and sizes so the table opens with exactly what was installed.
        const db::TableDef def = *database.tableDef(table);
        for (const db::FieldDef& f : def.fields)
            t.addField(f.name, f.kind, f.size);
        t.open();
    }

    QVariant value(const QString& sql, const QVariantMap& params = {})
    {
        db::Query q;
        q.setDatabase(&database);
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        // Returns the first column of the first row, or an invalid QVariant when the query yields
        // no row, which tests read as null.
        const QVariant v = q.isEmpty() ? QVariant() : q.fields().front()->value();
        q.close();
        return v;
    }

    QTemporaryDir folder;
    QString store;   // the folder, or the test database's address
    db::Database database;
    RecordingProgress progress;
};

// A table keyed uniquely on Code; its index line starts with "=", leaving the index unnamed, and
// Qty is a string field that later tests retype.
const QString codeTable = block(QStringLiteral("Code.db"),
                                QStringLiteral("Code=1,10,False\nName=1,10,False\nNote=1,10,False\nAmount=7,0,False\n"
                                               "Day=9,0,False\nQty=1,10,False"),
                                QStringLiteral("=Code,ixPrimary ixUnique "));

void seedCodeTable(db::Database& database)
{
    // Record A has a ten-character Name and an Amount with more than four decimals for the cutting
    // rules; record B holds the text 'abc' in Qty, which no conversion to a number can take, and
    // null Name and Day.
    database.execute(QStringLiteral("INSERT INTO \"Code\" (\"Code\", \"Name\", \"Note\", \"Amount\", \"Day\", \"Qty\") "
                                    "VALUES ('A', 'Abcdefghij', 'x', 1.23456789, NULL, '12'), "
                                    "('B', NULL, 'y', 2, '2024-01-31', 'abc')"));
}

TEST_F(InstallTest, CreatesAMissingTableAndUpgradesAnExistingOne)
{
    ASSERT_TRUE(install(codeTable));
    seedCodeTable(database);
    const QString second = block(QStringLiteral("Other.db"), QStringLiteral("Key=1,5,False"), QStringLiteral("=Key,ixPrimary "));
    // The second run meets Code already filled, so Code is upgraded, while Other is new and is
    // created.
    ASSERT_TRUE(install(codeTable + second));
    EXPECT_TRUE(progress.statuses.contains(QStringLiteral("Upgrading Code.db")));
    EXPECT_TRUE(progress.statuses.contains(QStringLiteral("Creating Other.db")));
    // Each run reports Processing first and shows and hides its window exactly once.
    EXPECT_EQ(progress.statuses.first(), QStringLiteral("Processing"));
    EXPECT_EQ(progress.shown, 1);
    EXPECT_EQ(progress.hidden, 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"Code\"")).toInt(), 2);
    EXPECT_TRUE(database.tableExists(QStringLiteral("Other")));
    // Only Code and Other remain, so the staging table used while upgrading was removed.
    EXPECT_EQ(database.tableNames().size(), 2) << "no temporary table is left";
}

TEST_F(InstallTest, AddingOnlyGivesATableItsMissingFieldsAndIndexesAndKeepsEverythingElse)
{
    ASSERT_TRUE(install(codeTable));
    seedCodeTable(database);
    // The newer script drops Qty and Note, adds Extra and an index on Name, and holds a new table.
    writeScript(block(QStringLiteral("Code.db"),
                      QStringLiteral("Code=1,10,False\nName=1,10,False\nAmount=7,0,False\nDay=9,0,False\nExtra=1,5,False"),
                      QStringLiteral("=Code,ixPrimary ixUnique \nByName=Name,")) +
                block(QStringLiteral("Other.db"), QStringLiteral("Key=1,5,False"), QStringLiteral("=Key,ixPrimary ")) +
                QStringLiteral("[End]\n"));
    // The newer script holds a field, an index and a table the data lack, so this reports true
    // before the parts are added and false after.
    EXPECT_TRUE(data::lacksScriptParts(database, scriptPath()));
    data::addMissingScriptParts(database, scriptPath(), &progress);
    EXPECT_FALSE(data::lacksScriptParts(database, scriptPath()));

    const db::TableDef code = *database.tableDef(QStringLiteral("Code"));
    QStringList fields;
    for (const db::FieldDef& f : code.fields)
        fields << f.name;
    // Fields the script no longer lists are kept in place, and the new field is appended after all
    // of them.
    EXPECT_EQ(fields, QStringList({"Code", "Name", "Note", "Amount", "Day", "Qty", "Extra"}));
    ASSERT_EQ(code.indexes.size(), 2);
    EXPECT_EQ(code.indexes[1].name, QStringLiteral("ByName"));
    // Adding parts leaves stored values unconverted: B's Qty is still the text 'abc'.
    EXPECT_EQ(value(QStringLiteral("SELECT \"Qty\" FROM \"Code\" WHERE \"Code\" = 'B'")).toString(), QStringLiteral("abc"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"Code\"")).toInt(), 2);
    EXPECT_TRUE(database.tableExists(QStringLiteral("Other")));
    EXPECT_EQ(database.tableNames().size(), 2) << "no temporary table is left";

    // A run that fails part-way adds nothing at all.
    writeScript(block(QStringLiteral("Third.db"), QStringLiteral("Key=1,5,False"), QStringLiteral("=Key,ixPrimary ")) +
                QStringLiteral("[Table]\nTable Name=Bad.db\n[Fields]\nKey=x,5,False\n"));
    // The second block has a field kind that is not a number and no end markers, so the run
    // throws; Third.db, which came first in the script, is not created either, so adding is all or
    // nothing.
    EXPECT_ANY_THROW(data::addMissingScriptParts(database, scriptPath(), &progress));
    EXPECT_FALSE(database.tableExists(QStringLiteral("Third")));
}

// An empty table that already stands as its block declares it is left as it is; one that differs in
// an index or in its validity checks is made again.
TEST_F(InstallTest, AnEmptyTableIsMadeAgainOnlyWhenItDiffersFromItsBlock)
{
    const QString checked = block(QStringLiteral("Checked.db"), QStringLiteral("JnlNo=1,20,False\nQty=6,0,False"),
                                  QStringLiteral("=JnlNo,ixPrimary ixUnique "), QStringLiteral("Field Name=Qty\nMinimum=0\n"));
    ASSERT_TRUE(install(codeTable + checked));
    // sqlite3_total_changes64 counts every row written on the connection since it opened, so an
    // unchanged count across a run proves nothing was written.
    const auto written = [this] { return sqlite3_total_changes64(database.connection().handle()); };
    const auto indexes = [this] {
        return value(QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master "
                                    "WHERE type = 'index' AND tbl_name = 'Code' ORDER BY name)"))
            .toString();
    };
    const QString codeIndexes = indexes();
    const sqlite3_int64 before = written();
    // Both tables already stand exactly as their blocks declare and Checked is empty, so this run
    // must leave them untouched.
    ASSERT_TRUE(install(codeTable + checked));
    EXPECT_EQ(written(), before) << "nothing to change, nothing written";

    ASSERT_FALSE(codeIndexes.isEmpty());
    // The first of Code's indexes by name is dropped and Checked's validity checks are cleared;
    // the next run must find both differences and restore them.
    database.execute(QStringLiteral("DROP INDEX \"%1\"").arg(codeIndexes.section(QLatin1Char(' '), 0, 0)));
    database.setValidityChecks(QStringLiteral("Checked"), {});
    ASSERT_TRUE(install(codeTable + checked));
    EXPECT_EQ(indexes(), codeIndexes);
    EXPECT_EQ(database.tableDef(QStringLiteral("Checked"))->checks.size(), 1);
}

TEST_F(InstallTest, ALongCopyReportsItsProgressEveryStep)
{
    ASSERT_TRUE(install(codeTable));
    // Codes stored in their key's order stay where they are; the others are copied.
    for (const int digits : {2, 1}) {
        QStringList rows;
        for (int x = 1; x <= 50; ++x)
            rows << QStringLiteral("('C%1', '', '', '')").arg(x, digits, 10, QLatin1Char('0'));
        database.execute(QStringLiteral("DELETE FROM \"Code\""));
        database.execute(QStringLiteral("INSERT INTO \"Code\" (\"Code\", \"Name\", \"Note\", \"Qty\") VALUES ") +
                         rows.join(QLatin1String(", ")));
        ASSERT_TRUE(install(codeTable));
        // The script has 17 lines: the block's 16 (3 opening lines, 6 fields, 1 index and 6
        // markers, the validity section being empty) plus the closing [End].
        EXPECT_EQ(progress.maximum, 17) << "the bar counts the script's lines";
        // The 50 rows are reported at 50% and at 100% of the copy, after the status naming the
        // table.
        EXPECT_EQ(progress.statuses,
                  (QStringList{"Processing", "Viewing Code.db", "Upgrading Code.db", "Upgrading Code.db (50%)",
                               "Upgrading Code.db (100%)"}))
            << digits;
    }
}

// Rows stored as a copy would store them (but for a null text, which becomes '') and numbered in their
// key's order stay on their pages, and the indexes and the catalogue record are made again; other rows
// are copied. Either way the table ends the same.
TEST_F(InstallTest, ARebuildLeavesRowsInPlaceOnlyWhereACopyWouldStoreThemSo)
{
    const QString fields = QStringLiteral("K=1,5,False\nT=1,5,False\nN=3,0,False");
    const QString before = block(QStringLiteral("Kept.db"), fields, QStringLiteral("=K,ixPrimary ixUnique "));
    // The fields stay the same; only the new index ByN makes the table differ from its block, so
    // it is rebuilt.
    const QString after = block(QStringLiteral("Kept.db"), fields, QStringLiteral("=K,ixPrimary ixUnique \nByN=N,"));
    const struct {
        const char* rows;   // in the order they are stored
        bool inPlace;
        const char* rebuilt;
    } cases[] = {
        {"('A', 'a', 1), ('B', 'b', 2), ('C', 'c', 3)", true, "1:A:'a' 2:B:'b' 3:C:'c'"},
        {"('B', 'b', 2), ('A', 'a', 1), ('C', 'c', 3)", false, "1:A:'a' 2:B:'b' 3:C:'c'"},
        {"('A', 'a', 1), ('B', NULL, 2), ('C', 'c', 3)", true, "1:A:'a' 2:B:'' 3:C:'c'"},
        {"('B', NULL, 2), ('A', 'a', 1), ('C', 'c', 3)", false, "1:A:'a' 2:B:'' 3:C:'c'"},
    };
    // A copy writes each of the three rows twice (its staging table, then the new table) beside the
    // catalogue's record; rows that stay are not written, but for a text filled in.
    const auto rowsWritten = [this] { return sqlite3_total_changes64(database.connection().handle()); };
    for (const auto& c : cases) {
        if (database.tableExists(QStringLiteral("Kept")))
            database.dropTable(QStringLiteral("Kept"));
        ASSERT_TRUE(install(before));
        database.execute(QStringLiteral("INSERT INTO \"Kept\" VALUES %1").arg(QLatin1String(c.rows)));
        // The unique primary index is dropped so that the rebuild must also make the indexes
        // again.
        database.execute(QStringLiteral("DROP INDEX \"Kept$K$0\""));   // an index lost meanwhile
        const sqlite3_int64 written = rowsWritten();
        ASSERT_TRUE(install(after));
        // A copy writes each of the three rows twice, at least 6 changes; rows left in place write
        // fewer, only the filled-in text, so under 6 means the rows stayed.
        EXPECT_EQ(rowsWritten() - written < 6, c.inPlace) << c.rows;
        EXPECT_EQ(value(QStringLiteral("SELECT group_concat(r, ' ') FROM (SELECT rowid || ':' || \"K\" || ':' || quote(\"T\") "
                                       "AS r FROM \"Kept\" ORDER BY rowid)"))
                      .toString(),
                  QLatin1String(c.rebuilt))
            << c.rows;
        // Both the restored primary index and the new index exist afterwards with these names,
        // whichever way the rows went.
        EXPECT_EQ(value(QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master "
                                       "WHERE type = 'index' AND tbl_name = 'Kept' ORDER BY name)"))
                      .toString(),
                  QStringLiteral("Kept$ByN$1 Kept$K$0"))
            << c.rows;
        EXPECT_EQ(database.tableDef(QStringLiteral("Kept"))->indexes.size(), 2) << c.rows;
        EXPECT_EQ(database.tableNames(), QStringList{QStringLiteral("Kept")}) << "no temporary table is left";
    }
}

TEST_F(InstallTest, RebuildAppliesTheCopyRules)
{
    ASSERT_TRUE(install(codeTable));
    seedCodeTable(database);
    // Note dropped, Name cut to 4, Qty renamed to Quantity.
    ASSERT_TRUE(install(block(QStringLiteral("Code.db"),
                              QStringLiteral("Code=1,10,False\nName=1,4,False\nAmount=7,0,False\nDay=9,0,False\n"
                                             "Quantity=1,10,False"),
                              QStringLiteral("=Code,ixPrimary ixUnique "))));
    const db::TableDef def = *database.tableDef(QStringLiteral("Code"));
    // Unlike adding missing parts, a rebuild removes a field the script no longer lists.
    EXPECT_EQ(def.field(QStringLiteral("Note")), nullptr);
    EXPECT_EQ(def.field(QStringLiteral("Name"))->size, 4);

    db::Table t;
    openWithItsFields(t, QStringLiteral("Code"));
    t.setIndexFields(QStringLiteral("Code"));
    ASSERT_TRUE(t.findKey({QStringLiteral("A")}));
    EXPECT_EQ(t.field(u"Name").asString(), QStringLiteral("Abcd")) << "a shortened string keeps its first characters";
    EXPECT_DOUBLE_EQ(t.field(u"Amount").asFloat(), 1.2346) << "currency keeps four decimals";
    EXPECT_TRUE(t.field(u"Day").isNull()) << "a null date stays null";
    EXPECT_TRUE(t.field(u"Quantity").isNull()) << "a renamed field comes back empty";
    ASSERT_TRUE(t.findKey({QStringLiteral("B")}));
    EXPECT_TRUE(t.field(u"Name").isNull()) << "a null string stays null";
    EXPECT_EQ(t.field(u"Day").asDate(), QDate(2024, 1, 31));
    EXPECT_DOUBLE_EQ(t.field(u"Amount").asFloat(), 2.0);
}

TEST_F(InstallTest, RebuildMovesValuesBetweenDateTimeClassesAndBooleansIntoText)
{
    const struct {
        const char* field;
        int from;
        const char* seed;
        int to;
        const char* stored;
    } cases[] = {
        {"DateToDateTime", 9, "2024-01-31", 11, "2024-01-31T00:00:00"},
        {"DateTimeToDate", 11, "2024-01-31T12:34:56", 9, "2024-01-31"},
        {"TimeToDateTime", 10, "12:34:56", 11, "1899-12-30T12:34:56"},
        {"DateTimeToTime", 11, "2024-01-31T12:34:56", 10, "12:34:56"},
        {"DateToTime", 9, "2024-01-31", 10, "00:00:00"},
        {"TimeToDate", 10, "12:34:56", 9, "1899-12-30"},
        {"TrueToText", 5, "1", 1, "True"},
        {"FalseToText", 5, "0", 1, "False"},
    };
    QStringList before, after, columns, params;
    QVariantMap seeds;
    for (const auto& c : cases) {
        const QString name = QLatin1String(c.field);
        before << QStringLiteral("%1=%2,0,False").arg(name).arg(c.from);
        // A target string field is given size 10; every other kind has size 0.
        after << QStringLiteral("%1=%2,%3,False").arg(name).arg(c.to).arg(c.to == 1 ? 10 : 0);
        columns << QLatin1Char('"') + name + QLatin1Char('"');
        params << QLatin1Char(':') + name;
        seeds.insert(name, QLatin1String(c.seed));
    }
    const auto script = [](const QStringList& fields) {
        return block(QStringLiteral("Kinds.db"), QStringLiteral("K=1,5,False\n") + fields.join(u'\n'),
                     QStringLiteral("=K,ixPrimary ixUnique "));
    };
    ASSERT_TRUE(install(script(before)));
    // The seeds go in as bound parameters, so each old field holds the text exactly as listed
    // before the rebuild.
    database.execute(QStringLiteral("INSERT INTO \"Kinds\" (\"K\", %1) VALUES ('A', %2)")
                         .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                     seeds);
    ASSERT_TRUE(install(script(after)));
    for (const auto& c : cases)   // || '' reads the stored text itself
        EXPECT_EQ(value(QStringLiteral("SELECT \"%1\" || '' FROM \"Kinds\"").arg(QLatin1String(c.field))).toString(),
                  QLatin1String(c.stored))
            << c.field;
}

// A rebuild to the same definition stores every value as a copy record by record would: values as the
// layer writes them stay as they are, others are converted, whichever way the table is copied.
TEST_F(InstallTest, RebuildingToTheSameDefinitionStoresWhatTheConversionsWould)
{
    const QString script = block(QStringLiteral("Same.db"),
                                 QStringLiteral("K=1,5,False\nT=1,4,False\nI=3,0,False\nF=6,0,False\nC=7,0,False\n"
                                                "B=5,0,False\nD=9,0,False\nTm=10,0,False\nDT=11,0,False\nBl=15,0,False"),
                                 QStringLiteral("=K,ixPrimary ixUnique "));
    // Values already in the form the layer writes them; row A keeps them through every run and is
    // checked at the end.
    const QString clean = QStringLiteral("'abcd', 5, 1.0, 1.25, 1, '2024-01-31', '12:34:56.789', '2024-01-31T12:34:56', x'01'");
    const struct {
        const char* field;
        const char* seed;     // SQL literal stored in the old table
        const char* stored;   // quote() of what the rebuilt table holds
    } cases[] = {
        {"T", "'ab'", "'ab'"},
        {"T", "NULL", "''"},
        {"T", "'abcdef'", "'abcd'"},
        {"I", "-7", "-7"},
        {"F", "-0.1", "-0.1"},
        {"C", "-2.5", "-2.5"},
        {"C", "1.23456789", "1.2346"},
        {"B", "0", "0"},
        {"B", "5", "1"},
        {"D", "''", "NULL"},
        {"D", "'2024-01-31T10:00:00'", "'2024-01-31'"},
        {"Tm", "'12:34:56'", "'12:34:56'"},
        {"Tm", "'12:34:56.000'", "'12:34:56'"},
        {"DT", "'2024-01-31T12:34:56.500'", "'2024-01-31T12:34:56.500'"},
        {"DT", "'2024-01-31'", "'2024-01-31T00:00:00'"},
        {"Bl", "x''", "X''"},
    };
    ASSERT_TRUE(install(script));
    const QStringList fields = {"T", "I", "F", "C", "B", "D", "Tm", "DT", "Bl"};
    for (const auto& c : cases) {
        database.execute(QStringLiteral("DELETE FROM \"Same\""));
        // Both rows start from the clean values, and then only row B gets the odd seed in one
        // field, so each case changes one value.
        database.execute(QStringLiteral("INSERT INTO \"Same\" VALUES ('A', %1), ('B', %1)").arg(clean));
        database.execute(QStringLiteral("UPDATE \"Same\" SET \"%1\" = %2 WHERE \"K\" = 'B'").arg(c.field, c.seed));
        ASSERT_TRUE(install(script));
        EXPECT_EQ(value(QStringLiteral("SELECT quote(\"%1\") FROM \"Same\" WHERE \"K\" = 'B'").arg(c.field)).toString(),
                  QLatin1String(c.stored))
            << c.field << " " << c.seed;
    }
    // The untouched row of the last run holds the clean values exactly, types included.
    QStringList stored;
    for (const QString& f : fields)
        stored << value(QStringLiteral("SELECT quote(\"%1\") FROM \"Same\" WHERE \"K\" = 'A'").arg(f)).toString();
    // quote() writes a blob with an upper-case X, so the expected text is adjusted to match.
    EXPECT_EQ(stored.join(QStringLiteral(", ")), QString(clean).replace(QStringLiteral("x'01'"), QStringLiteral("X'01'")));
}

// Odd stored values of every class: the copy inside SQLite must take only what the copy record by
// record stores unchanged, so both ways end with the same value, or both refuse the record.
TEST_F(InstallTest, ACopyInsideSQLiteStoresWhatACopyRecordByRecordStores)
{
    using K = db::FieldKind;
    // The table is made directly with createTable, holding one field of each kind beside the
    // string key K.
    db::TableDef def{"Odd",
                     {{"K", K::String, 5}, {"T", K::String, 4}, {"I", K::Integer, 0}, {"F", K::Float, 0},
                      {"C", K::Currency, 0}, {"B", K::Boolean, 0}, {"D", K::Date, 0}, {"Tm", K::Time, 0},
                      {"DT", K::DateTime, 0}, {"Bl", K::Blob, 0}},
                     {{"", "K", db::IndexDef::Primary | db::IndexDef::Unique}},
                     {}};
    db::TableDef recordByRecord = def;   // a default to apply keeps the copy out of SQLite
    db::ValidityCheck withDefault;
    withDefault.field = QStringLiteral("K");
    withDefault.defaultValue = QStringLiteral("Z");
    recordByRecord.checks << withDefault;
    const struct {
        const char* field;
        const char* seed;
    } cases[] = {
        {"T", "x'41'"}, {"T", "'abcd'"}, {"T", "'abc\u00e9'"}, {"T", "'abcde'"}, {"T", "5"},
        {"I", "'abc'"}, {"I", "1.5"}, {"I", "x'01'"}, {"I", "9223372036854775807"},
        {"F", "'abc'"}, {"F", "9e999"}, {"F", "5"}, {"F", "x'01'"},
        {"C", "1.00005"}, {"C", "0.1 + 0.2"}, {"C", "1e15"}, {"C", "123456789.1234"}, {"C", "'x'"}, {"C", "7"},
        {"B", "2"}, {"B", "-1"}, {"B", "1.0"}, {"B", "'True'"},
        {"D", "'2024-02-30'"}, {"D", "'2024-1-5'"}, {"D", "'2024-01-31T00:00:00'"}, {"D", "'0000-01-01'"},
        {"D", "'2024-13-01'"}, {"D", "'2024-00-10'"}, {"D", "'2024-02-29'"}, {"D", "'2024-01-31 '"},
        {"Tm", "'12:34:56.789'"}, {"Tm", "'12:34:56.000'"}, {"Tm", "'12:34:56.5'"}, {"Tm", "'24:00:00'"},
        {"Tm", "'12:60:00'"}, {"Tm", "'12:34:60'"}, {"Tm", "'1:02:03'"}, {"Tm", "'12:34'"}, {"Tm", "'12-34-56'"},
        {"DT", "'2024-02-30T00:00:00'"}, {"DT", "'2023-02-29T10:00:00.250'"}, {"DT", "'2024-01-31 12:34:56'"},
        {"DT", "'2024-01-31T12:34:56Z'"}, {"DT", "'2024-01-31T24:00:00'"}, {"DT", "'2024-01-31T12:34:56.000'"},
        {"DT", "'2024-01-31T12:34:56.001'"}, {"DT", "'2024-01-31T12:34'"}, {"DT", "'2024-01-31'"},
        {"Bl", "x''"}, {"Bl", "'text'"}, {"Bl", "5"},
    };
    // The odd value in a record whose other fields are empty, or as in the first record: the rows then
    // may stay where they are.
    const auto outcome = [&](const db::TableDef& rebuilt, const char* field, const char* seed, bool othersEmpty) {
        if (database.tableExists(QStringLiteral("Odd")))
            database.dropTable(QStringLiteral("Odd"));
        database.createTable(def);
        database.execute(QStringLiteral("INSERT INTO \"Odd\" VALUES ('A', 'ab', 1, 1.5, 2.25, 1, '2024-01-31', '12:34:56', "
                                        "'2024-01-31T12:34:56', x'01')"));
        if (othersEmpty)
            database.execute(QStringLiteral("INSERT INTO \"Odd\" (\"K\") VALUES ('B')"));
        else
            database.execute(QStringLiteral("INSERT INTO \"Odd\" SELECT 'B', \"T\", \"I\", \"F\", \"C\", \"B\", \"D\", \"Tm\", "
                                            "\"DT\", \"Bl\" FROM \"Odd\""));
        database.execute(QStringLiteral("UPDATE \"Odd\" SET \"%1\" = %2 WHERE \"K\" = 'B'").arg(QLatin1String(field), QString::fromUtf8(seed)));
        data::TEZDataInstall installer(&progress);
        installer.setDatabase(&database);
        try {
            // A refused rebuild yields the word "refused"; otherwise the field's quoted values in
            // rowid order, so both copy paths are compared on what they store and in which order.
            installer.rebuildTable(QStringLiteral("Odd.db"), rebuilt);
        } catch (const std::exception&) {
            return QStringLiteral("refused");
        }
        return value(QStringLiteral("SELECT group_concat(q, ' | ') FROM (SELECT quote(\"%1\") AS q FROM \"Odd\" ORDER BY rowid)")
                         .arg(QLatin1String(field)))
            .toString();
    };
    // Every odd value is tried with both row layouts, so both ways must agree whether the rows
    // stay in place or are copied.
    for (const auto& c : cases)
        for (bool othersEmpty : {true, false})
            EXPECT_EQ(outcome(def, c.field, c.seed, othersEmpty).toStdString(),
                      outcome(recordByRecord, c.field, c.seed, othersEmpty).toStdString())
                << c.field << " " << c.seed << (othersEmpty ? "" : " beside stored values");
}

// One run is one transaction: a table that fails comes back whole, and the tables before it stay
// installed and committed.
TEST_F(InstallTest, AFailingTableLeavesTheTablesBeforeItInstalledAndCommitted)
{
    ASSERT_TRUE(install(codeTable));
    seedCodeTable(database);
    const QString first = block(QStringLiteral("First.db"), QStringLiteral("Key=1,5,False"), QStringLiteral("=Key,ixPrimary "));
    QString retyped = codeTable;
    retyped.replace(QStringLiteral("Qty=1,10,False"), QStringLiteral("Qty=6,0,False"));
    // First.db is created before the retyped Code fails on record B's 'abc'; First must stay while
    // Code is rolled back.
    EXPECT_ANY_THROW(install(first + retyped));
    // Nothing is left open after the failure, which would otherwise keep the changes uncommitted.
    EXPECT_FALSE(database.inTransaction());

    // A second connection sees only committed data, so finding First and the old Code there shows
    // the commit and the rollback happened.
    db::Database other(QStringLiteral("other"));
    other.setPath(store);
    other.connect();
    EXPECT_TRUE(other.tableExists(QStringLiteral("First")));
    EXPECT_EQ(other.tableDef(QStringLiteral("Code"))->field(QStringLiteral("Qty"))->kind, db::FieldKind::String);
    EXPECT_EQ(other.tableNames(), (QStringList{QStringLiteral("Code"), QStringLiteral("First")}));
}

TEST_F(InstallTest, ARebuildUnderAUniqueKeyLeavesOutTheRecordsThatRepeatIt)
{
    const auto def = [](QList<db::IndexDef> indexes) {
        return db::TableDef{"Dup", {{"K", db::FieldKind::String, 5}, {"N", db::FieldKind::Integer, 0}}, indexes, {}};
    };
    // The key is one unnamed index, both primary and unique, on K; the table is first made with no
    // index so duplicates can be stored.
    const QList<db::IndexDef> key = {{"", "K", db::IndexDef::Primary | db::IndexDef::Unique}};
    database.createTable(def({}));
    database.execute(QStringLiteral("INSERT INTO \"Dup\" (\"K\", \"N\") VALUES ('A', 1), ('A', 2), ('B', 3), ('B', 4), ('C', 5)"));

    data::TEZDataInstall failing(&progress);
    failing.setDatabase(&database);
    // Without a handler the first repeat of a key, record 2, stops the rebuild with a message and
    // an exception, and the old table keeps all five rows.
    EXPECT_ANY_THROW(failing.rebuildTable(QStringLiteral("Dup.db"), def(key)));
    EXPECT_EQ(progress.messages, QStringList{QStringLiteral("Couldnt convert record 2")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"Dup\"")).toInt(), 5) << "the old table is whole";

    data::TEZDataInstall installer(&progress);
    installer.setDatabase(&database);
    QList<int> rejected;
    // With a handler set, each record that repeats a key is passed to it and left out instead of
    // stopping the rebuild: records 2 and 4 repeat A and B, so the rows with N 1, 3 and 5 remain.
    installer.onRejectedRecord = [&rejected](const data::TEZDataInstall::RejectedRecord& r) {
        rejected << r.number;
        EXPECT_FALSE(r.message.isEmpty());
    };
    installer.rebuildTable(QStringLiteral("Dup.db"), def(key));
    EXPECT_EQ(rejected, (QList<int>{2, 4}));
    EXPECT_EQ(testsupport::rowsText(database, QStringLiteral("SELECT \"N\" FROM \"Dup\" ORDER BY rowid")),
              QStringLiteral("1|\n3|\n5|\n"));
    EXPECT_EQ(database.tableNames(), QStringList{QStringLiteral("Dup")}) << "no temporary table is left";
}

TEST_F(InstallTest, ARecordThatCannotBeConvertedLeavesTheOldTableWhole)
{
    ASSERT_TRUE(install(codeTable));
    seedCodeTable(database);
    QString retyped = codeTable;
    retyped.replace(QStringLiteral("Qty=1,10,False"), QStringLiteral("Qty=6,0,False"));
    EXPECT_ANY_THROW(install(retyped));
    // Record 2 is B, whose Qty 'abc' cannot become a number; records are counted from 1 in the
    // message.
    EXPECT_EQ(progress.messages, QStringList{QStringLiteral("Couldnt convert record 2")});
    EXPECT_EQ(progress.hidden, 1) << "the window goes away also on failure";
    EXPECT_EQ(database.tableNames(), QStringList{QStringLiteral("Code")}) << "no temporary table is left";
    EXPECT_EQ(database.tableDef(QStringLiteral("Code"))->field(QStringLiteral("Qty"))->kind, db::FieldKind::String);
    EXPECT_EQ(value(QStringLiteral("SELECT \"Qty\" FROM \"Code\" WHERE \"Code\" = 'B'")).toString(), QStringLiteral("abc"));
}

TEST_F(InstallTest, AutoIncrementKeepsItsNumbersAndContinuesAfterTheHighest)
{
    const QString defs = block(QStringLiteral("ACDEF.DB"), QStringLiteral("Sale=1,15,False\nID=14,0,False"),
                               QStringLiteral("=ID,ixPrimary ixUnique "));
    ASSERT_TRUE(install(defs));
    db::Table t;
    t.setDatabase(&database);
    t.setTableName(QStringLiteral("ACDEF.DB"));
    t.addField(QStringLiteral("Sale"), db::FieldKind::String, 15);
    t.addField(QStringLiteral("ID"), db::FieldKind::AutoInc);
    t.setIndexFields(QStringLiteral("ID"));
    t.open();
    // Five posts give the IDs 1 to 5; removing 3 and 4 then leaves 1, 2 and 5.
    for (int i = 0; i < 5; ++i) {
        t.append();
        t.field(u"Sale").setString(QString::number(i + 1));
        t.post();
    }
    for (int id : {3, 4}) {
        ASSERT_TRUE(t.findKey({id}));
        t.remove();
    }
    t.close();

    ASSERT_TRUE(install(defs));
    EXPECT_EQ(database.tableDef(QStringLiteral("ACDEF"))->field(QStringLiteral("ID"))->kind, db::FieldKind::AutoInc);
    t.open();
    QList<qint64> ids;
    for (t.first(); !t.eof(); t.next())
        ids << t.field(u"ID").asInteger();
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 5}));
    t.append();
    t.field(u"Sale").setString(QStringLiteral("new"));
    t.post();
    // The next number continues after the highest kept, 5, so it is 6 and the gaps at 3 and 4 are
    // not reused.
    EXPECT_EQ(t.field(u"ID").asInteger(), 6);
}

TEST_F(InstallTest, IndexesRequiredFlagsAndValidityChecksReachTheCatalogue)
{
    ASSERT_TRUE(install(block(QStringLiteral("invitem.db"),
                              QStringLiteral("InvoiceNo=1,20,true\nQty=6,0,False\nUnit=1,8,True"),
                              QStringLiteral("=InvoiceNo,ixPrimary ixUnique "),
                              QStringLiteral("Field Name=Qty\nMinimum=\nDefault=0\nField Name=Unit\nRequired=True\n"
                                             "Default=80,67\n"))));
    const db::TableDef def = *database.tableDef(QStringLiteral("invitem"));
    ASSERT_EQ(def.indexes.size(), 1);
    // The script gives the primary index no name, and the catalogue records it as Inv.
    EXPECT_EQ(def.indexes[0].name, QStringLiteral("Inv"));
    EXPECT_EQ(def.indexes[0].options, db::IndexDef::Primary | db::IndexDef::Unique);
    EXPECT_FALSE(def.field(QStringLiteral("InvoiceNo"))->required) << "lower-case true is not True";
    EXPECT_TRUE(def.field(QStringLiteral("Unit"))->required);
    ASSERT_EQ(def.checks.size(), 2);
    // An empty Minimum means no lower limit at all, while Default=0 is kept both as its bytes and
    // as the value 0.0.
    EXPECT_FALSE(def.checks[0].minimumBytes);
    EXPECT_TRUE(def.checks[0].minimum.isNull());
    ASSERT_TRUE(def.checks[0].defaultBytes);
    EXPECT_EQ(*def.checks[0].defaultBytes, QByteArray(256, '\0'));
    EXPECT_EQ(def.checks[0].defaultValue.toDouble(), 0.0);
    EXPECT_TRUE(def.checks[0].defaultValue.isValid());
    EXPECT_TRUE(def.checks[1].required);
    EXPECT_EQ(def.checks[1].defaultValue.toString(), QStringLiteral("PC"));

    // The defaults fill a new record.
    db::Table t;
    openWithItsFields(t, QStringLiteral("invitem"));
    t.append();
    EXPECT_EQ(t.field(u"Unit").asString(), QStringLiteral("PC"));
    EXPECT_FALSE(t.field(u"Qty").isNull());
    t.field(u"Unit").clear();
    EXPECT_THROW(t.post(), db::DatabaseError) << "a required field refuses a null at post";
    t.cancel();
}

TEST_F(InstallTest, ValidityLimitsFromTheScriptAreEnforcedAtPost)
{
    // Qty from 0 (the single byte 0) to 100.0 (a little-endian double); Day from "2000-01-01".
    ASSERT_TRUE(install(block(QStringLiteral("stockadj.db"), QStringLiteral("JnlNo=1,20,False\nQty=6,0,False\nDay=9,0,False"),
                              QStringLiteral("=JnlNo,ixPrimary ixUnique "),
                              QStringLiteral("Field Name=Qty\nMinimum=0\nMaximum=0,0,0,0,0,0,89,64\n"
                                             "Field Name=Day\nMinimum=50,48,48,48,45,48,49,45,48,49\n"))));
    db::Table t;
    openWithItsFields(t, QStringLiteral("stockadj"));
    // Limits include their ends: 0 and 100 and the first allowed day pass, while -1, 100.5 and the
    // day before are refused.
    const std::tuple<double, QDate, bool> cases[] = {
        {0, QDate(2000, 1, 1), true},     {100, QDate(2024, 5, 1), true},  {-1, QDate(2024, 5, 1), false},
        {100.5, QDate(2024, 5, 1), false}, {5, QDate(1999, 12, 31), false},
    };
    int n = 0;
    for (const auto& [qty, day, accepted] : cases) {
        t.append();
        t.field(u"JnlNo").setString(QString::number(++n));
        t.field(u"Qty").setFloat(qty);
        t.field(u"Day").setDate(day);
        if (accepted) {
            EXPECT_NO_THROW(t.post()) << qty;
        } else {
            EXPECT_THROW(t.post(), db::DatabaseError) << qty << " " << day.toString(Qt::ISODate).toStdString();
            // A refused post leaves the record being edited, so it is cancelled before the next
            // append.
            t.cancel();
        }
    }
}

TEST_F(InstallTest, AValidityCheckOnAMissingFieldStopsTheRunBeforeAnyChange)
{
    try {
        // The validity check names Qty, which is not a field of stock.db; the run stops with an
        // InstallError naming both the table and the field, before the table is created.
        install(block(QStringLiteral("stock.db"), QStringLiteral("StockCode=1,15,False"),
                      QStringLiteral("=StockCode,ixPrimary "), QStringLiteral("Field Name=Qty\nDefault=0\n")));
        FAIL() << "accepted";
    } catch (const data::InstallError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("stock.db"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Qty")));
    }
    EXPECT_FALSE(database.tableExists(QStringLiteral("stock")));
}

TEST_F(InstallTest, WithoutAConnectionItOpensItsOwnOnTheFolder)
{
    writeScript(codeTable + QStringLiteral("[End]\n"));
    // The installer is given neither a connection nor a progress window; it must open its own
    // connection on the path alone.
    database.disconnect();
    data::TEZDataInstall installer;
    installer.DatabasePath = data::installPathOf(database);
    installer.DefinitionFile = scriptPath();
    ASSERT_TRUE(installer.Install());
    database.connect();
    EXPECT_TRUE(database.tableExists(QStringLiteral("Code")));
}

TEST_F(InstallTest, AMissingScriptChangesNothingAndIsAnErrorWhereTablesAreNeeded)
{
    data::TEZDataInstall installer(&progress);
    installer.DatabasePath = data::installPathOf(database);
    installer.DefinitionFile = folder.filePath(QStringLiteral("nothere.txt"));
    installer.setDatabase(&database);
    // A missing script makes Install return false and create nothing, while prepareDataFolder,
    // which needs the tables, throws InstallError.
    EXPECT_FALSE(installer.Install());
    EXPECT_TRUE(database.tableNames().isEmpty());
    EXPECT_THROW(data::prepareDataFolder(database, installer.DefinitionFile, nullptr, nullptr), data::InstallError);
}

TEST_F(InstallTest, TheShippedScriptCreatesEveryTableAndEveryLayoutOpensOnIt)
{
    // On an empty folder the shipped script installs every table and the result says Installed.
    ASSERT_EQ(data::prepareDataFolder(database, shippedScript(), &progress, nullptr), data::DataFolderAction::Installed);
    for (const data::TableLayout& layout : data::recordLayouts()) {
        if (layout.folder != data::TableFolder::Data)
            continue;
        SCOPED_TRACE(layout.fileName);
        db::Table t;
        t.setDatabase(&database);
        t.setTableName(QString::fromLatin1(layout.fileName));
        for (const data::FieldLayout& f : layout.fields)
            if (f.stored())
                t.addField(QString::fromLatin1(f.name), f.kind, f.size);
        EXPECT_NO_THROW(t.open());
        t.close();
    }

    // Rebuilding only what changed: unchanged tables are left alone, a changed block is rebuilt.
    QFile shipped(shippedScript());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QString script = QString::fromUtf8(shipped.readAll());
    // The [End] line is removed because install appends its own.
    script.chop(QStringLiteral("[End]\n").size());
    ASSERT_TRUE(install(script, false));
    EXPECT_FALSE(progress.statuses.join(u'\n').contains(QStringLiteral("Upgrading")));
    // Only terms.db's TermsCode changes its required flag, so only that table may be upgraded.
    script.replace(QStringLiteral("TermsCode=1,40,False"), QStringLiteral("TermsCode=1,40,True"));
    ASSERT_TRUE(install(script, false));
    EXPECT_EQ(progress.statuses.filter(QStringLiteral("Upgrading")), QStringList{QStringLiteral("Upgrading terms.db")});
}

// A folder of version 2.90, one table narrower than the script and records in several tables.
class UpgradeTest : public InstallTest {
protected:
    // Builds an older folder: the shipped script with client's PaymentTerm narrowed from 40 to 20,
    // installed through upgradeData, then records in several tables and the given version in the
    // company row.
    void seedOldFolder(const QString& version)
    {
        QFile shipped(shippedScript());
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QString old = QString::fromUtf8(shipped.readAll());
        const qsizetype client = old.indexOf(QStringLiteral("Table Name=client.db"));
        // The search starts inside client's block, so other tables' PaymentTerm fields are
        // untouched; 17 is the length of "PaymentTerm=1,40,".
        old.replace(old.indexOf(QStringLiteral("PaymentTerm=1,40,"), client), 17, QStringLiteral("PaymentTerm=1,20,"));
        writeScript(old);
        data::upgradeData(database, scriptPath(), nullptr);
        ASSERT_EQ(database.tableDef(QStringLiteral("client"))->field(QStringLiteral("PaymentTerm"))->size, 20);

        const QStringList inserts = {
            "INSERT INTO \"company\" (\"CoCode\", \"Ver\") VALUES ('C', :Ver)",
            "INSERT INTO \"client\" (\"ClientCode\", \"PaymentTerm\") VALUES ('C001', '30 DAYS')",
            "INSERT INTO \"invoice\" (\"InvoiceNo\", \"DiscountRate\", \"DiscountRate2\") VALUES ('I000001', 5, 1)",
            "INSERT INTO \"purchase\" (\"InvoiceNo\", \"DiscountRate\", \"DiscountRate2\") VALUES ('I000001', 7, 2)",
            "INSERT INTO \"purchase\" (\"InvoiceNo\", \"DiscountRate\", \"DiscountRate2\") VALUES ('V000001', 9, 3)",
            "INSERT INTO \"stockjnl\" (\"BillNo\", \"ItemNo\", \"Reason\") VALUES ('I000001', 1, 'Invoice'), "
            "('I000001', 1, 'Purchase'), ('V000001', 1, 'Purchase'), ('X000001', 1, 'Invoice')",
            "INSERT INTO \"stock\" (\"StockCode\", \"QtyPerLargeUnit\") VALUES ('S1', NULL), ('S2', 0), ('S3', 12)",
        };
        for (const QString& sql : inserts)
            database.execute(sql, {{QStringLiteral("Ver"), version}});
    }

    QVariant rate(const QString& bill, const QString& reason, const char* field = "TotalDisRate1")
    {
        // Returns the journal field for one bill and reason, or an invalid value when no such row
        // exists; a null field also reads as null.
        return value(QStringLiteral("SELECT \"%1\" FROM \"stockjnl\" WHERE \"BillNo\" = :B AND \"Reason\" = :R")
                         .arg(QLatin1StringView(field)),
                     {{QStringLiteral("B"), bill}, {QStringLiteral("R"), reason}});
    }
};

TEST_F(UpgradeTest, OldDataIsRebuiltWithItsRecordsConvertedAndStamped)
{
    seedOldFolder(QStringLiteral("2.90"));
    RecordingProgress conversion;
    // Version 2.90 counts as old, so the folder is upgraded and the conversion has its own
    // progress window, shown and hidden in pairs.
    ASSERT_EQ(data::prepareDataFolder(database, shippedScript(), &progress, &conversion), data::DataFolderAction::Upgraded);

    EXPECT_EQ(database.tableDef(QStringLiteral("client"))->field(QStringLiteral("PaymentTerm"))->size, 40);
    EXPECT_EQ(value(QStringLiteral("SELECT \"PaymentTerm\" FROM \"client\"")).toString(), QStringLiteral("30 DAYS"));
    // Both purchase records survive, including V000001 beside I000001, which shares its number
    // with an invoice.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"purchase\"")).toInt(), 2);

    // Each journal row takes the rates of its own document, also where a vendor invoice shares the number.
    EXPECT_EQ(rate(QStringLiteral("I000001"), QStringLiteral("Invoice")).toDouble(), 5.0);
    EXPECT_EQ(rate(QStringLiteral("I000001"), QStringLiteral("Invoice"), "TotalDisRate2").toDouble(), 1.0);
    EXPECT_EQ(rate(QStringLiteral("I000001"), QStringLiteral("Purchase")).toDouble(), 7.0);
    EXPECT_EQ(rate(QStringLiteral("V000001"), QStringLiteral("Purchase"), "TotalDisRate2").toDouble(), 3.0);
    EXPECT_TRUE(rate(QStringLiteral("X000001"), QStringLiteral("Invoice")).isNull()) << "no header: untouched";

    EXPECT_EQ(value(QStringLiteral("SELECT SUM(\"QtyPerLargeUnit\") FROM \"stock\"")).toDouble(), 14.0);
    // After converting, the folder is stamped with version 2.91, which no longer counts as old.
    EXPECT_EQ(data::readDataVersion(database), QStringLiteral("2.91"));
    EXPECT_GT(conversion.shown, 0);
    EXPECT_EQ(conversion.shown, conversion.hidden);

    // Stamped: the next start leaves the folder alone.
    EXPECT_EQ(data::prepareDataFolder(database, shippedScript(), nullptr, nullptr), data::DataFolderAction::None);
}

TEST_F(UpgradeTest, NewerDataIsLeftAlone)
{
    // Version 10.0 is newer, so nothing is reported, no table is widened and no journal rate is
    // filled.
    seedOldFolder(QStringLiteral("10.0"));
    ASSERT_EQ(data::prepareDataFolder(database, shippedScript(), &progress, nullptr), data::DataFolderAction::None);
    EXPECT_TRUE(progress.statuses.isEmpty());
    EXPECT_EQ(database.tableDef(QStringLiteral("client"))->field(QStringLiteral("PaymentTerm"))->size, 20);
    EXPECT_EQ(data::readDataVersion(database), QStringLiteral("10.0"));
    EXPECT_TRUE(rate(QStringLiteral("I000001"), QStringLiteral("Invoice")).isNull());
}

TEST_F(UpgradeTest, WithoutACompanyRowTheVersionIsNotWritten)
{
    // The tables exist but the company table is empty, so the upgrade still runs yet has no row to
    // stamp, and stamping reports false.
    data::upgradeData(database, shippedScript(), nullptr);
    ASSERT_EQ(data::prepareDataFolder(database, shippedScript(), nullptr, nullptr), data::DataFolderAction::Upgraded);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"company\"")).toInt(), 0);
    EXPECT_FALSE(data::stampDataVersion(database));
}

TEST(DataVersion, ComparedAsAVersionNumber)
{
    // Versions are compared as numbers: 2.9 equals 2.90 and 10.0 is above 2.91 although it sorts
    // lower as text; empty or unreadable versions count as old, while a leading space does not.
    const std::pair<const char*, bool> cases[] = {
        {"2.90", true}, {"2.9", true}, {"2.5", true}, {"1.99", true}, {"", true}, {"abc", true}, {"2.90a", true},
        {"2.91", false}, {"10.0", false}, {"3", false}, {" 2.91", false},
    };
    for (const auto& [version, old] : cases)
        EXPECT_EQ(data::isOldDataVersion(QString::fromLatin1(version)), old) << version;
}

}  // namespace
