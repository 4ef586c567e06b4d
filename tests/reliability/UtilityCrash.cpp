/*
 * Drives crash tests of the maintenance utilities (restore, year end, the two wipes and the table
 * rebuild) from two sides of one program. The child commands prepare a base folder with an
 * archive, damage a folder for the rebuild, or run one utility. While the utility runs, the child
 * counts its kill points and ends itself with SIGKILL at a requested one, printing "ready" and
 * then "points … commits … staged …". The parent's Loop copies the base for each utility and runs
 * it undisturbed to get the after state and the point count. It checks that one point past the end
 * is never reached, then kills copies at sampled points and random moments. Each left folder must
 * pass the engine's check and equal the before or after state (the rebuild may be judged table by
 * table). Work stops at the first problem, and folders are removed only while no problem is known.
 */
#include "tests/reliability/UtilityCrash.h"

#include "tests/reliability/PostingDriver.h"

#include "admin/Backup.h"
#include "admin/TableCheck.h"
#include "admin/Wipe.h"
#include "admin/YearEnd.h"
#include "data/DataModulePorts.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/FileSwap.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageService.h"
#include "tests/support/RandomDocuments.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <random>
#include <set>
#include <stdexcept>

namespace reliability {

namespace {

// The password the backup is written with and the restore reads it back with.
constexpr char archivePasswordForTests[] = "RELY";
// Relative to the data folder. It is written once before and once after the backup, so a restore
// has a file outside the database to put back.
const QString templateName = QStringLiteral("Templates/Reliability.RTM");

// Both runs of a utility stamp what they write with the same moment.
QDateTime fixedMoment() { return QDateTime(QDate(2026, 12, 17), QTime(9, 0)); }

QString databaseFile(const QString& folder) { return QDir(folder).filePath(db::Database::dataFileName()); }

// ------------------------------------------------------------------ the child

// No user: questions are answered Yes; a box reporting a failure is remembered and fails the run.
struct Answers : ui::MessageService, MessagePort {
    // The service is swapped in for the object's lifetime and the previous one restored on
    // destruction, so it must live as long as any code that shows a message.
    Answers() { previous = ui::setMessageService(this); }
    ~Answers() override { ui::setMessageService(previous); }
    ui::MessageAnswer present(const ui::Message& message) override
    {
        // Plain and error boxes count as reported failures. The answer is Ok when only Ok or
        // OkCancel is offered and Yes otherwise, so every question goes ahead.
        if (message.kind == ui::MessageKind::Plain || message.kind == ui::MessageKind::Error)
            failures << message.text;
        return message.buttons == ui::MessageButtons::Ok || message.buttons == ui::MessageButtons::OkCancel
                   ? ui::MessageAnswer::Ok
                   : ui::MessageAnswer::Yes;
    }
    void show(Kind kind, const QString& key, const QString&) override
    {
        // On this port only errors are failures, recorded by their key, since text() hands keys
        // back unchanged.
        if (kind == Kind::Error)
            failures << key;
    }
    bool ask(Kind, const QString&, const QString&) override { return true; }
    QString text(const QString& key) override { return key; }
    QStringList failures;
    ui::MessageService* previous = nullptr;
};

struct NoProgress : YearEndProgress {
    void showStatus(const QString&) override {}
    void setMaximum(int) override {}
    void setPosition(int) override {}
};

// The kill points a run passes, counted as the layer's kill mode counts them: every write statement of
// the layer, and the outermost commit as two (just before and just after it). Statements the layer runs
// without counting (transaction control, schema changes, copies of a query's rows into a temporary table)
// are left out; the parent checks the count by a kill one point past its end, which must not come.
struct WritePoints {
    // The trace is set on the raw connection of the layer's database, so it sees every statement
    // the utility runs through that connection.
    explicit WritePoints(db::Database& database) : handle(database.connection().handle())
    {
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &WritePoints::trace, this);
    }
    ~WritePoints() { sqlite3_trace_v2(handle, 0, nullptr, nullptr); }
    static int trace(unsigned, void* context, void* statement, void* text)
    {
        auto* self = static_cast<WritePoints*>(context);
        auto* st = static_cast<sqlite3_stmt*>(statement);
        const char* expanded = static_cast<const char*>(text);
        // SQLite reports the statements a trigger runs with text beginning "--". They belong to
        // the statement that fired the trigger and are not counted again.
        if (expanded && expanded[0] == '-' && expanded[1] == '-')
            return 0;   // a trigger's own statements
        // Classified by the statement's SQL as written, trimmed and uppercased, so the prefix
        // tests below ignore case and leading blanks.
        const QByteArray sql = QByteArray(sqlite3_sql(st)).trimmed().toUpper();
        // Only a commit that ends a BEGIN IMMEDIATE counts, as two points. Example: five counted
        // writes, then a commit: commits gets 6 and points becomes 7, so point 6 kills just before
        // the commit and point 7 just after it. A commit at depth 0 adds nothing.
        if (sql == "COMMIT") {
            if (self->depth == 1)
                self->commits << self->points + 1;
            self->points += self->depth == 1 ? 2 : 0;
            self->depth = 0;
            return 0;
        }
        if (sql.startsWith("BEGIN IMMEDIATE")) {
            self->depth = 1;
            return 0;
        }
        // Rolling back to a savepoint leaves the outer transaction open, so only a full rollback
        // resets the depth.
        if (sql.startsWith("ROLLBACK") && !sql.startsWith("ROLLBACK TO")) {
            self->depth = 0;
            return 0;
        }
        // Reads never count, whatever their text.
        if (sqlite3_stmt_readonly(st))
            return 0;
        // The installer's staging copy of a table goes through the layer's counted statements, its
        // schema changes too.
        const bool staging = sql.contains("\"TOLVANE$INSTALL\"");
        for (const char* uncounted : {"SAVEPOINT", "RELEASE", "ROLLBACK", "CREATE", "DROP", "ALTER", "PRAGMA",
                                      "INSERT INTO TEMP."})
            if (!staging && sql.startsWith(uncounted))
                return 0;
        ++self->points;
        return 0;
    }
    sqlite3* handle;
    int depth = 0;
    int points = 0;
    QList<int> commits;   // the points that are an outermost commit (the next one is just after it)
};

// The line is flushed at once, because the parent waits on the pipe for "ready\n" before it starts
// timing the work.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

void writeTemplate(const QString& folder, const QByteArray& text)
{
    QDir(folder).mkpath(QStringLiteral("Templates"));
    QFile file(QDir(folder).filePath(templateName));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write the template");
}

}  // namespace

