// The table checker on an installed data folder damaged on purpose: an index whose entries disagree
// with its table, a unique index dropped with two records sharing its key, a column or a table missing.
// Each is found in its phase, repaired by the rebuild, and sound afterwards; verifying writes nothing
// into the database; a failed rebuild leaves the table as it was.
#include "AdminFixture.h"

#include "admin/TableCheck.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <optional>
#include <sqlite3.h>

namespace {

// The fixture closes the program's data sets and builds a TableCheck from Createdb.txt in the
// program folder, then gives each test helpers in the order it needs them. damage and pointIndexAt
// change the stored file. verifyAll and level run the checker, writing findings into
// verifyErrorTable, and errorRows reads those findings back as table|phase|message lines. rebuild
// runs verifyAndRebuild and collects its messages. The tests follow one path: damage the folder,
// verify, rebuild, then verify again and expect zero findings. On the server, damage is done with
// the fixture's ordinary statements instead of a second SQLite connection.
class TableCheckTest : public admintest::AdminTest {
protected:
    TableCheckTest()
    {
        dm.dsOndrel.closeDataSets();
        // The tables the checker lists keep the spelling and suffix of this script, such as
        // vendor.DB beside stock.db, and the tests pass those names rather than the bare table
        // names.
        check = std::make_unique<TableCheck>(dm.dsOndrel, QDir(programFolder()).filePath(QStringLiteral("Createdb.txt")));
    }

    // Damage done by another connection, as a crash or a foreign tool would; the schema's version moves
    // on so that the program's connection reads the schema again. On the server, straight to its tables.
    void damage(const QStringList& statements)
    {
        if (dm.dsOndrel.onServer()) {
            for (const QString& sql : statements)
                execute(sql);
            return;
        }
        // A second connection on the same file, separate from the program's own, so the program
        // only learns of the damage when it reads the schema again.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dm.dsOndrel.filePath()).constData(), &raw), SQLITE_OK);
        // Waits up to 5000 ms for a lock the program's connection may hold, instead of failing
        // with SQLITE_BUSY at once.
        sqlite3_busy_timeout(raw, 5000);
        for (const QString& sql : statements + QStringList{QStringLiteral("PRAGMA writable_schema = OFF")}) {
            char* error = nullptr;
            EXPECT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << sql.toStdString() << ": " << (error ? error : "");
            sqlite3_free(error);
        }
        sqlite3_close(raw);
    }
    // Points an index at other columns in the stored schema only.
    void pointIndexAt(const QString& index, const QString& table, const QString& columns)
    {
        // Reads the current schema_version so the rewrite can raise it by one, for example from 12
        // to 13, which makes the program's connection read the schema again.
        sqlite3* raw = nullptr;
        sqlite3_open(QFile::encodeName(dm.dsOndrel.filePath()).constData(), &raw);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA schema_version", -1, &st, nullptr);
        sqlite3_step(st);
        const int version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(raw);
        // Only the CREATE text in sqlite_schema changes; the index's stored entries stay keyed as
        // they were, so rows written while the text names other columns go into the index under
        // those columns' values.
        damage({QStringLiteral("PRAGMA writable_schema = ON"),
                QStringLiteral("UPDATE sqlite_schema SET sql = 'CREATE UNIQUE INDEX \"%1\" ON \"%2\" (%3)' WHERE name = '%1'")
                    .arg(index, table, columns),
                QStringLiteral("PRAGMA schema_version = %1").arg(version + 1)});
    }

    // append goes in by reference: once any table has findings it turns true, so later tables add
    // to verifyErrorTable instead of replacing it. For example, Class.DB with one finding replaces
    // the old rows, then currency.db adds its own. Returns "table count" for each damaged table.
    QStringList verifyAll(bool& append)
    {
        QStringList levels;
        for (const QString& table : check->tables()) {
            const auto findings = check->verify(table, QString::fromLatin1(TableCheck::verifyErrorTable), append);
            append = append || !findings.isEmpty();
            if (!findings.isEmpty())
                levels << table + QLatin1Char(' ') + QString::number(findings.size());
        }
        return levels;
    }

