// Documents posted with the general-ledger link on, on an installed folder as the first start beside a
// companion program leaves it: the shipped default chart copied through the chart's rules (so every
// account has its balance rows "00" to "12"), twelve periods of 2026 and the role accounts of the set-up.
// Invoices, returns and payments are entered as the payment fixture enters them; vendor invoices as the
// purchase fixture does.
#pragma once

#include "test_payment_fixture.h"
#include "test_purchase_fixture.h"

#include <algorithm>

namespace ledger_test {

// The purchase fixture's entry steps, borrowed without its folder.
struct PurchaseEntry : purchase_test::PurchaseTest {
    using PurchaseTest::addLine;
    using PurchaseTest::newDocument;
    using PurchaseTest::newPurchase;
    using PurchaseTest::windowTables;
};

// The role accounts the first start writes into ACDEF.DB.
inline const std::vector<std::pair<const char*, const char*>> roleAccounts = {
    {"Sale", "4000"},          {"AR", "1500"},          {"SaleDiscount", "4006"},     {"AP", "2000"},
    {"SaleDeposit", "1050"},   {"BankReceipt", "1025"}, {"RemarkSale", "4200"},       {"BankPay", "1020"},
    {"SalesReturn", "4005"},   {"Exchange", "4300"},    {"Purchase", "5010"},         {"RetainedEarning", "3800"},
    {"PurchaseDeposit", "1030"}, {"StockClosing1", "1700"}, {"PurchaseDiscount", "5030"}, {"Costing1", "1710"},
    {"RemarkPurchase", "5020"}, {"SalesTax", "2600"},   {"PurchaseReturn", "5120"},   {"PurchaseTax", "1510"},
};

class LedgerTest : public payment_test::PaymentFixture {
protected:
    void SetUp() override
    {
        PaymentFixture::SetUp();
        prepareLedger();
    }
    void TearDown() override
    {
        PeriodCount = 0;
        PaymentFixture::TearDown();
    }

    void restartLedger()
    {
        restartPayments();
        prepareLedger();
    }