// Builds the base folder in two halves of the random steps with a backup in between (steps 7: 3
// steps, backup, 4 more), so the archive and the folder differ in documents and in the template.
// The data sets are closed and flushed at the end so the parent's file copies are complete.
int prepareUtilityFolder(const QString& folder, const QString& archiveFolder, const QString& definitionScript,
                         quint64 seed, int steps)
{
    if (!QDir().mkpath(archiveFolder))
        throw std::runtime_error(("cannot make " + archiveFolder).toStdString());
    // Held for the whole function, so what is written here carries the same fixed moment as the
    // utility runs.
    sys::FixedClock clock(fixedMoment());
    installFolder(folder, definitionScript);
    CurrentUserID = QStringLiteral("RELIABILITY");
    ResaveMode = false;
    TdmMasterData dm;
    dm.connectDataFolder(folder);
    // The seed reaches the generator as unsigned, so only its low bits choose the documents.
    testsupport::RandomDocuments documents(dm, unsigned(seed));
    documents.prepare();
    writeTemplate(folder, "the template as the archive keeps it\n");
    for (int step = 0; step < steps / 2; ++step)
        documents.step();
    // The archive the restore later reads is taken here, after the first half of the steps.
    backupDataFolder(dm.dsOndrel, archiveFolder, archivePasswordForTests);
    writeTemplate(folder, "the template as it was changed after the backup\n");
    for (int step = steps / 2; step < steps; ++step)
        documents.step();
    dm.dsOndrel.closeDataSets();
    dm.dsOndrel.flushToDisk();
    return 0;
}

