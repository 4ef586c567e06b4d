// Emptying the transactions and clearing all data, headless, on a data folder filled through the posting
// rules with the ledger link on: invoices, a sales return, a vendor invoice, receipts and payments (one of
// each allocated to an opening invoice), opening invoices on both sides, opening balances of accounts and
// stock, and rows seeded straight into the tables no rule writes here (orders, delivery notes, purchase
// returns, adjustments, vouchers, quotations, goods receipts). What must hold between the tables after an
// emptying is the invariants module's definition of consistent data.
#include "../data/test_ledger_fixture.h"

#include "admin/Invariants.h"
#include "admin/TfmACStart.h"
#include "admin/Wipe.h"
#include "data/Users.h"
#include "data/UsersPassword.h"
#include "data/dmMDataGlobals.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ScriptedModalRunner.h"

#include <map>

namespace {

using Answer = ui::MessageAnswer;
using Kind = Wipe::Kind;

struct PartyWindow : MasterWindowPort {
    QString code;
    QString codeText() const override { return code; }
};

class WipeTest : public ledger_test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        fill();
        dm->dsOndrel.closeDataSets();   // as the utilities' frame leaves the data module
        before = snapshot();
        openingRowsBefore = rows(openingRowsSql);
        mastersBefore = masters();
    }
    void TearDown() override
    {
        dm->dsOndrel.failWriteStatement(0);
        dm->masterWindow = nullptr;
        BulkUpdate = false;
        LedgerTest::TearDown();
        EXPECT_EQ(boxes.pending(), 0) << "expected message boxes were not shown";
        EXPECT_TRUE(modals.allShown()) << "expected windows were not shown";
    }

    void fill()
    {
        TdmMasterData& m = *dm;
        // Opening invoices, through the party window's rules: OP1 of 100.00 for C1, VOP1 of 80.00 for V1.
        m.masterWindow = &partyWindow;
        partyWindow.code = QStringLiteral("C1");
        m.taClientOpening.open();
        m.taClientOpening.append();
        m.taClientOpening.field(u"InvoiceNo").setString(QStringLiteral("OP1"));
        m.taClientOpening.field(u"ForeignItemTotal").setFloat(100);
        m.taClientOpening.post();
        m.CommitOpeningBalances(TdmMasterData::Party::Client);
        partyWindow.code = QStringLiteral("V1");
        m.taVendorOpening.open();
        m.taVendorOpening.append();
        m.taVendorOpening.field(u"InvoiceNo").setString(QStringLiteral("VOP1"));
        m.taVendorOpening.field(u"ForeignItemTotal").setFloat(80);
        m.taVendorOpening.post();
        m.CommitOpeningBalances(TdmMasterData::Party::Vendor);
        execute("update \"client\" set \"OpeningBal\" = 100, \"CurrentBal\" = \"CurrentBal\" + 100 where \"ClientCode\" = 'C1'");
        execute("update \"vendor\" set \"OpeningBal\" = 80, \"CurrentBal\" = \"CurrentBal\" + 80 where \"VendorCode\" = 'V1'");
        refreshAll();
        m.taApUnpaid.refresh();

        // Documents with their vouchers.
        enterSale(TdmMasterData::Document::Invoice, {.number = QStringLiteral("I1"), .stockAmount = 100, .otherAmount = 50});
        enterSale(TdmMasterData::Document::SR, {.number = QStringLiteral("R1"), .stockAmount = 20});
        enterPurchase({.number = QStringLiteral("P1"), .stockAmount = 200});
        refreshAll();
        enterPayment(payment_test::customer, QStringLiteral("RC1"), {{QStringLiteral("OP1"), 30}, {QStringLiteral("A"), 100}, {QStringLiteral("B"), 30}});
        m.taApUnpaid.refresh();
        enterPayment(payment_test::vendor, QStringLiteral("PM1"), {{QStringLiteral("VOP1"), 20}});

        // Openings of accounts and stock: 1500 opens at 500.00 in its row "00"; 1025 has no row "00"
        // and opens at 70.00 in the chart.
        execute("update \"ACBAL\" set \"CurrentBal\" = 500, \"YTDBal\" = \"YTDBal\" + 500 where \"AccountCode\" = '1500'");
        execute("update \"acchart\" set \"Opening\" = 500, \"CurrentBal\" = \"CurrentBal\" + 500 where \"AccountCode\" = '1500'");
        execute("delete from \"ACBAL\" where \"AccountCode\" = '1025' and \"Period\" = '00'");
        execute("update \"acchart\" set \"Opening\" = 70 where \"AccountCode\" = '1025'");
        execute("update \"stock\" set \"OpeningStock\" = 40, \"SOOpening\" = 5, \"POOpening\" = 7, \"StockOnOrder\" = 12, "
                "\"StockOnPurchase\" = 9 where \"StockCode\" = 'S2'");
        execute("update \"stock\" set \"OpeningStock\" = 60 where \"StockCode\" = 'S1'");
        execute("update \"PERIOD\" set \"Active\" = 0 where \"Period\" = '01'");
        execute("update \"company\" set \"StartDate\" = '2026-01-01', \"EndDate\" = '2026-12-31'");
        execute("insert into \"systemno\" (\"WhouseCode\", \"InvoiceNo\") values ('WH0001', 'I000042')");

        // Rows of the documents no rule posts here, one table each.
        for (const char* seed : {"insert into \"DN\" (\"DNNo\") values ('DN1')", "insert into \"DNItem\" (\"DNNo\") values ('DN1')",
                                 "insert into \"VR\" (\"InvoiceNo\") values ('VR1')", "insert into \"VRItem\" (\"InvoiceNo\") values ('VR1')",
                                 "insert into \"stockadj\" (\"JnlNo\") values ('ADJ1')", "insert into \"SO\" (\"OrderNo\") values ('SO1')",
                                 "insert into \"po\" (\"OrderNo\") values ('PO1')", "insert into \"poitem\" (\"OrderNo\") values ('PO1')",
                                 "insert into \"GL\" (\"VoucherNo\") values ('G1')", "insert into \"GLITEM\" (\"VoucherNo\") values ('G1')",
                                 "insert into \"EV\" (\"VoucherNo\") values ('E1')", "insert into \"EVItem\" (\"VoucherNo\") values ('E1')",
                                 "insert into \"IV\" (\"VoucherNo\") values ('V1')", "insert into \"IVItem\" (\"VoucherNo\") values ('V1')",
                                 "insert into \"VLastPri\" (\"VendorCode\") values ('V1')",
                                 "insert into \"quot\" (\"QuotNo\") values ('Q1')", "insert into \"quotitem\" (\"QuotNo\") values ('Q1')",
                                 "insert into \"GR\" (\"GoodsReceiptNo\") values ('GR1')",
                                 "insert into \"GRItem\" (\"GoodsReceiptNo\") values ('GR1')",
                                 "insert into \"User\" (\"USERID\") values ('OLD')", "insert into \"Right\" (\"UserID\") values ('OLD')",
                                 "insert into \"Class\" (\"ClassCode\") values ('K1')", "insert into \"Staff\" (\"StaffCode\") values ('M1')",
                                 "insert into \"tax\" (\"TaxCode\") values ('T1')"})
            execute(QString::fromLatin1(seed));
        CurrentUserID = QStringLiteral("SUPERVISOR");
        m.taUser.open();
        Users(m.taUser).SaveUser(CurrentUserID, QStringLiteral("Supervisor"), QString(), QStringLiteral("SECRET"), true,
                                 QStringLiteral("A"));
        execute("insert into \"NRight\" (\"UserID\", \"FID\", \"Read\", \"INV\") values ('SUPERVISOR', 95000, 1, 1)");
    }

    // Every table of the folder, by name.
    std::map<QString, QString> snapshot()
    {
        std::map<QString, QString> tables;
        for (const QString& name : dm->dsOndrel.tableNames())
            tables[name] = dump(name);
        return tables;
    }
    // The tables that differ from `before`, besides those named.
    QStringList changedTables(const QStringList& expectedToChange = {})
    {
        QStringList changed;
        for (const auto& [name, rows] : snapshot())
            if (!expectedToChange.contains(name, Qt::CaseInsensitive) && before[name] != rows)
                changed << name;
        return changed;
    }
    QStringList nonEmpty(const QStringList& tables)
    {
        QStringList full;
        for (const QString& table : tables)
            if (!dump(table).isEmpty())
                full << table;
        return full;
    }

    // Answers both warnings of the wipe with Yes.
    void confirmBoth(Kind kind)
    {
        const bool emptying = kind == Kind::EmptyTransactions;
        boxes.expect(emptying ? QStringLiteral("ClearAllTransation") : QStringLiteral("ClearAllData"), Answer::Yes);
        boxes.expect(emptying ? QStringLiteral("ClearAllTransation2") : QStringLiteral("ClearAllData2"), Answer::Yes);
    }
    // The command's part after its frame: the warnings, then the wipe, as bulk work.
    bool runWipe(Kind kind, std::function<void()> periodWindow = {})
    {
        Wipe wipe(*dm, kind);
        wipe.openAccountStart = std::move(periodWindow);
        if (!wipe.confirm())
            return false;
        BulkUpdate = true;
        const bool done = wipe.run();
        BulkUpdate = false;
        return done;
    }

    // What must hold between the tables after an emptying: the invariants report nothing, and every
    // account (the closing-stock one too, which they leave out) runs at its "00" balance in every period.
    void expectConsistentLedgers()
    {
        QStringList found;
        for (const invariants::Finding& f : invariants::check(dm->dsOndrel, PeriodCount))
            found << f.text();
        // The fixture removed that row on purpose; completing the rows is the auditor's work, not a wipe's.
        EXPECT_EQ(found, QStringList{"(d) ACBAL 1025;00: expected a balance row, stored none"});
        const QString opening = QStringLiteral(
            "coalesce((select z.\"YTDBal\" from \"ACBAL\" z where z.\"AccountCode\" = %1 and z.\"Period\" = '00'), "
            "(select c.\"Opening\" from \"acchart\" c where c.\"AccountCode\" = %1), 0)");
        EXPECT_EQ(rows(QStringLiteral("select b.\"AccountCode\", b.\"Period\" from \"ACBAL\" b where b.\"Period\" <> '00' and "
                                      "(b.\"CurrentBal\" <> 0 or abs(b.\"YTDBal\" - %1) > 0.00001)")
                           .arg(opening.arg(QStringLiteral("b.\"AccountCode\"")))),
                  QString());
        EXPECT_EQ(rows(QStringLiteral("select a.\"AccountCode\" from \"acchart\" a where abs(a.\"CurrentBal\" - %1) > 0.00001")
                           .arg(opening.arg(QStringLiteral("a.\"AccountCode\"")))),
                  QString());
    }

    PartyWindow partyWindow;
    ui::ScriptedMessageService boxes{[](const QString& problem) { ADD_FAILURE() << problem.toStdString(); }};
    ui::ScriptedModalRunner modals;
    sys::FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 30))};
    std::map<QString, QString> before;
    // What the emptying keeps of the tables whose balances it resets.
    const QString openingRowsSql = QStringLiteral(
        "select \"AccountCode\", \"CurrentBal\", \"YTDBal\", \"Budget\" from \"ACBAL\" where \"Period\" = '00' order by 1");
    QString masters()
    {
        return rows("select \"ClientCode\", \"EName\", \"OpeningBal\", \"CreditLtd\" from \"client\" order by 1") +
               rows("select \"VendorCode\", \"EName\", \"OpeningBal\", \"CurCode\" from \"vendor\" order by 1") +
               rows("select \"StockCode\", \"EName\", \"OpeningStock\", \"AvgePurPrice\" from \"stock\" order by 1") +
               rows("select \"AccountCode\", \"AccountName\", \"Opening\", \"Type\" from \"acchart\" order by 1");
    }
    QString openingRowsBefore, mastersBefore;
};

