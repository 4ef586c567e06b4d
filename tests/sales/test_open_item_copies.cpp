// Another copy of the program pays an invoice while this one pays it too, deletes it, edits it or
// saves a new invoice under the number it holds: whatever the two copies do, no invoice is paid beyond
// its total, no receipt stands without its invoice, no copy takes over the other's open item, and the
// invariants report nothing.
#include "InvoiceCopy.h"
#include "InvoiceWindowTest.h"

#include "sales/TfmClientPayment.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/PaymentWindowClerk.h"
#include "tests/support/QStringPrinter.h"

#include <gmock/gmock.h>

namespace {

using Answer = ui::MessageAnswer;

class OpenItemCopies : public InvoiceWindowTest {
protected:
    OpenItemCopies() { execute("update \"stock\" set \"OpeningStock\" = \"StockOnHand\""); }
    ~OpenItemCopies() override { receipt.reset(); }

    // I000001: five pens at 10.00 for C1, saved through its window; then the other copy starts.
    void saveInvoiceAndStartTheOtherCopy()
    {
        open();
        add();
        addLine("S1", 0, 5);
        save();
        ASSERT_FALSE(window->isEditing());
        other = testsupport::startOtherCopy(dataStore());
    }
    QString otherPays(const QString& invoice, double amount)
    {
        return other->ask(QStringLiteral("receipt C1 %1 %2").arg(invoice).arg(amount));
    }

    // A receipt for C1 in its window, `total` allocated automatically.
    void enterReceipt(double total)
    {
        window.reset();
        receipt = std::make_unique<TfmClientPayment>();
        showActive(*receipt);
        testsupport::enterPayment(*receipt, modals, QStringLiteral("C1"), u"ForTotalCr", total);
    }

    double openItem(const char* field, const QString& invoice = QStringLiteral("I000001"))
    {
        return number(QStringLiteral("select \"%1\" from \"Arunpay\" where \"InvoiceNo\" = '%2'").arg(field, invoice));
    }
    double paid(const QString& invoice = QStringLiteral("I000001")) { return openItem("Paid", invoice); }
    double balance() { return number("select \"CurrentBal\" from \"client\" where \"ClientCode\" = 'C1'"); }
    QStringList findings() { return testsupport::invariantFindings(database()); }

