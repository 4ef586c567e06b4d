// Cost of applying a typical document's change logs (a header, 20 lines, 20 stock rows, a balance row,
// a journal row and 20 journal lines) against the same statements issued through the C API in one
// transaction, side by side. Both commit durably (synchronous=FULL).
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using K = db::FieldKind;

// Six keyed tables in a temporary folder, with customer C1 and stock items S0..S19 starting at
// 1,000,000 on hand.
struct Folder {
    QTemporaryDir dir;
    db::Database database;
    Folder()
    {
        database.setPath(dir.path());
        database.connect();
        const int pk = db::IndexDef::Primary | db::IndexDef::Unique;
        database.createTable({"invoice", {{"InvoiceNo", K::String, 20}, {"ClientCode", K::String, 15}, {"ItemTotal", K::Currency}},
                              {{"", "InvoiceNo", pk}}, {}});
        database.createTable({"invitem", {{"InvoiceNo", K::String, 20}, {"ItemNo", K::Float}, {"InventoryCode", K::String, 15},
                                          {"Qty", K::Float}, {"UnitPrice", K::Currency}},
                              {{"", "InvoiceNo;ItemNo", pk}}, {}});
        database.createTable({"stock", {{"StockCode", K::String, 15}, {"StockOnHand", K::Float}, {"EName", K::String, 50}},
                              {{"", "StockCode", pk}}, {}});
        database.createTable({"client", {{"ClientCode", K::String, 15}, {"CurrentBal", K::Currency}, {"LastTradeDate", K::Date}},
                              {{"", "ClientCode", pk}}, {}});
        database.createTable({"ARJNL", {{"JnlNo", K::String, 20}, {"BillNo", K::String, 20}, {"TotalDr", K::Currency}},
                              {{"", "JnlNo;BillNo", pk}}, {}});
        database.createTable({"JNL", {{"JnlNo", K::String, 15}, {"ItemNo", K::Float}, {"AccountCode", K::String, 15},
                                      {"Dr", K::Currency}, {"Cr", K::Currency}},
                              {{"", "JnlNo;ItemNo", pk}}, {}});
        // Inserted into an empty table, C1 gets rowid 1. Stock S0..S19 get rowids 1..20 in
        // insertion order. The raw benchmark's updates address exactly these rowids.
        database.execute("INSERT INTO client VALUES ('C1', 0, NULL)");
        for (int i = 0; i < 20; ++i)
            database.execute("INSERT INTO stock VALUES (:c, 1000000, 'item')", {{"c", QStringLiteral("S%1").arg(i)}});
    }
};

Folder& folder()
{
    // Both benchmarks write into this one folder, so their invoice and journal keys have to stay
    // distinct.
    static Folder f;
    return f;
}

// A six-digit invoice number, e.g. number(7) gives "I000007".
QString number(int n) { return QStringLiteral("I%1").arg(n, 6, 10, QLatin1Char('0')); }

// One invoice's six tables. With cached updates on, posting only records changes in each table's
// log until the database applies them.
struct Document {
    db::Table header, lines, stock, client, arJnl, jnl;
    Document(db::Database& database)
    {
        for (auto [t, name] : {std::pair{&header, "invoice"}, {&lines, "invitem"}, {&stock, "stock"},
                               {&client, "client"}, {&arJnl, "ARJNL"}, {&jnl, "JNL"}}) {
            // Every table is set to cached updates, bound to the folder's database and given its
            // table name before any is opened.
            t->setCachedUpdates(true);
            t->setDatabase(&database);
            t->setTableName(name);
        }
        stock.addField("StockCode", K::String, 15);
        // StockOnHand and CurrentBal are marked as accumulators. These are the two columns the raw
        // side writes as an increment to the stored value rather than as a plain value.
        stock.addField("StockOnHand", K::Float).accumulator = true;
        client.addField("ClientCode", K::String, 15);
        client.addField("CurrentBal", K::Currency).accumulator = true;
        client.addField("LastTradeDate", K::Date);
        // Opened only after the stock and client fields are declared.
        for (db::DataSet* t : all())
            t->open();
    }
    // This order is the one handed to applyUpdates.
    std::vector<db::DataSet*> all() { return {&header, &lines, &stock, &client, &arJnl, &jnl}; }