TEST_F(WipeTest, TheFixtureHoldsWhatTheWipesRemove)
{
    // Guards the fixture: every listed table has rows to lose, and the balances differ from the openings.
    for (Kind kind : {Kind::EmptyTransactions, Kind::ClearData}) {
        QStringList all = Wipe::emptiedTables(kind) + Wipe::statementTables(kind);
        all.removeAll(QStringLiteral("soitem"));   // the sales-order lines exist only as the orders' remains
        EXPECT_EQ(nonEmpty(all), all);
    }
    EXPECT_EQ(rows("select \"CurrentBal\", \"OpeningBal\" from \"client\" where \"ClientCode\" = 'C1'"), "250|100|\n");
    EXPECT_EQ(rows("select \"Paid\" from \"Arunpay\" where \"InvoiceNo\" = 'OP1'"), "30|\n");
    EXPECT_NE(balances(QStringLiteral("1500")).count(QStringLiteral("500.00")), 13);
}

TEST_F(WipeTest, NoAtEitherWarningLeavesEveryTableAsItWas)
{
    struct Case {
        Kind kind;
        const char* first;
        const char* second;   // nullptr: No at the first
    };
    for (const Case& c : {Case{Kind::EmptyTransactions, "ClearAllTransation", nullptr},
                          Case{Kind::EmptyTransactions, "ClearAllTransation", "ClearAllTransation2"},
                          Case{Kind::ClearData, "ClearAllData", nullptr}, Case{Kind::ClearData, "ClearAllData", "ClearAllData2"}}) {
        SCOPED_TRACE(c.first + std::string(c.second ? " then No" : " No"));
        boxes.expect(QString::fromLatin1(c.first), c.second ? Answer::Yes : Answer::No);
        if (c.second)
            boxes.expect(QString::fromLatin1(c.second), Answer::No);
        EXPECT_FALSE(runWipe(c.kind, [] { ADD_FAILURE() << "no period window after No"; }));
        EXPECT_EQ(changedTables(), QStringList());
    }
}

