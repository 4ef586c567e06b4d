// The general-ledger voucher of each posted document, the balances per period and in the chart that its
// lines move, the other vouchers under a document's number, the chart's balance rows of a new account, and
// a property over random documents at rate 1 and at a foreign rate.
#include "test_ledger_fixture.h"

#include <cmath>
#include <random>

using ledger_test::LedgerTest;
using Doc = TdmMasterData::Document;

namespace {

// Joins the rows, each followed by a newline, so {"a", "b"} gives "a\nb\n"; an empty list gives an
// empty string, the shape of a voucher with no lines.
QString text(std::initializer_list<const char*> rows)
{
    QString text;
    for (const char* row : rows)
        text += QString::fromUtf8(row) + QLatin1Char('\n');
    return text;
}

}  // namespace

// Each expected voucher row reads account, debit, credit, text, item number, period, voucher type
// and source, with a trailing separator. For I1 the party line is 1000 + 200 − 30 − 20 − 100 =
// 1050. The discount line carries 30 + 20 = 50, and the cheque deposit carries 100. Debits of 1200
// match the credits of 200 + 1000.
TEST_F(LedgerTest, EveryDocumentWritesItsVoucherLineForLine)
{
    // TRANSFER is mapped to account 1025 so that line A of VP1, paid by transfer, credits 1025
    // rather than a role account.
    execute(QStringLiteral("insert into \"pmethods\" (\"PaymentMethodCode\", \"AccountCode\") values ('TRANSFER', '1025')"));
    enterSale(Doc::Invoice, {.number = "I1", .stockAmount = 1000, .otherAmount = 200, .discount = 30, .discount2 = 20,
                             .deposit = 100, .method = "CHEQUE"});
    enterSale(Doc::Invoice, {.number = "I2", .stockAmount = 1000, .otherAmount = 200});
    // R1 reverses a sale. The party is credited 300 − 10 − 20 = 270, the discount 10 and the cash
    // deposit 20 go to 1050, and 4005 is debited the full 300.
    enterSale(Doc::SR, {.number = "R1", .stockAmount = 300, .discount = 10, .deposit = 20, .method = "CASH"});
    // P1 credits the vendor 800 + 50 − 15 − 5 − 30 = 800, the discounts 20 and the cheque deposit
    // 30, against debits of 50 and 800.
    enterPurchase({.number = "P1", .stockAmount = 800, .otherAmount = 50, .discount = 15, .discount2 = 5, .deposit = 30,
                   .method = "CHEQUE"});
    enterPayment(payment_test::customer, "RC1", {{"A", 60, "CHEQUE"}, {"B", 40}});
    // The last argument gives the period, so VP1's lines are expected under 04 while every other
    // voucher is under 03.
    enterPayment(payment_test::vendor, "VP1", {{"A", 70, "TRANSFER"}, {"B", 30}}, QStringLiteral("04"));
    // The purchase return: a stored return posted through its writer and applied as its save applies.
    execute(QStringLiteral("insert into \"VR\" (\"InvoiceNo\", \"APJnlNo\", \"VendorCode\", \"InvoiceDate\", \"Period\", "
                           "\"ForeignItemTotal\", \"ItemTotal\", \"Deposit\", \"CurRate\", \"JnlText\") "
                           "values ('VR1', 'APVR1', 'V1', '2026-03-10', '03', 500, 500, 100, 1, 'Text VR1')"));
    // The row inserted by SQL is only seen by the dataset after a refresh, and locate below needs
    // it.
    dm->taVR.refresh();
    ASSERT_TRUE(dm->taVR.locate(QStringLiteral("InvoiceNo"), {"VR1"}));
    dm->PostVRGLJnl();
    // Journal, chart and balance caches are applied in one call, as the return's save would apply
    // them; without it the voucher lines stay in the cache.
    dm->dsOndrel.applyUpdates({&dm->taJnl, &dm->taACChart, &dm->taACBal});

    const struct {
        const char* jnlNo;
        const char* source;
        QString expected;
    } vouchers[] = {
        {"ARI1", "Inv",
         text({"1500|1050.00|0.00|Text I1|1|03|AR|Inv|", "4006|50.00|0.00|Text I1|2|03|AR|Inv|",
                "1020|100.00|0.00|Text I1|3|03|AR|Inv|", "4200|0.00|200.00||4|03|AR|Inv|", "4000|0.00|1000.00||5|03|AR|Inv|"})},
        {"ARI2", "Inv",
         text({"1500|1200.00|0.00|Text I2|1|03|AR|Inv|", "4200|0.00|200.00||2|03|AR|Inv|", "4000|0.00|1000.00||3|03|AR|Inv|"})},
        {"ARR1", "SR",
         text({"1500|0.00|270.00|Text R1|1|03|SR|SR|", "4006|0.00|10.00|Text R1|2|03|SR|SR|",
                "1050|0.00|20.00|Text R1|3|03|SR|SR|", "4005|300.00|0.00||4|03|SR|SR|"})},
        {"APP1", "Pur",
         text({"2000|0.00|800.00|Text P1|1|03|AP|Pur|", "5030|0.00|20.00|Text P1|2|03|AP|Pur|",
                "1020|0.00|30.00|Text P1|3|03|AP|Pur|", "5020|50.00|0.00||4|03|AP|Pur|", "5010|800.00|0.00||5|03|AP|Pur|"})},
        {"APVR1", "VR",
         text({"2000|400.00|0.00|Text VR1|1|03|AP|VR|", "1030|100.00|0.00|Text VR1|2|03|AP|VR|",
                "5120|0.00|500.00||3|03|AP|VR|"})},
        {"RC1", "PM", text({"1500|0.00|100.00||1|03|AR|PM|", "1020|60.00|0.00||2|03|AR|PM|", "1025|40.00|0.00||3|03|AR|PM|"})},
        {"VP1", "PM", text({"2000|100.00|0.00||1|04|AP|PM|", "1025|0.00|70.00||2|04|AP|PM|", "1020|0.00|30.00||3|04|AP|PM|"})},
    };
    // The journal number is streamed on failure so the differing voucher can be told apart.
    for (const auto& v : vouchers)
        EXPECT_EQ(voucher(QString::fromLatin1(v.jnlNo), QString::fromLatin1(v.source)), v.expected) << v.jnlNo;
    // After all seven vouchers every balance row and chart balance must still follow from the
    // stored lines.
    expectBalancesFromTheLines();
}

