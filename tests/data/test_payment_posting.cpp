// Open items and journal rows as the documents leave them, and customer receipts and vendor payments
// posted through the data module on an installed folder.
#include "test_payment_fixture.h"

#include "tests/support/LineFaults.h"

using invoice_test::InvoiceTest;

// Every column of an invoice's open item: what the invoice sets, and the new row's defaults for the rest.
TEST_F(InvoiceTest, InvoiceOpenItemIsStoredWithEveryFieldSet)
{
    newInvoice(QStringLiteral("I1"));
    addLine(QStringLiteral("S2"), 0, 10, 10.0);
    dm->taInvoice.field(u"Deposit").setFloat(20);
    dm->taInvoice.post();

    EXPECT_EQ(rows("select \"ClientCode\", \"InvoiceNo\", \"InvoiceDate\", \"DueDate\", \"JnlNo\", \"JnlDate\", "
                   "\"DiscountRate\", \"DiscountAmount\", \"DiscountRate2\", \"DiscountAmount2\", \"ItemTotal\", "
                   "\"ForeignItemTotal\", \"CurCode\", \"CurRate\", \"PaidBy\", \"Paid\", \"ForPaid\", \"Pay\", "
                   "\"JnlCurCode\", \"JnlCurRate\", \"Type\", \"Source\" from \"Arunpay\""),
              "C1|I1|2026-03-10|2026-04-09|ARI1|2026-03-10|0|0|0|0|100|100|HKD|1||20|20|0||1|In||\n");
}

// A new open item or journal row of either side starts at zero amounts and rate 1, whoever writes it.
TEST_F(InvoiceTest, NewOpenItemsAndJournalRowsStartFromZeroAtRateOne)
{
    TdmMasterData& m = *dm;
    for (db::Table* openItems : {&m.taArUnpaid, &m.taApUnpaid}) {
        SCOPED_TRACE(openItems->name().toStdString());
        openItems->open();
        openItems->append();
        for (const char16_t* name : {u"DiscountRate", u"DiscountAmount", u"DiscountRate2", u"DiscountAmount2",
                                     u"ItemTotal", u"ForeignItemTotal", u"Paid", u"ForPaid", u"Pay"}) {
            EXPECT_FALSE(openItems->field(name).isNull()) << QString::fromUtf16(name).toStdString();
            EXPECT_EQ(openItems->field(name).asFloat(), 0.0);
        }
        EXPECT_EQ(openItems->field(u"CurRate").asFloat(), 1.0);
        EXPECT_EQ(openItems->field(u"JnlCurRate").asFloat(), 1.0);
        openItems->cancel();
    }
    for (db::Table* journal : {&m.taArJnl, &m.taApJnl}) {
        SCOPED_TRACE(journal->name().toStdString());
        journal->open();
        journal->append();
        for (const char16_t* name : {u"ForTotalDr", u"ForTotalCr", u"TotalDr", u"TotalCr"}) {
            EXPECT_FALSE(journal->field(name).isNull()) << QString::fromUtf16(name).toStdString();
            EXPECT_EQ(journal->field(name).asFloat(), 0.0);
        }
        journal->cancel();
    }
}

// --- receipts and vendor payments, one run on each side ---

namespace {

using payment_test::Side;

class PaymentTest : public payment_test::PaymentFixture, public ::testing::WithParamInterface<const Side*> {
protected:
    const Side& side() const override { return *GetParam(); }

    // A payment of 150.00: 100.00 on A and 50.00 on B, saved.
    void postPaymentOf150(const QString& number = QStringLiteral("R1"))
    {
        newPayment(number);
        addPaymentLine(QStringLiteral("A"), 100);
        addPaymentLine(QStringLiteral("B"), 50);
        header().post();
    }

