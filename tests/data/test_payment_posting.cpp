// Open items and journal rows as the documents leave them, and customer receipts and vendor payments
// posted through the data module on an installed folder.
#include "test_invoice_fixture.h"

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