// The deposit's account is the payment method's when it has one, else the role account; whether or not a
// window holds the method list open, and without moving it.
TEST_F(LedgerTest, TheDepositAccountComesFromThePaymentMethodOrTheRole)
{
    // NOSUCH names no method and the empty method names none, so both fall back to the role
    // account 1050, as cash does.
    const struct {
        const char* method;
        bool listOpen;
        const char* account;
    } cases[] = {{"CHEQUE", true, "1020"}, {"CHEQUE", false, "1020"}, {"CASH", true, "1050"},
                 {"NOSUCH", true, "1050"}, {"", false, "1050"}};
    // n numbers both the trace and the documents D1 to D5, so each case writes its own voucher.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // The list is opened and moved to its last row, or closed, so the lookup is checked
        // against either state of the method list.
        if (c.listOpen) {
            dm->taPayment.open();
            dm->taPayment.last();
        } else {
            dm->taPayment.close();
        }
        // Captures the code under the list's cursor, to prove afterwards that the lookup did not
        // move it.
        const QVariant at = c.listOpen ? dm->taPayment.field(u"PaymentMethodCode").value() : QVariant();
        const QString number = QStringLiteral("D%1").arg(++n);
        // With no other amount and no discount, the deposit line is item 2: item 1 is the party
        // line.
        enterSale(Doc::Invoice, {.number = number, .stockAmount = 100, .deposit = 10, .method = c.method});
        EXPECT_EQ(value(QStringLiteral("select \"AccountCode\" from \"JNL\" where \"JnlNo\" = 'AR%1' and \"ItemNo\" = 2")
                            .arg(number)),
                  QString::fromLatin1(c.account));
        // When the list was open, its cursor must still be on the row it held before the sale.
        if (c.listOpen) {
            EXPECT_EQ(dm->taPayment.field(u"PaymentMethodCode").value(), at);
        }
    }
}