int damageForRebuild(const QString& folder)
{
    // The damage goes through SQLite directly, outside the layer, so no check or rule of the
    // program stands in its way.
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databaseFile(folder)).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the database to damage it");
    // Returns the first column of every row of a query.
    const auto column = [raw](const char* sql) {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    };
    // Runs one statement and throws with SQLite's message when it fails.
    const auto exec = [raw](const QString& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &error);
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        if (rc != SQLITE_OK)
            throw std::runtime_error((sql + QStringLiteral(": ") + message).toStdString());
    };
    // The customers: no index left, one of them stored twice.
    for (const QString& index : column("select name from sqlite_master where type = 'index' and tbl_name = 'client' and sql is not null"))
        exec(QStringLiteral("DROP INDEX \"%1\"").arg(index));
    // The first customer is stored a second time, which any remaining unique index would have
    // refused.
    exec(QStringLiteral("INSERT INTO \"client\" SELECT * FROM \"client\" WHERE rowid = (SELECT min(rowid) FROM \"client\")"));
    // The stock journal: one secondary index missing.
    const QStringList secondary = column("select name from sqlite_master where type = 'index' and tbl_name = 'stockjnl' "
                                         "and sql is not null and sql not like 'CREATE UNIQUE%' order by name");
    if (secondary.isEmpty())
        throw std::runtime_error("the stock journal has no secondary index to drop");
    exec(QStringLiteral("DROP INDEX \"%1\"").arg(secondary.front()));
    sqlite3_close(raw);
    return 0;
}

int runUtility(const QString& utility, const QString& folder, const QString& archiveFolder,
               const QString& definitionScript, int killPoint)
{
    // An unknown name is refused before the folder is opened.
    if (!utilityNames.contains(utility))
        throw std::runtime_error(("no utility " + utility).toStdString());
    sys::FixedClock clock(fixedMoment());
    CurrentUserID = QStringLiteral("RELIABILITY");
    ResaveMode = false;
    PeriodCount = 12;
    // Created before the data module so that every box shown while connecting and running is
    // answered and recorded.
    Answers answers;
    TdmMasterData dm;
    dm.messages = &answers;
    dm.connectDataFolder(folder);
    db::Database& database = dm.dsOndrel;
    // Said after connecting, so the parent's work time and random kill delays leave out the
    // start-up and the connect.
    say(QStringLiteral("ready"));

    int points = 0, staged = 0;
    QList<int> commits;
    if (utility == QLatin1String("restore")) {
        // File steps: each entry staged, and each rename just before and just after it.
        const auto pass = [&points, killPoint] {
            if (++points == killPoint)
                std::raise(SIGKILL);
        };
        RestoreOptions options;
        // Staging an entry is one point, and each rename is two (before and after it). Example: 3
        // entries and 2 renames give points 1–3 staging, 4 and 6 before renames, 5 and 7 after.
        options.progress.file = [&](const QString&) {
            pass();
            ++staged;
        };
        options.rename = [&](const QString& from, const QString& to) {
            pass();
            const bool moved = std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
            pass();
            return moved;
        };
        // The restore needs the folder to itself and is refused while another user holds it.
        if (!database.trySoleUser())
            throw std::runtime_error("the folder is in use");
        restoreDataFolder(database, archiveFolder, archivePasswordForTests, options);
        database.releaseSoleUser();
    } else {
        // The trace is attached before the fault is armed and stays until the run ends, so its
        // count covers the same statements the layer's kill mode counts.
        WritePoints counted(database);
        if (killPoint > 0)
            database.failWriteStatement(killPoint, db::WriteFault::Kill);
        if (utility == QLatin1String("year-end")) {
            NoProgress progress;
            YearEnd run(dm, PeriodCount, progress);
            if (run.run(QDate(2026, 12, 31)) != YearEnd::Outcome::Completed)
                answers.failures << QStringLiteral("the year end did not complete");
        } else if (utility == QLatin1String("empty") || utility == QLatin1String("clear")) {
            BulkUpdate = true;
            // "empty" and "clear" run the same wipe with a different kind.
            Wipe wipe(dm, utility == QLatin1String("empty") ? Wipe::Kind::EmptyTransactions : Wipe::Kind::ClearData);
            if (!wipe.run())
                answers.failures << QStringLiteral("the wipe failed");
            BulkUpdate = false;
        } else {
            // The data sets are closed before the table check works on the tables.
            database.closeDataSets();
            TableCheck check(database, definitionScript);
            bool append = false;
            for (const QString& table : check.tables())
                append = check.verifyAndRebuild(table, append) > 0 || append;
            check.removeErrorTable(QString::fromLatin1(TableCheck::rebuildErrorTable));
        }
        // The kill is disarmed before the counts are read.
        database.failWriteStatement(0);
        points = counted.points;
        commits = counted.commits;
    }
    // Any recorded box makes the child fail, so a utility that only reported an error cannot pass
    // as done.
    if (!answers.failures.isEmpty())
        throw std::runtime_error((utility + QStringLiteral(": ") + answers.failures.join(QStringLiteral("; "))).toStdString());
    QStringList commitText;
    for (int c : commits)
        commitText << QString::number(c);
    say(QStringLiteral("points %1 commits %2 staged %3").arg(points).arg(commitText.join(QLatin1Char(','))).arg(staged));
    // A requested kill point that was never reached leaves the run here, so it returns
    // killPointNotReached instead of 0; the parent relies on this for its check one point past the
    // end.
    return killPoint > 0 ? killPointNotReached : 0;
}