    std::unique_ptr<testsupport::ChildProcess> other;
    std::unique_ptr<TfmClientPayment> receipt;
};

// The other copy pays 30.00 of the 50.00 while this receipt pays it whole: the save is refused whole,
// naming the invoice and what it still owes, and the receipt stays in the window to be lowered.
TEST_F(OpenItemCopies, TwoReceiptsAtOncePayTheInvoiceNoMoreThanItsTotal)
{
    saveInvoiceAndStartTheOtherCopy();
    enterReceipt(50);
    ASSERT_EQ(testsupport::allocation(*receipt), "I000001=50");
    EXPECT_EQ(otherPays("I000001", 30), "SAVED");

    messages.expect("PaidMeanwhile");
    receipt->BitBtnSave->click();
    ASSERT_TRUE(receipt->isEditing());
    EXPECT_EQ(messages.shown().back().argument, "I000001 20.00");
    EXPECT_EQ(count("ARPAID"), 1) << "nothing of the refused receipt is written";
    EXPECT_DOUBLE_EQ(paid(), 30);
    EXPECT_DOUBLE_EQ(balance(), 20);

    testsupport::retypeFirstPay(*receipt, 20);
    receipt->BitBtnSave->click();
    EXPECT_FALSE(receipt->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_DOUBLE_EQ(paid(), 50);
    EXPECT_DOUBLE_EQ(balance(), 0);
    EXPECT_EQ(number("select sum(\"TotalCr\") from \"ARJNL\" where \"VoucherType\" = 'PM'"), 50);
    EXPECT_THAT(findings(), testing::IsEmpty());
}

// The other copy moves the invoice to another customer while this receipt pays it: the save is refused
// whole, naming the invoice, and the receipt stays in the window.
TEST_F(OpenItemCopies, AReceiptNeverPaysAnInvoiceMovedMeanwhileToAnotherCustomer)
{
    execute("update \"client\" set \"Active\" = :a where \"ClientCode\" = 'C3'", {{"a", true}});
    saveInvoiceAndStartTheOtherCopy();
    enterReceipt(50);
    ASSERT_EQ(testsupport::allocation(*receipt), "I000001=50");
    EXPECT_EQ(other->ask("move customer I000001 C3"), "SAVED");

    messages.expect("MovedMeanwhile");
    receipt->BitBtnSave->click();
    ASSERT_TRUE(receipt->isEditing());
    EXPECT_EQ(messages.shown().back().argument, "I000001");
    EXPECT_EQ(count("ARPAID"), 0) << "nothing of the refused receipt is written";
    EXPECT_DOUBLE_EQ(paid(), 0);
    EXPECT_DOUBLE_EQ(balance(), 0);
    EXPECT_THAT(findings(), testing::IsEmpty());
}

// At the Delete question the other copy saves a receipt against the invoice: the delete is refused whole.
TEST_F(OpenItemCopies, AnInvoicePaidWhileItsDeleteIsAskedStays)
{
    saveInvoiceAndStartTheOtherCopy();
    messages.expect("DeleteRecord", Answer::Yes, [&] { EXPECT_EQ(otherPays("I000001", 50), "SAVED"); });
    messages.expect("NoEdit");
    window->BitBtnDel->click();
    EXPECT_EQ(count("invoice"), 1);
    EXPECT_EQ(count("invitem"), 1);
    EXPECT_DOUBLE_EQ(paid(), 50);
    EXPECT_DOUBLE_EQ(balance(), 0);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 95);
    EXPECT_FALSE(window->isEditing());
    EXPECT_THAT(findings(), testing::IsEmpty());
}

// An invoice of 50.00 is edited while the other copy pays it: an edit that leaves its total below what is
// paid, or moves it to another customer than the receipt's, is refused whole and stays in the window; one
// that leaves its total at what is paid is saved.
TEST_F(OpenItemCopies, AnInvoiceEditedWhileItIsPaidKeepsItsTotalAtOrAboveWhatIsPaidAndItsCustomer)
{
    const struct {
        double pays, quantity;
        const char* client;
        bool saved;
    } cases[] = {{50, 2, "C1", false}, {20, 2, "C1", true}, {20, 5, "C3", false}};
    execute("update \"client\" set \"Active\" = :a where \"ClientCode\" = 'C3'", {{"a", true}});
    other = testsupport::startOtherCopy(dataStore());
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pays);
        SCOPED_TRACE(c.client);
        add();
        addLine("S1", 0, 5);
        save();
        const QString number = window->header().field(u"InvoiceNo").asString();
        messages.expect("EditRecord", Answer::Yes);
        window->BitBtnEdit->click();
        ASSERT_TRUE(window->isEditing());
        ASSERT_EQ(otherPays(number, c.pays), "SAVED");
        salestest::setFirstLineQuantity(*dm, c.quantity);
        window->header().field(u"ClientCode").setString(c.client);
        if (!c.saved)
            messages.expect("NoEdit");
        window->BitBtnSave->click();
        EXPECT_EQ(window->isEditing(), !c.saved);
        EXPECT_DOUBLE_EQ(openItem("ItemTotal", number), c.saved ? 10 * c.quantity : 50);
        EXPECT_EQ(value(QStringLiteral("select \"ClientCode\" from \"Arunpay\" where \"InvoiceNo\" = '%1'").arg(number)),
                  c.saved ? c.client : "C1");
        EXPECT_DOUBLE_EQ(paid(number), c.pays);
        EXPECT_THAT(findings(), testing::IsEmpty());
        if (!c.saved) {
            messages.expect("AbortRecord", Answer::Yes);
            window->BitBtnCancel->click();
        }
    }
    EXPECT_DOUBLE_EQ(balance(), 30);
}

// The other copy files an opening under the new invoice's number while the credit question is asked,
// after the number was checked: the invoice leaves that open item alone and goes round the number
// question to the next number.
TEST_F(OpenItemCopies, ANewInvoiceNeverTakesOverAnOpenItemFiledMeanwhileUnderItsNumber)
{
    execute("update \"client\" set \"CreditLtd\" = 10 where \"ClientCode\" = 'C1'");
    open();
    add();
    addLine("S1", 0, 4);
    other = testsupport::startOtherCopy(dataStore());
    messages.expect("OverLtd", Answer::Yes,
                    [&] { EXPECT_EQ(other->ask("opening customer C3 I000001 80"), "SAVED"); });
    messages.expect("Number I000001 was used by other, system will use I000002 to replace I000001, do you want "
                    "to save record?",
                    Answer::Yes);
    messages.expect("OverLtd", Answer::Yes);
    save();
    EXPECT_FALSE(window->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(testsupport::rowsText(database(), "select \"InvoiceNo\", \"ClientCode\", \"Type\", \"ItemTotal\" "
                                                "from \"Arunpay\" order by 1"),
              "I000001|C3|Opening|80|\nI000002|C1|In|40|\n");
    EXPECT_EQ(testsupport::rowsText(database(), "select \"InvoiceNo\" from \"invoice\""), "I000002|\n");
    EXPECT_DOUBLE_EQ(balance(), 40);
    EXPECT_THAT(findings(), testing::IsEmpty());
}

}  // namespace
