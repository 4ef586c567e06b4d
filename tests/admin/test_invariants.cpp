// The invariants of the derived data: random document sequences through the posting rules leave nothing to
// report, each kind of damage is reported with its rule, table and key, and the open items' recalculation
// keeps the credit of returns, caps overpaid items and leaves foreign items as posted.
//
// TOLVANE_RANDOM_SEED and TOLVANE_RANDOM_LENGTH run the property over another seed or a longer sequence.
#include "admin/Invariants.h"

#include "data/InvoiceCalc.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/InstalledDataFolder.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RandomDocuments.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using invariants::Finding;
using invariants::Findings;
using money::Scaled;

namespace {

class InvariantsTest : public ::testing::Test {
protected:
    void SetUp() override { start(seed); }
    void TearDown() override
    {
        generator.reset();
        dm.reset();
        CurrentUserID.clear();
        PeriodCount = 0;
    }

    void start(unsigned s)
    {
        generator.reset();
        dm.reset();
        folder = std::make_unique<QTemporaryDir>();
        const QString store = testsupport::installedDataStore(folder->path());
        ASSERT_FALSE(store.isEmpty());
        dm = std::make_unique<TdmMasterData>();
        dm->connectDataFolder(store);
        dm->now = [] { return QDateTime(QDate(2026, 12, 17), QTime(9, 0)); };
        CurrentUserID = QStringLiteral("CLERK");
        ResaveMode = false;
        generator = std::make_unique<testsupport::RandomDocuments>(*dm, s);
        generator->prepare();
    }

    Findings findings() { return invariants::check(dm->dsOndrel, PeriodCount); }
    // `length` steps of the generator, each followed by the check; the first error or finding fails the
    // test with what replays it.
    void runExpectingNothingToReport(unsigned s, int length)
    {
        for (int step = 0; step < length; ++step) {
            const QStringList& history = generator->history();
            auto replay = [&] {
                return "TOLVANE_RANDOM_SEED=" + std::to_string(s) + " TOLVANE_RANDOM_LENGTH=" +
                       std::to_string(step + 1) + "\nlast steps:\n" +
                       history.mid(std::max(0, int(history.size()) - 8)).join('\n').toStdString();
            };
            try {
                generator->step();
            } catch (const std::exception& e) {
                FAIL() << replay() << "\nerror: " << e.what();
            }
            const Findings found = findings();
            if (!found.empty()) {
                FAIL() << replay() << "\nfindings:\n" << texts(found).toStdString();
            }
        }
    }
    static QString texts(const Findings& found)
    {
        QStringList lines;
        for (const Finding& f : found)
            lines << f.text();
        return lines.join(QLatin1Char('\n'));
    }
    void execute(const QString& sql) { dm->dsOndrel.execute(sql); }
    QString value(const QString& sql)
    {
        db::Query q;
        q.setDatabase(&dm->dsOndrel);
        q.setSql(sql);
        q.open();
        return q.eof() ? QString() : q.fields()[0]->asString();
    }

    unsigned seed = 20261217;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TdmMasterData> dm;
    std::unique_ptr<testsupport::RandomDocuments> generator;
};

}  // namespace