// The invoice debits 1500 by 1000 + 200 − 50 − 100 = 1050.
TEST_F(LedgerTest, ALineMovesItsPeriodAndTheLaterBalancesToDateAndAReSaveOrDeleteTakesItBack)
{
    enterSale(Doc::Invoice, {.number = "I1", .stockAmount = 1000, .otherAmount = 200, .discount = 50, .deposit = 100});
    // Builds the thirteen rows of periods 00 to 12. The current column holds the amount only in
    // 03, and the to-date column holds it from 03 on. For 1050.00 this gives "02|0.00|0.00|",
    // "03|1050.00|1050.00|" and "04|0.00|1050.00|".
    auto expectReceivables = [&](const char* amount) {
        QString expected;
        for (int p = 0; p <= 12; ++p)
            expected += QStringLiteral("%1|%2|%3|\n")
                            .arg(p, 2, 10, QLatin1Char('0'))
                            .arg(p == 3 ? QString::fromLatin1(amount) : QStringLiteral("0.00"),
                                 p >= 3 ? QString::fromLatin1(amount) : QStringLiteral("0.00"));
        EXPECT_EQ(balances(QStringLiteral("1500")), expected);
        // The chart balance of the account is its total move, here the same amount.
        EXPECT_EQ(chartBalance(QStringLiteral("1500")), QString::fromLatin1(amount).toDouble());
    };
    expectReceivables("1050.00");
    // The chart balance is debit minus credit, so the 1000 credited to sales shows as −1000.
    EXPECT_EQ(chartBalance(QStringLiteral("4000")), -1000.0);

    // A re-save removes the five old lines and writes the new ones: as if only the new voucher existed.
    ASSERT_TRUE(dm->taInvoice.locate(QStringLiteral("InvoiceNo"), {"I1"}));
    dm->taInvoice.edit();
    // With deposit 150 the party line falls to 1000 + 200 − 50 − 150 = 1000, and the balances must
    // show only that, not 1050 plus 1000.
    dm->taInvoice.field(u"Deposit").setFloat(150);
    dm->taInvoice.post();
    expectReceivables("1000.00");
    // The line count stays five, so the old lines were removed rather than left beside the new.
    EXPECT_EQ(value(QStringLiteral("select count(*) from \"JNL\" where \"JnlNo\" = 'ARI1'")), QStringLiteral("5"));
    expectBalancesFromTheLines();

    // Deleting the invoice must leave no journal line and return every balance and chart row to
    // zero.
    dm->taInvoice.remove();
    expectReceivables("0.00");
    EXPECT_EQ(value(QStringLiteral("select count(*) from \"JNL\"")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from \"ACBAL\" where \"CurrentBal\" <> 0 or \"YTDBal\" <> 0")),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from \"acchart\" where \"CurrentBal\" <> 0")), QStringLiteral("0"));
}

// A line of an account the chart does not know moves nothing; one without a period, or whose account has
// no balance row in it, moves only the chart. Each line is written, and removed again, all the same.
TEST_F(LedgerTest, UnknownAccountsMissingPeriodsAndMissingBalanceRows)
{
    // chartMove is what the chart balance of 1500 must show after the line of 25 is written:
    // nothing for the unknown account, the full 25 otherwise.
    const struct {
        const char* name;
        const char* account;
        const char* period;
        bool dropRow;
        double chartMove;
    } cases[] = {{"unknown account", "9999", "03", false, 0},
                 {"no period", "1500", "", false, 25},
                 {"no balance row", "1500", "03", true, 25}};
    db::Table& jnl = dm->taJnl;
    // The journal's master link is cleared, so lines are appended here on their own.
    jnl.setMaster(nullptr, QString());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the last case drops the period-03 row of 1500. The snapshot below is taken after
        // the drop, so the row must not come back.
        if (c.dropRow)
            execute(QStringLiteral("delete from \"ACBAL\" where \"AccountCode\" = '1500' and \"Period\" = '03'"));
        // Refreshed so the dataset's cache matches the table before the snapshot and the append.
        dm->taACBal.refresh();
        const QString before = dump(QStringLiteral("ACBAL"));
        jnl.append();
        jnl.field(u"JnlNo").setString(QStringLiteral("X1"));
        jnl.field(u"ItemNo").setInteger(1);
        jnl.field(u"AccountCode").setString(QString::fromLatin1(c.account));
        jnl.field(u"Period").setString(QString::fromLatin1(c.period));
        jnl.field(u"Dr").setFloat(25);
        jnl.field(u"Cr").setFloat(0);
        jnl.post();
        dm->dsOndrel.applyUpdates({&jnl, &dm->taACChart, &dm->taACBal});
        EXPECT_EQ(value(QStringLiteral("select count(*) from \"JNL\" where \"JnlNo\" = 'X1'")), QStringLiteral("1"));
        // In all three cases the balance rows are untouched: the unknown account has none, the
        // empty period matches none and the dropped row is gone.
        EXPECT_EQ(dump(QStringLiteral("ACBAL")), before);
        EXPECT_EQ(chartBalance(QStringLiteral("1500")), c.chartMove);
        // An unknown account is never added to the chart by posting a line to it.
        EXPECT_EQ(value(QStringLiteral("select count(*) from \"acchart\" where \"AccountCode\" = '9999'")), QStringLiteral("0"));

        ASSERT_TRUE(jnl.locate(QStringLiteral("JnlNo"), {"X1"}));
        jnl.remove();
        // Removing the line must undo the chart move exactly, back to zero, and still leave the
        // balance rows as they were.
        dm->dsOndrel.applyUpdates({&jnl, &dm->taACChart, &dm->taACBal});
        EXPECT_EQ(chartBalance(QStringLiteral("1500")), 0.0);
        EXPECT_EQ(dump(QStringLiteral("ACBAL")), before);
    }
}

