// The year-end run through the data module: the end-date check over the journal and every table it
// empties, the roll of balances and stock, the net profit into retained earnings and the opening-stock
// account, the balance rows of the new year, the carry of open items, the emptying, and the all-or-nothing
// transaction under a failure at each write.
#include "YearEndFixture.h"

#include "platform/db/DatabaseError.h"
#include "platform/lang/Translator.h"

namespace {

using yearend_test::YearEndTest;

// Adds to YearEndTest a loader for a full year of documents and a row counter, both shared by the
// run tests below.
class YearEndRun : public YearEndTest {
protected:
    // A year's documents of every kind the run empties or carries: invoices and a sales return, a vendor
    // invoice, a receipt and a vendor payment, all posted with the ledger; a delivery note, a stock
    // adjustment, vouchers and a goods receipt as stored rows; an order and last prices.
    void enterDocuments()
    {
        // I1 has both a stock amount and another amount. I2 goes to client C2 with no stock. R1 is
        // a sales return of stock. So the ledger, the stock and the open items all move before the
        // run.
        enterSale(TdmMasterData::Document::Invoice, {.number = QStringLiteral("I1"), .stockAmount = 50, .otherAmount = 20});
        enterSale(TdmMasterData::Document::Invoice, {.number = QStringLiteral("I2"), .client = QStringLiteral("C2"), .otherAmount = 40});
        enterSale(TdmMasterData::Document::SR, {.number = QStringLiteral("R1"), .stockAmount = 10});
        enterPurchase({.number = QStringLiteral("P1"), .stockAmount = 30, .otherAmount = 5});
        // RC1 pays 30 of I1, whose amounts are 50 and 20, so part of I1 stays open for the carry.
        enterPayment(payment_test::customer, QStringLiteral("RC1"), {{QStringLiteral("I1"), 30}});
        // PM1 pays 35 against P1, which equals P1's two amounts of 30 and 5.
        enterPayment(payment_test::vendor, QStringLiteral("PM1"), {{QStringLiteral("P1"), 35}});
        // The delivery note and its item are stored rows only; the emptying must clear them.
        execute(QStringLiteral("insert into \"DN\" (\"DNNo\", \"DNDate\", \"ClientCode\") values ('D1', '2026-04-01', 'C1')"));
        execute(QStringLiteral("insert into \"DNItem\" (\"DNNo\", \"ItemNo\", \"InventoryCode\") values ('D1', 1, 'S1')"));
        // A zero-quantity adjustment, so the row exists to be emptied without changing stock on
        // hand.
        execute(QStringLiteral("insert into \"stockadj\" (\"JnlNo\", \"JnlDate\", \"InventoryCode\", \"Qty\") "
                               "values ('J1', '2026-05-01', 'S1', 0)"));
        // The goods receipt and the order are tables that the emptying test expects to keep
        // unchanged.
        execute(QStringLiteral("insert into \"GR\" (\"GoodsReceiptNo\", \"GRDate\") values ('G1', '2026-06-01')"));
        execute(QStringLiteral("insert into \"GRItem\" (\"GoodsReceiptNo\", \"ItemNo\", \"InventoryCode\") values ('G1', 1, 'S1')"));
        execute(QStringLiteral("insert into \"SO\" (\"OrderNo\", \"OrderDate\") values ('SO1', '2026-06-01')"));
        // One voucher V1 in each of the three voucher headers, each given one item row in the loop
        // that follows.
        for (const char* t : {"GL", "EV", "IV"})
            execute(QStringLiteral("insert into \"%1\" (\"VoucherNo\", \"VoucherDate\") values ('V1', '2026-07-01')").arg(QLatin1StringView(t)));
        for (const char* t : {"GLITEM", "EVItem", "IVItem"})
            execute(QStringLiteral("insert into \"%1\" (\"VoucherNo\", \"ItemNo\") values ('V1', 1)").arg(QLatin1StringView(t)));
        // An opening item from an earlier year. The run must drop it, because the emptying test
        // checks that the opening tables hold only what the run carries.
        execute(QStringLiteral("insert into \"aropen\" (\"InvoiceNo\", \"ClientCode\", \"ItemTotal\") values ('OLD', 'C3', 5)"));
    }
    // Returns the count as text, so callers compare against strings such as "0".
    QString count(const char* table)
    {
        return value(QStringLiteral("select count(*) from \"%1\"").arg(QLatin1StringView(table)));
    }
};

// The end-date check: a row dated on the end date passes, one a day later refuses with nothing changed.
TEST_F(YearEndRun, TheEndDateIsCheckedOverTheJournalAndTheDocuments)
{
    struct Case {
        const char* what;
        const char* sql;   // :d is the row's date
        // How far the inserted row's date lies past the end date: 0 means on the end date.
        int daysAfterEnd;
        // Whether the run must refuse. Only the opening-item row dated past the end still lets the
        // run complete.
        bool refused;
    };
    const Case cases[] = {
        {"journal entry on the end date", "insert into \"JNL\" (\"JnlNo\", \"ItemNo\", \"JnlDate\") values ('X', 1, :d)", 0, false},
        {"journal entry a day later", "insert into \"JNL\" (\"JnlNo\", \"ItemNo\", \"JnlDate\") values ('X', 1, :d)", 1, true},
        {"invoice a day later", "insert into \"invoice\" (\"InvoiceNo\", \"InvoiceDate\") values ('X', :d)", 1, true},
        {"stock adjustment a day later", "insert into \"stockadj\" (\"JnlNo\", \"JnlDate\") values ('X', :d)", 1, true},
        {"vendor payment a day later", "insert into \"ApPaid\" (\"JnlNo\", \"ItemNo\", \"JnlDate\") values ('X', 1, :d)", 1, true},
        {"delivery note a day later", "insert into \"DN\" (\"DNNo\", \"DNDate\") values ('X', :d)", 1, true},
        {"opening item a day later", "insert into \"aropen\" (\"InvoiceNo\", \"InvoiceDate\") values ('X', :d)", 1, false},
    };
    const QDate end(2026, 12, 31);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh ledger, so one case's row never reaches the next case's
        // check.
        restartLedger();
        execute(QString::fromLatin1(c.sql), {{"d", end.addDays(c.daysAfterEnd)}});
        // Taken after the insert, so an equal snapshot after a refusal proves the run wrote
        // nothing.
        const QString before = snapshot();
        const YearEnd::Outcome outcome = runYearEnd(end);
        if (c.refused) {
            EXPECT_EQ(outcome, YearEnd::Outcome::NotEndDate);
            // Only the refusal is shown and no confirmation is asked, so the date check runs
            // before the question.
            EXPECT_EQ(boxes.keys(), QStringList{QStringLiteral("NotEndDate")});
            EXPECT_EQ(snapshot(), before);
        } else {
            EXPECT_EQ(outcome, YearEnd::Outcome::Completed);
        }
    }

