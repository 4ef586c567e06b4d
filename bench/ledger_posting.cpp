// Posting one general-ledger line through the data module (the line into the cache, its account's balance
// in its period and the later balances to date moved, the chart's balance moved, the one transaction
// applied durably) on a ledger of 1,000,000 lines over 1,000 accounts x 13 periods, against the same on an
// empty ledger (one account with its 13 periods, no lines), side by side in one run on data folders on
// disk installed from the shipped Createdb.txt. The large side reports `ratio_to_empty`: its time per line
// over the empty side's, which should stay at most 2.
#include "bench/BenchDataFolder.h"
#include "data/dmMData.h"
#include "platform/db/Query.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

struct Ledger : BenchDataFolder {
    Ledger(const char* name, int accounts, int lines)
        : BenchDataFolder(name)
    {
        CurrentUserID = QStringLiteral("CLERK");
        PeriodCount = 12;
        fill(QStringLiteral("insert into \"acchart\" (\"AccountCode\", \"AccountName\", \"Type\", \"Opening\", \"CurrentBal\") "
                            "select printf('A%04d', i), 'Account', '10', 0, 0 from n"),
             accounts);
        fill(QStringLiteral("insert into \"ACBAL\" (\"AccountCode\", \"Period\", \"CurrentBal\", \"YTDBal\", \"Budget\", \"LastYear\") "
                            "select printf('A%04d', i / 13), printf('%02d', i % 13), 0, 0, 0, 0 from n"),
             accounts * 13);
        if (lines > 0)
            fill(QStringLiteral("insert into \"JNL\" (\"JnlNo\", \"ItemNo\", \"JnlDate\", \"AccountCode\", \"Period\", \"Dr\", \"Cr\", "
                                "\"VoucherType\", \"Source\") select printf('J%07d', i / 4), i % 4 + 1, '2026-03-10', "
                                "printf('A%04d', i % :Accounts), printf('%02d', i % 12 + 1), "
                                "case when i % 2 then 0 else 12.5 end, case when i % 2 then 12.5 else 0 end, 'AR', 'Inv' from n"),
                 lines, accounts);
        TdmMasterData& m = dm;
        m.taJnl.setMaster(nullptr, QString());
        for (db::DataSet* ds : {static_cast<db::DataSet*>(&m.taJnl), static_cast<db::DataSet*>(&m.taACChart),
                                static_cast<db::DataSet*>(&m.taACBal)})
            ds->open();
        accounts_ = accounts;
    }

    void fill(const QString& insert, int rows, int accounts = 1)
    {
        db::Query q;
        q.setDatabase(&dm.dsOndrel);
        q.setSql(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < :Last) ") + insert);
        q.setParam(QStringLiteral("Last"), rows - 1);
        if (q.paramNames().contains(QStringLiteral("Accounts")))
            q.setParam(QStringLiteral("Accounts"), accounts);
        q.execSql();
    }

    // One line of a new voucher on an account spread over the chart, in period "03": it moves ten
    // balance rows and the chart.
    void postLine()
    {
        TdmMasterData& m = dm;
        const int n = next_++;
        m.taJnl.append();
        m.taJnl.field(u"JnlNo").setString(QStringLiteral("B%1").arg(n, 7, 10, QLatin1Char('0')));
        m.taJnl.field(u"ItemNo").setInteger(1);
        m.taJnl.field(u"JnlDate").setDate(QDate(2026, 3, 10));
        m.taJnl.field(u"AccountCode").setString(QStringLiteral("A%1").arg((n * 7919) % accounts_, 4, 10, QLatin1Char('0')));
        m.taJnl.field(u"Period").setString(QStringLiteral("03"));
        m.taJnl.field(u"Dr").setFloat(10);
        m.taJnl.field(u"Cr").setFloat(0);
        m.taJnl.field(u"VoucherType").setString(QStringLiteral("AR"));
        m.taJnl.field(u"Source").setString(QStringLiteral("Inv"));
        m.taJnl.post();
        m.dsOndrel.applyUpdates({&m.taJnl, &m.taACChart, &m.taACBal});
    }

private:
    int accounts_ = 1;
    int next_ = 0;
};

double emptyPerLine = 0;   // seconds, from the empty side, which runs first

void BM_LedgerLine(benchmark::State& state)
{
    const bool large = state.range(0) != 0;
    static std::unique_ptr<Ledger> ledgers[2];
    std::unique_ptr<Ledger>& ledger = ledgers[large];
    if (!ledger)
        ledger = large ? std::make_unique<Ledger>("ledger-large", 1000, 1000000) : std::make_unique<Ledger>("ledger-empty", 1, 0);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ledger->postLine();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double perLine = seconds / double(state.iterations());
    if (!large)
        emptyPerLine = perLine;
    else if (emptyPerLine > 0)
        state.counters["ratio_to_empty"] = perLine / emptyPerLine;
}

}  // namespace

BENCHMARK(BM_LedgerLine)->Arg(0)->Arg(1)->ArgNames({"large"})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
