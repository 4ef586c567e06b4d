// Report generation speed and memory: a 2,000-page receivables journal over 100,000 rows, from a
// streaming pipeline (rows made on the fly, so only the report's own memory shows) and from a
// query of the dataset layer. Counters: pages per second, page-model bytes per page, resident
// memory. Both run at two sizes with a small page cache to show that memory does not grow with the
// rows read once the cache spills; run one case per process (--benchmark_filter) to compare peaks.
// A picture list shows the same for pictures set per record.
#include "JournalReport.h"
#include "JournalTable.h"
#include "Median.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/PageModel.h"
#include "platform/report/Pipeline.h"
#include "platform/report/Report.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using namespace report;

// Resident, peak resident and anonymous (heap) resident memory of this process, in kB.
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

constexpr int rowsPerCustomer = 48;

// Journal rows computed from their index: nothing is stored.
class StreamingJournal : public Pipeline
{
public:
    StreamingJournal(int rows) : Pipeline(QStringLiteral("ppBDEPipelineArJnl")), m_rows(rows) {}
    QStringList fieldNames() const override { return {"ClientCode", "JnlDate", "BillNo", "TotalDr", "TotalCr"}; }
    QVariant value(const QString &field) const override
    {
        if (m_at >= m_rows)
            return {};
        if (field == QLatin1String("ClientCode"))
            return QStringLiteral("C%1").arg(m_at / rowsPerCustomer, 6, 10, QLatin1Char('0'));
        if (field == QLatin1String("JnlDate"))
            return QDate(2026, 1, 1).addDays(m_at % 365);
        if (field == QLatin1String("BillNo"))
            return QStringLiteral("INV%1").arg(m_at, 7, 10, QLatin1Char('0'));
        if (field == QLatin1String("TotalDr"))
            return m_at % 5 ? 100.0 + (m_at % 97) * 1.25 : 0.0;
        if (field == QLatin1String("TotalCr"))
            return m_at % 5 ? 0.0 : 333.33;
        return {};
    }
    void first() override { m_at = 0; }
    void next() override { ++m_at; }
    bool eof() const override { return m_at >= m_rows; }
    bool isEmpty() const override { return m_rows == 0; }
    bool isOpen() const override { return m_open; }
    void open() override { m_open = true; }
    void close() override { m_open = false; }

private:
    int m_rows;
    int m_at = 0;
    bool m_open = false;
};

// Resident memory before a run, to report what the run added.
struct Resident
{
    qint64 totalKb = statusKb("VmRSS:");
    qint64 anonKb = statusKb("RssAnon:");
};

