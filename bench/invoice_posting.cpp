// Entering and saving a sales invoice of 5, 20 and 100 lines through the data module (every line priced
// and posted as the window does it, the header saved, the one transaction applied), against the same
// rows written directly through the SQLite C API in one BEGIN IMMEDIATE ... COMMIT, side by side on a
// data folder on disk installed from the shipped Createdb.txt. Both commit durably (WAL,
// synchronous=FULL). Compare the two sides' times at one line count, and one side's times across the
// line counts (no cost may grow with the square of the lines).
#include "bench/BenchDataFolder.h"
#include "bench/InvoiceEntry.h"
#include "data/dmMData.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int maxLines = 100;

struct Folder : BenchDataFolder {
    Folder()
        : BenchDataFolder("invoice")
    {
        prepareInvoiceStore(dm, maxLines);
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

void BM_InvoiceThroughDataModule(benchmark::State& state)
{
    TdmMasterData& dm = folder().dm;
    const int lineCount = int(state.range(0));
    static int next = 0;   // the benchmark runs the loop several times on one folder
    for (auto _ : state)
        saveInvoice(dm, benchInvoiceNo("I", next++), lineCount);
}

// The rows the save writes: the header, per line the line, its stock-journal row, its stock move and the
// customer's last price for the item (a new row the first time, the same row rewritten after), the
// customer's balance and trade date, the journal row and the open item.
void BM_SameRowsThroughSqlite(benchmark::State& state)
{
    Folder& f = folder();
    sqlite3* h = f.dm.dsOndrel.connection().handle();
    sqlite3_stmt* header = prepareRaw(h, 
        "INSERT INTO \"invoice\" (\"InvoiceNo\", \"ARJnlNo\", \"InvoiceDate\", \"ClientCode\", \"CurCode\", \"CurRate\", "
        "\"ItemTotal\", \"ForeignItemTotal\", \"TotalCost\", \"ModifiedDate\") "
        "VALUES (?1, ?1, '2026-03-10', 'C1', 'HKD', 1, 400, 400, 240, '2026-03-10T09:30:00')");
    sqlite3_stmt* line = prepareRaw(h, 
        "INSERT INTO \"invitem\" (\"InvoiceNo\", \"ItemNo\", \"InventoryCode\", \"Qty\", \"UnitQty\", \"SmallQty\", "
        "\"ForUnitPrice\", \"UnitPrice\", \"CostPrice\", \"TotalCost\", \"NetItemAmount\") "
        "VALUES (?1, ?2, ?3, 2, 2, 2, 10, 10, 6, 12, 20)");
    sqlite3_stmt* journal = prepareRaw(h, 
        "INSERT INTO \"stockjnl\" (\"BillNo\", \"ItemNo\", \"Reason\", \"InventoryCode\", \"JnlDate\", \"Qty\", "
        "\"UnitQty\", \"SmallQty\", \"UnitPrice\", \"CostPrice\") VALUES (?1, ?2, 'Invoice', ?3, '2026-03-10', -2, -2, -2, 10, 6)");
    sqlite3_stmt* stock = prepareRaw(h, "UPDATE \"stock\" SET \"StockOnHand\" = \"StockOnHand\" - 2 WHERE \"StockCode\" = ?1");
    sqlite3_stmt* lastPrice = prepareRaw(h, 
        "UPDATE \"lastpric\" SET \"UnitPrice\" = 10, \"InvoiceNo\" = ?1, \"Date\" = '2026-03-10', "
        "\"ModifiedDate\" = '2026-03-10T09:30:00' WHERE \"ClientCode\" = 'C1' AND \"InventoryCode\" = ?2");
    sqlite3_stmt* newLastPrice = prepareRaw(h, 
        "INSERT INTO \"lastpric\" (\"ClientCode\", \"InventoryCode\", \"UnitPrice\", \"InvoiceNo\", \"Date\", "
        "\"ModifiedDate\") VALUES ('C1', ?2, 10, ?1, '2026-03-10', '2026-03-10T09:30:00')");
    sqlite3_stmt* client = prepareRaw(h, "UPDATE \"client\" SET \"CurrentBal\" = \"CurrentBal\" + ?1, \"LastTradeDate\" = "
                                   "'2026-03-10' WHERE \"ClientCode\" = 'C1'");
    sqlite3_stmt* arJnl = prepareRaw(h, "INSERT INTO \"ARJNL\" (\"JnlNo\", \"BillNo\", \"ClientCode\", \"TotalDr\", \"ForTotalDr\") "
                                  "VALUES (?1, ?1, 'C1', 400, 400)");
    sqlite3_stmt* openItem = prepareRaw(h, "INSERT INTO \"Arunpay\" (\"InvoiceNo\", \"JnlNo\", \"ClientCode\", \"ItemTotal\", "
                                     "\"ForeignItemTotal\", \"Paid\", \"ForPaid\") VALUES (?1, ?1, 'C1', 400, 400, 0, 0)");
    // Every statement must succeed, or the floor writes fewer rows than the rules do.
    auto run = [h](sqlite3_stmt* st) {
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(h));
        sqlite3_reset(st);
    };
    const int lineCount = int(state.range(0));
    static int next = 0;   // the benchmark runs the loop several times on one folder
    for (auto _ : state) {
        const QByteArray number = benchInvoiceNo("D", next++).toUtf8();
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(header, 1, number.constData(), -1, SQLITE_TRANSIENT);
        run(header);
        for (int i = 0; i < lineCount; ++i) {
            const QByteArray code = benchStockCode(i).toUtf8();
            for (sqlite3_stmt* st : {line, journal}) {
                sqlite3_bind_text(st, 1, number.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 2, i + 1);
                sqlite3_bind_text(st, 3, code.constData(), -1, SQLITE_TRANSIENT);
                run(st);
            }
            sqlite3_bind_text(stock, 1, code.constData(), -1, SQLITE_TRANSIENT);
            run(stock);
            // Find the customer's row for the item, or add it.
            sqlite3_bind_text(lastPrice, 1, number.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(lastPrice, 2, code.constData(), -1, SQLITE_TRANSIENT);
            run(lastPrice);
            if (sqlite3_changes(h) == 0) {
                sqlite3_bind_text(newLastPrice, 1, number.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(newLastPrice, 2, code.constData(), -1, SQLITE_TRANSIENT);
                run(newLastPrice);
            }
        }
        sqlite3_bind_double(client, 1, 20.0 * lineCount);
        run(client);
        for (sqlite3_stmt* st : {arJnl, openItem}) {
            sqlite3_bind_text(st, 1, number.constData(), -1, SQLITE_TRANSIENT);
            run(st);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    for (sqlite3_stmt* st : {header, line, journal, stock, lastPrice, newLastPrice, client, arJnl, openItem})
        sqlite3_finalize(st);
}

}  // namespace

BENCHMARK(BM_InvoiceThroughDataModule)->Arg(5)->Arg(20)->Arg(maxLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameRowsThroughSqlite)->Arg(5)->Arg(20)->Arg(maxLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
