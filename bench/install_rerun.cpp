// Cost of re-running the table installer on a folder of invoices (one transaction, each table whole or not at all)
// against the same tables copied by SQLite alone in one transaction (CREATE TABLE, the same indexes,
// INSERT INTO ... SELECT; the copies are dropped again outside the measured time), side by side. "Stored" rows hold values as the layer writes them and copy inside
// SQLite; in "Converted" every invoice's total has more than four decimals, so the tables go record
// by record through the conversions.
#include "data/EZDataInstall.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <vector>

namespace {

// The directory macro is joined to the path at compile time; this script supplies the table
// definitions.
const QString script = QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder/Createdb.txt");

struct Folder {
    // The folder is created under the current working directory, with the X's replaced to give a
    // unique name.
    QTemporaryDir dir{QDir::currentPath() + QStringLiteral("/bench-install-XXXXXX")};
    db::Database database;

    // Installs the tables first, then loads invoices and five lines per invoice. That gives six
    // rows per invoice, which is the figure the rows counters report.
    Folder(int invoices, bool converted)
    {
        database.setPath(dir.path());
        database.connect();
        install();
        // For example, invoice 3 gets an ItemTotal of 3.123456 when converted and 3.25 when
        // stored.
        const QString total = converted ? QStringLiteral("x + 0.123456") : QStringLiteral("x + 0.25");
        // The recursive CTE counts x from 1 to invoices. Numbers become I000001 and so on, and
        // ClientCode cycles over 200 clients through x % 200.
        database.execute(QStringLiteral(
                             "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                             "INSERT INTO invoice (InvoiceNo, InvoiceDate, ClientCode, ClientEName, CurRate, ItemTotal, "
                             "TaxAmount, Paid, Period, ModifiedDate) SELECT printf('I%06d', x), '2026-03-14', "
                             "printf('C%03d', x % 200), 'A client of the firm', 1.0, %2, 0.0, 0.0, '2026/03', "
                             "'2026-03-14T10:20:30' FROM n")
                             .arg(invoices)
                             .arg(total));
        database.execute(QStringLiteral(
            "INSERT INTO invitem (InvoiceNo, ItemNo, InventoryCode, InventoryName, UnitPrice, CostPrice, Qty, "
            "Unit, Taxable, NetItemAmount) SELECT InvoiceNo, i.n, printf('S%04d', i.n * 7), 'An item', 12.5, 7.25, "
            "i.n, 'PCS', 1, 12.5 * i.n FROM invoice, (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 "
            "UNION ALL SELECT 4 UNION ALL SELECT 5) AS i"));
    }

    // Called once from the constructor and then on each benchmark pass. Later calls re-run the
    // installer on a folder that already holds the tables and their rows.
    void install()
    {
        data::TEZDataInstall installer;
        installer.DatabasePath = dir.path() + QLatin1Char('/');
        installer.DefinitionFile = script;
        installer.showProgress = false;
        installer.setDatabase(&database);
        if (!installer.Install())
            throw std::runtime_error("no definition script");
    }

    // Runs SQL on the raw handle. Any failure becomes an exception carrying SQLite's message,
    // which stops the benchmark.
    void exec(const QString& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(database.connection().handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is copied into a std::string before sqlite3_free releases SQLite's
            // buffer.
            const std::string text = error ? error : "sqlite3_exec failed";
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }

    // Every table with its indexes rebuilt by SQLite: the floor of a re-run.
    void copyRaw()
    {
        struct Entry {
            QString table;
            QStringList indexes;
        };
        std::vector<Entry> tables;
        sqlite3* handle = database.connection().handle();
        sqlite3_stmt* st = nullptr;
        // Lists each user table, leaving out sqlite* and tolvane$ names, with its index statements
        // joined by ';'. Automatic indexes have a NULL sql and are excluded by the filter.
        sqlite3_prepare_v2(handle,
                           "SELECT name, (SELECT group_concat(sql, ';') FROM sqlite_master i WHERE i.type = 'index' "
                           "AND i.tbl_name = t.name AND i.sql IS NOT NULL) FROM sqlite_master t WHERE type = 'table' "
                           "AND name NOT LIKE 'sqlite%' AND name NOT LIKE 'tolvane$%'",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto text = [st](int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); };
            // A table with no index yields a NULL text, which becomes an empty string, so
            // SkipEmptyParts leaves it with no index statements.
            tables.push_back({text(0), text(1).split(QLatin1Char(';'), Qt::SkipEmptyParts)});
        }
        sqlite3_finalize(st);
        // BEGIN IMMEDIATE takes the write lock at the start, so the whole copy is one transaction.
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        for (const Entry& e : tables) {
            const QString from = QStringLiteral("\"%1\"").arg(e.table);
            const QString to = QStringLiteral("\"raw$%1\"").arg(e.table);
            // LIMIT 0 creates an empty table with the source's columns. CREATE TABLE ... AS
            // carries over no keys or constraints, which is why the indexes are recreated below.
            exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2 LIMIT 0").arg(to, from));
            for (QString index : e.indexes) {
                // Renames the index with a raw$ prefix and points it at the copy. For example,
                // INDEX "X" ON "invoice" becomes INDEX "raw$X" ON "raw$invoice".
                index.replace(QRegularExpression(QStringLiteral("INDEX\\s+\"([^\"]*)\"")), QStringLiteral("INDEX \"raw$\\1\""));
                index.replace(QRegularExpression(QStringLiteral("ON\\s+\"[^\"]*\"")), QStringLiteral("ON ") + to);
                exec(index);
            }
            // The indexes exist before the insert, so the insert keeps them up to date row by row,
            // as a rebuild does.
            exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(to, from));
        }
        exec(QStringLiteral("COMMIT"));
        // The names are recorded only after COMMIT, so dropRawCopies drops exactly the tables from
        // the last copy.
        copies.clear();
        for (const Entry& e : tables)
            copies << QStringLiteral("\"raw$%1\"").arg(e.table);
    }

    void dropRawCopies()
    {
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        for (const QString& table : copies)
            exec(QStringLiteral("DROP TABLE ") + table);
        exec(QStringLiteral("COMMIT"));
    }

    QStringList copies;
};

void Install_Rerun_Stored(benchmark::State& state)
{
    // The folder is built once per benchmark run, outside the timed loop; only the re-run of
    // install is measured.
    Folder folder(int(state.range(0)), false);
    for (auto _ : state)
        folder.install();
    state.counters["rows"] = double(state.range(0) * 6);
}

void Install_Rerun_Converted(benchmark::State& state)
{
    Folder folder(int(state.range(0)), true);
    for (auto _ : state)
        folder.install();
    state.counters["rows"] = double(state.range(0) * 6);
}

void Install_Raw_Copy(benchmark::State& state)
{
    Folder folder(int(state.range(0)), false);
    for (auto _ : state) {
        folder.copyRaw();
        state.PauseTiming();   // the copies go again outside the measured time
        folder.dropRawCopies();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(state.range(0) * 6);
}

}  // namespace

// The iteration counts are fixed because each pass is long; the converted case runs only once.
BENCHMARK(Install_Rerun_Stored)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Install_Rerun_Converted)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Install_Raw_Copy)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
