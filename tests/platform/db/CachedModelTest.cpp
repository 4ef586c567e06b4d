// Random sequences of edits on a cached dataset, checked against a plain model after every step: the
// view (both directions, counts, key search) must be the stored rows with the pending changes on top,
// and the stored rows must change only at apply.
#include "DbFixture.h"

#include <map>
#include <random>

using namespace dbtest;
using db::FieldKind;

namespace {

using Rows = std::map<QString, double>;   // code -> stock on hand, in key order

QStringList listed(const Rows& rows)
{
    QStringList out;
    for (const auto& [code, qty] : rows)
        out << QStringLiteral("%1=%2").arg(code).arg(qty);
    return out;
}

QStringList walk(db::DataSet& ds, bool forward)
{
    QStringList out;
    auto row = [&ds] { return QStringLiteral("%1=%2").arg(ds.field(u"StockCode").asString()).arg(ds.field(u"StockOnHand").asFloat()); };
    if (forward)
        for (ds.first(); !ds.eof(); ds.next())
            out << row();
    else
        for (ds.last(); !ds.bof(); ds.prior())
            out.prepend(row());
    return out;
}

}  // namespace

TEST_F(DbTest, CachedViewMatchesAModelOverRandomEdits)
{
    database.createTable(stockDef());
    db::Table cached, plain;
    cached.setCachedUpdates(true);
    openTable(cached, "stock");
    openTable(plain, "stock");

    std::mt19937 random(20240501);
    auto codeOf = [](int n) { return QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0')); };
    Rows stored, pending;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const int op = int(random() % 10);
        const QString code = codeOf(int(random() % 30));
        const bool exists = pending.count(code) > 0;
        if (op < 4 && !exists) {
            addStock(cached, code, double(random() % 100));
            pending[code] = cached.field(u"StockOnHand").asFloat();
        } else if (op < 7 && exists) {
            ASSERT_TRUE(cached.findKey({code}));
            cached.edit();
            if (op == 6 && !pending.count(code + "X")) {   // a change of the key moves the row
                cached.field(u"StockCode").setString(code + "X");
                pending[code + "X"] = pending[code];
                pending.erase(code);
            } else {
                cached.field(u"StockOnHand").setFloat(pending[code] + 1);
                pending[code] += 1;
            }
            cached.post();
        } else if (op == 7 && exists) {
            ASSERT_TRUE(cached.findKey({code}));
            cached.remove();
            pending.erase(code);
        } else if (op == 8) {
            database.applyUpdates({&cached});
            stored = pending;
        } else if (op == 9 && random() % 3 == 0) {
            cached.cancelUpdates();
            pending = stored;
        }
        ASSERT_EQ(walk(cached, true), listed(pending));
        ASSERT_EQ(walk(cached, false), listed(pending));
        ASSERT_EQ(cached.recordCount(), int(pending.size()));
        EXPECT_EQ(cached.findKey({code}), pending.count(code) > 0);
        if (pending.count(code)) {
            const int position = int(std::distance(pending.begin(), pending.find(code))) + 1;
            EXPECT_EQ(cached.recNo(), position);
        }
        plain.refresh();
        ASSERT_EQ(walk(plain, true), listed(stored));
    }
}