// ------------------------------------------------------------------ the parent

namespace {

// A folder's data as compared before and after: every table of the database (its schema with its
// indexes, then every row with every value as stored) and every other file of the folder and its
// Templates by content. Left out: the database's journal and lock files, the table checker's results
// and the restore's own working folders.
struct FolderState {
    // Keyed by kind and name, so parts present on one side only show up as differences.
    std::map<QString, QString> parts;   // "table client", "file Templates/x.RTM", ...
    QString integrity;                  // the engine's check, "ok" when whole
    // The integrity text is left out of equality; judge checks it separately.
    bool operator==(const FolderState& other) const { return parts == other.parts; }
};

// Each value is shown with its storage class, so 1, 1.0 and '1' compare as different. Floats carry
// 17 significant digits and an "f".
QString valueText(sqlite3_stmt* st, int column)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_NULL:
        return QStringLiteral("<null>");
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(st, column));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_column_double(st, column), 'g', 17) + QLatin1Char('f');
    case SQLITE_BLOB:
        return QStringLiteral("x'%1'").arg(QString::fromLatin1(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(st, column)), sqlite3_column_bytes(st, column)).toHex()));
    default:
        return QLatin1Char('\'') + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column))) + QLatin1Char('\'');
    }
}

bool ignoredFile(const QString& name)
{
    const QString database = db::Database::dataFileName();
    // The database is compared table by table, not as a file. Archive-named files belong to the
    // restore.
    if (name.compare(database, Qt::CaseInsensitive) == 0 || name.startsWith(QLatin1String(backupArchiveName), Qt::CaseInsensitive))
        return true;
    // The database's journal, shared-memory, users, locks, swap and check files change with every
    // connect and are not data.
    for (const char* suffix : {"-wal", "-shm", "-journal", ".users", ".locks", ".swap", ".check", ".check-wal", ".check-shm",
                               ".check-journal"})
        if (name.compare(database + QLatin1String(suffix), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Reads the state the next copy of the program would see. Files are hashed in the folder and its
// Templates only, then every table is rendered with its schema and rows.
FolderState stateOf(const QString& folder)
{
    FolderState state;
    // What the next copy finds: its connect first finishes the file moves of a restore that was killed.
    const QString path = databaseFile(folder);
    // Connecting through the layer first completes a killed restore's pending file moves, as the
    // next copy would.
    if (QFileInfo::exists(path) || QFileInfo::exists(db::fileSwapJournal(folder))) {
        db::Database next(QStringLiteral("nextCopy"));
        next.setPath(folder);
        next.connect();
        next.disconnect();
    }
    const QDir dir(folder);
    for (const QString& sub : {QString(), QStringLiteral("Templates")}) {
        const QDir d(dir.filePath(sub));
        for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            if (sub.isEmpty() && ignoredFile(f.fileName()))
                continue;
            QFile file(f.filePath());
            file.open(QIODevice::ReadOnly);
            state.parts[QStringLiteral("file ") + (sub.isEmpty() ? QString() : sub + QLatin1Char('/')) + f.fileName()] =
                QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
    }
    // A missing database gives an integrity text other than "ok" and a "database" part, so judge
    // reports it.
    if (!QFileInfo::exists(path)) {
        state.integrity = QStringLiteral("the database file is missing");
        state.parts[QStringLiteral("database")] = QStringLiteral("missing");
        return state;
    }
    sqlite3* raw = nullptr;
    // An unopened database returns with no table parts and the error as the integrity text.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.integrity = QStringLiteral("the database cannot be opened: ") + QString::fromUtf8(sqlite3_errmsg(raw));
        sqlite3_close(raw);
        return state;
    }
    sqlite3_busy_timeout(raw, 10000);
    const auto rows = [raw](const QString& sql, const std::function<void(sqlite3_stmt*)>& each) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error((sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(raw))).toStdString());
        while (sqlite3_step(st) == SQLITE_ROW)
            each(st);
        sqlite3_finalize(st);
    };
    QStringList integrity;
    rows(QStringLiteral("PRAGMA integrity_check"), [&](sqlite3_stmt* st) { integrity << valueText(st, 0); });
    // The check's lines are quoted text values, so the quotes are removed. A whole database reads
    // exactly "ok".
    state.integrity = integrity.join(QLatin1Char(' ')).remove(QLatin1Char('\''));
    std::map<QString, QString> schema;
    // Keyed by the quoted table name valueText produces, which is why each table's lookup below
    // adds the quotes.
    rows(QStringLiteral("SELECT tbl_name, type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY tbl_name, type DESC, name"),
         [&](sqlite3_stmt* st) {
             schema[valueText(st, 0)] += valueText(st, 1) + QLatin1Char(' ') + valueText(st, 2) + QLatin1Char(' ') + valueText(st, 3) + QLatin1Char('\n');
         });
    QStringList tables;
    rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"),
         [&](sqlite3_stmt* st) { tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))); });
    for (const QString& table : tables) {
        QString text = schema[QLatin1Char('\'') + table + QLatin1Char('\'')];
        // Rows are listed in rowid order, so the same rows stored in a different order count as a
        // difference.
        rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table), [&](sqlite3_stmt* st) {
            QStringList values;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                values << valueText(st, c);
            text += values.join(QLatin1Char('|')) + QLatin1Char('\n');
        });
        state.parts[QStringLiteral("table ") + table] = text;
    }
    sqlite3_close(raw);
    return state;
}