// Lines of another voucher under a document's number (the companion's own, another series) are not the
// document's: its re-post and delete leave them; one that holds a line number the document needs fails the
// save as a key violation, with nothing written.
TEST_F(LedgerTest, OtherVouchersUnderTheNumberSurviveAndAClashFailsTheSaveWhole)
{
    // Named parameters fill the journal number, item number, voucher type and source of each
    // seeded line. The seeded lines are debits of 5 to 1500.
    const QString seed = QStringLiteral(
        "insert into \"JNL\" (\"JnlNo\", \"ItemNo\", \"AccountCode\", \"Period\", \"Dr\", \"Cr\", \"VoucherType\", \"Source\") "
        "values (:n, :i, '1500', '03', 5, 0, :t, :s)");
    // Items 10 and 11 lie beyond the two lines the invoice I9 needs, so they cannot clash with it.
    execute(seed, {{"n", "ARI9"}, {"i", 10}, {"t", "GL"}, {"s", "Gl"}});
    execute(seed, {{"n", "ARI9"}, {"i", 11}, {"t", "SR"}, {"s", "SR"}});
    dm->taJnl.refresh();
    // Lists the lines under ARI9 that are not the invoice's own, as "item|source|" rows.
    auto others = [&] {
        return rows(QStringLiteral("select cast(\"ItemNo\" as integer), \"Source\" from \"JNL\" where \"JnlNo\" = 'ARI9' "
                                   "and \"Source\" <> 'Inv' order by 1"));
    };
    const QString seeded = others();
    ASSERT_EQ(seeded, QStringLiteral("10|Gl|\n11|SR|\n"));

    enterSale(Doc::Invoice, {.number = "I9", .stockAmount = 100});
    EXPECT_EQ(voucher(QStringLiteral("ARI9"), QStringLiteral("Inv")),
              text({"1500|100.00|0.00|Text I9|1|03|AR|Inv|", "4000|0.00|100.00||2|03|AR|Inv|"}));
    ASSERT_TRUE(dm->taInvoice.locate(QStringLiteral("InvoiceNo"), {"I9"}));
    dm->taInvoice.edit();
    // A discount of 10 brings the party line to 90. The check below shows the seeded 5 + 5 were
    // inserted by SQL and never reached the chart.
    dm->taInvoice.field(u"DiscountAmount").setFloat(10);
    dm->taInvoice.post();
    EXPECT_EQ(others(), seeded);
    EXPECT_EQ(chartBalance(QStringLiteral("1500")), 90.0) << "seeded lines were never moved, nor taken back";
    dm->taInvoice.remove();
    EXPECT_EQ(others(), seeded);
    // An empty result means no line of source Inv is left under ARI9.
    EXPECT_EQ(voucher(QStringLiteral("ARI9"), QStringLiteral("Inv")), QString());
    EXPECT_EQ(chartBalance(QStringLiteral("1500")), 0.0);

    // ARI8 item 1 takes the line number that invoice I8's first line needs.
    execute(seed, {{"n", "ARI8"}, {"i", 1}, {"t", "GL"}, {"s", "Gl"}});
    dm->taJnl.refresh();
    // Snapshot of every table, so the failed save can be shown to have written nothing anywhere.
    const QStringList before = everyTable() + ledgerTables();
    try {
        enterSale(Doc::Invoice, {.number = "I8", .stockAmount = 100});
        FAIL() << "saved over the other voucher's line";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.code(), db::DatabaseError::KeyViolation);
    }
    EXPECT_EQ(everyTable() + ledgerTables(), before);
    // The header stays in insert state after the failure, so the entry can still be corrected or
    // cancelled.
    EXPECT_EQ(dm->taInvoice.state(), db::State::Insert);
    dm->taInvoice.cancel();
    // After the cancel, none of the datasets the invoice's save applies may still hold pending
    // updates.
    for (db::DataSet* ds : dm->applySet(Doc::Invoice))
        EXPECT_FALSE(ds->updatesPending()) << ds->name().toStdString();
}