TEST_F(WipeTest, EmptyingKeepsTheMastersTheOpeningsAndThePeriods)
{
    confirmBoth(Kind::EmptyTransactions);
    ASSERT_TRUE(runWipe(Kind::EmptyTransactions));

    QStringList gone = Wipe::emptiedTables(Kind::EmptyTransactions) + Wipe::statementTables(Kind::EmptyTransactions);
    for (const char* kept : {"ACBAL", "Arunpay", "ApUnpay"})
        gone.removeAll(QString::fromLatin1(kept));
    EXPECT_EQ(nonEmpty(gone), QStringList());

    // The invoices' open items are gone; the openings stay with their own paid amounts.
    EXPECT_EQ(rows("select \"InvoiceNo\", \"Type\", \"ItemTotal\", \"Paid\", \"ForPaid\" from \"Arunpay\""), "OP1|Opening|100|0|0|\n");
    EXPECT_EQ(rows("select \"InvoiceNo\", \"Type\", \"ItemTotal\", \"Paid\", \"ForPaid\" from \"ApUnpay\""), "VOP1|Opening|80|0|0|\n");
    // Balances back at the openings: C1 from 250.00 to 100.00.
    EXPECT_EQ(rows("select \"ClientCode\", \"CurrentBal\" from \"client\" order by 1"), "C1|100|\nC2|0|\nC3|0|\nC4|0|\n");
    EXPECT_EQ(rows("select \"VendorCode\", \"CurrentBal\" from \"vendor\" order by 1"), "V1|80|\nV2|0|\nV5|0|\n");
    EXPECT_EQ(rows("select \"StockCode\", \"StockOnHand\", \"StockOnOrder\", \"StockOnPurchase\" from \"stock\" order by 1"),
              "S1|60|0|0|\nS2|40|5|7|\n");

    // Period "00" keeps its balances; every later period runs at the opening.
    EXPECT_EQ(balances(QStringLiteral("1500")).split('\n').first(), QStringLiteral("00|500.00|500.00|"));
    EXPECT_EQ(balances(QStringLiteral("1500")).count(QStringLiteral("|0.00|500.00|")), 12);
    EXPECT_EQ(balances(QStringLiteral("1025")).count(QStringLiteral("|0.00|70.00|")), 12);
    EXPECT_EQ(chartBalance(QStringLiteral("1500")), 500);
    EXPECT_EQ(chartBalance(QStringLiteral("1025")), 70);
    EXPECT_EQ(rows(openingRowsSql), openingRowsBefore);
    expectConsistentLedgers();

    // Masters, chart, periods, numbers, users, goods receipts and quotations as they were; the masters and
    // the chart changed in their balances alone.
    EXPECT_EQ(changedTables(gone + QStringList{"ACBAL", "Arunpay", "ApUnpay", "client", "vendor", "stock", "acchart"}),
              QStringList());
    EXPECT_EQ(masters(), mastersBefore);
}

