// The customer receipt window on the invoice windows' installed folder, with open items seeded as the
// invoices and returns leave them: C1 owes I1 100.00, I2 80.00 (in USD at 8) and I3 60.00; C4 holds a
// credit C-1 of 30.00 and owes I4 120.00; C2's balance is 0.004 and C5 owes nothing. Customers are chosen
// and totals left as a clerk does it: through the lookup dialog and by leaving the total's field.
#pragma once

#include "InvoiceWindowTest.h"

#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/LookupDialog.h"
#include "sales/TfmClientPayment.h"
#include "tests/support/PaymentWindowClerk.h"
#include "tests/support/QStringPrinter.h"

#include <QTest>

class ReceiptWindowTest : public InvoiceWindowTest {
protected:
    ReceiptWindowTest()
    {
        const QString client = QStringLiteral(
            "insert into \"client\" (\"ClientCode\", \"EName\", \"CurCode\", \"Active\", \"CurrentBal\") "
            "values (:c, :n, 'HKD', 1, :b)");
        execute("update \"client\" set \"CurrentBal\" = 240 where \"ClientCode\" = 'C1'");
        execute(client, {{"c", "C2"}, {"n", "Nearly Settled"}, {"b", 0.004}});
        execute(client, {{"c", "C4"}, {"n", "Fourth Customer"}, {"b", 90}});
        execute(client, {{"c", "C5"}, {"n", "Settled Customer"}, {"b", 0}});
        const QString item = QStringLiteral(
            "insert into \"Arunpay\" (\"InvoiceNo\", \"ClientCode\", \"InvoiceDate\", \"DueDate\", \"ItemTotal\", "
            "\"ForeignItemTotal\", \"Paid\", \"ForPaid\", \"CurCode\", \"CurRate\", \"Type\") "
            "values (:i, :c, '2026-03-01', '2026-03-31', :t, :ft, 0, 0, :cur, :r, :type)");
        execute(item, {{"i", "I1"}, {"c", "C1"}, {"t", 100}, {"ft", 100}, {"cur", "HKD"}, {"r", 1}, {"type", "In"}});
        execute(item, {{"i", "I2"}, {"c", "C1"}, {"t", 80}, {"ft", 10}, {"cur", "USD"}, {"r", 8}, {"type", "In"}});
        execute(item, {{"i", "I3"}, {"c", "C1"}, {"t", 60}, {"ft", 60}, {"cur", "HKD"}, {"r", 1}, {"type", "In"}});
        execute(item, {{"i", "C-1"}, {"c", "C4"}, {"t", -30}, {"ft", -30}, {"cur", "HKD"}, {"r", 1}, {"type", "SR"}});
        execute(item, {{"i", "I4"}, {"c", "C4"}, {"t", 120}, {"ft", 120}, {"cur", "HKD"}, {"r", 1}, {"type", "In"}});
        // A settled one, never offered.
        execute(item, {{"i", "I0"}, {"c", "C1"}, {"t", 50}, {"ft", 50}, {"cur", "HKD"}, {"r", 1}, {"type", "In"}});
        execute("update \"Arunpay\" set \"Paid\" = 50, \"ForPaid\" = 50 where \"InvoiceNo\" = 'I0'");
        execute("insert into \"pmethods\" (\"PaymentMethodCode\", \"PaymentMethod\") values ('CHEQUE', 'Cheque')");
    }
    ~ReceiptWindowTest() override { receipt.reset(); }

    TfmClientPayment& openReceipts()
    {
        receipt = std::make_unique<TfmClientPayment>();
        showActive(*receipt);
        return *receipt;
    }
    db::Table& header() { return dm->taArPay; }
    db::Table& lines() { return dm->taARPayItem; }

    // The customers the lookup dialog offers, and the one taken with OK.
    QStringList chooseCustomer(const QString& code) { return testsupport::choosePartner(*receipt, modals, code); }
    void add(const QString& client = QStringLiteral("C1"))
    {
        receipt->BitBtnAdd->click();
        ASSERT_TRUE(receipt->isEditing());
        if (!client.isEmpty())
            chooseCustomer(client);
    }
    void enterTotal(double total) { testsupport::enterTotal(*receipt, u"ForTotalCr", total); }
    void saveReceipt() { receipt->BitBtnSave->click(); }
    void cancelReceipt()
    {
        messages.expect("AbortRecord", ui::MessageAnswer::Yes);
        receipt->BitBtnCancel->click();
    }
    QString allocation() { return testsupport::allocation(*receipt); }
    QString rows(const QString& sql) { return testsupport::rowsText(database(), sql); }
    QStringList openInvoices() { return testsupport::openInvoices(*receipt); }

    std::unique_ptr<TfmClientPayment> receipt;
};
