// The vendor payment window on the vendor invoice windows' installed folder. V1 owes PI1 600.00 and PI2
// 700.00, vendor invoices posted through the data module; V4 holds a purchase return CR01 of -100.00 and
// an opening OP01 of 300.00, and V6 an item Z1 at rate 0, both seeded as rows; V5's balance is 0.004,
// V2 and V3 owe nothing. Vendors are chosen and totals left as a clerk does it: through the lookup
// dialog and by leaving the total's field.
#pragma once

#include "VendorInvoiceWindowTest.h"

#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/LookupDialog.h"
#include "purchasing/TfmVendorPayment.h"
#include "tests/support/PaymentWindowClerk.h"
#include "tests/support/QStringPrinter.h"

#include <QTest>

class VendorPaymentWindowTest : public VendorInvoiceWindowTest {
protected:
    VendorPaymentWindowTest()
    {
        postPurchase(QStringLiteral("PI1"), 200, 3);
        postPurchase(QStringLiteral("PI2"), 100, 7);
        const QString vendor = QStringLiteral(
            "insert into \"vendor\" (\"VendorCode\", \"EName\", \"CurCode\", \"Active\", \"CurrentBal\") "
            "values (:c, :n, 'HKD', 1, :b)");
        execute(vendor, {{"c", "V4"}, {"n", "Returns Taken"}, {"b", 200}});
        execute(vendor, {{"c", "V5"}, {"n", "Nearly Settled"}, {"b", 0.004}});
        execute(vendor, {{"c", "V6"}, {"n", "Rate Missing"}, {"b", 40}});
        const QString item = QStringLiteral(
            "insert into \"ApUnpay\" (\"InvoiceNo\", \"VendorCode\", \"InvoiceDate\", \"DueDate\", \"ItemTotal\", "
            "\"ForeignItemTotal\", \"Paid\", \"ForPaid\", \"CurCode\", \"CurRate\", \"Type\") "
            "values (:i, :v, '2026-03-01', '2026-03-31', :t, :t, 0, 0, 'HKD', :r, :type)");
        execute(item, {{"i", "CR01"}, {"v", "V4"}, {"t", -100}, {"r", 1}, {"type", "VR"}});
        execute(item, {{"i", "OP01"}, {"v", "V4"}, {"t", 300}, {"r", 1}, {"type", "Opening"}});
        execute(item, {{"i", "Z1"}, {"v", "V6"}, {"t", 40}, {"r", 0}, {"type", "Opening"}});
    }
    ~VendorPaymentWindowTest() override { payment.reset(); }

    // A vendor invoice of `qty` reams of paper at `price`, saved through the data module as the vendor
    // invoice window saves it.
    void postPurchase(const QString& number, double qty, double price)
    {
        TdmMasterData& m = *dm;
        const std::vector<db::DataSet*> tables{&m.taPurchase, &m.taPurItem, &m.taVendor,   &m.VendorSearch, &m.taTerms,
                                               &m.taStock,    &m.StockSearch, &m.taStockJnl, &m.taTax,        &m.taCompany,
                                               &m.taCurrency, &m.taApJnl,   &m.taVLastPrice, &m.taApUnpaid,  &m.taPOItem};
        for (db::DataSet* ds : tables)
            ds->open();
        db::Table& h = m.taPurchase;
        h.append();
        h.field(u"InvoiceNo").setString(number);
        h.field(u"APJnlNo").setString(QStringLiteral("AP") + number);
        h.field(u"InvoiceDate").setDate(QDate(2026, 3, 10));
        h.field(u"CurCode").setString(QStringLiteral("HKD"));
        h.field(u"CurRate").setFloat(1);
        h.field(u"VendorCode").setString(QStringLiteral("V1"));
        db::Table& line = m.taPurItem;
        line.append();
        line.field(u"InventoryCode").setString(QStringLiteral("S2"));
        line.field(u"SmallUnit").setString(QStringLiteral("REAM"));
        line.field(u"LargeQty").setFloat(0);
        line.field(u"SmallQty").setFloat(qty);
        line.field(u"Qty").setFloat(qty);
        line.field(u"UnitQty").setFloat(qty);
        line.field(u"ForUnitPrice").setFloat(price);
        line.post();
        h.post();
        for (db::DataSet* ds : tables)
            ds->close();
    }

    TfmVendorPayment& openPayments()
    {
        payment = std::make_unique<TfmVendorPayment>();
        showActive(*payment);
        return *payment;
    }
    db::Table& header() { return dm->taApPay; }
    db::Table& lines() { return dm->taApPayItem; }

    // The vendors the lookup dialog offers, and the one taken with OK.
    QStringList chooseVendor(const QString& code) { return testsupport::choosePartner(*payment, modals, code); }
    void add(const QString& vendor = QStringLiteral("V1"))
    {
        payment->BitBtnAdd->click();
        ASSERT_TRUE(payment->isEditing());
        if (!vendor.isEmpty())
            chooseVendor(vendor);
    }
    void enterTotal(double total) { testsupport::enterTotal(*payment, u"ForTotalDr", total); }
    void savePayment() { payment->BitBtnSave->click(); }
    void cancelPayment()
    {
        messages.expect("AbortRecord", ui::MessageAnswer::Yes);
        payment->BitBtnCancel->click();
    }
    QString allocation() { return testsupport::allocation(*payment); }
    QString rows(const QString& sql) { return testsupport::rowsText(database(), sql); }
    QStringList openInvoices() { return testsupport::openInvoices(*payment); }
    double paidInView(const QString& invoice)
    {
        db::Table& items = dm->taApUnpaid;
        return items.findKey({invoice}) ? items.field(u"Paid").asFloat() : -1;
    }
    double balance(const char* vendor)
    {
        return number(QStringLiteral("select \"CurrentBal\" from \"vendor\" where \"VendorCode\" = '%1'").arg(vendor));
    }
    QString counter() { return value("select \"APVoucherNo\" from \"systemno\""); }

    std::unique_ptr<TfmVendorPayment> payment;
};
