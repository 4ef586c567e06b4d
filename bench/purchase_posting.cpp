// Entering and saving a vendor invoice of 20 lines through the data module (every line posted as the
// window posts it, the header saved, the one transaction applied), against the same rows written
// directly through the SQLite C API in one BEGIN IMMEDIATE ... COMMIT, side by side on a data folder
// on disk installed from the shipped Createdb.txt. Both commit durably (WAL, synchronous=FULL).
#include "bench/BenchDataFolder.h"
#include "data/dmMData.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Keep in step with the raw statements below: their totals of 280 are 20 lines at quantity 2 and
// price 7 (14 a line), and the stock update adds 2 and 14 for each line.
constexpr int lineCount = 20;

// The width is a minimum with zero padding, so 3 gives "S03" and 100 gives "S100".
QString stockCode(int i) { return QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')); }

// Seeds vendor V1, 20 stock items with 1000 on hand at cost 6, and a last price of 6 for each
// vendor and item, then opens the listed datasets before any benchmark appends to them.
struct Folder : BenchDataFolder {
    Folder()
        : BenchDataFolder("purchase")
    {
        CurrentUserID = QStringLiteral("CLERK");
        dm.dsOndrel.execute(QStringLiteral("insert into \"vendor\" (\"VendorCode\", \"CurCode\", \"Active\", \"CurrentBal\") "
                                           "values ('V1', 'HKD', 1, 0)"));
        // Each item gets its stock row and its last-price row, so the raw last-price update always
        // finds a row to change.
        for (int i = 0; i < lineCount; ++i) {
            dm.dsOndrel.execute(QStringLiteral("insert into \"stock\" (\"StockCode\", \"EName\", \"PurPrice\", "
                                               "\"AvgePurPrice\", \"StockOnHand\", \"QtyPerLargeUnit\") "
                                               "values (:c, 'item', 6, 6, 1000, 12)"),
                                {{"c", stockCode(i)}});
            dm.dsOndrel.execute(QStringLiteral("insert into \"VLastPri\" (\"VendorCode\", \"InventoryCode\", \"UnitPrice\") "
                                               "values ('V1', :c, 6)"),
                                {{"c", stockCode(i)}});
        }
        TdmMasterData& m = dm;
        for (db::DataSet* ds : std::initializer_list<db::DataSet*>{
                 &m.taPurchase, &m.taPurItem, &m.taVendor, &m.VendorSearch, &m.taStock, &m.StockSearch, &m.taStockJnl,
                 &m.taCompany, &m.taTax, &m.taTerms, &m.taApJnl, &m.taVLastPrice, &m.taApUnpaid, &m.taPOItem})
            ds->open();
    }
};

// Built once on first use and shared by both benchmarks, so the second one runs on a folder that
// already holds the first one's invoices and stock moves.
Folder& folder()
{
    static Folder f;
    return f;
}

// Series letter plus a six-digit zero-padded number: ("P", 7) gives "P000007". The different
// letters keep the two benchmarks' numbers apart in the shared folder.
QString purchaseNo(const char* series, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1StringView(series)).arg(n, 6, 10, QLatin1Char('0'));
}

void BM_PurchaseThroughDataModule(benchmark::State& state)
{
    TdmMasterData& dm = folder().dm;
    static int next = 0;   // the benchmark runs the loop several times on one folder
    for (auto _ : state) {
        // The same number is used as the invoice number and as the payables journal number.
        const QString number = purchaseNo("P", next++);
        dm.taPurchase.append();
        dm.taPurchase.field(u"InvoiceNo").setString(number);
        dm.taPurchase.field(u"APJnlNo").setString(number);
        dm.taPurchase.field(u"InvoiceDate").setDate(QDate(2026, 3, 10));
        dm.taPurchase.field(u"CurCode").setString(QStringLiteral("HKD"));
        dm.taPurchase.field(u"CurRate").setFloat(1);
        dm.taPurchase.field(u"VendorCode").setString(QStringLiteral("V1"));
        // Each line is appended and posted before the next one starts, with quantity 2 at a
        // foreign price of 7.
        for (int i = 0; i < lineCount; ++i) {
            dm.taPurItem.append();
            dm.taPurItem.field(u"InventoryCode").setString(stockCode(i));
            dm.taPurItem.field(u"SmallQty").setFloat(2);
            dm.taPurItem.field(u"Qty").setFloat(2);
            dm.taPurItem.field(u"UnitQty").setFloat(2);
            dm.taPurItem.field(u"ForUnitPrice").setFloat(7);
            dm.taPurItem.post();
        }
        // Posting the header comes after all the lines and is the step that saves the invoice.
        dm.taPurchase.post();
    }
}

