// Another copy of the program pays a vendor invoice while this one pays it too, deletes it, edits it down
// or saves a new vendor invoice under the number it holds: whatever the two copies do, no vendor invoice
// is paid beyond its total, no payment stands without its invoice, no copy takes over the other's open
// item, and the invariants report nothing.
#include "VendorInvoiceWindowTest.h"

#include "purchasing/TfmVendorPayment.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/PaymentWindowClerk.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RandomDocuments.h"

#include <gmock/gmock.h>

namespace {

using Answer = ui::MessageAnswer;

class PurchaseOpenItemCopies : public VendorInvoiceWindowTest {
protected:
    ~PurchaseOpenItemCopies() override { payment.reset(); }

    // A vendor invoice of ten reams of paper at 3.00 from V1, saved through its window; its number.
    QString saveVendorInvoice()
    {
        add();
        addLine("S2", 0, 10);
        save();
        EXPECT_FALSE(window->isEditing());
        return window->header().field(u"InvoiceNo").asString();
    }
    QString otherPays(const QString& invoice, double amount)
    {
        return other->ask(QStringLiteral("payment V1 %1 %2").arg(invoice).arg(amount));
    }
    void setFirstLineQuantity(double qty)
    {
        db::Table& line = dm->taPurItem;
        line.first();
        line.edit();
        testsupport::enterLineQuantity(line, 0, 0, qty);
        line.post();
    }

    double openItem(const char* field, const QString& invoice)
    {
        return number(QStringLiteral("select \"%1\" from \"ApUnpay\" where \"InvoiceNo\" = '%2'").arg(field, invoice));
    }
    double balance() { return number("select \"CurrentBal\" from \"vendor\" where \"VendorCode\" = 'V1'"); }
    QStringList findings() { return testsupport::invariantFindings(database()); }

    std::unique_ptr<testsupport::ChildProcess> other;
    std::unique_ptr<TfmVendorPayment> payment;
};

// The other copy pays 10.00 of the 30.00 while this payment pays it whole: the save is refused whole,
// naming the invoice and what it still owes, and the payment stays in the window to be lowered.
TEST_F(PurchaseOpenItemCopies, TwoPaymentsAtOncePayTheInvoiceNoMoreThanItsTotal)
{
    open();
    const QString invoice = saveVendorInvoice();
    other = testsupport::startOtherCopy(dataStore());
    window.reset();
    payment = std::make_unique<TfmVendorPayment>();
    showActive(*payment);
    testsupport::enterPayment(*payment, modals, QStringLiteral("V1"), u"ForTotalDr", 30);
    ASSERT_EQ(testsupport::allocation(*payment), invoice + "=30");
    EXPECT_EQ(otherPays(invoice, 10), "SAVED");

    messages.expect("PaidMeanwhile");
    payment->BitBtnSave->click();
    ASSERT_TRUE(payment->isEditing());
    EXPECT_EQ(messages.shown().back().argument, invoice + " 20.00");
    EXPECT_EQ(count("ApPaid"), 1) << "nothing of the refused payment is written";
    EXPECT_DOUBLE_EQ(openItem("Paid", invoice), 10);

    testsupport::retypeFirstPay(*payment, 20);
    payment->BitBtnSave->click();
    EXPECT_FALSE(payment->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_DOUBLE_EQ(openItem("Paid", invoice), 30);
    EXPECT_DOUBLE_EQ(balance(), 0);
    EXPECT_THAT(findings(), testing::IsEmpty());
}

// At the Delete question the other copy pays the vendor invoice: the delete is refused whole.
TEST_F(PurchaseOpenItemCopies, AVendorInvoicePaidWhileItsDeleteIsAskedStays)
{
    open();
    const QString invoice = saveVendorInvoice();
    other = testsupport::startOtherCopy(dataStore());
    messages.expect("DeleteRecord", Answer::Yes, [&] { EXPECT_EQ(otherPays(invoice, 30), "SAVED"); });
    messages.expect("NoEdit");
    window->BitBtnDel->click();
    EXPECT_EQ(count("purchase"), 1);
    EXPECT_DOUBLE_EQ(openItem("Paid", invoice), 30);
    EXPECT_DOUBLE_EQ(balance(), 0);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'"), 60);
    EXPECT_THAT(findings(), testing::IsEmpty());
}

// A vendor invoice of 30.00 is edited down to 12.00 while the other copy pays it: an edit that leaves
// its total below what is paid is refused whole and stays in the window; one that leaves it at what is
// paid is saved.
TEST_F(PurchaseOpenItemCopies, AVendorInvoiceEditedDownWhileItIsPaidKeepsItsTotalAtOrAboveWhatIsPaid)
{
    const struct {
        double pays;
        bool saved;
    } cases[] = {{30, false}, {12, true}};
    other = testsupport::startOtherCopy(dataStore());
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pays);
        const QString invoice = saveVendorInvoice();
        messages.expect("EditRecord", Answer::Yes);
        window->BitBtnEdit->click();
        ASSERT_TRUE(window->isEditing());
        ASSERT_EQ(otherPays(invoice, c.pays), "SAVED");
        setFirstLineQuantity(4);
        if (!c.saved)
            messages.expect("NoEdit");
        window->BitBtnSave->click();
        EXPECT_EQ(window->isEditing(), !c.saved);
        EXPECT_DOUBLE_EQ(openItem("ItemTotal", invoice), c.saved ? 12 : 30);
        EXPECT_DOUBLE_EQ(openItem("Paid", invoice), c.pays);
        EXPECT_THAT(findings(), testing::IsEmpty());
        if (!c.saved)
            cancel();
    }
    EXPECT_DOUBLE_EQ(balance(), 0);
}

// The other copy files an opening under the new vendor invoice's number after this copy checked it and
// before its post reads the open items: the invoice leaves that open item alone and goes round the
// number question to the next number.
TEST_F(PurchaseOpenItemCopies, ANewVendorInvoiceNeverTakesOverAnOpenItemFiledMeanwhileUnderItsNumber)
{
    open();
    add();
    addLine("S2", 0, 10);
    other = testsupport::startOtherCopy(dataStore());
    const db::Handler rules = dm->taPurchase.beforePost;
    bool filed = false;
    dm->taPurchase.beforePost = [&](db::DataSet& ds) {
        if (!std::exchange(filed, true)) {
            EXPECT_EQ(other->ask("opening vendor V2 V000001 80"), "SAVED");
        }
        rules(ds);
    };
    messages.expect("Number V000001 was used by other, system will use V000002 to replace V000001, do you want "
                    "to save record?",
                    Answer::Yes);
    save();
    EXPECT_FALSE(window->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(testsupport::rowsText(database(), "select \"InvoiceNo\", \"VendorCode\", \"Type\", \"ItemTotal\" "
                                                "from \"ApUnpay\" order by 1"),
              "V000001|V2|Opening|80|\nV000002|V1|In|30|\n");
    EXPECT_EQ(testsupport::rowsText(database(), "select \"InvoiceNo\" from \"purchase\""), "V000002|\n");
    EXPECT_DOUBLE_EQ(balance(), 30);
    EXPECT_THAT(findings(), testing::IsEmpty());
}

}  // namespace