// The parts where `state` differs from `other`, by name.
QStringList differences(const FolderState& state, const FolderState& other)
{
    QStringList names;
    std::set<QString> all;
    for (const auto& [name, _] : state.parts)
        all.insert(name);
    for (const auto& [name, _] : other.parts)
        all.insert(name);
    for (const QString& name : all) {
        const auto a = state.parts.find(name), b = other.parts.find(name);
        if (a == state.parts.end() || b == other.parts.end() || a->second != b->second)
            names << name;
    }
    return names;
}

void copyFolder(const QString& from, const QString& to)
{
    // The target is emptied first, so nothing from an earlier copy remains. Hidden files and
    // subfolders are copied with their relative paths.
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            throw std::runtime_error(("cannot copy " + file).toStdString());
    }
}

struct ChildResult {
    bool killed = false;    // by its own kill point or by the parent
    int exitCode = 0;
    int points = 0;
    QList<int> commits;
    // Used by pointName to tell staging points from rename points.
    int staged = 0;         // the restore: its first points stage the entries, the rest are renames
    // Measured from "ready" to the end; it is the window for the random kills.
    qint64 workMs = 0;      // from "ready" to the end
    QString output;
};

class Loop {
public:
    // o is held by reference, so the options must outlive the Loop.
    explicit Loop(const UtilityCrashOptions& options) : o(options), top(options.folder), random(options.seed) {}