    // level receives what verifyAndRebuild returns, which the tests compare with the number of
    // findings verify gave, such as 2 for currency.db; verReb collects every message the rebuild
    // reports.
    QStringList rebuild(const QString& table, int& level)
    {
        QStringList log;
        TableCheckEvents events;
        events.verReb = [&log](const QString& message, UtilityPhase) { log << message; };
        level = check->verifyAndRebuild(table, false, events);
        return log;
    }

    QByteArray databaseBytes()
    {
        // Flushed first so the file on disk holds everything the connection wrote before it is
        // hashed.
        dm.dsOndrel.flushToDisk();
        QFile file(dm.dsOndrel.filePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Returns the SHA-256 digest of the whole file, so any change to any byte between two
        // calls shows up.
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    // The first index of the table as stored, and with `unique` its first of that kind.
    QString indexOf(const QString& table, std::optional<bool> unique = std::nullopt)
    {
        // Server side: the primary key is left out and only the current schema is searched, with
        // the table name in lower case; value(0) gives an empty string when there is no match,
        // which the tests assert against.
        if (dm.dsOndrel.onServer())
            return rows(QStringLiteral("select c.relname from pg_index i join pg_class c on c.oid = i.indexrelid join pg_class r "
                                       "on r.oid = i.indrelid where r.relnamespace = cast(current_schema() as regnamespace) and "
                                       "r.relname = lower('%1') and not i.indisprimary%2 order by 1")
                            .arg(table, unique ? QStringLiteral(" and i.indisunique = %1").arg(*unique ? "true" : "false") : QString()))
                .value(0);
        // SQLite side: a unique index is told apart by its CREATE UNIQUE text; automatic indexes
        // have NULL sql, so either filter leaves them out, but without a filter they can be
        // picked; the name order decides which index comes first.
        return rows(QStringLiteral("select name from sqlite_master where type = 'index' and tbl_name = '%1'%2 order by name")
                        .arg(table, unique ? QStringLiteral(" and sql %1like 'CREATE UNIQUE%'").arg(*unique ? "" : "not ") : QString()))
            .value(0);
    }

    // append is false here, so each call replaces the error rows with this one table's findings,
    // and errorRows afterwards shows only them.
    int level(const QString& table) { return int(check->verify(table, QString::fromLatin1(TableCheck::verifyErrorTable), false).size()); }
    QString errorRows() { return check->resultRows(QString::fromLatin1(TableCheck::verifyErrorTable)).join(QLatin1Char('\n')); }

    std::unique_ptr<TableCheck> check;
};

// Two Class rows on an undamaged folder: no table has a finding, and the whole-file check finds
// nothing either.
TEST_F(TableCheckTest, ASoundFolderHasNoFindingsAndItsTablesAreListedAsTheScriptSpellsThem)
{
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\", \"EName\") values ('A', 'Alpha'), ('B', 'Beta')"));
    const QStringList tables = check->tables();
    for (const char* spelled : {"vendor.DB", "ARJNL.DB", "Class.DB", "stock.db"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(spelled))) << spelled;
    bool append = false;
    EXPECT_EQ(verifyAll(append), QStringList());
    EXPECT_TRUE(check->verifyWholeFile(QString::fromLatin1(TableCheck::verifyErrorTable), false).isEmpty());
    EXPECT_EQ(errorRows(), QString());

