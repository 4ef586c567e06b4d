// A customer receipt allocated automatically over 500 open invoices and saved through the data module (the
// window's walk over its open-item list, every line posted as the window posts it, the header saved, the
// one transaction applied), against the same rows written directly through the SQLite C API in one
// BEGIN IMMEDIATE ... COMMIT, side by side on a data folder on disk installed from the shipped
// Createdb.txt. Before each run the open items are owed in full again, outside the timing.
#include "bench/BenchDataFolder.h"
#include "data/PaymentAllocation.h"
#include "data/dmMData.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

namespace {

constexpr int invoiceCount = 500;
constexpr double owed = 100;   // by each invoice

QString invoiceNo(int i) { return QStringLiteral("I%1").arg(i, 6, 10, QLatin1Char('0')); }
QString receiptNo(const char* series, int n) { return QStringLiteral("%1%2").arg(QLatin1StringView(series)).arg(n, 6, 10, QLatin1Char('0')); }

struct Folder : BenchDataFolder {
    Folder()
        : BenchDataFolder("receipt")
    {
        CurrentUserID = QStringLiteral("CLERK");
        dm.dsOndrel.execute(QStringLiteral("insert into \"client\" (\"ClientCode\", \"CurCode\", \"Active\", \"CurrentBal\") "
                                           "values ('C1', 'HKD', 1, 0)"));
        for (int i = 0; i < invoiceCount; ++i)
            dm.dsOndrel.execute(QStringLiteral("insert into \"Arunpay\" (\"InvoiceNo\", \"ClientCode\", \"InvoiceDate\", "
                                               "\"ItemTotal\", \"ForeignItemTotal\", \"Paid\", \"ForPaid\", \"CurCode\", "
                                               "\"CurRate\", \"Type\") values (:i, 'C1', '2026-03-01', :t, :t, 0, 0, 'HKD', 1, 'In')"),
                                {{"i", invoiceNo(i)}, {"t", owed}});
        TdmMasterData& m = dm;
        for (db::DataSet* ds : std::initializer_list<db::DataSet*>{&m.taArPay, &m.taARPayItem, &m.taClient, &m.ClientSearch,
                                                                 &m.taArUnpaid, &m.taCompany})
            ds->open();
        m.taUnpayInv.sql() = QStringList{QStringLiteral("select * from \"ArUnPay\" where \"ClientCode\" = 'C1' order by \"InvoiceNo\"")};
    }