// After every step of a random sequence, nothing to report; the sequence covers every document kind.
TEST_F(InvariantsTest, RandomDocumentsLeaveNothingToReport)
{
    const unsigned s = testsupport::RandomDocuments::seedFromEnvironment(seed);
    const int length = testsupport::RandomDocuments::lengthFromEnvironment(160);
    if (s != seed)
        start(s);
    runExpectingNothingToReport(s, length);
    if (s != seed || length < 160)
        return;
    // The fixed run's coverage: a shortened generator would pass the property emptily.
    for (const char* table : {"invoice", "SR", "DN", "purchase", "VR", "GR", "stockadj", "ARPAID", "ApPaid", "aropen",
                              "ApOpen", "GLITEM"})
        EXPECT_NE(value(QStringLiteral("select count(*) from \"%1\"").arg(QLatin1StringView(table))), QStringLiteral("0"))
            << table;
    EXPECT_NE(value("select count(*) from \"ARPAID\" p join \"Arunpay\" u on u.\"InvoiceNo\" = p.\"InvoiceNo\" "
                    "where u.\"Type\" = 'SR'"),
              QStringLiteral("0"))
        << "a receipt allocated to a return";
    EXPECT_NE(value("select count(*) from \"ARPAID\" p join \"Arunpay\" u on u.\"InvoiceNo\" = p.\"InvoiceNo\" "
                    "where u.\"Type\" = 'Opening'"),
              QStringLiteral("0"))
        << "a receipt allocated to an opening";
    EXPECT_NE(value("select count(*) from \"Arunpay\" where \"CurRate\" <> 1 and \"ForPaid\" <> 0"), QStringLiteral("0"))
        << "foreign items paid";
    EXPECT_NE(value("select count(*) from \"JNL\" where \"Source\" = 'Inv'"), QStringLiteral("0"));
    EXPECT_TRUE(generator->history().join('\n').contains(QStringLiteral("(ledger link off)")));
}

// With a third of the line posts and deletes failing first at a random write of their rules, each
// failure leaves its document as it stood (the generator checks) and nothing is left to report; the
// faults reach the lines of every document kind.
TEST_F(InvariantsTest, LinesWhoseRulesFailLeaveNothingToReport)
{
    const unsigned s = testsupport::RandomDocuments::seedFromEnvironment(seed);
    const int length = testsupport::RandomDocuments::lengthFromEnvironment(160);
    if (s != seed)
        start(s);
    generator->failLineRules(35);
    runExpectingNothingToReport(s, length);
    if (s != seed || length < 160)
        return;
    for (const char* kind : {"invoice", "sales return", "delivery note", "vendor invoice", "purchase return",
                             "goods receipt", "receipt", "vendor payment"})
        EXPECT_GT(generator->repairedLineFaults().count(QString::fromLatin1(kind)), 0u) << kind;
}

// A seed replays: the same seed on a fresh folder takes the same steps and leaves the same tables.
TEST_F(InvariantsTest, TheSameSeedReplaysTheSameSequence)
{
    auto tables = [&] {
        return value("select count(*) || ' ' || coalesce(sum(\"Paid\"), 0) from \"Arunpay\"") + ' ' +
               value("select coalesce(sum(\"StockOnHand\"), 0) from \"stock\"") + ' ' +
               value("select count(*) || ' ' || coalesce(sum(\"Dr\"), 0) from \"JNL\"");
    };
    generator->run(40);
    const QStringList first = generator->history();
    const QString stored = tables();
    start(seed);
    generator->run(40);
    EXPECT_EQ(generator->history(), first);
    EXPECT_EQ(tables(), stored);
}