// The rows the save writes: header, 20 lines, 20 stock-journal rows, 20 stock moves with their average and
// last cost, 20 last prices, the vendor's balance and trade date, the journal row and the open item.
void BM_SameRowsThroughSqlite(benchmark::State& state)
{
    Folder& f = folder();
    sqlite3* h = f.dm.dsOndrel.connection().handle();
    // ?1 appears twice, so one bind fills both the invoice and the journal number.
    sqlite3_stmt* header = prepareRaw(h, 
        "INSERT INTO \"purchase\" (\"InvoiceNo\", \"APJnlNo\", \"InvoiceDate\", \"VendorCode\", \"CurCode\", \"CurRate\", "
        "\"ItemTotal\", \"ForeignItemTotal\", \"ModifiedDate\") "
        "VALUES (?1, ?1, '2026-03-10', 'V1', 'HKD', 1, 280, 280, '2026-03-10T09:30:00')");
    sqlite3_stmt* line = prepareRaw(h, 
        "INSERT INTO \"PurItem\" (\"InvoiceNo\", \"ItemNo\", \"InventoryCode\", \"Qty\", \"UnitQty\", \"SmallQty\", "
        "\"ForUnitPrice\", \"UnitPrice\", \"NetItemAmount\") VALUES (?1, ?2, ?3, 2, 2, 2, 7, 7, 14)");
    sqlite3_stmt* journal = prepareRaw(h, 
        "INSERT INTO \"stockjnl\" (\"BillNo\", \"ItemNo\", \"Reason\", \"InventoryCode\", \"JnlDate\", \"Qty\", "
        "\"UnitQty\", \"SmallQty\", \"UnitPrice\") VALUES (?1, ?2, 'Purchase', ?3, '2026-03-10', 2, 2, 2, 7)");
    // Weighted average over the new quantity: with 1000 on hand at 6, the first run gives (6000 +
    // 14) / 1002, about 6.002. StockOnHand in the right-hand expressions is the value before this
    // update.
    sqlite3_stmt* stock = prepareRaw(h, 
        "UPDATE \"stock\" SET \"AvgePurPrice\" = (\"StockOnHand\" * \"AvgePurPrice\" + 14) / (\"StockOnHand\" + 2), "
        "\"StockOnHand\" = \"StockOnHand\" + 2, \"PurPrice\" = 7 WHERE \"StockCode\" = ?1");
    // ?1 is the invoice number and ?2 the stock code, bound separately at the call site.
    sqlite3_stmt* lastPrice = prepareRaw(h, 
        "UPDATE \"VLastPri\" SET \"UnitPrice\" = 7, \"InvoiceNo\" = ?1, \"Date\" = '2026-03-10' "
        "WHERE \"VendorCode\" = 'V1' AND \"InventoryCode\" = ?2");
    sqlite3_stmt* vendor = prepareRaw(h, "UPDATE \"vendor\" SET \"CurrentBal\" = \"CurrentBal\" + 280, \"LastTradeDate\" = "
                                   "'2026-03-10' WHERE \"VendorCode\" = 'V1'");
    sqlite3_stmt* apJnl = prepareRaw(h, "INSERT INTO \"ApJnl\" (\"JnlNo\", \"BillNo\", \"VendorCode\", \"TotalCr\", \"ForTotalCr\") "
                                  "VALUES (?1, ?1, 'V1', 280, 280)");
    sqlite3_stmt* openItem = prepareRaw(h, "INSERT INTO \"ApUnpay\" (\"InvoiceNo\", \"JnlNo\", \"VendorCode\", \"ItemTotal\", "
                                     "\"ForeignItemTotal\", \"Paid\", \"ForPaid\") VALUES (?1, ?1, 'V1', 280, 280, 0, 0)");
    // The step's result is not checked. The reset lets the statement be stepped again, and the
    // bindings stay in place until they are rebound.
    auto run = [](sqlite3_stmt* st) {
        sqlite3_step(st);
        sqlite3_reset(st);
    };
    static int next = 0;   // the benchmark runs the loop several times on one folder
    for (auto _ : state) {
        const QByteArray number = purchaseNo("D", next++).toUtf8();
        // IMMEDIATE takes the write lock at the start, so every row of one invoice goes into a
        // single transaction that COMMIT ends.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(header, 1, number.constData(), -1, SQLITE_TRANSIENT);
        run(header);
        for (int i = 0; i < lineCount; ++i) {
            const QByteArray code = stockCode(i).toUtf8();
            // These two statements share the parameter layout (number, item number from 1, stock
            // code), so one loop binds both.
            for (sqlite3_stmt* st : {line, journal}) {
                sqlite3_bind_text(st, 1, number.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 2, i + 1);
                sqlite3_bind_text(st, 3, code.constData(), -1, SQLITE_TRANSIENT);
                run(st);
            }
            sqlite3_bind_text(stock, 1, code.constData(), -1, SQLITE_TRANSIENT);
            run(stock);
            sqlite3_bind_text(lastPrice, 1, number.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(lastPrice, 2, code.constData(), -1, SQLITE_TRANSIENT);
            run(lastPrice);
        }
        run(vendor);
        // These two statements take only the number, as ?1.
        for (sqlite3_stmt* st : {apJnl, openItem}) {
            sqlite3_bind_text(st, 1, number.constData(), -1, SQLITE_TRANSIENT);
            run(st);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The statements are finalized only after all iterations, because the loop reuses them on
    // every run.
    for (sqlite3_stmt* st : {header, line, journal, stock, lastPrice, vendor, apJnl, openItem})
        sqlite3_finalize(st);
}

}  // namespace

BENCHMARK(BM_PurchaseThroughDataModule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameRowsThroughSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