    // Every invoice owed in full again, and the datasets told.
    void reset()
    {
        dm.dsOndrel.execute(QStringLiteral("update \"Arunpay\" set \"Paid\" = 0, \"ForPaid\" = 0"));
        dm.dsOndrel.execute(QStringLiteral("update \"client\" set \"CurrentBal\" = :b"), {{"b", owed * invoiceCount}});
        dm.taArUnpaid.refresh();
        dm.ClientSearch.refresh();
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

void BM_ReceiptThroughDataModule(benchmark::State& state)
{
    Folder& f = folder();
    TdmMasterData& dm = f.dm;
    static int next = 0;   // the benchmark runs the loop several times on one folder
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        dm.taArPay.append();
        dm.taArPay.field(u"JnlNo").setString(receiptNo("R", next++));
        dm.taArPay.field(u"JnlDate").setDate(QDate(2026, 3, 20));
        dm.taArPay.field(u"CurCode").setString(QStringLiteral("HKD"));
        dm.taArPay.field(u"ClientCode").setString(QStringLiteral("C1"));
        dm.taArPay.field(u"ForTotalCr").setFloat(owed * invoiceCount);
        // The window's automatic allocation: the open-item list read once, the lines posted one by one.
        db::Query& list = dm.taUnpayInv;
        list.close();
        list.open();
        std::vector<money::Scaled> open;
        for (list.first(); !list.eof(); list.next())
            open.push_back(money::Scaled(list.field(u"ItemTotal").asFloat()) - money::Scaled(list.field(u"Paid").asFloat()));
        const data::Allocation allocation =
            data::allocatePayment(open, money::Scaled(dm.taArPay.field(u"ForTotalCr").asFloat()));
        list.first();
        std::size_t at = 0;
        for (const data::AllocationLine& line : allocation.lines) {
            list.moveBy(int(line.item - at));
            at = line.item;
            db::Table& item = dm.taARPayItem;
            item.append();
            item.field(u"InvoiceNo").setValue(list.field(u"InvoiceNo").value());
            item.field(u"DiscountRate").setFloat(0);
            item.field(u"DiscountAmount").setFloat(0);
            item.field(u"JnlCurRate").setFloat(1);
            for (const char16_t* name : {u"ItemTotal", u"ForeignItemTotal", u"CurCode", u"CurRate", u"Paid", u"ForPaid"})
                item.field(name).setValue(list.field(name).value());
            item.field(u"Pay").setFloat(line.pay.toDouble());
            item.post();
        }
        dm.SumArPayItems();
        dm.taArPay.post();
    }
}

// The rows the save writes: the receipt, 500 lines, 500 open items' paid amounts and the balance.
void BM_SameRowsThroughSqlite(benchmark::State& state)
{
    Folder& f = folder();
    sqlite3* h = f.dm.dsOndrel.connection().handle();
    sqlite3_stmt* receipt = prepareRaw(h, 
        "INSERT INTO \"ARJNL\" (\"JnlNo\", \"BillNo\", \"JnlDate\", \"ClientCode\", \"TotalCr\", \"ForTotalCr\", \"TotalDr\", "
        "\"ForTotalDr\", \"CurCode\", \"CurRate\", \"VoucherType\", \"Source\") "
        "VALUES (?1, ?1, '2026-03-20', 'C1', 50000, 50000, 0, 0, 'HKD', 1, 'PM', 'AR')");
    sqlite3_stmt* line = prepareRaw(h, 
        "INSERT INTO \"ARPAID\" (\"JnlNo\", \"ItemNo\", \"InvoiceNo\", \"JnlDate\", \"ItemTotal\", \"ForeignItemTotal\", "
        "\"Paid\", \"ForPaid\", \"Pay\", \"ForPay\", \"CurCode\", \"CurRate\", \"JnlCurRate\", \"DiscountRate\", "
        "\"DiscountAmount\") VALUES (?1, ?2, ?3, '2026-03-20', 100, 100, 0, 0, 100, 100, 'HKD', 1, 1, 0, 0)");
    sqlite3_stmt* openItem = prepareRaw(h, "UPDATE \"Arunpay\" SET \"Paid\" = \"Paid\" + 100, \"ForPaid\" = \"ForPaid\" + 100 "
                                     "WHERE \"InvoiceNo\" = ?1");
    sqlite3_stmt* client = prepareRaw(h, "UPDATE \"client\" SET \"CurrentBal\" = \"CurrentBal\" - 50000 WHERE \"ClientCode\" = 'C1'");
    auto run = [](sqlite3_stmt* st) {
        sqlite3_step(st);
        sqlite3_reset(st);
    };
    static int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        const QByteArray number = receiptNo("D", next++).toUtf8();
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(receipt, 1, number.constData(), -1, SQLITE_TRANSIENT);
        run(receipt);
        for (int i = 0; i < invoiceCount; ++i) {
            const QByteArray invoice = invoiceNo(i).toUtf8();
            sqlite3_bind_text(line, 1, number.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(line, 2, i + 1);
            sqlite3_bind_text(line, 3, invoice.constData(), -1, SQLITE_TRANSIENT);
            run(line);
            sqlite3_bind_text(openItem, 1, invoice.constData(), -1, SQLITE_TRANSIENT);
            run(openItem);
        }
        run(client);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    for (sqlite3_stmt* st : {receipt, line, openItem, client})
        sqlite3_finalize(st);
}

}  // namespace

BENCHMARK(BM_ReceiptThroughDataModule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameRowsThroughSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