    UtilityCrashReport run()
    {
        if (top.exists() && !top.isEmpty())
            throw std::runtime_error(("the data folder is not empty: " + o.folder).toStdString());
        top.mkpath(QStringLiteral("."));
        base = top.filePath(QStringLiteral("base"));
        archive = top.filePath(QStringLiteral("archive"));
        const ChildResult prepared = child({QStringLiteral("prepare"), base, archive, QString::number(o.seed), QString::number(o.steps)});
        if (prepared.killed || prepared.exitCode != 0)
            throw std::runtime_error("the data folder could not be prepared: " + prepared.output.toStdString());
        for (const QString& utility : o.utilities) {
            // After the first problem no further utility is run, and the folders of the failing
            // one are kept.
            if (!report.problems.isEmpty())
                break;
            runOne(utility);
        }
        return report;
    }

private:
    ChildResult child(const QStringList& arguments, int killAfterMs = -1)
    {
        ChildResult result;
        QProcess p;
        // Error output is merged into the output, so a failing child's messages end up in the
        // problem text.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(o.program, QStringList{QStringLiteral("child")} + arguments);
        if (!p.waitForStarted())
            throw std::runtime_error("the child did not start");
        QByteArray out;
        QElapsedTimer work;
        QDeadlineTimer deadline(300000);
        // Waits up to 5 minutes for "ready" or for the child to end, reading in 50 ms slices.
        while (!out.contains("ready\n") && p.state() == QProcess::Running && !deadline.hasExpired()) {
            p.waitForReadyRead(50);
            out += p.readAll();
        }
        work.start();
        // With a delay the child gets that long to finish before it is killed. A delay of 0 kills
        // it at once.
        if (killAfterMs >= 0 && p.state() == QProcess::Running && !p.waitForFinished(killAfterMs))
            p.kill();
        // A child still running 5 minutes later is killed and counted as hung.
        if (p.state() != QProcess::NotRunning && !p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
            throw std::runtime_error("the child hung: " + arguments.join(QLatin1Char(' ')).toStdString());
        }
        result.workMs = work.elapsed();
        out += p.readAll();
        result.output = QString::fromUtf8(out);
        // A kill, by the child's own SIGKILL or by the parent, is a crash exit.
        result.killed = p.exitStatus() == QProcess::CrashExit;
        result.exitCode = p.exitCode();
        for (const QString& line : result.output.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("points "))) {
                // Words 1, 3 and 5 of "points 12 commits 6,12 staged 0" give 12 points, commits 6
                // and 12, and 0 staged.
                result.points = line.section(QLatin1Char(' '), 1, 1).toInt();
                for (const QString& c : line.section(QLatin1Char(' '), 3, 3).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    result.commits << c.toInt();
                result.staged = line.section(QLatin1Char(' '), 5, 5).toInt();
            }
        return result;
    }

    QStringList runArguments(const QString& utility, const QString& folder, int killPoint = 0)
    {
        QStringList a{QStringLiteral("run"), utility, folder, archive};
        if (killPoint > 0)
            a << QStringLiteral("--kill-point") << QString::number(killPoint);
        return a;
    }

    void problem(const QString& utility, const QString& text) { report.problems << utility + QStringLiteral(": ") + text; }

    // What a kill point is, for the figures.
    QString pointName(const QString& utility, int point, const ChildResult& run) const
    {
        const QList<int>& commits = run.commits;
        // Uses the counts of the undisturbed run. Example with staged 3: point 2 is staging, 4 is
        // before a rename, 5 is after one.
        if (utility == QLatin1String("restore"))
            return point <= run.staged                  ? QStringLiteral("staging")
                   : (point - run.staged) % 2 == 1 ? QStringLiteral("before a rename")
                                                       : QStringLiteral("after a rename");
        // A commit point is the one just before the commit, and the next point is just after it.
        if (commits.contains(point))
            return QStringLiteral("commit");
        if (commits.contains(point - 1))
            return QStringLiteral("after commit");
        return QStringLiteral("statement");
    }

