// Backing up a data folder whose database holds about 200 MB: the program's backup (snapshot through
// SQLite's online backup API, a deflate level-6 AES-256 archive written beside the target, read back and
// tested, then renamed) against the floor of the same work done directly: SQLite's backup API copying
// the database to a file, plus a libzip archive of that file at level 6 with AES-256. Both sides write
// into the same folder in the same run; the ratio of their times is the figure (at most 1.5 wanted).
#include "admin/Backup.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zip.h>

#include <stdexcept>

namespace {

constexpr qint64 databaseBytes = 200LL * 1024 * 1024;
const QByteArray password = QByteArrayLiteral("BENCHPASS");

// Rows shaped like a stock journal: codes and descriptions from a small vocabulary, dates and amounts,
// so that deflate meets text about as compressible as the firm's own.
struct Folder {
    QTemporaryDir data{QDir::currentPath() + QStringLiteral("/bench-backup-data-XXXXXX")};
    QTemporaryDir target{QDir::currentPath() + QStringLiteral("/bench-backup-target-XXXXXX")};
    db::Database database;

    Folder()
    {
        database.setPath(data.path());
        database.connect();
        database.createTable({"stockjnl",
                              {{"JnlNo", db::FieldKind::String, 20}, {"StockCode", db::FieldKind::String, 15},
                               {"Description", db::FieldKind::String, 60}, {"JnlDate", db::FieldKind::Date},
                               {"Qty", db::FieldKind::Float}, {"UnitCost", db::FieldKind::Currency}},
                              {{"", "JnlNo", db::IndexDef::Primary | db::IndexDef::Unique}},
                              {}});
        sqlite3* raw = nullptr;
        sqlite3_open(QFile::encodeName(database.filePath()).constData(), &raw);
        sqlite3_exec(raw, "PRAGMA journal_mode = WAL; BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO stockjnl VALUES (?1, ?2, ?3, ?4, ?5, ?6)", -1, &insert, nullptr);
        static const char* words[] = {"bolt", "steel", "washer", "grey", "large", "pack of 12", "nylon", "brass",
                                      "hinge", "white", "screw", "small", "return", "invoice", "adjustment", "box"};
        QRandomGenerator random(42);
        // Committed and checkpointed every 10,000 rows, so that the file's size tells how far it is.
        for (qint64 n = 0; n % 10000 != 0 || QFileInfo(database.filePath()).size() < databaseBytes; ++n) {
            const QByteArray jnl = QByteArray::number(n).rightJustified(10, '0');
            const QByteArray stock = "S" + QByteArray::number(random.bounded(5000)).rightJustified(6, '0');
            QByteArray description;
            for (int w = 0; w < 6; ++w)
                description += QByteArray(words[random.bounded(16)]) + ' ';
            const QByteArray date = QByteArray("2026-") + QByteArray::number(1 + random.bounded(12)).rightJustified(2, '0') + "-" +
                                    QByteArray::number(1 + random.bounded(28)).rightJustified(2, '0');
            sqlite3_bind_text(insert, 1, jnl.constData(), int(jnl.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, stock.constData(), int(stock.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, description.constData(), int(description.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 5, random.bounded(1000));
            sqlite3_bind_double(insert, 6, random.bounded(100000) / 100.0);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            if (n % 10000 == 9999)
                sqlite3_exec(raw, "COMMIT; PRAGMA wal_checkpoint(PASSIVE); BEGIN", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(raw, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

void directBackup(const QString& databaseFile, const QString& targetFolder)
{
    const QString snapshot = QDir(targetFolder).filePath(QStringLiteral("direct-snapshot.sqlite"));
    const QString archive = QDir(targetFolder).filePath(QStringLiteral("DIRECT.ZIP"));
    QFile::remove(snapshot);
    QFile::remove(archive);
    sqlite3* source = nullptr;
    sqlite3* copy = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "open");
    check(sqlite3_open(QFile::encodeName(snapshot).constData(), &copy) == SQLITE_OK, "open snapshot");
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    check(backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE, "backup step");
    sqlite3_backup_finish(backup);
    sqlite3_close(copy);
    sqlite3_close(source);

    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    check(zip, "zip_open");
    zip_source_t* file = zip_source_file(zip, QFile::encodeName(snapshot).constData(), 0, -1);
    check(file, "zip_source_file");
    const zip_int64_t index = zip_file_add(zip, "tolvane.sqlite", file, ZIP_FL_ENC_UTF_8);
    check(index >= 0, "zip_file_add");
    check(zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) == 0, "compression");
    check(zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_AES_256, password.constData()) == 0, "encryption");
    check(zip_close(zip) == 0, "zip_close");
    QFile::remove(snapshot);
}

void BM_ProgramBackup(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state)
        backupDataFolder(f.database, f.target.path(), password);
    state.counters["database_MB"] = double(QFileInfo(f.database.filePath()).size()) / (1024 * 1024);
    state.counters["archive_MB"] = double(QFileInfo(QDir(f.target.path()).filePath(QLatin1String(backupArchiveName))).size()) / (1024 * 1024);
}

void BM_DirectBackupApiAndLibzip(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state)
        directBackup(f.database.filePath(), f.target.path());
    state.counters["database_MB"] = double(QFileInfo(f.database.filePath()).size()) / (1024 * 1024);
    state.counters["archive_MB"] = double(QFileInfo(QDir(f.target.path()).filePath(QStringLiteral("DIRECT.ZIP"))).size()) / (1024 * 1024);
}

}  // namespace

BENCHMARK(BM_DirectBackupApiAndLibzip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProgramBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