// A purchase return's voucher through its save, a re-save with a discount and its delete: its own lines
// replaced and removed with their balances, the vendor invoice's and the companion's lines under the same
// number left as they stand.
TEST_F(LedgerTest, APurchaseReturnsVoucherIsRewrittenAndRemovedAloneWithItsBalances)
{
    // Both seeded lines credit 2000 by 7 under APVR1, one of source Pur and one of source Gl, with
    // item numbers clear of the return's own.
    const QString seed = QStringLiteral(
        "insert into \"JNL\" (\"JnlNo\", \"ItemNo\", \"AccountCode\", \"Period\", \"Dr\", \"Cr\", \"VoucherType\", \"Source\") "
        "values ('APVR1', :i, '2000', '03', 0, 7, 'AP', :s)");
    execute(seed, {{"i", 10}, {"s", "Pur"}});
    execute(seed, {{"i", 11}, {"s", "Gl"}});
    dm->taJnl.refresh();
    auto others = [&] {
        return rows(QStringLiteral("select cast(\"ItemNo\" as integer), \"Source\" from \"JNL\" where \"JnlNo\" = 'APVR1' "
                                   "and \"Source\" <> 'VR' order by 1"));
    };
    const QString seeded = others();
    ASSERT_EQ(seeded, QStringLiteral("10|Pur|\n11|Gl|\n"));
    // The ledger as it stands before the return, to compare with after the delete.
    const QStringList opening = ledgerTables();

    enterReturn({.number = "VR1", .stockAmount = 500, .deposit = 100});
    EXPECT_EQ(voucher(QStringLiteral("APVR1"), QStringLiteral("VR")),
              text({"2000|400.00|0.00|Text VR1|1|03|AP|VR|", "1030|100.00|0.00|Text VR1|2|03|AP|VR|",
                    "5120|0.00|500.00||3|03|AP|VR|"}));
    // The chart shows only the return's 400. The seeded credits of 7 + 7 were inserted by SQL and
    // never moved it.
    EXPECT_EQ(chartBalance(QStringLiteral("2000")), 400.0) << "the seeded lines were never moved";
    EXPECT_EQ(chartBalance(QStringLiteral("5120")), -500.0);

    ASSERT_TRUE(dm->taVR.locate(QStringLiteral("InvoiceNo"), {"VR1"}));
    dm->taVR.edit();
    // With discount 25 the vendor line is 500 − 25 − 100 = 375. A discount line of 25 takes item
    // 2, and the deposit and goods lines move down.
    dm->taVR.field(u"DiscountAmount").setFloat(25);
    dm->taVR.post();
    EXPECT_EQ(voucher(QStringLiteral("APVR1"), QStringLiteral("VR")),
              text({"2000|375.00|0.00|Text VR1|1|03|AP|VR|", "5030|25.00|0.00|Text VR1|2|03|AP|VR|",
                    "1030|100.00|0.00|Text VR1|3|03|AP|VR|", "5120|0.00|500.00||4|03|AP|VR|"}));
    // Section 3 of the newline-split rows is period 03, since the rows start at 00; both its
    // current and to-date columns now hold 375.
    EXPECT_EQ(balances(QStringLiteral("2000")).section(QLatin1Char('\n'), 3, 3), QStringLiteral("03|375.00|375.00|"));
    EXPECT_EQ(others(), seeded);

    dm->taVR.remove();
    EXPECT_EQ(voucher(QStringLiteral("APVR1"), QStringLiteral("VR")), QString());
    EXPECT_EQ(others(), seeded);
    // The delete must restore the ledger tables exactly, the seeded lines included.
    EXPECT_EQ(ledgerTables(), opening);
}

TEST_F(LedgerTest, TheShippedChartCopiedGivesEveryAccountThirteenRows)
{
    // There are 32 accounts with 13 period rows each, 00 to 12, giving 32 × 13 = 416 balance rows.
    EXPECT_EQ(value(QStringLiteral("select count(*) from \"acchart\"")), QStringLiteral("32"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from \"ACBAL\"")), QStringLiteral("416"));
    EXPECT_EQ(value(QStringLiteral("select count(distinct \"Period\") || ' ' || min(\"Period\") || ' ' || max(\"Period\") "
                                   "from \"ACBAL\"")),
              QStringLiteral("13 00 12"));
}

