// Walking a query's result: a step must cost the same on a 100,000-row result as on a 1,000-row one,
// so a report over a large query runs in time proportional to its rows.
//   bench_db_query ; the us_per_row counters (CPU microseconds a step) are the figures to watch: flat
//   across the sizes.
#include "JournalTable.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/TableDef.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// One data folder per size: a journal filled by one statement.
struct Folder {
    QTemporaryDir dir;
    db::Database database;

    explicit Folder(int rows)
    {
        database.setPath(dir.path());
        database.connect();
        createJournalTable(database, rows);
    }
};

Folder& folder(int rows)
{
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& f = folders[rows];
    if (!f)
        f = std::make_unique<Folder>(rows);
    return *f;
}

void prepare(db::Query& q, int rows)
{
    q.setDatabase(&folder(rows).database);
    q.setSql(QStringLiteral("select * from arjnl order by ClientCode, JnlNo"));
}

// Open and the first row: reads the result once.
void BM_QueryOpen(benchmark::State& state)
{
    const int rows = int(state.range(0));
    db::Query q;
    prepare(q, rows);
    for (auto _ : state) {
        q.open();
        benchmark::DoNotOptimize(q.field(u"BillNo").asString());
        q.close();
    }
    state.counters["rows"] = rows;
}

// First to end, reading a field per row; forward or backward.
void walk(benchmark::State& state, bool forward, bool numbered)
{
    const int rows = int(state.range(0));
    db::Query q;
    prepare(q, rows);
    q.open();
    qint64 steps = 0;
    for (auto _ : state) {
        if (forward)
            for (q.first(); !q.eof(); q.next(), ++steps) {
                benchmark::DoNotOptimize(q.field(u"TotalDr").asFloat());
                if (numbered)
                    benchmark::DoNotOptimize(q.recNo());
            }
        else
            for (q.last(); !q.bof(); q.prior(), ++steps)
                benchmark::DoNotOptimize(q.field(u"TotalDr").asFloat());
    }
    state.counters["rows"] = rows;
    state.counters["us_per_row"] =
        benchmark::Counter(double(steps) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Open and walk 1,000 rows of local date-times (and the same rows' dates): each one is read as a local
// time, so the time zone must not be looked up again for each.
void readStamps(benchmark::State& state, const char* column)
{
    static Folder f(0);
    static const bool filled = [] {
        using K = db::FieldKind;
        f.database.createTable(db::TableDef{"stamps", {{"No", K::Integer}, {"Stamp", K::DateTime}, {"Day", K::Date}},
                                            {{"", "No", db::IndexDef::Primary | db::IndexDef::Unique}}, {}});
        f.database.execute(QStringLiteral(
            "with recursive n(i) as (select 0 union all select i + 1 from n where i < 999) insert into stamps "
            "select i, strftime('%Y-%m-%dT%H:%M:%S', '2026-01-01', '+' || (i * 3571) || ' seconds'), "
            "date('2026-01-01', '+' || (i % 365) || ' days') from n"));
        return true;
    }();
    benchmark::DoNotOptimize(filled);
    db::Query q;
    q.setDatabase(&f.database);
    q.setSql(QStringLiteral("select \"No\", \"%1\" from stamps order by \"No\"").arg(QLatin1String(column)));
    qint64 rows = 0;
    for (auto _ : state) {
        q.open();
        for (q.first(); !q.eof(); q.next(), ++rows)
            benchmark::DoNotOptimize(q.fields()[1]->value());
        q.close();
    }
    state.counters["us_per_row"] =
        benchmark::Counter(double(rows) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DateTimesOpenAndWalk(benchmark::State& state) { readStamps(state, "Stamp"); }
void BM_DatesOpenAndWalk(benchmark::State& state) { readStamps(state, "Day"); }

void BM_QueryWalkForward(benchmark::State& state) { walk(state, true, false); }
void BM_QueryWalkBackward(benchmark::State& state) { walk(state, false, false); }
void BM_QueryWalkNumbered(benchmark::State& state) { walk(state, true, true); }

}  // namespace

BENCHMARK(BM_QueryOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryWalkForward)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryWalkBackward)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateTimesOpenAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatesOpenAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryWalkNumbered)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