TEST_F(WipeTest, ClearingLeavesTheUsersTheirRightsAndTheUnnamedTables)
{
    confirmBoth(Kind::ClearData);
    ASSERT_TRUE(runWipe(Kind::ClearData));

    const QStringList gone = Wipe::emptiedTables(Kind::ClearData) + Wipe::statementTables(Kind::ClearData);
    EXPECT_EQ(nonEmpty(gone), QStringList());
    EXPECT_EQ(changedTables(gone), QStringList());
    EXPECT_FALSE(dump(QStringLiteral("NUser")).isEmpty());
    EXPECT_FALSE(dump(QStringLiteral("GR")).isEmpty());
    EXPECT_FALSE(dump(QStringLiteral("ACDEF")).isEmpty());

    // The same user logs on again with the same password.
    dm->taUser.open();
    EXPECT_EQ(Users(dm->taUser).logOn(QStringLiteral("SUPERVISOR"), QStringLiteral("SECRET")), Users::Check::Ok);
}

TEST_F(WipeTest, WithACompanionProgramThePeriodWindowFollowsTheCommit)
{
    const auto periodWindow = [this] {
        EXPECT_FALSE(dm->dsOndrel.inTransaction());
        EXPECT_TRUE(TfmACStart::run(*dm, PeriodCount, nullptr));
    };
    const QString periods = QStringLiteral("select \"Period\", \"StartDate\", \"EndDate\", \"Active\" from \"PERIOD\" order by 1");

    // Emptying: the company row arrives in edit, so closing the window saves it and rebuilds the periods,
    // the locked first one open again.
    confirmBoth(Kind::EmptyTransactions);
    modals.expect(QStringLiteral("fmACStart"), [this](QDialog&) { EXPECT_EQ(dm->taCompany.state(), db::State::Edit); });
    ASSERT_TRUE(runWipe(Kind::EmptyTransactions, periodWindow));
    EXPECT_EQ(rows("select \"CoCode\", \"StartDate\", \"EndDate\" from \"company\""), "CO|2026-01-01|2026-12-31|\n");
    EXPECT_EQ(rows(periods).count(QStringLiteral("|True|")), 12);
    EXPECT_EQ(rows(periods).split('\n').first(), QStringLiteral("01|2026-01-01|2026-01-31|True|"));
    EXPECT_FALSE(dm->taCompany.active());
    EXPECT_FALSE(dm->taPeriod.active());

    // Clearing: a new company row of this year and its periods, nothing else.
    before = snapshot();
    confirmBoth(Kind::ClearData);
    modals.expect(QStringLiteral("fmACStart"), [this](QDialog&) { EXPECT_EQ(dm->taCompany.state(), db::State::Insert); });
    ASSERT_TRUE(runWipe(Kind::ClearData, periodWindow));
    EXPECT_EQ(rows("select \"Ver\", \"StartDate\", \"EndDate\" from \"company\""), "2.91|2026-01-01|2026-12-31|\n");
    EXPECT_EQ(rows(periods).count(QStringLiteral("|True|")), 12);
    QStringList gone = Wipe::emptiedTables(Kind::ClearData) + Wipe::statementTables(Kind::ClearData);
    EXPECT_EQ(changedTables(gone), QStringList());
    gone.removeAll(QStringLiteral("company"));
    gone.removeAll(QStringLiteral("PERIOD"));
    EXPECT_EQ(nonEmpty(gone), QStringList());
}

