// The table check window: the log of a verify run over a sound folder, a rebuild run and its removed
// error table, a rebuild over an empty list, saving the log, and no closing while a run is under way.
#include "AdminFixture.h"

#include "admin/TableCheck.h"
#include "admin/TfmPack.h"
#include "admin/TfmStatus.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtEndian>
#include <sqlite3.h>

namespace {

class PackWindowTest : public admintest::AdminTest {
protected:
    // The base fixture is built before this member list runs, so the window gets the fixture's
    // open database and program folder; it is shown active here, before any test body.
    PackWindowTest() : window(dm.dsOndrel, programFolder()) { showActive(window); }

    // The names come in the list box's display order; the verify test builds its expected log from
    // them, so the log must verify the tables in the order the window lists them.
    QStringList listedTables() const
    {
        QStringList tables;
        for (int i = 0; i < window.ListBoxTables->count(); ++i)
            tables << window.ListBoxTables->item(i)->text();
        return tables;
    }

    // Runs statements through a connection of its own, below the dataset layer.
    void rawSql(const QStringList& statements)
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dm.dsOndrel.filePath()).constData(), &raw), SQLITE_OK);
        // The five-second busy timeout lets this second connection wait while the dataset's own
        // connection holds a lock, rather than failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(raw, 5000);
        for (const QString& sql : statements) {
            char* error = nullptr;
            EXPECT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
                << sql.toStdString() << ": " << (error ? error : "");
            // sqlite3_exec allocates the message only on failure; it is freed after each statement
            // so a run of several statements leaks none.
            sqlite3_free(error);
        }
        sqlite3_close(raw);
    }

    // Four currencies, two of them damaged as a crash or a foreign tool leaves a table: BBB holds a rate
    // the layer never writes (infinite), and the record of CCC claims a name longer than the record
    // itself, so that it cannot be read beyond its code (patched into the file; the check finds it).
    void damageCurrencies()
    {
        // The four rows go in through the dataset layer as ordinary records; the damage is applied
        // afterwards below that layer.
        execute(QStringLiteral("insert into \"currency\" (\"CurCode\", \"CurRate\", \"EName\") values "
                               "('AAA', 1, 'Alpha'), ('BBB', 2, 'Beta'), ('CCC', 3.5, 'Cedar'), ('DDD', 4, 'Delta')"));
        // The TRUNCATE checkpoint moves the write-ahead log's pages into the main file, so the
        // byte search below finds the CCC record in the database file itself.
        rawSql({QStringLiteral("UPDATE \"currency\" SET \"CurRate\" = 9e999 WHERE \"CurCode\" = 'BBB'"),
                QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")});
        QFile file(dm.dsOndrel.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        // The body is built as the record stores its values end to end: the code's text, the rate
        // as an eight-byte big-endian double, then the name.
        QByteArray body = QByteArrayLiteral("CCC");
        body.append(8, '\0');
        qToBigEndian(3.5, body.data() + 3);
        body.append("Cedar");
        const qsizetype at = bytes.indexOf(body);
        // A position above six keeps the header bytes read before the body inside the file.
        ASSERT_GT(at, 6);
        // The record header before the body: its size, then one type per field (CurCode, CurRate, EName, ...).
        ASSERT_EQ(bytes.mid(at - 6, 4), QByteArray::fromHex("06130717"));
        // Of the four header bytes checked above, the one at at - 3 is the last, the type of EName
        // in the field order given there; only that byte is overwritten.
        ASSERT_TRUE(file.seek(at - 3));
        ASSERT_EQ(file.write(QByteArray::fromHex("7f")), 1);   // a text of 57 bytes
        file.close();
        rawSql({QStringLiteral("PRAGMA user_version = 1")});   // every connection reads the file afresh
    }

    // Declared after the base fixture's members, so it is constructed once dm exists.
    TfmPack window;
};

TEST_F(PackWindowTest, ASoundFolderLogsEveryTableAtLevelZeroThenVerifyCompleted)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Verify and Rebuild Data "));
    ASSERT_GT(window.ListBoxTables->count(), 40);
    // The click returns only when the run has finished, so the log is complete when it is read
    // below.
    window.ButtonVerifyOnly->click();
    QStringList expected{QStringLiteral("Verifying the tables")};
    for (const QString& table : listedTables())
        expected << QStringLiteral("Verifying ") + table << QStringLiteral("Error level: 0");
    // After the listed tables comes one more entry for the whole database file, then the
    // completion line.
    expected << QStringLiteral("Verifying tolvane.sqlite") << QStringLiteral("Error level: 0")
             << QStringLiteral("The check is completed.");
    EXPECT_EQ(window.logLines(), expected);
    // Once the run ends the status window is hidden, but its counters keep the last values: both
    // equal the number of listed tables.
    EXPECT_FALSE(window.fmStatus()->isVisible());
    EXPECT_EQ(window.fmStatus()->ValueTable->text(), QString::number(window.ListBoxTables->count()));
    EXPECT_EQ(window.fmStatus()->ValueTableCount->text(), QString::number(window.ListBoxTables->count()));
    EXPECT_TRUE(window.ButtonClose->isEnabled());
}

TEST_F(PackWindowTest, RebuildRepairsADamagedTableAndRemovesItsErrorTable)
{
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\", \"EName\") values ('A', 'Alpha')"));
    // Dropping a column leaves Class unlike its declared structure, which the verify step reports
    // at level 1 and the rebuild then restores.
    execute(QStringLiteral("alter table \"Class\" drop column \"ModifiedBy\""));
    bool rebuildCaptionRed = false;
    // The status caption is red only while a rebuild is under way, so its style is sampled as each
    // log line is inserted, at the moment the rebuilt line arrives.
    QObject::connect(window.ListBoxStatus->model(), &QAbstractItemModel::rowsInserted, &window, [&] {
        if (window.logLines().constLast() == QStringLiteral("The table Class.DB was rebuilt."))
            rebuildCaptionRed = window.fmStatus()->GroupBoxRebuild->styleSheet().contains(QStringLiteral("#ff0000"));
    });
    window.ButtonFixAll->click();
    const QStringList log = window.logLines();
    const qsizetype at = log.indexOf(QStringLiteral("Verifying Class.DB"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(log.mid(at, 4), (QStringList{"Verifying Class.DB", "Error level: 1", "Rebuilding Class.DB",
                                           "The table Class.DB was rebuilt."}));
    EXPECT_TRUE(rebuildCaptionRed);
    // The rebuild brings the dropped column back and keeps the existing row.
    EXPECT_TRUE(dm.dsOndrel.columnNames(QStringLiteral("Class")).contains(QStringLiteral("ModifiedBy")));
    EXPECT_EQ(rows(QStringLiteral("select \"EName\" from \"Class\"")), QStringList{"Alpha"});
    TableCheck check(dm.dsOndrel, QDir(programFolder()).filePath(QStringLiteral("Createdb.txt")));
    // A fresh TableCheck reads the result tables the run left behind; it must find no rows in the
    // rebuild error table.
    EXPECT_EQ(check.resultRows(QString::fromLatin1(TableCheck::rebuildErrorTable)), QStringList());
    EXPECT_FALSE(window.fmStatus()->isVisible());
}

// A record that cannot be read or converted goes to PROBLEMS with its table and key; the rest of the
// table is rebuilt, and the log says how many records went where.
TEST_F(PackWindowTest, RebuildKeepsTheReadableRecordsAndPutsTheDamagedOnesInProblems)
{
    damageCurrencies();
    window.ButtonFixAll->click();
    const QStringList log = window.logLines();
    const qsizetype at = log.indexOf(QStringLiteral("Verifying currency.db"));
    ASSERT_GE(at, 0);
    // at + 2 skips the verify line and its error-level line; the count lines then split the four
    // currencies two readable and two damaged.
    EXPECT_EQ(log.mid(at + 2, 4), (QStringList{"Rebuilding currency.db", "The table currency.db was rebuilt.",
                                               "Records copied into the rebuilt table: 2",
                                               "Records that could not be read or converted, kept in PROBLEMS: 2"}));
    EXPECT_EQ(rows(QStringLiteral("select \"CurCode\", \"EName\" from \"currency\" order by \"CurCode\"")),
              (QStringList{"AAA Alpha", "DDD Delta"}));
    TableCheck check(dm.dsOndrel, QDir(programFolder()).filePath(QStringLiteral("Createdb.txt")));
    const QStringList problems = check.resultRows(QString::fromLatin1(TableCheck::problemTable));
    ASSERT_EQ(problems.size(), 2) << problems.join(QLatin1Char('\n')).toStdString();
    // The number after the table name is the record's position in insertion order; BBB keeps every
    // field with its rate as inf, while CCC keeps only its code, the part that can still be read.
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("currency.db|2|"))) << problems[0].toStdString();
    EXPECT_TRUE(problems[0].contains(QStringLiteral("\"CurCode\":\"BBB\""))) << problems[0].toStdString();
    EXPECT_TRUE(problems[0].contains(QStringLiteral("\"CurRate\":\"inf\",\"EName\":\"Beta\""))) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].startsWith(QStringLiteral("currency.db|3|{\"CurCode\":\"CCC\"}|"))) << problems[1].toStdString();
    // After the rebuild the table has no key violations, and a verify of the table and of the
    // whole file reports nothing.
    EXPECT_EQ(check.resultRows(QString::fromLatin1(TableCheck::keyViolationTable)), QStringList());
    EXPECT_TRUE(check.verify(QStringLiteral("currency.db"), QString::fromLatin1(TableCheck::verifyErrorTable), false).isEmpty());
    EXPECT_TRUE(check.verifyWholeFile(QString::fromLatin1(TableCheck::verifyErrorTable), false).isEmpty());
}

