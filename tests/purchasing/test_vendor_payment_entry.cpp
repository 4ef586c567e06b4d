// The vendor payment window end to end: vendors with a balance offered, the automatic allocation of a
// total over the open items, a line filled from the invoice chosen on it, the save with the vendor side
// of the posting, the counter and its give-back, a number taken by another copy meanwhile.
#include "VendorPaymentWindowTest.h"

#include "platform/ui/DBGrid.h"

namespace {

using Answer = ui::MessageAnswer;

class VendorPaymentEntry : public VendorPaymentWindowTest {};

TEST_F(VendorPaymentEntry, AnAutomaticallyAllocatedPaymentIsSavedWithTheVendorSideOfThePosting)
{
    // An installer folder seeds the counter; emptied, the payment's own first number counts.
    execute("delete from \"systemno\"");
    execute("insert into \"systemno\" (\"APVoucherNo\") values ('')");
    openPayments();
    payment->BitBtnAdd->click();
    EXPECT_EQ(header().field(u"JnlNo").asString(), "V000001");
    EXPECT_EQ(header().field(u"VoucherType").asString(), "PM");
    EXPECT_EQ(header().field(u"CurCode").asString(), "HKD");
    EXPECT_EQ(header().field(u"CurRate").asFloat(), 1.0);
    EXPECT_EQ(header().field(u"JnlDate").asDate(), QDate::currentDate());
    EXPECT_EQ(counter(), "V000002");   // taken at Add
    // Only vendors with more than half a cent either way; the vendor table itself stays whole.
    EXPECT_EQ(chooseVendor("V1"), QStringList({"V1", "V4", "V6"}));
    EXPECT_EQ(dm->taVendor.recordCount(), 6);
    EXPECT_EQ(openInvoices(), QStringList({"PI1", "PI2"}));

    enterTotal(1000);
    EXPECT_EQ(allocation(), "PI1=600 PI2=400");
    EXPECT_EQ(header().field(u"TotalDr").asFloat(), 1000);
    header().field(u"ChequeNo").setString("CHQ-12");
    savePayment();

    ASSERT_FALSE(payment->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(rows("select \"JnlNo\", \"BillNo\", \"VendorCode\", \"TotalDr\", \"ForTotalDr\", \"VoucherType\", "
                   "\"Source\", \"ChequeNo\" from \"ApJnl\" where \"VoucherType\" = 'PM'"),
              "V000001|V000001|V1|1000|1000|PM|AP|CHQ-12|\n");
    EXPECT_EQ(rows("select \"JnlNo\", \"ItemNo\", \"InvoiceNo\", \"Pay\", \"ForPay\", \"ItemTotal\" from \"ApPaid\" "
                   "order by \"ItemNo\""),
              "V000001|1|PI1|600|600|600|\nV000001|2|PI2|400|400|700|\n");
    EXPECT_EQ(rows("select \"InvoiceNo\", \"Paid\", \"ForPaid\" from \"ApUnpay\" where \"VendorCode\" = 'V1' order by 1"),
              "PI1|600|600|\nPI2|400|400|\n");
    EXPECT_DOUBLE_EQ(balance("V1"), 300);
    // Saved, nothing is narrowed: the lookup is closed and the vendor table was never filtered.
    EXPECT_FALSE(payment->partnerLookup->isEnabled());
    EXPECT_FALSE(dm->taVendor.filtered());
    EXPECT_EQ(dm->taVendor.recordCount(), 6);

    messages.expect("DeleteRecord", Answer::Yes);
    payment->BitBtnDel->click();
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(count("ApJnl", "\"VoucherType\" = 'PM'"), 0);
    EXPECT_EQ(count("ApPaid"), 0);
    EXPECT_DOUBLE_EQ(number("select sum(\"Paid\") from \"ApUnpay\""), 0);
    EXPECT_DOUBLE_EQ(balance("V1"), 1300);
}

TEST_F(VendorPaymentEntry, TheTotalIsAllocatedInInvoiceOrderAndThePaymentKeepsWhatTheLinesTake)
{
    const struct {
        const char* vendor;
        double total;
        const char* lines;
        double paid;
    } cases[] = {
        {"V1", 1000, "PI1=600 PI2=400", 1000},
        {"V1", 1500, "PI1=600 PI2=700", 1300},   // more than is owed: the payment shrinks to what was allocated
        {"V4", 200, "CR01=-100 OP01=300", 200},  // the return met first leaves more for the opening after it
    };
    openPayments();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        add(c.vendor);
        enterTotal(c.total);
        EXPECT_EQ(allocation(), c.lines);
        EXPECT_DOUBLE_EQ(header().field(u"ForTotalDr").asFloat(), c.paid);
        EXPECT_DOUBLE_EQ(header().field(u"TotalDr").asFloat(), c.paid);
        cancelPayment();
        EXPECT_FALSE(payment->partnerLookup->isEnabled());
    }
    // Lines once there are never allocated again: a new total only totals them.
    add();
    enterTotal(1000);
    enterTotal(5000);
    EXPECT_EQ(allocation(), "PI1=600 PI2=400");
    EXPECT_DOUBLE_EQ(header().field(u"ForTotalDr").asFloat(), 1000);
    EXPECT_DOUBLE_EQ(paidInView("PI1"), 600);
    // Another vendor takes the lines away, and with them what they paid on the first one's items.
    chooseVendor("V4");
    EXPECT_EQ(allocation(), "");
    EXPECT_EQ(openInvoices(), QStringList({"CR01", "OP01"}));
    EXPECT_DOUBLE_EQ(paidInView("PI1"), 0);
    EXPECT_DOUBLE_EQ(paidInView("PI2"), 0);
    EXPECT_DOUBLE_EQ(header().field(u"ForTotalDr").asFloat(), 0);
    // An item at rate 0 could give no amount in its currency: refused before any line is written.
    chooseVendor("V6");
    messages.expect("ZeroRate");
    enterTotal(40);
    EXPECT_EQ(allocation(), "");
    cancelPayment();
    EXPECT_EQ(count("ApJnl", "\"VoucherType\" = 'PM'"), 0);
    EXPECT_EQ(count("ApPaid"), 0);
    EXPECT_EQ(number("select sum(\"Paid\") from \"ApUnpay\""), 0);
    payment.reset();
    EXPECT_FALSE(dm->taVendor.filtered());
}

TEST_F(VendorPaymentEntry, AnInvoiceChosenOnALineFillsItAndThePaymentColumnProposesWhatIsOpen)
{
    execute("update \"ApUnpay\" set \"Paid\" = 250, \"ForPaid\" = 250 where \"InvoiceNo\" = 'PI2'");
    openPayments();
    add();
    ui::DBGrid& grid = *payment->wwDBGrid1;
    grid.setFocus(Qt::OtherFocusReason);
    lines().append();
    const QModelIndex invoiceCell = grid.model()->index(0, documents::PaymentWindow::ColInvoiceNo);
    grid.setCurrentIndex(invoiceCell);
    grid.edit(invoiceCell);
    auto* invoices = qobject_cast<ui::DBLookupCombo*>(grid.indexWidget(invoiceCell));
    ASSERT_NE(invoices, nullptr);
    EXPECT_EQ(invoices->objectName(), "wwDBLCUnPayInv");
    invoices->choose();
    ASSERT_TRUE(dm->taUnPayApInv.locate(QStringLiteral("InvoiceNo"), {QStringLiteral("PI2")}));
    invoices->closeList(true);

    db::Table& line = lines();
    EXPECT_EQ(line.field(u"InvoiceNo").asString(), "PI2");
    EXPECT_EQ(line.field(u"ItemTotal").asFloat(), 700);
    EXPECT_EQ(line.field(u"Paid").asFloat(), 250);
    EXPECT_EQ(line.field(u"CurRate").asFloat(), 1);
    EXPECT_EQ(grid.currentIndex().column(), documents::PaymentWindow::ColPaidBy);
    EXPECT_TRUE(line.field(u"ItemTotal").readOnly) << "the copied figures stay closed to typing";

    line.field(u"Pay").setFloat(5);
    grid.setCurrentIndex(grid.model()->index(0, documents::PaymentWindow::ColPay));
    EXPECT_EQ(line.field(u"Pay").asFloat(), 450) << "the open amount replaces what the column held";
    line.field(u"Pay").setFloat(300);   // the clerk pays less
    line.post();
    EXPECT_DOUBLE_EQ(header().field(u"ForTotalDr").asFloat(), 300);
    EXPECT_DOUBLE_EQ(paidInView("PI2"), 550);
    cancelPayment();
}

TEST_F(VendorPaymentEntry, SaveAndTheGridAskForTheVendorAndSaveForLines)
{
    openPayments();
    add(QString());
    messages.expect("InputVendor");
    payment->wwDBGrid1->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(payment->partnerLookup->hasFocus());
    messages.expect("InputVendor");
    savePayment();
    chooseVendor("V1");
    messages.expect("NoItem");
    savePayment();
    EXPECT_TRUE(payment->isEditing());
    cancelPayment();
}

TEST_F(VendorPaymentEntry, CancelGivesTheNumberBackOnlyWhileItWasTheLastIssued)
{
    execute("delete from \"systemno\"");
    execute("insert into \"systemno\" (\"APVoucherNo\") values ('V000007')");
    openPayments();
    add();
    enterTotal(100);
    EXPECT_EQ(counter(), "V000008");
    cancelPayment();
    EXPECT_EQ(counter(), "V000007");
    EXPECT_EQ(count("ApJnl", "\"VoucherType\" = 'PM'"), 0);
    EXPECT_EQ(count("ApPaid"), 0);
    EXPECT_DOUBLE_EQ(paidInView("PI1"), 0);

    add();
    // A vendor invoice saved meanwhile took the next journal number.
    anotherUser()->execute("update \"systemno\" set \"APVoucherNo\" = 'V000009'");
    cancelPayment();
    EXPECT_EQ(counter(), "V000009");
}

TEST_F(VendorPaymentEntry, ANumberTakenMeanwhileIsAskedAboutAndTheLinesMoveWithThePayment)
{
    execute("delete from \"systemno\"");
    execute("insert into \"systemno\" (\"APVoucherNo\") values ('V000001')");
    openPayments();
    add();
    enterTotal(1000);
    // A vendor invoice saved by another copy took the journal number.
    anotherUser()->execute("insert into \"ApJnl\" (\"JnlNo\", \"BillNo\", \"VoucherType\") values ('V000001', 'PI9', 'In')");
    messages.expect("Number V000001 was used by other, system will use V000002 to replace V000001, do you want "
                    "to save record?",
                    Answer::Yes);
    savePayment();
    ASSERT_FALSE(payment->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(rows("select \"JnlNo\", \"BillNo\", \"TotalDr\" from \"ApJnl\" where \"VoucherType\" = 'PM'"),
              "V000002|V000002|1000|\n");
    EXPECT_EQ(rows("select \"JnlNo\", \"InvoiceNo\", \"Pay\" from \"ApPaid\" order by \"ItemNo\""),
              "V000002|PI1|600|\nV000002|PI2|400|\n");
    EXPECT_DOUBLE_EQ(balance("V1"), 300);
}

}  // namespace