// Each kind of damage is reported against the row it concerns, and only there; undamaged, nothing is.
TEST_F(InvariantsTest, EachDamageIsReportedWithItsRuleTableAndKey)
{
    // Documents until there are rows of every kind the damages need.
    const QString needed = QStringLiteral(
        "select (select count(*) from \"invitem\" where coalesce(\"InventoryCode\", '') <> '') * "
        "(select count(*) from \"Arunpay\" where \"Type\" = 'In') * "
        "(select count(*) from \"ApUnpay\" where \"Type\" = 'In' and \"CurRate\" = 1) * "
        "(select count(*) from \"aropen\") * (select count(*) from \"GLITEM\")");
    for (int steps = 0; steps < 80 || (value(needed) == QLatin1String("0") && steps < 600); ++steps)
        generator->step();
    ASSERT_EQ(texts(findings()), QString());
    // A line-bearing document's stock-journal row, an "In" item of each side, a companion voucher.
    const QString invoiceLine = value("select \"InvoiceNo\" || ';' || cast(\"ItemNo\" as integer) from \"invitem\" "
                                      "where coalesce(\"InventoryCode\", '') <> '' order by 1 limit 1");
    const QString customerItem = value("select \"InvoiceNo\" from \"Arunpay\" where \"Type\" = 'In' order by 1 limit 1");
    const QString vendorItem = value("select \"InvoiceNo\" from \"ApUnpay\" where \"Type\" = 'In' and \"CurRate\" = 1 "
                                     "order by 1 limit 1");
    const QString opening = value("select \"InvoiceNo\" from \"aropen\" order by 1 limit 1");
    const QString voucher = value("select \"VoucherNo\" from \"GLITEM\" order by 1 limit 1");
    ASSERT_FALSE(invoiceLine.isEmpty() || customerItem.isEmpty() || vendorItem.isEmpty() || opening.isEmpty() ||
                 voucher.isEmpty());
    const QString stockClosing = testsupport::RandomDocuments::stockClosingAccount();

    struct Case {
        const char* name;
        QString damage;
        char rule;           // 0: nothing to report
        QString table, key, field;
        QString follows = {};   // rules that the damage breaks as well, on other rows
    };
    const Case cases[] = {
        {"an open item paid more", QStringLiteral("update \"Arunpay\" set \"Paid\" = \"Paid\" + 1 where \"InvoiceNo\" = '%1'").arg(customerItem),
         'a', "Arunpay", customerItem, "Paid", "b"},
        {"a vendor item's foreign paid", QStringLiteral("update \"ApUnpay\" set \"ForPaid\" = \"ForPaid\" + 1 where \"InvoiceNo\" = '%1'").arg(vendorItem),
         'a', "ApUnpay", vendorItem, "ForPaid"},
        {"a customer's balance", "update \"client\" set \"CurrentBal\" = \"CurrentBal\" + 0.01 where \"ClientCode\" = 'C2'",
         'b', "client", "C2", "CurrentBal"},
        {"a vendor's balance", "update \"vendor\" set \"CurrentBal\" = \"CurrentBal\" - 3 where \"VendorCode\" = 'V1'",
         'b', "vendor", "V1", "CurrentBal"},
        {"stock on hand", "update \"stock\" set \"StockOnHand\" = \"StockOnHand\" + 1 where \"StockCode\" = 'S3'",
         'c', "stock", "S3", "StockOnHand"},
        {"a period's movement", "update \"ACBAL\" set \"CurrentBal\" = \"CurrentBal\" + 5 where \"AccountCode\" = '1500' and \"Period\" = '03'",
         'd', "ACBAL", "1500;03", "CurrentBal"},
        {"a balance to date", "update \"ACBAL\" set \"YTDBal\" = 0.5 where \"AccountCode\" = '2000' and \"Period\" = '12'",
         'd', "ACBAL", "2000;12", "YTDBal"},
        {"the chart's balance", "update \"acchart\" set \"CurrentBal\" = \"CurrentBal\" + 1 where \"AccountCode\" = '4000'",
         'd', "acchart", "4000", "CurrentBal"},
        {"a missing balance row", "delete from \"ACBAL\" where \"AccountCode\" = '1025' and \"Period\" = '07'",
         'd', "ACBAL", "1025;07", ""},
        {"the stock closing account's missing row", QStringLiteral("delete from \"ACBAL\" where \"AccountCode\" = '%1' and \"Period\" = '00'").arg(stockClosing),
         'd', "ACBAL", stockClosing + ";00", ""},
        {"the stock closing account keeps any balance", QStringLiteral("update \"ACBAL\" set \"CurrentBal\" = 99, \"YTDBal\" = -4 where \"AccountCode\" = '%1'").arg(stockClosing),
         0, {}, {}, {}},
        {"an opening row without its item", "insert into \"aropen\" (\"InvoiceNo\", \"ClientCode\", \"ItemTotal\", \"Paid\") values ('ZZ1', 'C1', 0, 0)",
         'e', "Arunpay", "ZZ1", ""},
        {"an opening item without its row", QStringLiteral("delete from \"aropen\" where \"InvoiceNo\" = '%1'").arg(opening),
         'e', "Arunpay", opening, "", "a"},
        {"an opening number standing as an invoice's item", QStringLiteral("insert into \"aropen\" (\"InvoiceNo\", \"ClientCode\") values ('%1', 'C1')").arg(customerItem),
         0, {}, {}, {}},
        {"a stock-journal row without its invoice line", QStringLiteral("delete from \"invitem\" where \"InvoiceNo\" || ';' || cast(\"ItemNo\" as integer) = '%1'").arg(invoiceLine),
         'f', "stockjnl", invoiceLine + ";Invoice", ""},
        {"a stock-journal row without a reason", "insert into \"stockjnl\" (\"BillNo\", \"ItemNo\", \"Reason\", \"InventoryCode\", \"Qty\") values ('X1', 1, '', 'S1', 0)",
         'f', "stockjnl", "X1;1;", ""},
        {"return rows are never looked up", "insert into \"stockjnl\" (\"BillNo\", \"ItemNo\", \"Reason\", \"InventoryCode\", \"Qty\") values ('X1', 1, 'SR', 'S1', 0), ('X2', 1, 'VR', 'S1', 0)",
         0, {}, {}, {}},
        {"a ledger row without its voucher line", "insert into \"JNL\" (\"JnlNo\", \"ItemNo\", \"AccountCode\", \"Period\", \"Dr\", \"Cr\", \"VoucherType\", \"Source\") values ('GX', 1, '1020', '03', 0, 0, 'Gl', 'GLTr')",
         'g', "JNL", "GX;1", ""},
        {"a voucher line without its ledger row", QStringLiteral("insert into \"GLITEM\" (\"VoucherNo\", \"ItemNo\", \"AccountCode\", \"Dr\", \"Cr\") values ('%1', 9, '1020', 0, 0)").arg(voucher),
         'g', "GLITEM", voucher + ";9", ""},
        {"a document's ledger row needs no voucher line", "insert into \"JNL\" (\"JnlNo\", \"ItemNo\", \"AccountCode\", \"Period\", \"Dr\", \"Cr\", \"VoucherType\", \"Source\") values ('AX', 1, '1020', '03', 0, 0, 'AR', 'Inv')",
         0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm->dsOndrel.startTransaction();
        execute(c.damage);
        const Findings found = findings();
        dm->dsOndrel.rollback();
        if (c.rule == 0) {
            EXPECT_EQ(texts(found), QString());
            continue;
        }
        ASSERT_FALSE(found.empty());
        bool named = false;
        for (const Finding& f : found) {
            if (c.follows.contains(QLatin1Char(f.rule)))
                continue;
            EXPECT_EQ(QString(QLatin1Char(f.rule)) + ' ' + f.table + ' ' + f.key,
                      QString(QLatin1Char(c.rule)) + ' ' + c.table + ' ' + c.key)
                << f.text().toStdString();
            named = named || f.field == c.field;
        }
        EXPECT_TRUE(named) << texts(found).toStdString();
    }
    EXPECT_EQ(texts(findings()), QString());
}

// The paid amounts an open item must hold, from its base, its allocations and what it stores.
TEST(OpenItemPaid, TheBaseAndAllocationsCappedInTheDirectionOfTheTotal)
{
    using invariants::OpenItem;
    using invariants::PaidAmounts;
    auto s = [](double v) { return Scaled(v); };
    auto item = [&](double total, double foreignTotal, double rate, PaidAmounts base, PaidAmounts allocated,
                    PaidAmounts stored) {
        OpenItem i;
        i.itemTotal = s(total);
        i.foreignItemTotal = s(foreignTotal);
        i.curRate = rate;
        i.base = base;
        i.allocated = allocated;
        i.paid = stored.paid;
        i.forPaid = stored.forPaid;
        return i;
    };
    const struct {
        const char* name;
        OpenItem item;
        PaidAmounts expected;
    } cases[] = {
        // A foreign item as posted keeps its unrounded foreign paid amount.
        {"foreign, as posted", item(777, 100, 7.77, {s(77.78), s(10.01)}, {s(100), s(12.8700)}, {s(177.78), s(22.88)}),
         {s(177.78), s(22.88)}},
        // The return of 60.00 with a deposit of 10.00 and a receipt of -20.00 keeps -30.00 open.
        {"a return keeps its credit", item(-60, -60, 1, {s(-10), s(-10)}, {s(-20), s(-20)}, {s(0), s(0)}),
         {s(-30), s(-30)}},
        {"a return overpaid", item(-60, -60, 1, {s(-10), s(-10)}, {s(-70), s(-70)}, {s(-50), s(-50)}), {s(-60), s(-60)}},
        {"overpaid, capped at the totals", item(100, 100, 1, {s(0), s(0)}, {s(120), s(120)}, {s(90), s(90)}),
         {s(100), s(100)}},
        {"overpaid at a foreign rate", item(777, 100, 7.77, {s(0), s(0)}, {s(800), s(102.9601)}, {s(700), s(90.09)}),
         {s(777), s(100)}},
        // Stored as its base and allocations give it, an item is left as it is.
        {"overpaid as stored", item(100, 100, 1, {s(0), s(0)}, {s(120), s(120)}, {s(120), s(120)}), {s(120), s(120)}},
        {"a foreign paid amount that converts to Paid stays", item(200, 200, 1, {s(0), s(0)}, {s(50), s(50)}, {s(60), s(50)}),
         {s(50), s(50)}},
        {"an opening counts its row's paid amount and the receipts since",
         item(500, 500, 1, invariants::openingBase(120.004, 120), {s(30), s(30)}, {s(0), s(0)}), {s(150), s(150)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PaidAmounts got = invariants::recalculatedPaid(c.item);
        EXPECT_EQ(got.paid.toDouble(), c.expected.paid.toDouble());
        EXPECT_EQ(got.forPaid.toDouble(), c.expected.forPaid.toDouble());
    }
    // Nothing infinite: a rate of 0 where the foreign paid amount must be divided out is refused.
    EXPECT_THROW(invariants::recalculatedPaid(item(100, 100, 0, {s(0), s(0)}, {s(40), s(40)}, {s(10), s(10)})),
                 data::RateError);
    EXPECT_NO_THROW(invariants::recalculatedPaid(item(100, 100, 0, {s(0), s(0)}, {s(40), s(40)}, {s(40), s(40)})));
}

// A sales document's base is the part of its total that its balance move leaves unowed; a return's is
// negative; at rate 1 it is the deposit.
TEST(OpenItemPaid, TheBaseComesFromTheDocumentTheItemsTypeNames)
{
    using invariants::Side;
    const invariants::PaidAmounts invoice =
        invariants::documentBase(Side::Customer, {.foreignItemTotal = 100, .deposit = 10.05, .curRate = 7.77}, 1);
    EXPECT_EQ(invoice.paid, Scaled(78.09)) << "777.00 less the 698.91 the balance moves";
    EXPECT_EQ(invoice.forPaid.toDouble(), 10.05);
    const invariants::PaidAmounts salesReturn =
        invariants::documentBase(Side::Customer, {.foreignItemTotal = 60, .deposit = 10, .curRate = 1}, -1);
    EXPECT_EQ(salesReturn.paid.toDouble(), -10.0);
    EXPECT_EQ(salesReturn.forPaid.toDouble(), -10.0);
    const invariants::PaidAmounts purchase = invariants::documentBase(
        Side::Vendor, {.foreignItemTotal = 300, .itemTotal = 300, .discountAmount = 30, .deposit = 100, .curRate = 1}, 1);
    EXPECT_EQ(purchase.paid.toDouble(), 100.0);
}
