// Documents written by the posting rules, the ones whose stored paid amounts are easiest to disagree
// with (a foreign invoice with a deposit that converts to more than two decimals, a return with a
// deposit, a receipt on both): the auditor finds nothing to change and logs no finding.
#include "tests/data/test_payment_fixture.h"

#include "admin/Auditor.h"
#include "platform/money/Cents.h"

namespace {

class PostedAuditTest : public payment_test::PaymentFixture {
protected:
    const payment_test::Side& side() const override { return payment_test::customer; }

    QStringList derivedTables()
    {
        QStringList all;
        for (const char* table : {"Arunpay", "ApUnpay", "client", "vendor", "stock", "stockjnl", "JNL", "acchart", "ACBal"})
            all << dump(QString::fromLatin1(table));
        return all;
    }
};

TEST_F(PostedAuditTest, DocumentsThePostingRulesWroteLeaveTheAuditorNothingToChange)
{
    // The fixture's items hold stock that came in before the journal began; so did the invoices A and B.
    execute("update \"stock\" set \"OpeningStock\" = \"StockOnHand\" + (case when \"StockCode\" = 'S2' then 18 else 0 end)");
    invoice_test::InvoiceTest::newInvoice(QStringLiteral("F1"), QStringLiteral("C2"));
    dm->taInvoice.field(u"CurRate").setFloat(7.77);
    addLine(QStringLiteral("S2"), 0, 10, 10.0);
    dm->taInvoice.field(u"Deposit").setFloat(33.33);
    dm->taInvoice.post();
    document = TdmMasterData::Document::SR;
    window->header = &dm->taSR;
    invoice_test::InvoiceTest::newInvoice(QStringLiteral("SR1"));
    addLine(QStringLiteral("S2"), 0, 6, 10.0);
    dm->taSR.field(u"Deposit").setFloat(10);
    dm->taSR.post();
    document = TdmMasterData::Document::Invoice;
    window->header = &dm->taInvoice;
    refreshAll();
    newPayment(QStringLiteral("R1"));
    addPaymentLine(QStringLiteral("A"), 30);
    addPaymentLine(QStringLiteral("SR1"), -20);
    header().post();
    expectNothingPending();
    ASSERT_EQ(openAmount(QStringLiteral("SR1")), -30.0);
    // The deposit at the rate has more than two decimals: stored in cents, it differs from the product.
    ASSERT_NE(number("select \"Paid\" from \"Arunpay\" where \"InvoiceNo\" = 'F1'"), 33.33 * 7.77);

    const QStringList before = derivedTables();
    QStringList findings;
    Auditor auditor(*dm, {[&](const QString& line) {
                              if (line.startsWith(QStringLiteral("     ")))
                                  findings << line;
                          },
                          {}, {}});
    auditor.cbJnl = true;
    auditor.run();
    EXPECT_EQ(findings, QStringList());
    EXPECT_EQ(derivedTables(), before);
}

}  // namespace