    // The folder a run left: whole, and as before or as after (the rebuild: table by table).
    void judge(const QString& utility, const QString& folder, const QString& after, bool tableByTable, bool ended = false)
    {
        const FolderState state = stateOf(folder);
        // A folder the engine finds damaged is reported without comparing it.
        if (state.integrity != QLatin1String("ok")) {
            problem(utility, after + QStringLiteral(": the engine's check says ") + state.integrity);
            return;
        }
        QString outcome;
        // A run that ended must match the undisturbed run exactly; as before does not count.
        if (ended && !(state == afterRun))
            problem(utility, after + QStringLiteral(": the run ended, unlike the undisturbed one in ") +
                                 differences(state, afterRun).join(QStringLiteral(", ")));
        else if (state == before)
            outcome = QStringLiteral("as before");
        else if (state == afterRun)
            outcome = QStringLiteral("as after");
        else if (tableByTable) {
            // Parts that differ both from before and from after: tables caught half-way. If every
            // differing table equals its after state, the mix of whole tables is accepted.
            QStringList between;
            for (const QString& part : differences(state, before))
                if (!differences(state, afterRun).contains(part))
                    continue;
                else
                    between << part;
            if (between.isEmpty())
                outcome = QStringLiteral("some tables as after");
            else
                problem(utility, after + QStringLiteral(": neither as before nor as after: ") + between.join(QStringLiteral(", ")));
        } else {
            const QStringList fromBefore = differences(state, before), fromAfter = differences(state, afterRun);
            problem(utility, after + QStringLiteral(": in between: unlike before in ") + fromBefore.join(QStringLiteral(", ")) +
                                 QStringLiteral("; unlike after in ") + fromAfter.join(QStringLiteral(", ")));
        }
        if (!outcome.isEmpty())
            ++outcomes[outcome];
        // Removed only while no problem is known, so the folder of the first problem stays for
        // inspection.
        if (report.problems.isEmpty())
            QDir(folder).removeRecursively();
    }