    const TableStats stats = check->stats(QStringLiteral("Class.DB"));
    EXPECT_EQ(stats.records, 2);
    EXPECT_EQ(stats.fields, 4);
    // The expected record size is a sum of three field widths, 95 in all.
    EXPECT_EQ(stats.recordSize, 15 + 50 + 30);
    EXPECT_FALSE(stats.password);
    EXPECT_EQ(stats.auxPasswords, 0);
}

TEST_F(TableCheckTest, AnIndexDisagreeingWithItsTableIsReindexedAndThenSound)
{
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\", \"EName\") values ('A', 'Alpha'), ('B', 'Beta')"));
    const QString index = indexOf(QStringLiteral("Class"));
    ASSERT_FALSE(index.isEmpty());
    pointIndexAt(index, QStringLiteral("Class"), QStringLiteral("\"EName\""));
    // While the stored definition names EName, this insert enters Gamma into the index; once the
    // definition points back at ClassCode, the index holds A, B and Gamma while the table holds A,
    // B and C.
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\", \"EName\") values ('C', 'Gamma')"));
    pointIndexAt(index, QStringLiteral("Class"), QStringLiteral("\"ClassCode\""));

    EXPECT_GT(level(QStringLiteral("Class.DB")), 0);
    EXPECT_TRUE(errorRows().startsWith(QStringLiteral("Class.DB|Index|"))) << errorRows().toStdString();

    int found = 0;
    const QStringList log = rebuild(QStringLiteral("Class.DB"), found);
    EXPECT_GT(found, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("The indexes of Class.DB were made again."))) << log.join('\n').toStdString();
    EXPECT_EQ(level(QStringLiteral("Class.DB")), 0);
    // Reindexing changes no rows: all three records remain.
    EXPECT_EQ(rows(QStringLiteral("select \"ClassCode\" from \"Class\" order by \"ClassCode\"")),
              (QStringList{"A", "B", "C"}));
}

TEST_F(TableCheckTest, ADroppedSecondaryIndexIsMadeAgainFromTheCatalogue)
{
    const QString table = QStringLiteral("invoice");
    // false picks a non-unique index, so removing it breaks no key and gives exactly one Index
    // finding.
    const QString index = indexOf(table, false);
    ASSERT_FALSE(index.isEmpty());
    const QString listed = QStringLiteral("invoice.db");
    execute(QStringLiteral("drop index \"%1\"").arg(index));
    EXPECT_EQ(level(listed), 1);
    EXPECT_TRUE(errorRows().startsWith(listed + QStringLiteral("|Index|The index "))) << errorRows().toStdString();

    int found = 0;
    EXPECT_TRUE(rebuild(listed, found).contains(QStringLiteral("The indexes of %1 were made again.").arg(listed)));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(level(listed), 0);
    // The index comes back under the name it had.
    EXPECT_EQ(indexOf(table, false), index);
}

TEST_F(TableCheckTest, ADroppedUniqueIndexWithASharedKeyIsRebuiltWithTheSecondRecordInKeyviol)
{
    // With the unique index gone, the two USD records below can both be stored.
    execute(QStringLiteral("drop index \"%1\"").arg(indexOf(QStringLiteral("currency"), true)));
    execute(QStringLiteral("insert into \"currency\" (\"CurCode\", \"CurRate\", \"EName\") values "
                           "('USD', 1, 'Dollar'), ('HKD', 7.8, 'Hong Kong'), ('USD', 2, 'Second dollar')"));
    // Two findings: the missing index and the key held by two records.
    EXPECT_EQ(level(QStringLiteral("currency.db")), 2);
    EXPECT_TRUE(errorRows().contains(QStringLiteral("currency.db|Index|The index Cur is missing or differs from its definition.")));
    EXPECT_TRUE(errorRows().contains(QStringLiteral("currency.db|Integrity|More than one record holds one key of the index Cur.")));

    int found = 0;
    const QStringList log = rebuild(QStringLiteral("currency.db"), found);
    EXPECT_EQ(found, 2);
    EXPECT_TRUE(log.contains(QStringLiteral("The table currency.db was rebuilt.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Records whose key another record holds, kept in KEYVIOL: 1")));
    // The first USD record stays; the third, Second dollar, is moved out, so only one USD remains
    // beside HKD.
    EXPECT_EQ(rows(QStringLiteral("select \"CurCode\", \"EName\" from \"currency\" order by \"CurCode\"")),
              (QStringList{"HKD Hong Kong", "USD Dollar"}));
    // The single KEYVIOL row names the table and carries the moved record's values.
    const QStringList keyViolations = check->resultRows(QString::fromLatin1(TableCheck::keyViolationTable));
    ASSERT_EQ(keyViolations.size(), 1);
    EXPECT_TRUE(keyViolations.front().startsWith(QStringLiteral("currency.db|3|")));
    EXPECT_TRUE(keyViolations.front().contains(QStringLiteral("Second dollar")));
    EXPECT_EQ(level(QStringLiteral("currency.db")), 0);
}

