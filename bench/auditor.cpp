// The auditor's six recalculations (paid amounts of the customer and vendor open items, customer and
// vendor balances, stock on hand, account balances per period) over a generated data folder on disk:
// 10,000 items with 1,000,000 stock-journal rows, 2,000 customers with 100,000 open items and 150,000
// allocations, 300 accounts with 200,000 ledger lines. Side by side with the same sums read by single
// grouped queries through the SQLite C API. The folder is made consistent once before timing, so the
// runs measure the reading and comparing a run over sound data costs.
#include "admin/Auditor.h"
#include "bench/BenchDataFolder.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <random>

namespace {

// Averages these sizes give: 100 stock-journal rows per item, 50 open items and 75 allocations per
// customer, and about 667 ledger lines per account.
constexpr int itemCount = 10000, stockRows = 1000000;
constexpr int customerCount = 2000, openItemCount = 100000, allocationCount = 150000;
constexpr int accountCount = 300, ledgerLines = 200000;

// The error text is copied into a std::string before sqlite3_free releases it, and only then is it
// thrown.
void exec(sqlite3* h, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

struct Folder : BenchDataFolder {
    Folder()
        : BenchDataFolder("auditor")
    {
        CurrentUserID = QStringLiteral("SUPERVISOR");
        // Twelve periods, matching the two-digit periods "01".."12" written into JNL below.
        PeriodCount = 12;
        sqlite3* h = dm.dsOndrel.connection().handle();
        // A fixed seed, so every run generates the same rows and the same sums.
        std::mt19937 random(7);
        // All inserts, about 1.46 million rows, go into one transaction closed by the COMMIT
        // below. Each row therefore does not commit on its own.
        exec(h, "BEGIN");
        // Prepares the statement once, then for each row binds, steps and resets it. Each bind
        // lambda sets every parameter, so no value is left over from the previous row.
        auto fill = [&](const char* sql, int count, const std::function<void(sqlite3_stmt*, int)>& bind) {
            sqlite3_stmt* s = prepareRaw(h, sql);
            for (int i = 0; i < count; ++i) {
                bind(s, i);
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
        };
        auto text = [](sqlite3_stmt* s, int column, const QString& value) {
            const QByteArray bytes = value.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because `bytes` is
            // destroyed when the lambda returns.
            sqlite3_bind_text(s, column, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        };
        // A letter and a six-digit number, e.g. code('S', 42) gives "S000042".
        auto code = [](char prefix, int n) { return QStringLiteral("%1%2").arg(QLatin1Char(prefix)).arg(n, 6, 10, QLatin1Char('0')); };
        fill("insert into \"stock\" (\"StockCode\", \"OpeningStock\", \"StockOnHand\") values (?, 10, 0)", itemCount,
             [&](sqlite3_stmt* s, int i) { text(s, 1, code('S', i)); });
        fill("insert into \"stockjnl\" (\"BillNo\", \"ItemNo\", \"Reason\", \"InventoryCode\", \"Qty\") values (?, ?, 'Invoice', ?, ?)",
             stockRows, [&](sqlite3_stmt* s, int i) {
                 text(s, 1, code('B', i / 10));
                 sqlite3_bind_int(s, 2, i % 10 + 1);
                 text(s, 3, code('S', int(random() % itemCount)));
                 sqlite3_bind_double(s, 4, double(int(random() % 21) - 10));
             });
        fill("insert into \"client\" (\"ClientCode\", \"CurrentBal\") values (?, 0)", customerCount,
             [&](sqlite3_stmt* s, int i) { text(s, 1, code('C', i)); });
        // Every open item is 1000 HKD at rate 1, nothing paid. Customers are assigned in turn, so
        // I000000 and I002000 both belong to C000000.
        fill("insert into \"Arunpay\" (\"InvoiceNo\", \"ClientCode\", \"ItemTotal\", \"ForeignItemTotal\", \"Paid\", \"ForPaid\", "
             "\"CurCode\", \"CurRate\", \"Type\") values (?, ?, 1000, 1000, 0, 0, 'HKD', 1, 'In')",
             openItemCount, [&](sqlite3_stmt* s, int i) {
                 text(s, 1, code('I', i));
                 text(s, 2, code('C', i % customerCount));
             });
        fill("insert into \"ARPAID\" (\"JnlNo\", \"ItemNo\", \"InvoiceNo\", \"Pay\", \"ForPay\") values (?, ?, ?, ?, ?)",
             allocationCount, [&](sqlite3_stmt* s, int i) {
                 text(s, 1, code('R', i / 5));
                 sqlite3_bind_int(s, 2, i % 5 + 1);
                 text(s, 3, code('I', int(random() % openItemCount)));
                 const double pay = double(random() % 30000) / 100;
                 sqlite3_bind_double(s, 4, pay);
                 sqlite3_bind_double(s, 5, pay);
             });
        fill("insert into \"acchart\" (\"AccountCode\", \"Opening\", \"CurrentBal\") values (?, 100, 0)", accountCount,
             [&](sqlite3_stmt* s, int i) { text(s, 1, code('A', i)); });
        // Two lines per journal. For odd i (ItemNo 2) the amount goes in Dr; for even i (ItemNo 1)
        // it goes in Cr. Each line draws its own account, period and amount.
        fill("insert into \"JNL\" (\"JnlNo\", \"ItemNo\", \"AccountCode\", \"Period\", \"Dr\", \"Cr\", \"VoucherType\") "
             "values (?, ?, ?, ?, ?, ?, 'SI')",
             ledgerLines, [&](sqlite3_stmt* s, int i) {
                 text(s, 1, code('J', i / 2));
                 sqlite3_bind_int(s, 2, i % 2 + 1);
                 text(s, 3, code('A', int(random() % accountCount)));
                 text(s, 4, QStringLiteral("%1").arg(int(random() % 12) + 1, 2, 10, QLatin1Char('0')));
                 const double amount = double(random() % 100000) / 100;
                 sqlite3_bind_double(s, 5, i % 2 ? amount : 0);
                 sqlite3_bind_double(s, 6, i % 2 ? 0 : amount);
             });
        exec(h, "COMMIT");
        recalculate();   // the folder as a sound one: the timed runs find nothing to change
    }

    // Runs the six recalculations in this fixed order, using a fresh Auditor on the folder's data
    // module each call. Both the constructor and every timed iteration call it.
    void recalculate()
    {
        Auditor auditor(dm);
        auditor.RecalcInvoicePayments();
        auditor.RecalcClientBalances();
        auditor.RecalcPurchasePayments();
        auditor.RecalcVendorBalances();
        auditor.RecalcStockBalances();
        auditor.RecalcAccountBalances();
    }
};

Folder& folder()
{
    // Built on the first call, outside either benchmark's timed loop, and shared by both
    // benchmarks. The temporary folder goes away at program exit.
    static Folder f;
    return f;
}

void BM_SixRecalculationsThroughTheAuditor(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state)
        f.recalculate();
}

// The floor: the sums each recalculation needs, one grouped query each, every row stepped through.
void BM_SameSumsByGroupedQueries(benchmark::State& state)
{
    Folder& f = folder();
    sqlite3* h = f.dm.dsOndrel.connection().handle();
    // Each query's last column is the sum. The JNL query groups by account and period, matching
    // the per-period balances.
    const char* const sums[] = {
        "select \"InvoiceNo\", sum(\"Pay\"), sum(\"ForPay\") from \"ARPAID\" group by \"InvoiceNo\"",
        "select \"InvoiceNo\", sum(\"Pay\"), sum(\"ForPay\") from \"ApPaid\" group by \"InvoiceNo\"",
        "select \"ClientCode\", sum(\"ItemTotal\" - \"Paid\") from \"Arunpay\" group by \"ClientCode\"",
        "select \"VendorCode\", sum(\"ItemTotal\" - \"Paid\") from \"ApUnpay\" group by \"VendorCode\"",
        "select \"InventoryCode\", sum(\"Qty\") from \"stockjnl\" group by \"InventoryCode\"",
        "select \"AccountCode\", \"Period\", sum(\"Dr\" - \"Cr\") from \"JNL\" group by \"AccountCode\", \"Period\"",
    };
    for (auto _ : state) {
        double total = 0;
        for (const char* sql : sums) {
            // Statements are prepared inside the timed loop, so preparation counts in each run.
            sqlite3_stmt* s = prepareRaw(h, sql);
            while (sqlite3_step(s) == SQLITE_ROW)
                total += sqlite3_column_double(s, sqlite3_column_count(s) - 1);
            sqlite3_finalize(s);
        }
        // Keeps the summed total live, so reading the result columns is not optimized away.
        benchmark::DoNotOptimize(total);
    }
}

}  // namespace

// Three runs each, reported in milliseconds. The folder's generation and first recalculation
// happen before timing.
BENCHMARK(BM_SixRecalculationsThroughTheAuditor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SameSumsByGroupedQueries)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