TEST_F(PackWindowTest, ARebuildOverAnEmptyListWarnsAndLogsNothing)
{
    // With the list cleared there is nothing to process; the warning is announced to the message
    // stub before the click that raises it.
    window.ListBoxTables->clear();
    messages.expect(QStringLiteral("No qualified tables in the batch to process."));
    window.ButtonFixAll->click();
    EXPECT_EQ(window.logLines(), QStringList());
    EXPECT_FALSE(window.fmStatus()->isVisible());
    // No run starts, so the status window never appears.
    EXPECT_FALSE(window.running());
}

TEST_F(PackWindowTest, SavingTheLogProposesResultTxtWritesUtf8LinesAndNoKeepsThem)
{
    QTemporaryDir target;
    window.AddLog(QStringLiteral("Verifying Class.DB"));
    window.AddLog(QStringLiteral("錯誤等級：0"));
    const QString file = QDir(target.path()).filePath(QStringLiteral("result.txt"));
    // The same handler serves both saves: it checks what the dialog proposes, then points it at
    // the temporary folder and accepts.
    const auto save = [&](QDialog& dialog) {
        auto& fileDialog = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(fileDialog.windowTitle(), QStringLiteral("Save"));
        EXPECT_EQ(fileDialog.defaultSuffix(), QStringLiteral("txt"));
        EXPECT_EQ(fileDialog.nameFilters(), QStringList{QStringLiteral("Text Files(*.txt)")});
        EXPECT_EQ(QFileInfo(fileDialog.selectedFiles().value(0)).fileName(), QStringLiteral("result.txt"));
        fileDialog.setDirectory(target.path());
        fileDialog.selectFile(file);
        dialog.done(QDialog::Accepted);
    };
    modals.expect(QStringLiteral("SaveDialogActivityLog"), save);
    // Answering No keeps the two lines in the log after the file is written.
    messages.expect(QStringLiteral("ClearLog"), ui::MessageAnswer::No);
    window.ButtonSaveLog->click();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Every line ends with a newline, and the non-ASCII line round-trips through UTF-8.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), QStringLiteral("Verifying Class.DB\n錯誤等級：0\n"));
    EXPECT_EQ(window.logLines().size(), 2);

    modals.expect(QStringLiteral("SaveDialogActivityLog"), save);
    // The second save overwrites the same file; answering Yes this time empties the log.
    messages.expect(QStringLiteral("ClearLog"), ui::MessageAnswer::Yes);
    window.ButtonSaveLog->click();
    EXPECT_EQ(window.logLines(), QStringList());
}

TEST_F(PackWindowTest, ACloseIsRefusedWhileARunIsUnderWay)
{
    bool refused = false;
    // The zero timer fires from inside the run's own event processing, because the click does not
    // return until the run ends; there, both close and reject are tried, and the window must stay
    // visible.
    QTimer::singleShot(0, &window, [&] {
        ASSERT_TRUE(window.running());
        EXPECT_FALSE(window.ButtonClose->isEnabled());
        EXPECT_TRUE(window.fmStatus()->isVisible());
        window.close();
        window.reject();
        refused = window.isVisible();
    });
    window.ButtonVerifyOnly->click();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(window.isVisible());
    // Once the run has ended, the same close succeeds.
    EXPECT_FALSE(window.running());
    window.close();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