TEST_F(TableCheckTest, AMissingColumnOrTableIsAHeaderFindingAndTheRebuildRestoresItWithEveryRecord)
{
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\", \"EName\", \"ModifiedBy\") values "
                           "('A', 'Alpha', 'ANN'), ('B', 'Beta', 'BOB'), ('C', 'Gamma', 'CY')"));
    // The column is dropped while it holds values, so the rebuild must restore it without losing
    // the three records.
    execute(QStringLiteral("alter table \"Class\" drop column \"ModifiedBy\""));
    // Dropped through the second connection, so the checker still lists Staff.db and reports a
    // Header finding.
    damage({QStringLiteral("DROP TABLE \"Staff\"")});   // its catalogue record stays

    EXPECT_EQ(level(QStringLiteral("Class.DB")), 1);
    // level replaces the error rows on each call, so each table's finding is checked on its own.
    EXPECT_EQ(errorRows(), QStringLiteral("Class.DB|Header|The field ModifiedBy is missing."));
    EXPECT_EQ(level(QStringLiteral("Staff.db")), 1);
    EXPECT_EQ(errorRows(), QStringLiteral("Staff.db|Header|The table is missing from the database."));

    for (const char* table : {"Class.DB", "Staff.db"}) {
        int found = 0;
        const QStringList log = rebuild(QString::fromLatin1(table), found);
        EXPECT_EQ(found, 1) << table;
        EXPECT_TRUE(log.contains(QStringLiteral("The table %1 was rebuilt.").arg(QString::fromLatin1(table))));
        EXPECT_EQ(level(QString::fromLatin1(table)), 0) << table;
    }
    // The dropped column exists again, and the records with their other values came through the
    // rebuild.
    EXPECT_TRUE(dm.dsOndrel.columnNames(QStringLiteral("Class")).contains(QStringLiteral("ModifiedBy"), Qt::CaseInsensitive));
    EXPECT_EQ(rows(QStringLiteral("select \"ClassCode\", \"EName\" from \"Class\" order by \"ClassCode\"")),
              (QStringList{"A Alpha", "B Beta", "C Gamma"}));
    EXPECT_TRUE(dm.dsOndrel.tableExists(QStringLiteral("Staff")));
}

TEST_F(TableCheckTest, TheSecondDamagedTableOfARunAddsItsErrorsAndANewRunReplacesThem)
{
    execute(QStringLiteral("alter table \"Class\" drop column \"ModifiedBy\""));
    execute(QStringLiteral("alter table \"currency\" drop column \"EName\""));
    bool append = false;
    // One run over every table: the first finding replaces the rows from before, and the second
    // table's finding is added after it.
    EXPECT_EQ(verifyAll(append), (QStringList{"Class.DB 1", "currency.db 1"}));
    EXPECT_EQ(errorRows(), QStringLiteral("Class.DB|Header|The field ModifiedBy is missing.\n"
                                          "currency.db|Header|The field EName is missing."));
    // The errors stay after the run; the next run's first finding replaces them.
    execute(QStringLiteral("alter table \"currency\" add column \"EName\" TEXT"));
    // Reset for a new run: its first finding replaces the two rows from the run before.
    append = false;
    EXPECT_EQ(verifyAll(append), QStringList{"Class.DB 1"});
    EXPECT_EQ(errorRows(), QStringLiteral("Class.DB|Header|The field ModifiedBy is missing."));
}

