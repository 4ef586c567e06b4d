// The stock card on a year's stock journal: one item's card for one month, from the run to the finished
// page model, on a journal of 1,000,000 rows over 5,000 items against a journal of 1,000 rows that holds
// the same item's rows (about equal: the indexes reach the item's rows without reading the others); and
// the card's per-item detail and opening statements through the dataset layer against the same
// statements prepared through the SQLite C API on the same file. Each figure is a ratio of two sides
// measured in turn in the same run: counters large_ms, small_ms and ratio (target at most 2), and
// dataset_us, raw_us and ratio (target at most 3); and the movement list of the large journal's whole
// year against the report benchmarks' receivables journal of about the same page count: ratio of the
// times (at most 2) and memory_ratio of the heap each run holds at its end with its pages (at most 1.5;
// the peaks, which count the mapped database file, are shown beside).
#include "BenchDataFolder.h"
#include "JournalReport.h"
#include "JournalTable.h"

#include "data/dmMDataGlobals.h"
#include "platform/db/Connection.h"
#include "platform/lang/Translator.h"
#include "platform/report/PageModel.h"
#include "platform/report/RecordingReportRunner.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/TDlgStockJnl.h"
#include "reports/TDlgStockMove.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int items = 5000;
constexpr const char *cardItem = "S00042";

// The large journal: row i of 1,000,000 moves item i % 5,000 on day i / 2,740 of 2026, alternately
// bought, invoiced and adjusted (200 rows an item, about 17 a month). The small one holds item 42's rows
// of the large journal and 800 rows of item 43 over the same year.
void fillJournal(sqlite3 *h, bool largeJournal)
{
    auto exec = [h](const QByteArray &sql) {
        char *error = nullptr;
        if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = error ? error : "sqlite error";
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    };
    // `count` rows numbered i from 0, bills prefix + i, of the item code `item` (an expression of i),
    // `perDay` rows a day, those that `where` keeps.
    auto rows = [](int count, const QByteArray &prefix, const QByteArray &item, int perDay, const QByteArray &where) {
        return "with recursive n(i) as (select 0 union all select i + 1 from n where i < " + QByteArray::number(count - 1)
               + ") insert into \"stockjnl\" (\"BillNo\", \"ItemNo\", \"Reason\", \"InventoryCode\", \"JnlDate\","
                 " \"Qty\", \"UnitQty\", \"SmallQty\", \"UnitPrice\")"
                 " select printf('" + prefix + "%07d', i), 1,"
                 " case i % 3 when 0 then 'Purchase' when 1 then 'Invoice' else 'Adjustment' end,"
                 " printf('S%05d', " + item + "), date('2026-01-01', '+' || (i / " + QByteArray::number(perDay)
               + ") || ' days'), case i % 3 when 1 then -(i % 7 + 1) else i % 5 + 1 end, i % 5 + 1, i % 5 + 1, 2.5"
                 " from n " + where;
    };
    exec("BEGIN");
    exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + QByteArray::number(items - 1)
         + ") insert into \"stock\" (\"StockCode\", \"EName\", \"ESmallUnit\", \"OpeningStock\")"
           " select printf('S%05d', i), printf('Item %d', i), 'PCS', 100 from n");
    if (largeJournal) {
        exec(rows(1000000, "B", "i % 5000", 2740, ""));
    } else {
        exec(rows(1000000, "B", "i % 5000", 2740, "where i % 5000 = 42"));
        exec(rows(800, "F", "43", 3, ""));
    }
    exec("COMMIT");
}

