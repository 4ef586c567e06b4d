// Customer receipts and vendor payments entered through the data module as their windows enter them: the
// window's tables open, the header appended with its partner, each line given an open item (its figures
// copied, as choosing an invoice on a line copies them) and a payment, then the header saved. One fixture
// runs either side: the customer's open items come from invoices posted through the invoice rules, the
// vendor's are seeded rows.
#pragma once

#include "test_invoice_fixture.h"

#include "tests/support/RandomDocuments.h"

namespace payment_test {

struct Side {
    const char* name;
    TdmMasterData::Document document;
    db::Table TdmMasterData::*header;
    db::Table TdmMasterData::*lines;
    db::Table TdmMasterData::*openItems;
    db::Table TdmMasterData::*partners;
    const char16_t* partnerField;
    const char16_t* totalField;
    const char16_t* forTotalField;
    const char* openTable;
    const char* partnerTable;
    const char* journalTable;
    const char* linesTable;
    const char* partner;        // owes A 100.00 and B 80.00
    const char* otherPartner;   // owes nothing
};

inline const Side customer{"Customer", TdmMasterData::Document::ArPay, &TdmMasterData::taArPay,
                           &TdmMasterData::taARPayItem, &TdmMasterData::taArUnpaid, &TdmMasterData::ClientSearch,
                           u"ClientCode", u"TotalCr", u"ForTotalCr", "Arunpay", "client", "ARJNL", "ARPAID", "C1", "C4"};
inline const Side vendor{"Vendor", TdmMasterData::Document::ApPay, &TdmMasterData::taApPay,
                         &TdmMasterData::taApPayItem, &TdmMasterData::taApUnpaid, &TdmMasterData::VendorSearch,
                         u"VendorCode", u"TotalDr", u"ForTotalDr", "ApUnpay", "vendor", "ApJnl", "ApPaid", "V1", "V2"};

class PaymentFixture : public invoice_test::InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        preparePayments();
    }

    void restartPayments()
    {
        restart();
        preparePayments();
    }

    // The open items of both sides: A 100.00 and B 80.00 of the first partner.
    void preparePayments()
    {
        execute(QStringLiteral("insert into \"client\" (\"ClientCode\", \"EName\", \"CurCode\", \"Active\", \"CurrentBal\") "
                               "values ('C4', 'Fourth Customer', 'HKD', 1, 0)"));
        newInvoice(QStringLiteral("A"));
        addLine(QStringLiteral("S2"), 0, 10, 10.0);
        dm->taInvoice.post();
        newInvoice(QStringLiteral("B"));
        addLine(QStringLiteral("S2"), 0, 8, 10.0);
        dm->taInvoice.post();
        const QString vendor = QStringLiteral(
            "insert into \"vendor\" (\"VendorCode\", \"EName\", \"CurCode\", \"Active\", \"CurrentBal\") "
            "values (:c, :n, 'HKD', 1, :bal)");
        execute(vendor, {{"c", "V1"}, {"n", "First Vendor"}, {"bal", 180}});
        execute(vendor, {{"c", "V2"}, {"n", "Second Vendor"}, {"bal", 0}});
        const QString openItem = QStringLiteral(
            "insert into \"ApUnpay\" (\"InvoiceNo\", \"VendorCode\", \"InvoiceDate\", \"JnlNo\", \"ItemTotal\", "
            "\"ForeignItemTotal\", \"Paid\", \"ForPaid\", \"CurCode\", \"CurRate\", \"Type\") "
            "values (:i, 'V1', '2026-03-01', :j, :t, :t, 0, 0, 'HKD', 1, 'In')");
        execute(openItem, {{"i", "A"}, {"j", "PJA"}, {"t", 100}});
        execute(openItem, {{"i", "B"}, {"j", "PJB"}, {"t", 80}});
        TdmMasterData& m = *dm;
        for (db::DataSet* ds : std::initializer_list<db::DataSet*>{&m.taArPay, &m.taARPayItem, &m.taApPay, &m.taApPayItem,
                                                                 &m.VendorSearch, &m.taApUnpaid, &m.taUnpayInv,
                                                                 &m.taUnPayApInv})
            ds->open();
        refreshAll();
    }

    virtual const Side& side() const = 0;
    db::Table& header() { return (*dm).*side().header; }
    db::Table& lines() { return (*dm).*side().lines; }
    db::Table& openItems() { return (*dm).*side().openItems; }
    QString partner() const { return QString::fromLatin1(side().partner); }
    QString otherPartner() const { return QString::fromLatin1(side().otherPartner); }

    // Add: the header with its number, date, partner and the company's currency at rate 1.
    void newPayment(const QString& number, const QString& code = {})
    {
        header().append();
        header().field(u"JnlNo").setString(number);
        header().field(u"JnlDate").setDate(QDate(2026, 3, 20));
        header().field(u"CurCode").setString(QStringLiteral("HKD"));
        header().field(side().partnerField).setString(code.isEmpty() ? partner() : code);
    }

    // Choosing the open item on a line copies its figures; then the payment is typed.
    void chooseInvoice(const QString& invoice) { testsupport::chooseOpenItem(lines(), openItems(), invoice); }

    void addPaymentLine(const QString& invoice, double pay)
    {
        lines().append();
        chooseInvoice(invoice);
        lines().field(u"Pay").setFloat(pay);
        lines().post();
    }

    // Edits the line `itemNo`: another invoice when given, and the payment.
    void changePaymentLine(int itemNo, double pay, const QString& invoice = {})
    {
        ASSERT_TRUE(lines().locate(QStringLiteral("ItemNo"), {itemNo}));
        lines().edit();
        if (!invoice.isEmpty())
            chooseInvoice(invoice);
        lines().field(u"Pay").setFloat(pay);
        lines().post();
    }

    QString table(const char* name) const { return QString::fromLatin1(name); }
    double openAmount(const QString& invoice)
    {
        return number(QStringLiteral("select \"ItemTotal\" - \"Paid\" from \"%1\" where \"InvoiceNo\" = '%2'")
                          .arg(table(side().openTable), invoice));
    }
    QString paid()
    {
        return rows(QStringLiteral("select \"InvoiceNo\", \"Paid\", \"ForPaid\" from \"%1\" order by 1").arg(table(side().openTable)));
    }
    double partnerBalance(const QString& code)
    {
        return number(QStringLiteral("select \"CurrentBal\" from \"%1\" where \"%2\" = '%3'")
                          .arg(table(side().partnerTable), QString::fromUtf16(side().partnerField), code));
    }
    QString storedTotals()
    {
        return rows(QStringLiteral("select \"JnlNo\", \"BillNo\", \"%1\", \"%2\", \"Source\", \"VoucherType\" from \"%3\" "
                                   "where \"VoucherType\" = 'PM'")
                        .arg(QString::fromUtf16(side().totalField), QString::fromUtf16(side().forTotalField),
                             table(side().journalTable)));
    }
    QString storedLines()
    {
        return rows(QStringLiteral("select cast(\"ItemNo\" as int), \"InvoiceNo\", \"Pay\", \"ForPay\", \"JnlDate\" from \"%1\" "
                                   "order by 1")
                        .arg(table(side().linesTable)));
    }
    // Every table a payment writes.
    QStringList paymentTables()
    {
        return {dump(table(side().journalTable)), dump(table(side().linesTable)), dump(table(side().openTable)),
                dump(table(side().partnerTable))};
    }
    void expectNothingPending()
    {
        for (db::DataSet* ds : dm->applySet(side().document))
            EXPECT_FALSE(ds->updatesPending()) << ds->name().toStdString();
    }
};

}  // namespace payment_test