TEST_F(WipeTest, AFailedSaveOfThePeriodWindowIsShownAndKeepsTheWipe)
{
    confirmBoth(Kind::ClearData);
    modals.expect(QStringLiteral("fmACStart"), [this](QDialog&) { dm->dsOndrel.failWriteStatement(1); });
    boxes.expect(QStringLiteral("Injected write failure"));
    EXPECT_FALSE(runWipe(Kind::ClearData, [this] { TfmACStart::run(*dm, PeriodCount, nullptr); }));
    EXPECT_EQ(nonEmpty({QStringLiteral("company"), QStringLiteral("PERIOD"), QStringLiteral("client")}), QStringList());
    EXPECT_FALSE(dm->taCompany.active());
}

class WipeFailureTest : public WipeTest, public ::testing::WithParamInterface<Kind> {
protected:
    // The wipe with its warnings answered Yes and the error box it must end in; false when no error came.
    bool failingWipe(const QString& error)
    {
        bool done = false;
        int periodWindows = 0;
        {
            // A wipe that went through never shows the error box it was offered.
            ui::ScriptedMessageService local([&done](const QString& problem) {
                if (!done || !problem.contains(QLatin1String("never shown")))
                    ADD_FAILURE() << problem.toStdString();
            });
            const bool emptying = GetParam() == Kind::EmptyTransactions;
            local.expect(emptying ? QStringLiteral("ClearAllTransation") : QStringLiteral("ClearAllData"), Answer::Yes);
            local.expect(emptying ? QStringLiteral("ClearAllTransation2") : QStringLiteral("ClearAllData2"), Answer::Yes);
            local.expect(error);
            done = runWipe(GetParam(), [&periodWindows] { ++periodWindows; });
            if (!done) {
                EXPECT_EQ(local.shown().last().kind, ui::MessageKind::Plain);
            }
        }
        EXPECT_EQ(periodWindows, done ? 1 : 0);
        return !done;
    }
};