// A new account's balance rows wait in the cache with it: a failed apply of the chart leaves neither, and
// the account can be added again.
TEST_F(LedgerTest, ANewAccountGetsItsBalanceRowsInTheChartsApplyOrNone)
{
    db::Table& chart = dm->taACChart;
    // Appends account 7000 and checks that its opening and current balances start at zero and are
    // not null before the post.
    auto add = [&] {
        chart.append();
        chart.field(u"AccountCode").setString(QStringLiteral("7000"));
        chart.field(u"AccountName").setString(QStringLiteral("Sundry"));
        EXPECT_EQ(chart.field(u"Opening").asFloat(), 0.0);
        EXPECT_EQ(chart.field(u"CurrentBal").asFloat(), 0.0);
        EXPECT_FALSE(chart.field(u"CurrentBal").isNull());
        chart.post();
    };
    // Gives "chart rows, balance rows" for 7000, for example "1 13" once stored.
    auto stored = [&] {
        return value(QStringLiteral("select count(*) from \"acchart\" where \"AccountCode\" = '7000'")) + QLatin1Char(' ') +
               value(QStringLiteral("select count(*) from \"ACBAL\" where \"AccountCode\" = '7000'"));
    };
    // Failing statement numbers are 1, 2 and 14. A successful apply writes one chart row and
    // thirteen balance rows, fourteen in all.
    for (int failing : {1, 2, 14}) {
        SCOPED_TRACE(failing);
        add();
        dm->dsOndrel.failWriteStatement(failing);
        EXPECT_THROW(dm->dsOndrel.applyUpdates({&chart, &dm->taACBal}), db::DatabaseError);
        // Passing 0 turns the injected failure off before the checks and the next apply.
        dm->dsOndrel.failWriteStatement(0);
        EXPECT_EQ(stored(), QStringLiteral("0 0"));
        // Both caches are discarded so the next pass can append 7000 again without a duplicate
        // waiting in either.
        chart.cancelUpdates();
        dm->taACBal.cancelUpdates();
    }
    add();
    dm->dsOndrel.applyUpdates({&chart, &dm->taACBal});
    EXPECT_EQ(stored(), QStringLiteral("1 13"));
    // All thirteen new rows show 0.00 in both balance columns.
    EXPECT_EQ(balances(QStringLiteral("7000")).count(QStringLiteral("|0.00|0.00|")), 13);
    EXPECT_EQ(value(QStringLiteral("select count(*) from \"ACBAL\" where \"AccountCode\" = '7000' and "
                                   "\"Budget\" = 0 and \"LastYear\" = 0")),
              QStringLiteral("13"));
}

