// The customer receipt window end to end: customers with a balance offered, the automatic allocation of
// a total over the open items, a line filled from the invoice chosen or typed on it, the save with its postings,
// a number taken by another copy meanwhile, edit and delete, and the checks before a save.
#include "ReceiptWindowTest.h"

#include "platform/ui/DBGrid.h"

namespace {

using Answer = ui::MessageAnswer;

// add() without a customer yields C1's open items I1 to I3, as the allocations below show; C4
// holds the credit C-1 and invoice I4.
class ReceiptEntry : public ReceiptWindowTest {
protected:
    // Opens the invoice cell of the first line; null when it has no invoice list.
    ui::DBLookupCombo* openInvoiceCell()
    {
        // Makes the first line's invoice column current and opens its editor. The cell's index
        // widget is that editor; qobject_cast gives null if it is absent or not a DBLookupCombo.
        ui::DBGrid& grid = *receipt->wwDBGrid1;
        const QModelIndex invoiceCell = grid.model()->index(0, documents::PaymentWindow::ColInvoiceNo);
        grid.setCurrentIndex(invoiceCell);
        grid.edit(invoiceCell);
        return qobject_cast<ui::DBLookupCombo*>(grid.indexWidget(invoiceCell));
    }
};

TEST_F(ReceiptEntry, AnAutomaticallyAllocatedReceiptIsSavedWithItsPostings)
{
    // With the counter emptied, Add starts at R000001 and stores R000002 as the next number.
    execute("update \"systemno\" set \"ARVoucherNo\" = NULL");
    openReceipts();
    receipt->BitBtnAdd->click();
    EXPECT_EQ(header().field(u"JnlNo").asString(), "R000001");
    EXPECT_EQ(header().field(u"CurCode").asString(), "HKD");
    EXPECT_EQ(header().field(u"CurRate").asFloat(), 1.0);
    EXPECT_EQ(header().field(u"JnlDate").asDate(), QDate::currentDate());
    EXPECT_EQ(value("select \"ARVoucherNo\" from \"systemno\""), "R000002");   // taken at Add
    // Only customers with more than half a cent either way; the customer table itself stays whole.
    EXPECT_EQ(chooseCustomer("C1"), QStringList({"C1", "C4"}));
    // The lookup offered two of the five customers, yet taClient still holds all five, so the
    // balance filter does not narrow the table itself.
    EXPECT_EQ(dm->taClient.recordCount(), 5);
    // I0 is not offered: the Arunpay rows further down show it already carries a payment of 50.
    EXPECT_EQ(openInvoices(), QStringList({"I1", "I2", "I3"}));

    // 150 is spread in invoice order: I1 takes its full 100, and I2 takes the remaining 50 of its
    // 80.
    enterTotal(150);
    EXPECT_EQ(allocation(), "I1=100 I2=50");
    EXPECT_EQ(header().field(u"TotalCr").asFloat(), 150);
    saveReceipt();

    ASSERT_FALSE(receipt->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(rows("select \"JnlNo\", \"BillNo\", \"ClientCode\", \"TotalCr\", \"ForTotalCr\", "
                                            "\"VoucherType\", \"Source\" from \"ARJNL\""),
              "R000001|R000001|C1|150|150|PM|AR|\n");
    // The USD invoice's line pays 50.00 local, 6.25 in its own currency.
    EXPECT_EQ(rows("select \"JnlNo\", \"InvoiceNo\", \"Pay\", \"ForPay\", \"ItemTotal\", \"CurRate\" "
                                            "from \"ARPAID\" order by \"ItemNo\""),
              "R000001|I1|100|100|100|1|\nR000001|I2|50|6.25|80|8|\n");
    // The open-item rows carry the payments. I0 keeps its earlier 50, I1 and I2 gain this
    // receipt's amounts, and I3 stays at 0.
    EXPECT_EQ(rows("select \"InvoiceNo\", \"Paid\", \"ForPaid\" from \"Arunpay\" "
                                            "where \"ClientCode\" = 'C1' order by 1"),
              "I0|50|50|\nI1|100|100|\nI2|50|6.25|\nI3|0|0|\n");
    // C1's balance falls by the 150 received, from 240 to 90; the delete test sees it return to
    // 240.
    EXPECT_DOUBLE_EQ(number("select \"CurrentBal\" from \"client\" where \"ClientCode\" = 'C1'"), 90);
    // Saved, the customer lookup offers every customer again.
    EXPECT_FALSE(receipt->partnerLookup->isEnabled());
}

TEST_F(ReceiptEntry, TheTotalIsAllocatedInInvoiceOrderAndTheReceiptKeepsWhatTheLinesTake)
{
    // Each case adds, allocates and cancels, so every case starts from the same tables and
    // counter.
    const struct {
        const char* client;
        double total;
        const char* lines;
        double received;
    } cases[] = {
        {"C1", 150, "I1=100 I2=50", 150},
        {"C1", 500, "I1=100 I2=80 I3=60", 240},   // more than is owed: the receipt shrinks to what was allocated
        {"C4", 100, "C-1=-30 I4=120", 90},       // the credit leaves more for the invoice after it
    };
    openReceipts();
    // Case two: 500 against I1=100, I2=80 and I3=60 allocates only 240, and both totals shrink to
    // it. Case three: the -30 credit leaves 130 for I4, which takes 120, so the lines sum to 90.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        add(c.client);
        enterTotal(c.total);
        EXPECT_EQ(allocation(), c.lines);
        EXPECT_DOUBLE_EQ(header().field(u"ForTotalCr").asFloat(), c.received);
        EXPECT_DOUBLE_EQ(header().field(u"TotalCr").asFloat(), c.received);
        cancelReceipt();
    }
    // Lines once there are never allocated again: a new total only totals them.
    add();
    // The second total does not reallocate; the lines stay at 150, and ForTotalCr follows the
    // lines, not the 999 typed.
    enterTotal(150);
    enterTotal(999);
    EXPECT_EQ(allocation(), "I1=100 I2=50");
    EXPECT_DOUBLE_EQ(header().field(u"ForTotalCr").asFloat(), 150);
    // Another customer takes the lines with the other's open items away.
    chooseCustomer("C4");
    EXPECT_EQ(allocation(), "");
    EXPECT_EQ(openInvoices(), QStringList({"C-1", "I4"}));
    cancelReceipt();
    // Cancelling writes no journal or allocation rows and leaves Arunpay at I0's earlier 50.
    EXPECT_EQ(count("ARJNL"), 0);
    EXPECT_EQ(count("ARPAID"), 0);
    EXPECT_EQ(number("select sum(\"Paid\") from \"Arunpay\""), 50);
}

TEST_F(ReceiptEntry, AnInvoiceChosenOnALineFillsItAndThePaymentColumnProposesWhatIsOpen)
{
    openReceipts();
    add();
    ui::DBGrid& grid = *receipt->wwDBGrid1;
    // The grid takes focus before the line is appended; add() has already set the customer that
    // the grid's focus check asks for.
    grid.setFocus(Qt::OtherFocusReason);
    lines().append();
    ui::DBLookupCombo* invoices = openInvoiceCell();
    ASSERT_NE(invoices, nullptr);
    EXPECT_EQ(invoices->objectName(), "wwDBLCUnPayInv");
    // choose() opens the list. Locating I2 on taUnpayInv and closing with true acts as picking
    // that row.
    invoices->choose();
    ASSERT_TRUE(dm->taUnpayInv.locate(QStringLiteral("InvoiceNo"), {QStringLiteral("I2")}));
    invoices->closeList(true);

    db::Table& line = lines();
    EXPECT_EQ(line.field(u"InvoiceNo").asString(), "I2");
    // The line copies the invoice's local 80 and foreign 10 at its rate of 8, while the receipt's
    // own rate stays 1.
    EXPECT_EQ(line.field(u"ItemTotal").asFloat(), 80);
    EXPECT_EQ(line.field(u"ForeignItemTotal").asFloat(), 10);
    EXPECT_EQ(line.field(u"CurCode").asString(), "USD");
    EXPECT_EQ(line.field(u"CurRate").asFloat(), 8);
    EXPECT_EQ(line.field(u"JnlCurRate").asFloat(), 1);
    // After a pick, the cursor skips the copied columns and lands on the paid-by column.
    EXPECT_EQ(grid.currentIndex().column(), documents::PaymentWindow::ColPaidBy);
    EXPECT_TRUE(line.field(u"ItemTotal").readOnly) << "the copied figures stay closed to typing";

    grid.setCurrentIndex(grid.model()->index(0, documents::PaymentWindow::ColPay));
    // Entering the pay column proposes the line's whole open amount, 80.
    EXPECT_EQ(line.field(u"Pay").asFloat(), 80);
    line.field(u"Pay").setFloat(40);   // the clerk takes less
    line.post();
    // ForPay is derived from Pay through the invoice rate, 40 / 8 = 5, and the header's foreign
    // total follows the post.
    EXPECT_EQ(line.field(u"ForPay").asFloat(), 5);
    EXPECT_DOUBLE_EQ(header().field(u"ForTotalCr").asFloat(), 40);
    cancelReceipt();
}

TEST_F(ReceiptEntry, AnInvoiceNumberTypedOnALineFillsItAsAChoiceDoes)
{
    openReceipts();
    add();
    ui::DBGrid& grid = *receipt->wwDBGrid1;
    grid.setFocus(Qt::OtherFocusReason);
    lines().append();
    // Types into the cell's editor as keystrokes, tabs out, then pumps events so the lookup's
    // check has run before the expectations.
    const auto typeAndTab = [&](const QString& number) {
        ui::DBLookupCombo* invoices = openInvoiceCell();
        ASSERT_NE(invoices, nullptr);
        invoices->lineEdit()->setFocus();
        invoices->lineEdit()->selectAll();
        QTest::keyClicks(invoices->lineEdit(), number);
        QTest::keyClick(invoices->lineEdit(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    };

    // Lowercase i2 still finds I2, so the typed number matches regardless of case.
    typeAndTab(QStringLiteral("i2"));
    db::Table& line = lines();
    EXPECT_EQ(line.field(u"InvoiceNo").asString(), "I2");
    EXPECT_EQ(line.field(u"ItemTotal").asFloat(), 80);
    EXPECT_EQ(line.field(u"ForeignItemTotal").asFloat(), 10);
    EXPECT_EQ(line.field(u"CurCode").asString(), "USD");
    EXPECT_EQ(line.field(u"CurRate").asFloat(), 8);
    EXPECT_EQ(grid.currentIndex().column(), documents::PaymentWindow::ColPaidBy);
    EXPECT_TRUE(errors.errors.empty());

    // An unknown number raises one error, and the line keeps its previous invoice and amounts.
    typeAndTab(QStringLiteral("I9"));
    EXPECT_EQ(errors.errors, std::vector<std::string>{"'I9' is not in the list"});
    EXPECT_EQ(line.field(u"InvoiceNo").asString(), "I2") << "the cell gets the number it had back";
    EXPECT_EQ(line.field(u"ItemTotal").asFloat(), 80);
    errors.errors.clear();
    cancelReceipt();
}

TEST_F(ReceiptEntry, SaveAndTheGridAskForTheCustomerAndSaveForLines)
{
    openReceipts();
    // With no customer, both focusing the grid and saving are expected to raise InputClient.
    add(QString());
    messages.expect("InputClient");
    receipt->wwDBGrid1->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // The grid does not keep focus; it hands it to the customer lookup.
    EXPECT_TRUE(receipt->partnerLookup->hasFocus());
    messages.expect("InputClient");
    saveReceipt();
    chooseCustomer("C1");
    // With a customer but no lines, the save stops on NoItem and the receipt stays in edit.
    messages.expect("NoItem");
    saveReceipt();
    EXPECT_TRUE(receipt->isEditing());
    cancelReceipt();
    EXPECT_EQ(value("select \"ARVoucherNo\" from \"systemno\""), "R000001");   // given back
}

TEST_F(ReceiptEntry, ANumberTakenMeanwhileIsAskedAboutAndTheLinesMoveWithTheReceipt)
{
    execute("update \"systemno\" set \"ARVoucherNo\" = NULL");
    openReceipts();
    add();
    enterTotal(150);
    // An invoice saved by another copy took the journal number.
    anotherUser()->execute("insert into \"ARJNL\" (\"JnlNo\", \"BillNo\", \"VoucherType\") values ('R000001', 'I9', 'In')");
    // The message must match exactly, numbers included; Yes accepts the replacement number.
    messages.expect("Number R000001 was used by other, system will use R000002 to replace R000001, do you want "
                    "to save record?",
                    Answer::Yes);
    saveReceipt();
    ASSERT_FALSE(receipt->isEditing());
    // The other copy's 'In' row keeps R000001. The receipt and its lines land under R000002, and
    // the balance falls as in a plain save.
    EXPECT_EQ(rows("select \"JnlNo\", \"BillNo\", \"TotalCr\" from \"ARJNL\" "
                                            "where \"VoucherType\" = 'PM'"),
              "R000002|R000002|150|\n");
    EXPECT_EQ(rows("select \"JnlNo\", \"InvoiceNo\", \"Pay\" from \"ARPAID\" order by \"ItemNo\""),
              "R000002|I1|100|\nR000002|I2|50|\n");
    EXPECT_DOUBLE_EQ(number("select \"CurrentBal\" from \"client\" where \"ClientCode\" = 'C1'"), 90);
}

TEST_F(ReceiptEntry, EditingAndDeletingASavedReceiptMoveTheBalanceBack)
{
    openReceipts();
    add();
    enterTotal(150);
    saveReceipt();
    // EditRecord is the confirmation Edit asks for; Yes opens the receipt for changes.
    messages.expect("EditRecord", Answer::Yes);
    receipt->BitBtnEdit->click();
    ASSERT_TRUE(receipt->isEditing());
    // I1 was paid in full by this receipt and drops out; I2 still has 80 - 50 = 30 open.
    EXPECT_EQ(openInvoices(), QStringList({"I2", "I3"}));   // the customer's still open
    EXPECT_TRUE(receipt->partnerLookup->isEnabled());
    ASSERT_TRUE(lines().locate(QStringLiteral("InvoiceNo"), {QStringLiteral("I2")}));
    lines().edit();
    // Cutting I2's payment from 50 to 20 brings the total to 100 + 20 = 120 and C1's balance to
    // 240 - 120 = 120.
    lines().field(u"Pay").setFloat(20);
    lines().post();
    saveReceipt();
    ASSERT_FALSE(receipt->isEditing());
    EXPECT_DOUBLE_EQ(number("select \"TotalCr\" from \"ARJNL\""), 120);
    EXPECT_DOUBLE_EQ(number("select \"Paid\" from \"Arunpay\" where \"InvoiceNo\" = 'I2'"), 20);
    EXPECT_DOUBLE_EQ(number("select \"CurrentBal\" from \"client\" where \"ClientCode\" = 'C1'"), 120);

    messages.expect("DeleteRecord", Answer::Yes);
    // Deleting undoes every posting: no journal or allocation rows, Arunpay back to I0's 50, and
    // the balance back to 240.
    receipt->BitBtnDel->click();
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(count("ARJNL"), 0);
    EXPECT_EQ(count("ARPAID"), 0);
    EXPECT_DOUBLE_EQ(number("select sum(\"Paid\") from \"Arunpay\""), 50);
    EXPECT_DOUBLE_EQ(number("select \"CurrentBal\" from \"client\" where \"ClientCode\" = 'C1'"), 240);
}

}  // namespace