struct CardFolder
{
    CardFolder(const char *name, bool largeJournal) : folder(name)
    {
        fillJournal(folder.dm.dsOndrel.connection().handle(), largeJournal);
        dialog = std::make_unique<TDlgStockJnl>(reports::ReportContext{&folder.dm, nullptr, {}, {}});
        dialog->FormShow();
        dialog->wwDBLCFrom->setText(QString::fromLatin1(cardItem));
        dialog->wwDBLCTo->setText(QString::fromLatin1(cardItem));
        dialog->wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        dialog->wwDBDTToDate->setDate(QDate(2026, 3, 31));
    }
    // One card from the run to the finished page model; microseconds.
    double card(report::RecordingReportRunner &runner)
    {
        QElapsedTimer timer;
        timer.start();
        dialog->BitBtnPreviewClick();
        const double us = double(timer.nsecsElapsed()) / 1000.0;
        if (runner.runs.empty() || runner.runs.back().pages->pageCount() != 1)
            throw std::runtime_error("the card did not print one page");
        runner.runs.clear();
        return us;
    }
    BenchDataFolder folder;
    std::unique_ptr<TDlgStockJnl> dialog;
};

// Made on first use, released before the application object goes.
std::unique_ptr<CardFolder> largeFolder, smallFolder;
CardFolder &large()
{
    if (!largeFolder)
        largeFolder = std::make_unique<CardFolder>("card-large", true);
    return *largeFolder;
}
CardFolder &small()
{
    if (!smallFolder)
        smallFolder = std::make_unique<CardFolder>("card-small", false);
    return *smallFolder;
}