// Random sequences of the documents at rate 1 and at a foreign rate, purchase returns also edited and
// deleted: every voucher balances, its party line is the party's balance move, every balance row and chart
// balance is what the stored lines make of it, a re-save moves nothing and a save that fails changes nothing.
TEST_F(LedgerTest, RandomDocumentsKeepEveryVoucherBalancedAndTheBalancesInStep)
{
    // Each seed is a new run on a restarted ledger, so a run never sees another's documents.
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        if (seed > 1)
            restartLedger();
        std::mt19937 random(seed);
        // amount(most) gives a random whole number of cents from 0 to most, so amount(10) lies in
        // 0.00 to 10.00.
        auto amount = [&](int most) { return double(random() % (most * 100 + 1)) / 100.0; };
        auto partyMove = [&](const char* table, const char* key, const char* code) {
            return number(QStringLiteral("select \"CurrentBal\" from \"%1\" where \"%2\" = '%3'")
                              .arg(QLatin1StringView(table), QLatin1StringView(key), QLatin1StringView(code)));
        };
        // lastInvoice is set only when an invoice was saved, so the re-save step has a stored
        // invoice to locate.
        QString lastInvoice;   // of this run, with its voucher
        std::vector<std::pair<QString, const char*>> returns;   // the stored purchase returns, with their vendor
        for (int step = 0; step < 20; ++step) {
            SCOPED_TRACE(step);
            // random() % 9 is 0 to 8, and 6, 7 and 8 all become 6, the purchase return. Kinds 0 to
            // 5 each take one in nine: invoice, sales return, purchase, customer payment, vendor
            // payment, and the invoice re-save with a failing save.
            const int kind = std::min(int(random() % 9), 6);   // one in three a purchase return
            const bool foreign = random() % 2;
            const QString docNo = QStringLiteral("N%1").arg(step);
            const char* client = foreign ? "C2" : "C1";
            const char* vendorCode = foreign ? "V5" : "V1";
            // Sales returns and customer payments post to the customer and account 1500, as
            // invoices do. Every other kind posts to the vendor and 2000.
            const bool sales = kind <= 1 || kind == 3;
            const char* partyTable = sales ? "client" : "vendor";
            const char* partyKey = sales ? "ClientCode" : "VendorCode";
            // A purchase return: a new one, or a stored one edited or deleted.
            const int returnAction = kind == 6 && !returns.empty() ? int(random() % 3) : 0;
            const size_t returnAt = returnAction != 0 ? random() % returns.size() : 0;
            // Payments always go to C1 or V1. An edited or deleted return keeps the vendor it was
            // entered for.
            const char* partyCode = kind == 3                 ? "C1"
                                    : kind == 4               ? "V1"
                                    : returnAction != 0       ? returns[returnAt].second
                                    : sales                   ? client
                                                              : vendorCode;
            // The party's balance before the step, to compare with its line's move afterwards.
            const double before = partyMove(partyTable, partyKey, partyCode);
            const QString partyAccount = sales ? QStringLiteral("1500") : QStringLiteral("2000");
            // Sums debit minus credit of the party account's lines in the given voucher, or 0 when
            // there are none.
            auto partyLine = [&](const QString& where) {
                return number(QStringLiteral("select coalesce(sum(\"Dr\" - \"Cr\"), 0) from \"JNL\" ") + where +
                              QStringLiteral(" and \"AccountCode\" = '%1'").arg(partyAccount));
            };
            double partyLineBefore = 0;   // the party line of the voucher a re-post or delete replaces
            QString jnlNo, source;
            if (kind == 6) {
                const QString returnNo = returnAction != 0 ? returns[returnAt].first : docNo;
                jnlNo = QStringLiteral("AP") + returnNo;
                source = QStringLiteral("VR");
                // For a new return this is 0. For an edit or delete it is the line being replaced,
                // so the check below measures only the difference.
                partyLineBefore =
                    partyLine(QStringLiteral("where \"JnlNo\" = '%1' and \"Source\" = 'VR'").arg(jnlNo));
                if (returnAction == 0) {
                    enterReturn({.number = docNo, .vendor = vendorCode, .stockAmount = amount(300) + 10,
                                 .otherAmount = amount(100), .discount = amount(10), .discount2 = amount(10),
                                 .deposit = amount(50), .method = random() % 2 ? "CHEQUE" : ""});
                    returns.emplace_back(docNo, vendorCode);
                } else {
                    ASSERT_TRUE(dm->taVR.locate(QStringLiteral("InvoiceNo"), {returnNo}));
                    if (returnAction == 1) {
                        // A new deposit and a further line; every other edit fails part-way and changes nothing.
                        const bool failing = random() % 2;
                        const QStringList tables = everyTable() + ledgerTables();
                        // The window's header points at the return while its line is added, then
                        // goes back to the sales header.
                        window->header = &dm->taVR;
                        dm->taVR.edit();
                        dm->taVR.field(u"Deposit").setFloat(amount(20));
                        ledger_test::PurchaseEntry::addLine(*dm, dm->taVrItem, {QStringLiteral("S2"), 0, 1, amount(30)});
                        window->header = &salesHeader();
                        if (failing) {
                            // A write statement from 1 to 20 is made to fail during the post.
                            dm->dsOndrel.failWriteStatement(int(random() % 20) + 1);
                            EXPECT_THROW(dm->taVR.post(), db::DatabaseError);
                            dm->dsOndrel.failWriteStatement(0);
                            // A failed post must leave every table as the snapshot had it before
                            // the edit.
                            EXPECT_EQ(everyTable() + ledgerTables(), tables);
                            dm->taVR.cancel();
                        } else {
                            dm->taVR.post();
                        }
                    } else {
                        dm->taVR.remove();
                        // Removed from the list so no later step picks a return that no longer
                        // exists.
                        returns.erase(returns.begin() + std::ptrdiff_t(returnAt));
                        EXPECT_EQ(value(QStringLiteral("select count(*) from \"JNL\" where \"JnlNo\" = '%1' and "
                                                       "\"Source\" = 'VR'")
                                            .arg(jnlNo)),
                                  QStringLiteral("0"));
                    }
                }
            } else if (kind <= 1) {
                // At least 10 of goods, so the sale has a stock line even when the amount draws 0.
                const double goods = amount(900) + 10;
                enterSale(kind == 0 ? Doc::Invoice : Doc::SR,
                          {.number = docNo, .client = client, .stockAmount = goods, .otherAmount = amount(200),
                           .discount = amount(10), .discount2 = amount(10), .deposit = amount(50),
                           .method = random() % 2 ? "CHEQUE" : ""});
                jnlNo = QStringLiteral("AR") + docNo;
                source = kind == 0 ? QStringLiteral("Inv") : QStringLiteral("SR");
                if (kind == 0)
                    lastInvoice = docNo;
            } else if (kind == 2) {
                enterPurchase({.number = docNo, .vendor = vendorCode, .stockAmount = amount(900) + 10,
                               .otherAmount = amount(200), .discount = amount(10), .discount2 = amount(10),
                               .deposit = amount(50), .method = random() % 2 ? "CHEQUE" : ""});
                jnlNo = QStringLiteral("AP") + docNo;
                source = QStringLiteral("Pur");
            } else if (kind == 3 || kind == 4) {
                enterPayment(kind == 3 ? payment_test::customer : payment_test::vendor, docNo,
                             {{"A", amount(20), "CHEQUE"}, {"B", amount(20)}});
                // A payment's voucher number is the document number itself, with no prefix.
                jnlNo = docNo;
                source = QStringLiteral("PM");
            } else {
                // A re-save of the last invoice moves no balance and rewrites the same voucher.
                if (!lastInvoice.isEmpty()) {
                    ASSERT_TRUE(dm->taInvoice.locate(QStringLiteral("InvoiceNo"), {lastInvoice}));
                    const QStringList ledger = ledgerTables();
                    const QString lastVoucher = voucher(QStringLiteral("AR") + lastInvoice, QStringLiteral("Inv"));
                    dm->taInvoice.edit();
                    dm->taInvoice.post();
                    // The indices follow ledgerTables(), whose second and third entries are
                    // compared with the balance and chart dumps.
                    EXPECT_EQ(dump(QStringLiteral("ACBAL")), ledger[1]);
                    EXPECT_EQ(dump(QStringLiteral("acchart")), ledger[2]);
                    EXPECT_EQ(voucher(QStringLiteral("AR") + lastInvoice, QStringLiteral("Inv")), lastVoucher);
                }
                // A new invoice whose save fails part-way changes nothing.
                const QStringList tables = everyTable() + ledgerTables();
                // Statement numbers run from 1 to 30. When the number lies beyond the writes the
                // save makes, it succeeds and becomes the last invoice.
                dm->dsOndrel.failWriteStatement(int(random() % 30) + 1);
                try {
                    enterSale(Doc::Invoice, {.number = docNo, .client = client, .stockAmount = 50, .deposit = 5});
                    dm->dsOndrel.failWriteStatement(0);
                    lastInvoice = docNo;
                } catch (const db::DatabaseError&) {
                    dm->dsOndrel.failWriteStatement(0);
                    EXPECT_EQ(everyTable() + ledgerTables(), tables);
                    // The failed entry is cancelled so the header is back in browse state for the
                    // next step.
                    dm->taInvoice.cancel();
                }
            }
            // The re-save step posts no voucher of its own to check, so it goes straight to the
            // next step.
            if (jnlNo.isEmpty())
                continue;
            const QString where = QStringLiteral("where \"JnlNo\" = '%1' and \"Source\" = '%2'").arg(jnlNo, source);
            // Debits and credits of the voucher must agree within half a cent.
            EXPECT_LT(std::abs(number(QStringLiteral("select coalesce(sum(\"Dr\") - sum(\"Cr\"), 0) from \"JNL\" ") + where)),
                      0.005);
            // The party's balance moves by what its line moved: a re-post or delete by the difference.
            const double lineMoved = partyLine(where) - partyLineBefore;
            const double moved = partyMove(partyTable, partyKey, partyCode) - before;
            // A customer's balance rises with a debit and a vendor's with a credit. So a purchase
            // crediting 2000 by 800 gives lineMoved −800 and must raise the vendor's balance by
            // 800.
            EXPECT_NEAR(sales ? lineMoved : -lineMoved, moved, 0.001);
        }
        expectBalancesFromTheLines();
        // No voucher anywhere, grouped by number, type and source, may be left unbalanced after
        // the run.
        EXPECT_EQ(rows(QStringLiteral("select \"JnlNo\", \"Source\" from \"JNL\" group by \"JnlNo\", \"VoucherType\", \"Source\" "
                                      "having abs(sum(\"Dr\") - sum(\"Cr\")) > 0.001")),
                  QString());
    }
}