    // A credit item of -20.00 of the partner, seeded.
    void seedCredit()
    {
        execute(QStringLiteral("insert into \"%1\" (\"InvoiceNo\", \"%2\", \"ItemTotal\", \"ForeignItemTotal\", \"Paid\", "
                               "\"ForPaid\", \"CurCode\", \"CurRate\", \"Type\") values ('CR', :p, -20, -20, 0, 0, 'HKD', 1, 'SR')")
                    .arg(table(side().openTable), QString::fromUtf16(side().partnerField)),
                {{"p", partner()}});
        openItems().refresh();
    }
};

INSTANTIATE_TEST_SUITE_P(BothSides, PaymentTest, ::testing::Values(&payment_test::customer, &payment_test::vendor),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace

TEST_P(PaymentTest, TwoLinesPayOneItemAndLeaveTheOtherOpen)
{
    postPaymentOf150();
    EXPECT_EQ(paid(), "A|100|100|\nB|50|50|\n");
    EXPECT_EQ(openAmount(QStringLiteral("B")), 30.0);
    EXPECT_EQ(storedTotals(), QStringLiteral("R1|R1|150|150|%1|PM|\n").arg(side().document == payment_test::customer.document ? "AR" : "AP"));
    EXPECT_EQ(storedLines(), "1|A|100|100|2026-03-20|\n2|B|50|50|2026-03-20|\n");
    EXPECT_EQ(partnerBalance(partner()), 30.0);
    expectNothingPending();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(',').toStdString();

    // The allocation list shows what each item still owes.
    db::Query& list = side().document == payment_test::customer.document ? dm->taUnpayInv : dm->taUnPayApInv;
    list.close();
    list.open();
    ASSERT_TRUE(list.locate(QStringLiteral("InvoiceNo"), {QStringLiteral("B")}));
    EXPECT_EQ(list.field(u"Balance").asFloat(), 30.0);
}

TEST_P(PaymentTest, EditingMovesLinesAndTheBalanceByTheDifference)
{
    postPaymentOf150();
    // The second line moves from B to A, where it may pay only what the first line left: nothing.
    header().edit();
    changePaymentLine(2, 50, QStringLiteral("A"));
    EXPECT_EQ(lines().field(u"Pay").asFloat(), 0.0);
    // The first line leaves A for B, which gets 60.00; A is given its 100.00 back.
    changePaymentLine(1, 60, QStringLiteral("B"));
    changePaymentLine(2, 40);
    header().post();
    EXPECT_EQ(paid(), "A|40|40|\nB|60|60|\n");
    EXPECT_EQ(storedTotals().section('|', 2, 3), "100|100");
    EXPECT_EQ(partnerBalance(partner()), 80.0);

    // 100.00 edited down to 70.00 for the same partner gives it 30.00 back.
    header().edit();
    changePaymentLine(1, 30);
    header().post();
    EXPECT_EQ(partnerBalance(partner()), 110.0);
    // For another partner: the first gets its 70.00 back, the other is paid 70.00.
    header().edit();
    header().field(side().partnerField).setString(otherPartner());
    header().post();
    EXPECT_EQ(partnerBalance(partner()), 180.0);
    EXPECT_EQ(partnerBalance(otherPartner()), -70.0);
    // And a changed total for another partner moves each by its own amount.
    header().edit();
    changePaymentLine(1, 60);
    header().field(side().partnerField).setString(partner());
    header().post();
    EXPECT_EQ(partnerBalance(partner()), 80.0);
    EXPECT_EQ(partnerBalance(otherPartner()), 0.0);
    expectNothingPending();
}

TEST_P(PaymentTest, DeleteGivesEverythingBack)
{
    const QStringList before = paymentTables();
    postPaymentOf150();
    header().remove();
    EXPECT_EQ(paymentTables(), before);
    expectNothingPending();
}

TEST_P(PaymentTest, CancelDiscardsPaymentLinesAndOpenItemsWithoutLineEvents)
{
    const QStringList before = paymentTables();
    newPayment(QStringLiteral("R1"));
    addPaymentLine(QStringLiteral("A"), 100);
    addPaymentLine(QStringLiteral("B"), 50);
    int lineEvents = 0;
    lines().beforeDelete = [&](db::DataSet&) { ++lineEvents; };
    header().cancel();
    EXPECT_EQ(lineEvents, 0);
    EXPECT_EQ(paymentTables(), before);
    expectNothingPending();
    ASSERT_TRUE(openItems().findKey({QStringLiteral("A")}));
    EXPECT_EQ(openItems().field(u"Paid").asFloat(), 0.0);
    EXPECT_TRUE(lines().isEmpty());
}

TEST_P(PaymentTest, ALinePaysAtMostWhatItsItemOwesInItsDirection)
{
    seedCredit();
    const struct {
        const char* invoice;
        double pay, posted;
    } cases[] = {{"A", 120, 100}, {"A", 50, 50}, {"A", 0, 0}, {"A", -10, 0}, {"CR", -30, -20}, {"CR", 10, 0}, {"CR", -5, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pay << " on " << c.invoice);
        newPayment(QStringLiteral("R1"));
        addPaymentLine(QString::fromLatin1(c.invoice), c.pay);
        EXPECT_EQ(lines().field(u"Pay").asFloat(), c.posted);
        EXPECT_EQ(lines().field(u"ForPay").asFloat(), c.posted);
        ASSERT_TRUE(openItems().findKey({QString::fromLatin1(c.invoice)}));
        EXPECT_EQ(openItems().field(u"Paid").asFloat(), c.posted);
        header().cancel();
    }
}

TEST_P(PaymentTest, TwoLinesOnOneItemPayNoMoreThanItOwes)
{
    newPayment(QStringLiteral("R1"));
    addPaymentLine(QStringLiteral("A"), 60);
    addPaymentLine(QStringLiteral("A"), 60);
    EXPECT_EQ(lines().field(u"Pay").asFloat(), 40.0);
    // The first line raised to 100.00 may take only what the second left.
    changePaymentLine(1, 100);
    EXPECT_EQ(lines().field(u"Pay").asFloat(), 60.0);
    header().post();
    EXPECT_EQ(storedLines(), "1|A|60|60|2026-03-20|\n2|A|40|40|2026-03-20|\n");
    EXPECT_EQ(openAmount(QStringLiteral("A")), 0.0);
    EXPECT_EQ(partnerBalance(partner()), 80.0);
}

TEST_P(PaymentTest, ALineDeletedDuringOrAfterAnEditTakesBackWhatItPosted)
{
    postPaymentOf150();
    header().edit();
    // During its edit: the typed 30.00 was never posted; the 100.00 it posted goes.
    ASSERT_TRUE(lines().locate(QStringLiteral("ItemNo"), {1}));
    lines().edit();
    lines().field(u"Pay").setFloat(30);
    lines().remove();
    // After an edit cancelled: its 50.00 goes, and the next line starts without saved values.
    ASSERT_TRUE(lines().locate(QStringLiteral("ItemNo"), {2}));
    lines().edit();
    chooseInvoice(QStringLiteral("A"));
    lines().field(u"Pay").setFloat(10);
    lines().cancel();
    lines().remove();
    addPaymentLine(QStringLiteral("B"), 20);
    EXPECT_EQ(header().field(side().totalField).asFloat(), 20.0);
    header().post();
    EXPECT_EQ(paid(), "A|0|0|\nB|20|20|\n");
    EXPECT_EQ(storedLines(), "3|B|20|20|2026-03-20|\n");
    EXPECT_EQ(partnerBalance(partner()), 160.0);
}

// A line whose post or delete fails at any write of its rules, before or after it (the open item, the
// partner, the header's totals), leaves the document as it stood (testsupport::writeThroughEveryFault).
// Written again and saved, it leaves every table as the same entry without the faults does.
TEST_P(PaymentTest, ALineWhoseRulesFailLeavesTheDocumentAsItWas)
{
    auto at = [&](int itemNo) { ASSERT_TRUE(lines().locate(QStringLiteral("ItemNo"), {itemNo})); };
    const std::vector<std::tuple<const char*, bool, std::function<void()>>> writes = {
        {"new line", false,
         [&] { lines().append(); chooseInvoice(QStringLiteral("B")); lines().field(u"Pay").setFloat(30); }},
        {"payment edited", false, [&] { at(1); lines().edit(); lines().field(u"Pay").setFloat(60); }},
        {"moved to another item", false,
         [&] { at(1); lines().edit(); chooseInvoice(QStringLiteral("B")); lines().field(u"Pay").setFloat(20); }},
        {"line deleted", true, [&] { at(1); }},
        {"line deleted during its edit", true, [&] { at(2); lines().edit(); lines().field(u"Pay").setFloat(10); }},
    };
    for (const auto& [name, deleting, enter] : writes) {
        SCOPED_TRACE(name);
        std::optional<QStringList> withoutFaults;
        for (const bool faults : {false, true}) {
            restartPayments();
            postPaymentOf150();
            header().edit();
            enter();
            if (faults) {
                const testsupport::FaultedWrites written =
                    testsupport::writeThroughEveryFault(*dm, side().document, deleting);
                EXPECT_TRUE(written.problems.isEmpty()) << written.problems.join('\n').toStdString();
                EXPECT_GE(written.faults, 4);
            } else {
                deleting ? lines().remove() : lines().post();
            }
            header().post();
            expectNothingPending();
            if (!withoutFaults)
                withoutFaults = paymentTables();
        }
        EXPECT_EQ(paymentTables(), *withoutFaults);
    }
}

// A payment beyond the fixed-point range is refused at the line's post with "LineOutOfRange" before the
// line is capped at what its item owes: nothing moves, the line stays as typed.
TEST_P(PaymentTest, APaymentBeyondTheFixedPointRangeIsRefused)
{
    newPayment(QStringLiteral("R1"));
    const QStringList before = testsupport::documentState(*dm, side().document);
    lines().append();
    chooseInvoice(QStringLiteral("A"));
    lines().field(u"Pay").setFloat(1e15);
    try {
        lines().post();
        ADD_FAILURE() << "posted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "LineOutOfRange");
    }
    EXPECT_EQ(lines().field(u"Pay").asFloat(), 1e15);
    lines().cancel();
    EXPECT_TRUE(testsupport::differences(before, testsupport::documentState(*dm, side().document)).isEmpty());
    header().cancel();
}

TEST_P(PaymentTest, ALineWithoutInvoiceIsDroppedAndOneAtRateZeroRefused)
{
    newPayment(QStringLiteral("R1"));
    lines().append();
    lines().field(u"Pay").setFloat(10);
    lines().post();
    EXPECT_EQ(lines().state(), db::State::Browse);
    EXPECT_TRUE(lines().isEmpty());

    lines().append();
    chooseInvoice(QStringLiteral("A"));
    lines().field(u"CurRate").setFloat(0);
    lines().field(u"Pay").setFloat(10);
    try {
        lines().post();
        ADD_FAILURE() << "a line at rate 0 was posted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ZeroRate");
    }
    EXPECT_EQ(lines().state(), db::State::Insert);
    ASSERT_TRUE(openItems().findKey({QStringLiteral("A")}));
    EXPECT_EQ(openItems().field(u"Paid").asFloat(), 0.0);
    lines().field(u"CurRate").setFloat(1);
    lines().post();
    EXPECT_EQ(lines().field(u"ForPay").asFloat(), 10.0);
}

TEST_P(PaymentTest, AMissingPartnerOrOpenItemIsSkippedSilently)
{
    const QStringList before = paymentTables();
    newPayment(QStringLiteral("R1"), QStringLiteral("GONE"));
    lines().append();
    chooseInvoice(QStringLiteral("NOPE"));
    lines().field(u"ItemTotal").setFloat(50);   // as the list showed it before another user removed it
    lines().field(u"CurRate").setFloat(1);
    lines().field(u"Pay").setFloat(30);
    lines().post();
    header().post();
    EXPECT_EQ(storedLines(), "1|NOPE|30|30|2026-03-20|\n");
    EXPECT_EQ(dump(table(side().openTable)), before[2]);
    EXPECT_EQ(dump(table(side().partnerTable)), before[3]);
    header().remove();
    EXPECT_EQ(paymentTables(), before);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(',').toStdString();
}

// Whatever write of a save or delete fails, every table stays as it was and the payment stays as typed;
// Save again writes it once.
TEST_P(PaymentTest, ASaveFailingAtAnyStatementLeavesEveryTableUnchanged)
{
    enum Step { New, Edited, Deleted };
    for (Step step : {New, Edited, Deleted}) {
        int failing = 1;
        for (;; ++failing) {
            SCOPED_TRACE(testing::Message() << "step " << step << ", statement " << failing);
            ASSERT_LT(failing, 60);
            restartPayments();
            if (step == New) {
                newPayment(QStringLiteral("R1"));
                addPaymentLine(QStringLiteral("A"), 100);
                addPaymentLine(QStringLiteral("B"), 50);
            } else {
                postPaymentOf150();
                if (step == Edited) {
                    header().edit();
                    changePaymentLine(2, 20);
                    header().field(side().partnerField).setString(otherPartner());
                }
            }
            const QStringList before = paymentTables();
            dm->dsOndrel.failWriteStatement(failing);
            try {
                step == Deleted ? header().remove() : header().post();
                dm->dsOndrel.failWriteStatement(0);
                break;
            } catch (const db::DatabaseError&) {
            }
            dm->dsOndrel.failWriteStatement(0);
            EXPECT_EQ(paymentTables(), before);
            EXPECT_EQ(header().state(), step == New ? db::State::Insert : step == Edited ? db::State::Edit : db::State::Browse);
            step == Deleted ? header().remove() : header().post();
            expectNothingPending();
            if (step == Deleted) {
                EXPECT_EQ(partnerBalance(partner()), 180.0);
                EXPECT_EQ(paid(), "A|0|0|\nB|0|0|\n");
                EXPECT_EQ(storedLines(), "");
            } else if (step == Edited) {
                EXPECT_EQ(partnerBalance(partner()), 180.0);
                EXPECT_EQ(partnerBalance(otherPartner()), -120.0);
                EXPECT_EQ(paid(), "A|100|100|\nB|20|20|\n");
            } else {
                EXPECT_EQ(partnerBalance(partner()), 30.0);
                EXPECT_EQ(paid(), "A|100|100|\nB|50|50|\n");
                EXPECT_EQ(storedLines(), "1|A|100|100|2026-03-20|\n2|B|50|50|2026-03-20|\n");
            }
        }
        EXPECT_GT(failing, 4) << "every table of the payment was written";
    }
}