void BM_StockCardLargeAgainstSmallJournal(benchmark::State &state)
{
    report::RecordingReportRunner runner;
    report::ScopedReportRunner scoped(runner);
    CardFolder &big = large();
    CardFolder &few = small();
    double largeUs = 0, smallUs = 0;
    for (auto _ : state) {
        largeUs += big.card(runner);
        smallUs += few.card(runner);
    }
    const double n = double(state.iterations());
    state.counters["large_ms"] = largeUs / n / 1000.0;
    state.counters["small_ms"] = smallUs / n / 1000.0;
    state.counters["ratio"] = largeUs / smallUs;
}
BENCHMARK(BM_StockCardLargeAgainstSmallJournal)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The detail and opening statements of one item: through the dialog's queries (open, read every row)
// against the same SQL prepared, bound and stepped through the C API.
void BM_CardStatementsDatasetAgainstRaw(benchmark::State &state)
{
    CardFolder &big = large();
    TDlgStockJnl &d = *big.dialog;
    sqlite3 *h = big.folder.dm.dsOndrel.connection().handle();
    auto rawOf = [h](const db::Query &query) {
        QString sql = query.sql().join(QLatin1Char(' '));
        return prepareRaw(h, sql.toUtf8().constData());
    };
    sqlite3_stmt *detail = rawOf(d.quDetail);
    sqlite3_stmt *opening = rawOf(d.quOpening);
    auto bind = [](sqlite3_stmt *st, const char *name, const QByteArray &value) {
        if (const int i = sqlite3_bind_parameter_index(st, name))
            sqlite3_bind_text(st, i, value.constData(), -1, SQLITE_TRANSIENT);
    };
    d.quDetail.setDataSource(nullptr);
    d.quOpening.setDataSource(nullptr);
    double datasetUs = 0, rawUs = 0;
    QElapsedTimer timer;
    double sink = 0;
    for (auto _ : state) {
        timer.start();
        for (db::Query *q : {&d.quDetail, &d.quOpening}) {
            q->close();
            q->setParam(QStringLiteral("InventoryCode"), QString::fromLatin1(cardItem));
            q->setParam(QStringLiteral("FromDate"), QDate(2026, 3, 1));
            if (q == &d.quDetail)
                q->setParam(QStringLiteral("ToDate"), QDate(2026, 3, 31));
            q->open();
            for (q->first(); !q->eof(); q->next())
                sink += q->fields()[0]->asString().size();
        }
        datasetUs += double(timer.nsecsElapsed()) / 1000.0;
        timer.start();
        for (sqlite3_stmt *st : {detail, opening}) {
            bind(st, ":InventoryCode", cardItem);
            bind(st, ":FromDate", "2026-03-01");
            bind(st, ":ToDate", "2026-03-31");
            while (sqlite3_step(st) == SQLITE_ROW)
                sink += sqlite3_column_bytes(st, 0);
            sqlite3_reset(st);
        }
        rawUs += double(timer.nsecsElapsed()) / 1000.0;
    }
    benchmark::DoNotOptimize(sink);
    sqlite3_finalize(detail);
    sqlite3_finalize(opening);
    const double n = double(state.iterations());
    state.counters["dataset_us"] = datasetUs / n;
    state.counters["raw_us"] = rawUs / n;
    state.counters["ratio"] = datasetUs / rawUs;
}
BENCHMARK(BM_CardStatementsDatasetAgainstRaw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A figure of this process's memory in kB: "VmHWM:" the peak resident memory since it was last cleared,
// "RssAnon:" the resident heap (without the mapped database file, which is the system's cache).
qint64 statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
void clearPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

struct Measured
{
    double ms = 0;
    double peakKb = 0; // the peak the run added
    double heapKb = 0; // the heap it holds at its end, its pages still kept
};
// One run of `generate`, which returns before it lets its pages go.
template <class Run>
Measured measured(Run &&generate)
{
    clearPeak();
    const qint64 peakBefore = statusKb("VmHWM:"), heapBefore = statusKb("RssAnon:");
    QElapsedTimer timer;
    timer.start();
    Measured m;
    generate([&] { m.heapKb = double(statusKb("RssAnon:") - heapBefore); });
    m.ms = double(timer.nsecsElapsed()) / 1e6;
    m.peakKb = double(statusKb("VmHWM:") - peakBefore);
    return m;
}

void BM_MovementListYearAgainstJournalReport(benchmark::State &state)
{
    report::RecordingReportRunner runner;
    report::ScopedReportRunner scoped(runner);
    CardFolder &big = large();
    TDlgStockMove moves(reports::ReportContext{&big.folder.dm, nullptr, {}, {}});
    moves.FormShow();
    moves.wwDBDTFromDate->setText({});
    moves.wwDBDTToDate->setText({});
    // The journal report's rows per page, from a small run.
    auto journalPages = [](int rows) {
        QTemporaryDir dir;
        db::Database database;
        database.setPath(dir.path());
        database.connect();
        createJournalTable(database, rows);
        db::Query query(QStringLiteral("quArJnl"));
        query.setDatabase(&database);
        query.setSql(QStringLiteral("select * from arjnl order by ClientCode, JnlNo"));
        report::DataSetPipeline journal(QStringLiteral("ppBDEPipelineArJnl"), query);
        report::Report report;
        report.addPipeline(journal);
        buildJournal(report, journal.name());
        int pages = 0;
        const Measured m = measured([&](auto atEnd) {
            const auto model = report.generate();
            pages = model->pageCount();
            atEnd();
        });
        return std::pair{pages, m};
    };
    const int sampleRows = 20000;
    const double rowsPerPage = double(sampleRows) / journalPages(sampleRows).first;
    for (auto _ : state) {
        int movePages = 0;
        const Measured move = measured([&](auto atEnd) {
            moves.BitBtnPreviewClick();
            movePages = runner.runs.back().pages->pageCount();
            atEnd();
            runner.runs.clear();
        });
        const auto [pages, journal] = journalPages(int(movePages * rowsPerPage));
        state.counters["move_pages"] = movePages;
        state.counters["journal_pages"] = pages;
        state.counters["move_ms"] = move.ms;
        state.counters["journal_ms"] = journal.ms;
        state.counters["ratio"] = move.ms / journal.ms;
        state.counters["move_peak_MB"] = move.peakKb / 1024;
        state.counters["journal_peak_MB"] = journal.peakKb / 1024;
        state.counters["move_heap_MB"] = move.heapKb / 1024;
        state.counters["journal_heap_MB"] = journal.heapKb / 1024;
        state.counters["memory_ratio"] = journal.heapKb > 0 ? move.heapKb / journal.heapKb : 0;
    }
}
BENCHMARK(BM_MovementListYearAgainstJournalReport)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lang::translator().load(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"), QDir::tempPath());
    CurrentUserID = QStringLiteral("SUPERVISOR");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    largeFolder.reset();
    smallFolder.reset();
    benchmark::Shutdown();
    return 0;
}