    // The decline path: when the confirmation is answered No, no new year has been proposed and
    // BulkUpdate stays off.
    restartLedger();
    const QString before = snapshot();
    proposedYear.reset();
    boxes.confirm = false;
    EXPECT_EQ(runYearEnd(), YearEnd::Outcome::Declined);
    EXPECT_EQ(boxes.keys(), QStringList{QStringLiteral("ConfirmYearEndAhead")});
    EXPECT_FALSE(proposedYear);
    EXPECT_FALSE(BulkUpdate);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(YearEndRun, TheRollKeepsTheCurrentBalancesAndTheStockOnHand)
{
    // Each master row gets an opening that differs from its current value. After the roll, both
    // must hold the current value: 100 and 250 become 250 and 250, and stock 7 and 42 becomes 42
    // and 42.
    execute(QStringLiteral("update \"client\" set \"OpeningBal\" = 100, \"CurrentBal\" = 250 where \"ClientCode\" = 'C1'"));
    execute(QStringLiteral("update \"vendor\" set \"OpeningBal\" = 100, \"CurrentBal\" = 250 where \"VendorCode\" = 'V1'"));
    execute(QStringLiteral("update \"stock\" set \"OpeningStock\" = 7, \"StockOnHand\" = 42 where \"StockCode\" = 'S1'"));
    // Set so the rolled client row records SUPERVISOR as its modifier.
    CurrentUserID = QStringLiteral("SUPERVISOR");
    ASSERT_EQ(runYearEnd(), YearEnd::Outcome::Completed);
    EXPECT_EQ(boxes.keys(), (QStringList{QStringLiteral("ConfirmYearEndAhead"), QStringLiteral("YearEndCompleted")}));
    EXPECT_EQ(rows("select \"OpeningBal\", \"CurrentBal\", \"ModifiedBy\", \"ModifiedDate\" from \"client\" where \"ClientCode\" = 'C1'"),
              QStringLiteral("250|250|SUPERVISOR|2026-03-10 09:30:00|\n"));
    EXPECT_EQ(rows("select \"OpeningBal\", \"CurrentBal\" from \"vendor\" where \"VendorCode\" = 'V1'"), QStringLiteral("250|250|\n"));
    EXPECT_EQ(rows("select \"OpeningStock\", \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), QStringLiteral("42|42|\n"));
    // The progress status is the translated "Client" text followed by the code, because prepend
    // puts the text before "C1".
    EXPECT_TRUE(progress.statuses.contains(QStringLiteral("C1").prepend(lang::text(LANG_KEY("Client")))));

    // Empty masters stay empty.
    restartLedger();
    // With the masters and both open-item tables emptied, the run must still complete and create
    // no master rows.
    for (const char* t : {"client", "vendor", "stock"})
        execute(QStringLiteral("delete from \"%1\"").arg(QLatin1StringView(t)));
    execute(QStringLiteral("delete from \"Arunpay\""));
    execute(QStringLiteral("delete from \"ApUnpay\""));
    ASSERT_EQ(runYearEnd(), YearEnd::Outcome::Completed);
    for (const char* t : {"client", "vendor", "stock"})
        EXPECT_EQ(count(t), QStringLiteral("0")) << t;
}

// The last period's year-to-date balances: income -1,000.00 on a "50" account, 600.00 on "60", 100.00 on
// "70", the opening stock 50.00 on Costing1 and the closing stock 80.00 on StockClosing1.
class NetProfitRun : public YearEndRun {
protected:
    // Gives the three profit-and-loss types and three other types both a chart balance and a
    // year-to-date balance in period 12, so the profit is read from ACBAL while the chart is what
    // the run changes.
    void setUpYear()
    {
        const QString account = QStringLiteral(
            "insert into \"acchart\" (\"AccountCode\", \"Type\", \"Opening\", \"CurrentBal\") values (:a, :t, 0, :b)");
        const QString balance = QStringLiteral(
            "insert into \"ACBAL\" (\"AccountCode\", \"Period\", \"CurrentBal\", \"YTDBal\") values (:a, '12', 0, :b)");
        struct Account {
            const char* code;
            const char* type;
            double balance;
        };
        // T49, T5 and T4A use types outside the profit-and-loss ranges. Their balances must
        // survive the run.
        for (const Account& a : {Account{"T50", "50", -1000}, Account{"T60", "60", 600}, Account{"T70", "70", 100},
                                 Account{"T49", "49", 123.45}, Account{"T5", "5", 7}, Account{"T4A", "4A", -3}}) {
            execute(account, {{"a", a.code}, {"t", a.type}, {"b", a.balance}});
            execute(balance, {{"a", a.code}, {"b", a.balance}});
        }
        // 1710 holds the opening stock of 50 and 1700 the closing stock of 80, in both ACBAL and
        // the chart.
        execute(QStringLiteral("update \"ACBAL\" set \"YTDBal\" = 50 where \"AccountCode\" = '1710' and \"Period\" = '12'"));
        execute(QStringLiteral("update \"ACBAL\" set \"YTDBal\" = 80 where \"AccountCode\" = '1700' and \"Period\" = '12'"));
        execute(QStringLiteral("update \"acchart\" set \"CurrentBal\" = 50 where \"AccountCode\" = '1710'"));
        execute(QStringLiteral("update \"acchart\" set \"CurrentBal\" = 80 where \"AccountCode\" = '1700'"));
        // 3800 starts at -200, so the posted profit shows as a change from that value.
        execute(QStringLiteral("update \"acchart\" set \"Opening\" = -200, \"CurrentBal\" = -200 where \"AccountCode\" = '3800'"));
    }
    QString chart(const char* account)
    {
        return rows(QStringLiteral("select \"Opening\", \"CurrentBal\" from \"acchart\" where \"AccountCode\" = '%1'")
                        .arg(QLatin1StringView(account)));
    }
};

TEST_F(NetProfitRun, TheProfitGoesToRetainedEarningsAndTheClosingStockToTheOpeningStockAccount)
{
    setUpYear();
    YearEnd run(*dm, PeriodCount, progress);
    // Worked through: income is 1,000 (the -1,000 with its sign turned). Cost of goods sold is 600
    // + 50 opening - 80 closing = 570. Gross profit is 1,000 - 570 = 430. Net profit is 430 - 100
    // = 330.
    const NetProfit profit = run.CalcNetProfit();
    EXPECT_EQ(profit.totalYTDIncome, money::Scaled(1000));
    EXPECT_EQ(profit.NetTotalYTDCOGS(), money::Scaled(570));
    EXPECT_EQ(profit.YTDGP(), money::Scaled(430));
    EXPECT_EQ(profit.YTDNetProfit(), money::Scaled(330));

    ASSERT_EQ(runYearEnd(), YearEnd::Outcome::Completed);
    // Retained earnings go from -200 to -200 - 330 = -530. The opening-stock account takes the
    // closing stock of 80. The profit-and-loss accounts go to zero.
    EXPECT_EQ(chart("3800"), QStringLiteral("-530|-530|\n"));
    EXPECT_EQ(chart("1710"), QStringLiteral("80|80|\n"));
    EXPECT_EQ(chart("T50"), QStringLiteral("0|0|\n"));
    EXPECT_EQ(chart("T70"), QStringLiteral("0|0|\n"));
    // Types outside the three ranges are balance-sheet accounts.
    EXPECT_EQ(chart("T49"), QStringLiteral("123.45|123.45|\n"));
    EXPECT_EQ(chart("T5"), QStringLiteral("7|7|\n"));
    EXPECT_EQ(chart("T4A"), QStringLiteral("-3|-3|\n"));
    // Type "99" counts as profit and loss while "5A" does not.
    EXPECT_TRUE(isProfitAndLossType(QStringLiteral("99")));
    EXPECT_FALSE(isProfitAndLossType(QStringLiteral("5A")));
}

// Each case starts from setUpYear and then removes one input the profit needs.
TEST_F(NetProfitRun, MissingRoleAccountsOrStockRowsPostNoProfitOrReadZero)
{
    struct Case {
        const char* what;
        const char* change;
        const char* retained;
        const char* costing;
    };
    // Without the stock rows both stocks read zero, so cost is 600, net profit is 300 and retained
    // earnings become -500, and 1710 reads 0. Without usable role accounts no profit is posted,
    // and 3800 and 1710 keep -200 and 50.
    const Case cases[] = {
        {"no stock balance rows", "delete from \"ACBAL\" where \"AccountCode\" in ('1700', '1710')", "-500|-500|\n", "0|0|\n"},
        {"an empty ACDEF.DB", "delete from \"ACDEF\"", "-200|-200|\n", "50|50|\n"},
        {"role accounts not in the chart", "update \"ACDEF\" set \"RetainedEarning\" = 'NONE', \"Costing1\" = 'NONE'",
         "-200|-200|\n", "50|50|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restartLedger();
        setUpYear();
        execute(QString::fromLatin1(c.change));
        ASSERT_EQ(runYearEnd(), YearEnd::Outcome::Completed);
        EXPECT_EQ(chart("3800"), QString::fromLatin1(c.retained));
        EXPECT_EQ(chart("1710"), QString::fromLatin1(c.costing));
    }
}

TEST_F(NetProfitRun, EveryAccountGetsFreshBalanceRowsForThePeriodsOfTheNewYear)
{
    for (int periods : {12, 10}) {
        SCOPED_TRACE(periods);
        restartLedger();
        setUpYear();
        // chosenYear is the answer given to the new-year proposal. proposedYear records what was
        // offered: 1 January 2027 and 12 periods, whatever is then chosen.
        chosenYear = NewYear{QDate(2027, 1, 1), periods};
        ASSERT_EQ(runYearEnd(), YearEnd::Outcome::Completed);
        EXPECT_EQ(proposedYear->startDate, QDate(2027, 1, 1));
        EXPECT_EQ(proposedYear->periodCount, 12);
        EXPECT_EQ(PeriodCount, periods);
        EXPECT_EQ(value("select count(*) from \"PERIOD\""), QString::number(periods));
        // For 10 periods the end date is 2027-01-01 + 10 months - 1 day = 2027-10-31.
        EXPECT_EQ(rows("select \"StartDate\", \"EndDate\" from \"company\""),
                  QStringLiteral("2027-01-01|%1|\n").arg(QDate(2027, 1, 1).addMonths(periods).addDays(-1).toString(Qt::ISODate)));
        // No account may have other than periods + 1 ACBAL rows: period 00 holds the opening and
        // periods 01 to N hold the year.
        EXPECT_EQ(value("select count(*) from \"acchart\" c where (select count(*) from \"ACBAL\" b where "
                        "b.\"AccountCode\" = c.\"AccountCode\") <> " + QString::number(periods + 1)),
                  QStringLiteral("0"));
        const QString t49 = balances(QStringLiteral("T49"));
        // A balance-sheet account opens at 123.45 in period 00 and carries 123.45 as the
        // year-to-date value into each new period, with no current movement.
        EXPECT_TRUE(t49.startsWith(QStringLiteral("00|123.45|123.45|\n01|0.00|123.45|\n"))) << t49.toStdString();
        EXPECT_TRUE(t49.endsWith(QStringLiteral("%1|0.00|123.45|\n").arg(periods, 2, 10, QLatin1Char('0')))) << t49.toStdString();
        EXPECT_EQ(value("select count(*) from \"ACBAL\" where \"AccountCode\" = 'T50' and (\"CurrentBal\" <> 0 or \"YTDBal\" <> 0)"),
                  QStringLiteral("0"));
        // PeriodCount is global and the run changes it, so it is reset before the next period
        // count.
        chosenYear.reset();
        PeriodCount = 12;
    }
}

TEST_F(YearEndRun, OpenItemsStillOwedAreCarriedAsOpenings)
{
    const QString item = QStringLiteral(
        "insert into \"%1\" (\"InvoiceNo\", \"%2\", \"InvoiceDate\", \"ItemTotal\", \"ForeignItemTotal\", \"Paid\", \"ForPaid\", "
        "\"CurCode\", \"CurRate\", \"PaidBy\", \"Pay\", \"Type\") values (:n, :p, '2026-02-01', :t, :t, :paid, :paid, 'HKD', 1, 'CASH', 0, 'In')");
    struct Item {
        const char* number;
        double total, paid;
    };
    // The same five items go to clients and vendors. Each item's total differs from its paid 100
    // by 0.004, -0.004, 0.01, -0.01 and 0.005 respectively.
    for (const auto& [table, party, code] : {std::tuple{"Arunpay", "ClientCode", "C3"}, std::tuple{"ApUnpay", "VendorCode", "V2"}})
        for (const Item& i : {Item{"Z1", 100.004, 100}, Item{"Z2", 99.996, 100}, Item{"Z3", 100.01, 100}, Item{"Z4", 99.99, 100},
                              Item{"Z5", 100.005, 100}})
            execute(item.arg(QLatin1StringView(table), QLatin1StringView(party)),
                    {{"n", i.number}, {"p", code}, {"t", i.total}, {"paid", i.paid}});
    // Z1 and Z2, left with 0.004 either way, are dropped. Z3, Z4 and Z5 stay as openings with Paid
    // unchanged and are copied with their date, total, currency and payment method into the
    // opening tables.
    ASSERT_EQ(runYearEnd(), YearEnd::Outcome::Completed);
    EXPECT_EQ(rows("select \"InvoiceNo\", \"Type\", \"Paid\" from \"Arunpay\" where \"ClientCode\" = 'C3' order by \"InvoiceNo\""),
              QStringLiteral("Z3|Opening|100|\nZ4|Opening|100|\nZ5|Opening|100|\n"));
    EXPECT_EQ(rows("select \"InvoiceNo\", \"Type\" from \"ApUnpay\" where \"VendorCode\" = 'V2' order by \"InvoiceNo\""),
              QStringLiteral("Z3|Opening|\nZ4|Opening|\nZ5|Opening|\n"));
    EXPECT_EQ(rows("select \"InvoiceNo\", \"ClientCode\", \"InvoiceDate\", \"ItemTotal\", \"Paid\", \"ForPaid\", \"CurCode\", \"PaidBy\" "
                   "from \"aropen\" where \"ClientCode\" = 'C3' order by \"InvoiceNo\""),
              QStringLiteral("Z3|C3|2026-02-01|100.01|100|100|HKD|CASH|\nZ4|C3|2026-02-01|99.99|100|100|HKD|CASH|\n"
                             "Z5|C3|2026-02-01|100.005|100|100|HKD|CASH|\n"));
    EXPECT_EQ(value("select count(*) from \"ApOpen\" where \"VendorCode\" = 'V2'"), QStringLiteral("3"));
    // Every open item left is an opening, mirrored in its opening table.
    EXPECT_EQ(value("select count(*) from \"Arunpay\" where \"Type\" <> 'Opening' or \"InvoiceNo\" not in (select \"InvoiceNo\" from \"aropen\")"),
              QStringLiteral("0"));
    // Cached updates on both open-item tables are still on after the run.
    EXPECT_TRUE(dm->taArUnpaid.cachedUpdates());
    EXPECT_TRUE(dm->taApUnpaid.cachedUpdates());
}

TEST_F(YearEndRun, TheCarryReplacesAnOpeningOfTheSameNumber)
{
    execute(QStringLiteral("insert into \"aropen\" (\"InvoiceNo\", \"ClientCode\", \"ItemTotal\", \"Paid\") values ('A', 'C9', 1, 0)"));
    // carryOpenItems is called alone here, so the test opens and commits the transaction the run
    // would otherwise give it.
    YearEnd run(*dm, PeriodCount, progress);
    {
        db::Transaction transaction(dm->dsOndrel);
        run.carryOpenItems();
        transaction.commit();
    }
    // The earlier opening A for client C9 is replaced, not duplicated, by the carried A for C1,
    // next to the carried B.
    EXPECT_EQ(rows("select \"InvoiceNo\", \"ClientCode\", \"ItemTotal\" from \"aropen\" order by \"InvoiceNo\""),
              QStringLiteral("A|C1|100|\nB|C1|80|\n"));
}

TEST_F(YearEndRun, TheTransactionTablesAreEmptiedAndTheRestIsUntouched)
{
    enterDocuments();
    // Tables the run must not touch. Each one's dump is compared before and after.
    const QStringList kept = {QStringLiteral("GR"), QStringLiteral("GRItem"), QStringLiteral("SO"), QStringLiteral("soitem"),
                              QStringLiteral("poitem"), QStringLiteral("lastpric"), QStringLiteral("VLastPri"),
                              QStringLiteral("currency"), QStringLiteral("terms")};
    QStringList before;
    for (const QString& t : kept)
        before << dump(t);
    // Makes sure lastpric has rows, so an unchanged dump means something.
    ASSERT_NE(count("lastpric"), QStringLiteral("0"));
    ASSERT_EQ(runYearEnd(), YearEnd::Outcome::Completed);
    for (const char* t : {"invoice", "invitem", "ARPAID", "ApPaid", "GL", "GLITEM", "EVItem", "EV", "IVItem", "IV", "purchase",
                          "PurItem", "stockjnl", "stockadj", "SR", "SRItem", "ARJNL", "ApJnl", "JNL", "DN", "DNItem", "VR", "VRItem"})
        EXPECT_EQ(count(t), QStringLiteral("0")) << t;
    // The opening tables hold exactly the carried items.
    EXPECT_EQ(value("select count(*) from \"aropen\" where \"InvoiceNo\" = 'OLD'"), QStringLiteral("0"));
    for (int i = 0; i < kept.size(); ++i)
        EXPECT_EQ(dump(kept[i]), before[i]) << kept[i].toStdString();
    // The masters keep all their rows after the emptying.
    EXPECT_EQ(count("client"), QStringLiteral("4"));
    EXPECT_EQ(count("stock"), QStringLiteral("2"));
}

// After a year of documents: each party's opening is its balance and the sum of its open items, each
// item's opening stock its stock on hand, and the books still balance.
TEST_F(YearEndRun, AfterAYearOfDocumentsTheOpeningsAgreeWithTheBalances)
{
    enterDocuments();
    const QString stockBefore = rows("select \"StockCode\", \"StockOnHand\" from \"stock\" order by \"StockCode\"");
    // Balance-sheet accounts other than 3800, rounded to cents, must be unchanged by the run.
    const QString balanceSheetBefore = rows(
        "select \"AccountCode\", round(cast(\"CurrentBal\" as numeric), 2) from \"acchart\" where \"Type\" < '50' and \"AccountCode\" <> '3800' "
        "order by \"AccountCode\"");
    // The books balance before the run, and profit and loss is non-zero, so the transfer to 3800
    // is visible.
    EXPECT_NEAR(figure("select sum(\"CurrentBal\") from \"acchart\""), 0, 0.001);
    const double profitAndLoss = figure("select sum(\"CurrentBal\") from \"acchart\" where \"Type\" >= '50'");
    ASSERT_NE(profitAndLoss, 0);

    ASSERT_EQ(runYearEnd(), YearEnd::Outcome::Completed);
    EXPECT_EQ(rows("select \"ClientCode\" from \"client\" c where abs(\"OpeningBal\" - \"CurrentBal\") > 0.001 or "
                   "abs(\"CurrentBal\" - coalesce((select sum(\"ItemTotal\" - \"Paid\") from \"Arunpay\" u where "
                   "u.\"ClientCode\" = c.\"ClientCode\"), 0)) > 0.001"),
              QString());
    EXPECT_EQ(rows("select \"VendorCode\" from \"vendor\" v where abs(\"OpeningBal\" - \"CurrentBal\") > 0.001 or "
                   "abs(\"CurrentBal\" - coalesce((select sum(\"ItemTotal\" - \"Paid\") from \"ApUnpay\" u where "
                   "u.\"VendorCode\" = v.\"VendorCode\"), 0)) > 0.001"),
              QString());
    EXPECT_EQ(rows("select \"StockCode\", \"StockOnHand\" from \"stock\" order by \"StockCode\""), stockBefore);
    EXPECT_EQ(rows("select \"StockCode\" from \"stock\" where \"OpeningStock\" <> \"StockOnHand\""), QString());
    EXPECT_EQ(rows("select \"AccountCode\", round(cast(\"CurrentBal\" as numeric), 2) from \"acchart\" where \"Type\" < '50' and "
                   "\"AccountCode\" <> '3800' order by \"AccountCode\""),
              balanceSheetBefore);
    // 3800 ends equal to the profit-and-loss total taken before the run, and the books still
    // balance.
    EXPECT_NEAR(figure("select \"CurrentBal\" from \"acchart\" where \"AccountCode\" = '3800'"), profitAndLoss, 0.001);
    EXPECT_NEAR(figure("select sum(\"CurrentBal\") from \"acchart\""), 0, 0.001);
    EXPECT_NEAR(figure("select sum(\"YTDBal\") from \"ACBAL\" where \"Period\" = '12'"), 0, 0.001);
}

// A failure at any write of the run rolls the whole run back, shows the error and no success.
TEST_F(YearEndRun, AFailureAtAnyWriteLeavesEveryTableAsItWas)
{
    enterDocuments();
    const QString before = snapshot();
    int failures = 0;
    // n numbers the write statement made to fail. The loop goes on until n passes the run's last
    // write and the run completes.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        dm->dsOndrel.failWriteStatement(n);
        const YearEnd::Outcome outcome = runYearEnd();
        // 0 turns the injected failure off again before the checks and the next pass.
        dm->dsOndrel.failWriteStatement(0);
        if (outcome == YearEnd::Outcome::Completed)
            break;
        ++failures;
        ASSERT_EQ(outcome, YearEnd::Outcome::Failed);
        // After the confirmation the only message is the error text, and no completion message
        // follows.
        ASSERT_EQ(boxes.keys(), (QStringList{QStringLiteral("ConfirmYearEndAhead"), QStringLiteral("<text>")}));
        EXPECT_EQ(boxes.shown.back().kind, ui::MessageKind::Plain);
        ASSERT_EQ(snapshot(), before);
        EXPECT_EQ(PeriodCount, 12);
        EXPECT_FALSE(BulkUpdate);
        EXPECT_TRUE(dm->taArUnpaid.cachedUpdates());
    }
    // More than 50 separate failure points were each rolled back in full.
    EXPECT_GT(failures, 50);
    // The final pass that was not failed did empty the documents, so the earlier refusals were not
    // due to a run that does nothing.
    EXPECT_EQ(value("select count(*) from \"invoice\""), QStringLiteral("0"));
}

}  // namespace