    void prepareLedger()
    {
        TdmMasterData& m = *dm;
        PeriodCount = 12;
        for (int month = 1; month <= 12; ++month)
            execute(QStringLiteral("insert into \"PERIOD\" (\"Period\", \"StartDate\", \"EndDate\", \"Active\") "
                                   "values (:p, :s, :e, 1)"),
                    {{"p", QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))},
                     {"s", QDate(2026, month, 1)},
                     {"e", QDate(2026, month, 1).addMonths(1).addDays(-1)}});
        m.setProgramTablesFile(QStringLiteral(TOLVANE_PROGRAM_FOLDER "/programtables.sqlite"));
        m.taDefACChart.open();
        m.taACChart.open();
        m.taACBal.open();
        for (m.taDefACChart.first(); !m.taDefACChart.eof(); m.taDefACChart.next()) {
            m.taACChart.append();
            for (const char16_t* name : {u"AccountCode", u"AccountName", u"AccountCName", u"Type", u"Bank"})
                m.taACChart.field(name).setValue(m.taDefACChart.field(name).value());
            m.taACChart.post();
        }
        m.taDefACChart.close();
        m.dsOndrel.applyUpdates({&m.taACChart, &m.taACBal});
        QStringList fields, values;
        for (const auto& [field, account] : roleAccounts) {
            fields << QStringLiteral("\"%1\"").arg(QLatin1StringView(field));
            values << QStringLiteral("'%1'").arg(QLatin1StringView(account));
        }
        execute(QStringLiteral("insert into \"ACDEF\" (%1) values (%2)").arg(fields.join(','), values.join(',')));
        // A method with its own account and one without.
        execute(QStringLiteral("insert into \"pmethods\" (\"PaymentMethodCode\", \"AccountCode\") values "
                               "('CHEQUE', '1020'), ('CASH', '')"));
        execute(QStringLiteral("insert into \"vendor\" (\"VendorCode\", \"EName\", \"CurCode\", \"Active\", \"CurrentBal\") "
                               "values ('V5', 'Foreign Vendor', 'USD', 1, 0)"));
        for (db::DataSet* ds : PurchaseEntry::windowTables(m))
            if (!ds->active())
                ds->open();
        for (db::DataSet* ds : {static_cast<db::DataSet*>(&m.taJnl), static_cast<db::DataSet*>(&m.taVR),
                                static_cast<db::DataSet*>(&m.taPayment)})
            ds->open();
        refreshAll();
        m.GLLink = true;
    }

    const payment_test::Side& side() const override { return *paymentSide; }
    // The invoice's or the return's header (header() is the payment's).
    db::Table& salesHeader() { return InvoiceTest::header(); }

    // --- documents ---

    struct Sale {
        QString number;
        QString client = QStringLiteral("C1");
        double stockAmount = 0, otherAmount = 0;   // the line with a stock code (S2 at 10.00) and the one without
        double discount = 0, discount2 = 0, deposit = 0;
        QString method = {};
        QString period = QStringLiteral("03");
    };

    void enterSale(TdmMasterData::Document kind, const Sale& s)
    {
        document = kind;
        window->header = &salesHeader();
        newInvoice(s.number, s.client);
        salesHeader().field(u"JnlText").setString(QStringLiteral("Text ") + s.number);
        if (s.stockAmount != 0)
            addLine(QStringLiteral("S2"), 0, s.stockAmount / 10, 10.0);
        if (s.otherAmount != 0)
            addLine(QString(), 0, 1, s.otherAmount);
        salesHeader().field(u"DiscountAmount").setFloat(s.discount);
        salesHeader().field(u"DiscountAmount2").setFloat(s.discount2);
        salesHeader().field(u"Deposit").setFloat(s.deposit);
        salesHeader().field(u"PaymentMethod").setString(s.method);
        salesHeader().field(u"Period").setString(s.period);
        salesHeader().post();
        document = TdmMasterData::Document::Invoice;
        window->header = &salesHeader();
    }

    struct Buy {
        QString number;
        QString vendor = QStringLiteral("V1");
        double stockAmount = 0, otherAmount = 0;
        double discount = 0, discount2 = 0, deposit = 0;
        QString method = {};
    };

    void enterPurchase(const Buy& b)
    {
        TdmMasterData& m = *dm;
        window->header = &m.taPurchase;
        PurchaseEntry::newPurchase(m, b.number, b.vendor);
        m.taPurchase.field(u"JnlText").setString(QStringLiteral("Text ") + b.number);
        if (b.stockAmount != 0)
            PurchaseEntry::addLine(m, {QStringLiteral("S2"), 0, b.stockAmount / 10, 10.0});
        if (b.otherAmount != 0)
            PurchaseEntry::addLine(m, {QString(), 0, 1, b.otherAmount});
        m.taPurchase.field(u"DiscountAmount").setFloat(b.discount);
        m.taPurchase.field(u"DiscountAmount2").setFloat(b.discount2);
        m.taPurchase.field(u"Deposit").setFloat(b.deposit);
        m.taPurchase.field(u"PaymentMethod").setString(b.method);
        m.taPurchase.field(u"Period").setString(QStringLiteral("03"));
        m.taPurchase.post();
        window->header = &salesHeader();
    }

    // A purchase return as the return window enters it: the header with its vendor, the lines, the
    // discounts, deposit, method and period typed, saved.
    void enterReturn(const Buy& b)
    {
        TdmMasterData& m = *dm;
        window->header = &m.taVR;
        PurchaseEntry::newDocument(m.taVR, b.number, b.vendor);
        m.taVR.field(u"JnlText").setString(QStringLiteral("Text ") + b.number);
        if (b.stockAmount != 0)
            PurchaseEntry::addLine(m, m.taVrItem, {QStringLiteral("S2"), 0, b.stockAmount / 10, 10.0});
        if (b.otherAmount != 0)
            PurchaseEntry::addLine(m, m.taVrItem, {QString(), 0, 1, b.otherAmount});
        m.taVR.field(u"DiscountAmount").setFloat(b.discount);
        m.taVR.field(u"DiscountAmount2").setFloat(b.discount2);
        m.taVR.field(u"Deposit").setFloat(b.deposit);
        m.taVR.field(u"PaymentMethod").setString(b.method);
        m.taVR.field(u"Period").setString(QStringLiteral("03"));
        m.taVR.post();
        window->header = &salesHeader();
    }

    // A receipt or vendor payment with its lines (open item, pay, paid by).
    struct PayLine {
        QString invoice;
        double pay;
        QString paidBy = {};
    };
    void enterPayment(const payment_test::Side& s, const QString& number, const std::vector<PayLine>& payLines,
                      const QString& period = QStringLiteral("03"))
    {
        paymentSide = &s;
        newPayment(number);
        if (&s == &payment_test::customer)
            header().field(u"DocNo").setString(period);
        else
            dm->PaymentPeriod = period;
        for (const PayLine& l : payLines) {
            lines().append();
            chooseInvoice(l.invoice);
            lines().field(u"Pay").setFloat(l.pay);
            lines().field(u"PaidBy").setString(l.paidBy);
            lines().post();
        }
        header().post();
        paymentSide = &payment_test::customer;
    }

    // --- what the ledger holds ---

    // Rows as rows() gives them, with the columns `money` names printed on two decimals.
    QString rowsInCents(const QString& sql, std::initializer_list<int> money)
    {
        db::Query q;
        q.setDatabase(&dm->dsOndrel);
        q.setSql(sql);
        q.open();
        QString text;
        for (q.first(); !q.eof(); q.next()) {
            for (int i = 0; i < int(q.fields().size()); ++i) {
                const db::Field* f = q.fields()[i];
                text += (std::find(money.begin(), money.end(), i) != money.end() ? QString::number(f->asFloat(), 'f', 2)
                                                                                  : f->asString()) + QLatin1Char('|');
            }
            text += QLatin1Char('\n');
        }
        return text;
    }
    // A voucher line for line: account, Dr, Cr, remark, line number, period, type, source.
    QString voucher(const QString& jnlNo, const QString& source)
    {
        return rowsInCents(QStringLiteral("select \"AccountCode\", \"Dr\", \"Cr\", "
                                          "coalesce(\"Remark\", '') as \"Remark\", cast(\"ItemNo\" as integer), "
                                          "coalesce(\"Period\", '') as \"Period\", "
                                          "\"VoucherType\", \"Source\" from \"JNL\" where \"JnlNo\" = '%1' and \"Source\" = '%2' "
                                          "order by \"ItemNo\"")
                               .arg(jnlNo, source),
                           {1, 2});
    }
    // The balance rows of an account, "period current ytd" each.
    QString balances(const QString& account)
    {
        return rowsInCents(QStringLiteral("select \"Period\", \"CurrentBal\", \"YTDBal\" from \"ACBAL\" "
                                          "where \"AccountCode\" = '%1' order by \"Period\"")
                               .arg(account),
                           {1, 2});
    }
    double chartBalance(const QString& account)
    {
        return number(QStringLiteral("select \"CurrentBal\" from \"acchart\" where \"AccountCode\" = '%1'").arg(account));
    }
    QStringList ledgerTables()
    {
        return {dump(QStringLiteral("JNL")), dump(QStringLiteral("ACBAL")), dump(QStringLiteral("acchart"))};
    }

    // Every balance row and every chart account equal to what the stored lines make of them (they all
    // started at 0).
    void expectBalancesFromTheLines()
    {
        const QString sums = QStringLiteral("coalesce((select sum(\"Dr\" - \"Cr\") from \"JNL\" j where j.\"AccountCode\" = ");
        EXPECT_EQ(rows(QStringLiteral("select \"AccountCode\", \"CurrentBal\" from \"acchart\" where abs(\"CurrentBal\" - %1"
                                      "\"acchart\".\"AccountCode\"), 0)) > 0.00001")
                           .arg(sums)),
                  QString());
        EXPECT_EQ(rows(QStringLiteral("select b.\"AccountCode\", b.\"Period\" from \"ACBAL\" b where "
                                      "abs(b.\"CurrentBal\" - %1 b.\"AccountCode\" and j.\"Period\" = b.\"Period\"), 0)) > 0.00001 "
                                      "or abs(b.\"YTDBal\" - %1 b.\"AccountCode\" and j.\"Period\" <> '' and "
                                      "j.\"Period\" <= b.\"Period\"), 0)) > 0.00001")
                           .arg(sums)),
                  QString());
    }

    const payment_test::Side* paymentSide = &payment_test::customer;
};

}  // namespace ledger_test