void reportCounters(benchmark::State &state, const PageModel &pages, const Resident &before)
{
    state.counters["pages"] = pages.pageCount();
    state.counters["pages/s"] =
        benchmark::Counter(double(pages.pageCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["model_bytes_per_page"] =
        pages.spilledPageCount() == 0 ? double(pages.memoryInUse()) / std::max(1, pages.pageCount()) : 0.0;
    state.counters["spilled_pages"] = pages.spilledPageCount();
    state.counters["rss_growth_MB"] = double(statusKb("VmRSS:") - before.totalKb) / 1024.0;
    state.counters["peak_rss_MB"] = double(statusKb("VmHWM:")) / 1024.0;
    // Heap alone: the mapped database file counts in the resident figures but is the system's cache.
    state.counters["anon_growth_MB"] = double(statusKb("RssAnon:") - before.anonKb) / 1024.0;
}

// args: rows, page-cache budget in MB
void BM_StreamingJournal(benchmark::State &state)
{
    StreamingJournal journal(int(state.range(0)));
    Report report;
    report.addPipeline(journal);
    buildJournal(report, journal.name());
    report.pageMemoryBudget = state.range(1) << 20;
    const Resident before;
    std::shared_ptr<const PageModel> pages;
    for (auto _ : state) {
        pages.reset();
        pages = report.generate();
    }
    reportCounters(state, *pages, before);
}
BENCHMARK(BM_StreamingJournal)->Args({100000, 64})->Args({20000, 4})->Args({100000, 4})->Unit(benchmark::kMillisecond);

// Journal rows in a data folder of the dataset layer, and the report's query over them.
struct QueryFixture
{
    explicit QueryFixture(int rows);
    QTemporaryDir dir;
    db::Database database;
    db::Query query{QStringLiteral("quArJnl")};
};

QueryFixture::QueryFixture(int rows)
{
    database.setPath(dir.path());
    database.connect();
    createJournalTable(database, rows);
    query.setDatabase(&database);
    query.setSql(QStringLiteral("select * from arjnl order by ClientCode, JnlNo"));
}

// The same report from the query. args: rows, page-cache budget in MB
void BM_QueryJournal(benchmark::State &state)
{
    QueryFixture fixture(int(state.range(0)));
    DataSetPipeline journal(QStringLiteral("ppBDEPipelineArJnl"), fixture.query);
    Report report;
    report.addPipeline(journal);
    buildJournal(report, journal.name());
    report.pageMemoryBudget = state.range(1) << 20;
    const Resident before;
    std::shared_ptr<const PageModel> pages;
    for (auto _ : state) {
        pages.reset();
        pages = report.generate();
    }
    reportCounters(state, *pages, before);
}
BENCHMARK(BM_QueryJournal)
    ->Args({100000, 64})
    ->Args({20000, 4})
    ->Args({100000, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A stock list with a picture set per record (a decoded photo, 16 KB each): the pictures count
// against the page cache and spill with the pages, so memory stays flat as the rows grow.
// args: rows, page-cache budget in MB
void BM_PictureList(benchmark::State &state)
{
    StreamingJournal rows(int(state.range(0)));
    Report report;
    report.addPipeline(rows);
    report.page = PageSetup::letter();
    report.pageMemoryBudget = state.range(1) << 20;
    report.main.pipeline = rows.name();
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 22);
    report.main.detail.addDBText(QStringLiteral("txtBill"), {30, 0, 40, 5}, rows.name(), QStringLiteral("BillNo"));
    auto &photo = report.main.detail.add<Image>(QStringLiteral("ppImage1"), {0, 0, 20, 20});
    int made = 0;
    rows.onRecordChange = [&](Pipeline &) {
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(QColor::fromRgb(QRgb(0xff000000u | quint32(++made * 2654435761u))));
        photo.picture = picture;
    };
    const Resident before;
    std::shared_ptr<const PageModel> pages;
    for (auto _ : state) {
        pages.reset();
        pages = report.generate();
    }
    reportCounters(state, *pages, before);
}
BENCHMARK(BM_PictureList)->Args({2000, 4})->Args({8000, 4})->Unit(benchmark::kMillisecond)->Iterations(1);

// The query run and walked, the five fields the journal prints read from each row, without a
// report: the floor under the report from the query. Returns the rows walked.
qint64 scanJournal(Pipeline &journal)
{
    static const QString fields[] = {"ClientCode", "JnlDate", "BillNo", "TotalDr", "TotalCr"};
    journal.open();
    qint64 rows = 0;
    for (journal.first(); !journal.eof(); journal.next(), ++rows)
        for (const QString &field : fields)
            benchmark::DoNotOptimize(journal.value(field));
    journal.close();
    return rows;
}

void BM_QueryScan(benchmark::State &state)
{
    QueryFixture fixture(100000);
    DataSetPipeline journal(QStringLiteral("ppBDEPipelineArJnl"), fixture.query);
    for (auto _ : state)
        state.counters["rows"] = double(scanJournal(journal));
}
BENCHMARK(BM_QueryScan)->Unit(benchmark::kMillisecond)->Iterations(1);

// Wall and processor time of one run, in ms: the processor's (every thread of the process) is the
// steadier figure on a machine that others share.
struct Timing
{
    std::vector<double> wall, cpu;

    void measure(const std::function<void()> &run)
    {
        QElapsedTimer timer;
        const std::clock_t cpuBefore = std::clock();
        timer.start();
        run();
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(double(std::clock() - cpuBefore) * 1000.0 / CLOCKS_PER_SEC);
    }
};

// The receivables journal generated from its query against the query stepped alone (scanJournal),
// on the same rows in the same run, the two taking turns at going first: `ratio` is the median
// report over the median scan in wall time (at most 2 at 1,000,000 rows), `cpu_ratio` the same in
// processor time; `report_us_per_row` shows whether a row costs the report more at the larger
// size. args: rows, repetitions
void BM_JournalAgainstQueryScan(benchmark::State &state)
{
    QueryFixture fixture(int(state.range(0)));
    DataSetPipeline journal(QStringLiteral("ppBDEPipelineArJnl"), fixture.query);
    Report report;
    report.addPipeline(journal);
    buildJournal(report, journal.name());
    Timing reportRuns, scanRuns;
    int pages = 0;
    for (auto _ : state) {
        for (int i = 0; i < state.range(1); ++i) {
            const auto generate = [&] { pages = report.generate()->pageCount(); };
            const auto scan = [&] { scanJournal(journal); };
            if (i % 2) {
                reportRuns.measure(generate);
                scanRuns.measure(scan);
            } else {
                scanRuns.measure(scan);
                reportRuns.measure(generate);
            }
        }
    }
    const double reportMedian = median(reportRuns.wall), scanMedian = median(scanRuns.wall);
    state.counters["pages"] = pages;
    state.counters["report_ms"] = reportMedian;
    state.counters["scan_ms"] = scanMedian;
    state.counters["ratio"] = reportMedian / scanMedian;
    state.counters["cpu_ratio"] = median(reportRuns.cpu) / median(scanRuns.cpu);
    state.counters["report_us_per_row"] = reportMedian * 1000 / double(state.range(0));
    state.counters["scan_us_per_row"] = scanMedian * 1000 / double(state.range(0));
}
BENCHMARK(BM_JournalAgainstQueryScan)
    ->Args({100000, 5})
    ->Args({1000000, 5})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