TEST_P(WipeFailureTest, AFailureAtAnyWriteLeavesEveryTableAsItWas)
{
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE(testing::Message() << "write " << n);
        dm->dsOndrel.failWriteStatement(n);
        const bool failed = failingWipe(QStringLiteral("Injected write failure"));
        dm->dsOndrel.failWriteStatement(0);
        if (!failed)
            break;   // the wipe wrote fewer than n statements
        ASSERT_EQ(changedTables(), QStringList());
        ASSERT_FALSE(dm->dsOndrel.inTransaction());
    }
    // Every list entry is at least one write; the emptying also writes each master row it resets.
    EXPECT_GT(n, Wipe::emptiedTables(GetParam()).size() + Wipe::statementTables(GetParam()).size());
}

TEST_P(WipeFailureTest, AMissingTableStopsTheWipeAndLeavesEveryOtherTableAsItWas)
{
    // The last table of each list, so everything before it has been removed when the wipe finds it missing.
    for (const QString& table : {Wipe::emptiedTables(GetParam()).last(), Wipe::statementTables(GetParam()).last()}) {
        SCOPED_TRACE(table.toStdString());
        const db::TableDef def = *dm->dsOndrel.tableDef(table);
        dm->dsOndrel.dropTable(table);
        before = snapshot();
        EXPECT_TRUE(failingWipe(table == Wipe::emptiedTables(GetParam()).last()
                                    ? QStringLiteral("Table %1 does not exist").arg(table)
                                    : QStringLiteral("no such table: %1 (DELETE FROM \"%1\")").arg(table)));
        EXPECT_EQ(changedTables(), QStringList());
        dm->dsOndrel.createTable(def);
    }
}

INSTANTIATE_TEST_SUITE_P(BothWipes, WipeFailureTest, ::testing::Values(Kind::EmptyTransactions, Kind::ClearData),
                         [](const auto& info) { return info.param == Kind::ClearData ? "Clearing" : "Emptying"; });

}  // namespace