    void runOne(const QString& utility)
    {
        const QString start = top.filePath(utility + QStringLiteral("-start"));
        // Each utility works on a fresh copy of the base, so the utilities do not affect one
        // another.
        copyFolder(base, start);
        if (utility == QLatin1String("rebuild")) {
            // The rebuild gets a damaged start folder, which gives it something to repair.
            const ChildResult damaged = child({QStringLiteral("damage"), start});
            if (damaged.killed || damaged.exitCode != 0) {
                problem(utility, QStringLiteral("the damage could not be done: ") + damaged.output);
                return;
            }
        }
        // Taken after the damage, so "as before" means the damaged start.
        before = stateOf(start);
        const bool tableByTable = utility == QLatin1String("rebuild");

        // The undisturbed run.
        const QString reference = top.filePath(utility + QStringLiteral("-after"));
        copyFolder(start, reference);
        const ChildResult whole = child(runArguments(utility, reference));
        if (whole.killed || whole.exitCode != 0) {
            problem(utility, QStringLiteral("the undisturbed run failed: ") + whole.output);
            return;
        }
        afterRun = stateOf(reference);
        if (afterRun.integrity != QLatin1String("ok"))
            problem(utility, QStringLiteral("after the undisturbed run the engine's check says ") + afterRun.integrity);
        // An undisturbed run that changes nothing would make every kill look right.
        if (afterRun == before)
            problem(utility, QStringLiteral("the undisturbed run changed nothing"));
        const int points = whole.points;
        report.pointsByUtility[utility] = points;
        outcomes.clear();

        // One point past the last must not come (the count of kill points is right), and a second run to
        // its end must leave what the first left, or the comparison would mean nothing.
        {
            const QString folder = top.filePath(utility + QStringLiteral("-past"));
            copyFolder(start, folder);
            // A kill point one past the count must not come, and the child must return
            // killPointNotReached. If it does, its folder must equal the undisturbed result.
            const ChildResult past = child(runArguments(utility, folder, points + 1));
            if (past.killed || past.exitCode != killPointNotReached)
                problem(utility, QStringLiteral("the run passed more than its %1 kill points").arg(points));
            else
                judge(utility, folder, QStringLiteral("the run to its end"), tableByTable, true);
        }
        if (!report.problems.isEmpty())
            return;

        // The sampled points: the first, the last (for a transaction: its commit and the moment after it)
        // and the rest drawn at random.
        std::set<int> sample;
        // The first, last and next-to-last points are always tried, even when o.points is smaller,
        // and random points are added up to min(o.points, points). Example: 10 points and o.points
        // 5 give 1, 9, 10 and two distinct random ones.
        if (points > 0) {
            sample.insert(1);
            sample.insert(points);
            if (points > 1)
                sample.insert(points - 1);
            std::uniform_int_distribution<int> any(1, points);
            while (int(sample.size()) < std::min(o.points, points))
                sample.insert(any(random));
        }
        for (int point : sample) {
            const QString folder = top.filePath(QStringLiteral("%1-%2").arg(utility).arg(point));
            copyFolder(start, folder);
            const ChildResult r = child(runArguments(utility, folder, point));
            const QString where = QStringLiteral("kill point %1 of %2").arg(point).arg(points);
            // Every sampled point lies within the counted ones, so a child that was not killed is
            // a problem.
            if (!r.killed) {
                problem(utility, where + QStringLiteral(": not killed (exit %1): %2").arg(r.exitCode).arg(r.output));
                return;
            }
            ++report.kills;
            ++report.killsByPoint[utility + QStringLiteral(": ") + pointName(utility, point, whole)];
            judge(utility, folder, where, tableByTable);
            if (!report.problems.isEmpty())
                return;
        }

        // Random moments within the time the undisturbed run took from "ready" to its end.
        for (int i = 0; i < o.randomKills; ++i) {
            const QString folder = top.filePath(QStringLiteral("%1-random-%2").arg(utility).arg(i));
            copyFolder(start, folder);
            // The delay is drawn from 0 up to the undisturbed work time. The max keeps the modulus
            // at least 1 when that time rounds to 0 ms.
            const int delay = int(random() % quint64(std::max<qint64>(1, whole.workMs)));
            const ChildResult r = child(runArguments(utility, folder), delay);
            const QString where = QStringLiteral("random kill after %1 ms").arg(delay);
            if (r.killed) {
                ++report.kills;
                ++report.killsByPoint[utility + QStringLiteral(": random")];
            } else if (r.exitCode != 0) {
                problem(utility, where + QStringLiteral(": the run failed: ") + r.output);
                return;
            } else {
                ++report.killsByPoint[utility + QStringLiteral(": random, ended first")];
            }
            judge(utility, folder, where, tableByTable, !r.killed);
            if (!report.problems.isEmpty())
                return;
        }
        // The tally of outcomes, one "outcome count" entry per kind, in the map's order.
        QStringList text;
        for (const auto& [outcome, count] : outcomes)
            text << QStringLiteral("%1 %2").arg(outcome).arg(count);
        report.outcomes[utility] = text.join(QStringLiteral(", "));
        if (report.problems.isEmpty()) {
            QDir(start).removeRecursively();
            QDir(reference).removeRecursively();
        }
    }

    const UtilityCrashOptions& o;
    QDir top;
    // One stream seeded by the options serves the samples and delays of every utility, so the same
    // options repeat the same kills.
    std::mt19937_64 random;
    QString base, archive;
    FolderState before, afterRun;
    std::map<QString, int> outcomes;
    UtilityCrashReport report;
};

}  // namespace

UtilityCrashReport runUtilityCrash(const UtilityCrashOptions& options) { return Loop(options).run(); }

}  // namespace reliability
