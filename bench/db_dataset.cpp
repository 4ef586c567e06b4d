// Scale of the dataset layer: opening, key search and stepping on a 1,000,000-row table must cost about
// what they cost on a 1,000-row one, and a key search must stay near a raw prepared SELECT by key.
//   bench_db_dataset --benchmark_filter=... ; the Ratio counters are the figures to watch.
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

// Pads the number to seven digits after an "S", e.g. 42 gives S0000042, so every key below
// 10,000,000 has the same length and string order matches numeric order.
QString codeOf(int i) { return QStringLiteral("S%1").arg(i, 7, 10, QLatin1Char('0')); }

// One data folder per table size, filled once through the C API (fast bulk load).
struct Folder {
    // Declared before database, so the directory exists when the constructor sets the path, and it
    // is removed only after the database member is destroyed.
    QTemporaryDir dir;
    db::Database database;
    // The number of rows loaded, which the benchmarks use as the range of keys to pick from.
    int rows;

    explicit Folder(int n) : rows(n)
    {
        using K = db::FieldKind;
        database.setPath(dir.path());
        database.connect();
        db::TableDef def{"stockjnl",
                         {{"BillNo", K::String, 20}, {"ItemNo", K::Float}, {"Reason", K::String, 20},
                          {"InventoryCode", K::String, 15}, {"JnlDate", K::Date}, {"CostPrice", K::Currency},
                          {"UnitPrice", K::Currency}, {"Qty", K::Float}, {"Unit", K::String, 8},
                          {"ModifiedBy", K::String, 30}, {"ModifiedDate", K::DateTime}},
                         {{"", "BillNo;ItemNo;Reason", db::IndexDef::Primary | db::IndexDef::Unique},
                          {"Inv", "InventoryCode", 0}},
                         {}};
        database.createTable(def);
        sqlite3* h = database.connection().handle();
        // All inserts go into one transaction, so the load commits once and not once per row.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // Only BillNo and InventoryCode vary, so every row has ItemNo 1 and Reason 'Invoice'; the
        // primary key stays unique because each BillNo appears once.
        sqlite3_prepare_v2(h, "INSERT INTO stockjnl VALUES (?1, 1, 'Invoice', ?2, '2024-05-01', 1.5, 2.5, 3, 'PCS', 'SUPERVISOR', '2024-05-01T10:00:00')",
                           -1, &st, nullptr);
        for (int i = 0; i < n; ++i) {
            const QByteArray code = codeOf(i).toUtf8();
            // InventoryCode cycles over 5,000 values, e.g. row 5003 gets S0000003. On 1,000,000
            // rows each code is shared by 200 rows, and on 1,000 rows each code is distinct.
            const QByteArray item = codeOf(i % 5000).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, because code and item are destroyed at
            // the end of each pass.
            sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, item.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            // Resetting lets the same prepared statement run again; the next pass's binds replace
            // both parameters.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
};

Folder& folder(int rows)
{
    // A function-local static map caches one Folder per row count, so each size is built once per
    // process and shared by every benchmark that uses it.
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& f = folders[rows];
    if (!f)
        f = std::make_unique<Folder>(rows);
    return *f;
}

void openTable(db::Table& t, Folder& f)
{
    t.setDatabase(&f.database);
    // The searches below pass a single BillNo value, which matches the one index field set here.
    t.setTableName("stockjnl.db");
    t.setIndexFields("BillNo");
    t.open();
}

void BM_OpenAndReadFirst(benchmark::State& state)
{
    Folder& f = folder(int(state.range(0)));
    for (auto _ : state) {
        // Each pass constructs and opens a new Table, so the timing covers the whole open plus
        // reading Qty from the row the table lands on.
        db::Table t;
        openTable(t, f);
        benchmark::DoNotOptimize(t.field(u"Qty").asFloat());
    }
}

void BM_KeySearch(benchmark::State& state)
{
    Folder& f = folder(int(state.range(0)));
    db::Table t;
    openTable(t, f);
    // KeySearch and RawSelectByKey share the fixed seed 7 and the same range, so at one size both
    // visit the same sequence of keys.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, f.rows - 1);
    for (auto _ : state) {
        // Every picked number is below rows, so each key exists in the loaded data.
        if (!t.findKey({codeOf(pick(random))}))
            state.SkipWithError("key not found");
        benchmark::DoNotOptimize(t.field(u"Qty").asFloat());
    }
}

void BM_Step100(benchmark::State& state)
{
    Folder& f = folder(int(state.range(0)));
    db::Table t;
    openTable(t, f);
    std::mt19937 random(7);
    // The upper bound leaves at least 199 rows after the start, so 100 calls to next() stay inside
    // the table. For example, on 1,000 rows the latest start is S0000800.
    std::uniform_int_distribution<int> pick(0, f.rows - 200);
    for (auto _ : state) {
        t.findKey({codeOf(pick(random))});
        for (int i = 0; i < 100; ++i)
            t.next();
        benchmark::DoNotOptimize(t.field(u"Qty").asFloat());
    }
}

void BM_Prior100(benchmark::State& state)
{
    Folder& f = folder(int(state.range(0)));
    db::Table t;
    openTable(t, f);
    std::mt19937 random(7);
    // The lower bound of 200 keeps 100 calls to prior() from running past the first row.
    std::uniform_int_distribution<int> pick(200, f.rows - 1);
    for (auto _ : state) {
        t.findKey({codeOf(pick(random))});
        for (int i = 0; i < 100; ++i)
            t.prior();
        benchmark::DoNotOptimize(t.field(u"Qty").asFloat());
    }
}

// The yardstick: a prepared SELECT of the whole row by key through the C API, every column read.
void BM_RawSelectByKey(benchmark::State& state)
{
    Folder& f = folder(int(state.range(0)));
    sqlite3* h = f.database.connection().handle();
    sqlite3_stmt* st = nullptr;
    // Selecting rowid and every column makes the yardstick fetch a whole row by BillNo alone.
    sqlite3_prepare_v2(h, "SELECT rowid, * FROM stockjnl WHERE BillNo = ?1", -1, &st, nullptr);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, f.rows - 1);
    for (auto _ : state) {
        const QByteArray code = codeOf(pick(random)).toUtf8();
        sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_ROW)
            state.SkipWithError("key not found");
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        // Resetting after each key lets the statement be rebound; it is finalized only once the
        // loop ends.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

}  // namespace

BENCHMARK(BM_OpenAndReadFirst)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_KeySearch)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_Step100)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_Prior100)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_RawSelectByKey)->Arg(1000)->Arg(1000000);
BENCHMARK_MAIN();