TEST_F(TableCheckTest, VerifyingLeavesTheDatabaseFileUnchangedAndAFailedRebuildLeavesTheTableAsItWas)
{
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\", \"EName\") values ('A', 'Alpha'), ('B', 'Beta')"));
    execute(QStringLiteral("alter table \"Class\" drop column \"ModifiedBy\""));
    // The hash is taken before any check, and both the per-table run and the whole-file run must
    // leave it unchanged.
    const QByteArray before = databaseBytes();
    bool append = false;
    EXPECT_EQ(verifyAll(append), QStringList{"Class.DB 1"});
    // The whole-file check writes its results to the check file beside the database, not into the
    // database.
    check->verifyWholeFile(QString::fromLatin1(TableCheck::verifyErrorTable), true);
    EXPECT_EQ(databaseBytes(), before);
    EXPECT_TRUE(QFile::exists(TableCheck::checkFileOf(dm.dsOndrel)));

    // A write failing at any statement of the rebuild rolls it back whole; the first run that meets no
    // failure repairs the table.
    for (int failing = 1;; ++failing) {
        ASSERT_LT(failing, 200);
        dm.dsOndrel.failWriteStatement(failing);
        bool failed = false;
        int found = 0;
        try {
            rebuild(QStringLiteral("Class.DB"), found);
        } catch (const db::DatabaseError&) {
            failed = true;
        }
        // Failures are turned off before the checks below, so the fixture's own queries are not
        // hit by them.
        dm.dsOndrel.failWriteStatement(0);
        if (!failed) {
            // At least one pass must have failed, which shows the rebuild writes at least one
            // statement.
            EXPECT_GT(failing, 1);
            break;
        }
        EXPECT_FALSE(dm.dsOndrel.columnNames(QStringLiteral("Class")).contains(QStringLiteral("ModifiedBy"))) << failing;
        EXPECT_EQ(rows(QStringLiteral("select \"ClassCode\" from \"Class\" order by \"ClassCode\"")), (QStringList{"A", "B"}));
        // Exactly one table matches the name Class, so a failed rebuild leaves no second copy
        // behind.
        EXPECT_EQ(dm.dsOndrel.tableNames().filter(QStringLiteral("Class"), Qt::CaseInsensitive), QStringList{"Class"});
        EXPECT_EQ(level(QStringLiteral("Class.DB")), 1) << failing;
    }
    EXPECT_EQ(level(QStringLiteral("Class.DB")), 0);
    EXPECT_EQ(rows(QStringLiteral("select \"ClassCode\" from \"Class\" order by \"ClassCode\"")), (QStringList{"A", "B"}));
}

// The server keeps its pages itself; what it is checked for is what the layer declared: an index the
// server may not use (a build that failed) is made again, and a record breaking a validity check the
// layer enforces at post is a data finding.
TEST_F(TableCheckTest, OnTheServerAnUnusableIndexIsMadeAgainAndARecordBreakingAValidityCheckIsFound)
{
    // The server-only checks below use pg_index, which SQLite does not have.
    if (!dm.dsOndrel.onServer())
        GTEST_SKIP() << "the server's own checks";
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\", \"EName\") values ('A', 'Alpha'), ('B', NULL)"));
    const QString index = indexOf(QStringLiteral("Class"), true);
    ASSERT_FALSE(index.isEmpty());
    // Marking the index invalid in pg_index makes the server treat it like one whose build failed.
    execute(QStringLiteral("update pg_index set indisvalid = false where indexrelid = (select oid from pg_class where relname = '%1')").arg(index));
    EXPECT_EQ(level(QStringLiteral("Class.DB")), 1);
    EXPECT_TRUE(errorRows().startsWith(QStringLiteral("Class.DB|Index|The index "))) << errorRows().toStdString();
    int found = 0;
    EXPECT_TRUE(rebuild(QStringLiteral("Class.DB"), found).contains(QStringLiteral("The indexes of Class.DB were made again.")));
    EXPECT_EQ(level(QStringLiteral("Class.DB")), 0);

    // A required check on EName makes record B, stored with NULL, a Data finding; filling in the
    // name clears it.
    db::ValidityCheck named;
    named.field = QStringLiteral("EName");
    named.required = true;
    dm.dsOndrel.setValidityChecks(QStringLiteral("Class"), {named});
    EXPECT_EQ(level(QStringLiteral("Class.DB")), 1);
    EXPECT_EQ(errorRows(), QStringLiteral("Class.DB|Data|A record breaks the validity check of the field EName."));
    execute(QStringLiteral("update \"Class\" set \"EName\" = 'Beta' where \"ClassCode\" = 'B'"));
    EXPECT_EQ(level(QStringLiteral("Class.DB")), 0);
}

}  // namespace