    void post(int n)   // what a save puts into the logs
    {
        // Per document: 1 header, 20 lines, 20 stock edits, 20 journal lines, 1 client edit and 1
        // receivables row, which makes 63 changes.
        const QString no = number(n);
        header.append();
        header.field(u"InvoiceNo").setString(no);
        header.field(u"ClientCode").setString("C1");
        header.field(u"ItemTotal").setFloat(200);
        header.post();
        for (int i = 1; i <= 20; ++i) {
            lines.append();
            lines.field(u"InvoiceNo").setString(no);
            lines.field(u"ItemNo").setInteger(i);
            lines.field(u"InventoryCode").setString(QStringLiteral("S%1").arg(i - 1));
            lines.field(u"Qty").setFloat(1);
            lines.field(u"UnitPrice").setFloat(10);
            lines.post();
            // Positions on item S(i-1) before editing it; each line takes one unit off its stock.
            stock.findKey({QStringLiteral("S%1").arg(i - 1)});
            stock.edit();
            stock.field(u"StockOnHand").setFloat(stock.field(u"StockOnHand").asFloat() - 1);
            stock.post();
            jnl.append();
            jnl.field(u"JnlNo").setString(no);
            jnl.field(u"ItemNo").setInteger(i);
            jnl.field(u"AccountCode").setString("4000");
            jnl.field(u"Cr").setFloat(10);
            jnl.post();
        }
        // C1 gains 200 per document, the total of 20 lines of one unit at 10.
        client.findKey({"C1"});
        client.edit();
        client.field(u"CurrentBal").setFloat(client.field(u"CurrentBal").asFloat() + 200);
        client.field(u"LastTradeDate").setDate(QDate(2024, 5, 1));
        client.post();
        arJnl.append();
        arJnl.field(u"JnlNo").setString(no);
        arJnl.field(u"BillNo").setString(no);
        arJnl.field(u"TotalDr").setFloat(200);
        arJnl.post();
    }
};

// Shared by both benchmarks and never reset, so the second one continues the numbering. Its rows
// then do not collide with the first one's keys.
int nextDocument = 1;

void BM_ApplyDocument(benchmark::State& state)
{
    Folder& f = folder();
    Document doc(f.database);
    for (auto _ : state) {
        // Filling the change logs is left out of the timing; only applying them is measured.
        state.PauseTiming();
        doc.post(nextDocument++);
        state.ResumeTiming();
        f.database.applyUpdates(doc.all());
    }
}

// The same 63 statements, prepared once, in one BEGIN IMMEDIATE ... COMMIT.
void BM_RawStatements(benchmark::State& state)
{
    Folder& f = folder();
    sqlite3* h = f.database.connection().handle();
    auto prepare = [h](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        return st;
    };
    sqlite3_stmt* header = prepare("INSERT INTO invoice (InvoiceNo, ClientCode, ItemTotal) VALUES (?1, 'C1', 200)");
    sqlite3_stmt* line = prepare("INSERT INTO invitem (InvoiceNo, ItemNo, InventoryCode, Qty, UnitPrice) VALUES (?1, ?2, ?3, 1, 10)");
    // Binding i = 1..20 updates rowids 1..20, that is S0..S19, the same item each line of the
    // cached side touches.
    sqlite3_stmt* stock = prepare("UPDATE stock SET StockOnHand = ROUND(COALESCE(StockOnHand, 0) + -1, 4) WHERE rowid = ?1");
    // Rowid 1 is C1, the only customer. Each commit adds 200, as the cached side's client edit
    // does.
    sqlite3_stmt* client = prepare("UPDATE client SET CurrentBal = ROUND(COALESCE(CurrentBal, 0) + 200, 4), LastTradeDate = '2024-05-01' WHERE rowid = 1");
    sqlite3_stmt* arJnl = prepare("INSERT INTO ARJNL (JnlNo, BillNo, TotalDr) VALUES (?1, ?1, 200)");
    // Dr is bound as NULL because the cached side's journal lines never set it.
    sqlite3_stmt* jnl = prepare("INSERT INTO JNL (JnlNo, ItemNo, AccountCode, Dr, Cr) VALUES (?1, ?2, '4000', NULL, 10)");
    auto run = [](sqlite3_stmt* st) {
        sqlite3_step(st);
        sqlite3_reset(st);
    };
    for (auto _ : state) {
        // The number is drawn from the shared counter, so it continues after the documents the
        // other benchmark applied.
        const QByteArray no = number(nextDocument++).toUtf8();
        // BEGIN IMMEDIATE takes the write lock at the start of each document's transaction.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(header, 1, no.constData(), -1, SQLITE_TRANSIENT);
        run(header);
        for (int i = 1; i <= 20; ++i) {
            // Line i names item S(i-1): i = 1 gives "S0".
            const QByteArray code = QStringLiteral("S%1").arg(i - 1).toUtf8();
            sqlite3_bind_text(line, 1, no.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(line, 2, i);
            sqlite3_bind_text(line, 3, code.constData(), -1, SQLITE_TRANSIENT);
            run(line);
            sqlite3_bind_int(stock, 1, i);
            run(stock);
            sqlite3_bind_text(jnl, 1, no.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(jnl, 2, i);
            run(jnl);
        }
        run(client);
        sqlite3_bind_text(arJnl, 1, no.constData(), -1, SQLITE_TRANSIENT);
        run(arJnl);
        // One commit per document, the same unit the cached side applies.
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Finalized only after the timed loop, so the statements are prepared once for all iterations.
    for (sqlite3_stmt* st : {header, line, stock, client, arJnl, jnl})
        sqlite3_finalize(st);
}

}  // namespace

// Reported in microseconds, with the iteration count left to the benchmark library.
BENCHMARK(BM_ApplyDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawStatements)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
