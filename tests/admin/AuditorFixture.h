// The auditor on an installed data folder: rows put straight into the tables, damaged as a case needs,
// a run with the log captured, and the tables read back.
#pragma once

#include "AdminFixture.h"

#include "admin/Auditor.h"
#include "admin/Invariants.h"

#include <QRegularExpression>
#include <algorithm>
#include <QVariantMap>

namespace admintest {

class AuditorTest : public AdminTest {
protected:
    AuditorTest()
    {
        savedPeriodCount = PeriodCount;
        PeriodCount = 12;
    }
    ~AuditorTest() override { PeriodCount = savedPeriodCount; }

    void insert(const QString& table, const QVariantMap& values)
    {
        QStringList columns, params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns << QLatin1Char('"') + it.key() + QLatin1Char('"');
            params << QLatin1Char(':') + it.key();
        }
        execute(QStringLiteral("insert into \"%1\" (%2) values (%3)").arg(table, columns.join(u','), params.join(u',')),
                values);
    }

    // An open item of a customer (or, with `vendor`, of a vendor) at rate 1 unless given.
    void openItem(const QString& invoice, const QString& party, double total, double paid, const QString& type,
                  bool vendor = false, double rate = 1, double foreignTotal = -1, double forPaid = -1)
    {
        insert(vendor ? QStringLiteral("ApUnpay") : QStringLiteral("Arunpay"),
               {{"InvoiceNo", invoice}, {vendor ? "VendorCode" : "ClientCode", party}, {"ItemTotal", total},
                {"ForeignItemTotal", foreignTotal < 0 && rate == 1 ? total : foreignTotal}, {"Paid", paid},
                {"ForPaid", forPaid < 0 && rate == 1 ? paid : forPaid}, {"CurCode", rate == 1 ? "HKD" : "USD"},
                {"CurRate", rate}, {"Type", type}, {"InvoiceDate", "2026-03-01"}});
    }
    // A sales document header (invoice or return) without discounts.
    void salesDocument(const QString& table, const QString& number, double foreignTotal, double deposit, double rate = 1)
    {
        insert(table, {{"InvoiceNo", number}, {"ClientCode", "C1"}, {"ForeignItemTotal", foreignTotal},
                       {"ItemTotal", foreignTotal * rate}, {"DiscountAmount", 0}, {"DiscountAmount2", 0},
                       {"Deposit", deposit}, {"CurRate", rate}});
    }
    void allocation(const QString& table, const QString& jnlNo, int item, const QString& invoice, double pay, double forPay)
    {
        insert(table, {{"JnlNo", jnlNo}, {"ItemNo", item}, {"InvoiceNo", invoice}, {"Pay", pay}, {"ForPay", forPay}});
    }

    // One run with every check ticked unless told otherwise; the log lines it wrote.
    QStringList audit(bool journal = true)
    {
        QStringList lines;
        Auditor auditor(dm, {[&](const QString& line) { lines << line; }, {}, {}});
        auditor.cbJnl = journal;
        auditor.run();
        log = lines;
        return lines;
    }
    // The lines of the log that report a finding.
    QStringList findings() const { return log.filter(QRegularExpression(QStringLiteral("^     \\S"))); }

    // Every table the auditor may write, row by row.
    QStringList auditedTables()
    {
        QStringList all;
        for (const char* table : {"Arunpay", "ApUnpay", "client", "vendor", "stock", "stockjnl", "JNL", "acchart", "ACBal"})
            all << rows(QStringLiteral("select * from \"%1\" order by rowid").arg(QLatin1StringView(table)));
        return all;
    }

    // What the invariants report, one line each, and the rules they find broken, each once ("ab").
    QStringList invariantFindings()
    {
        QStringList lines;
        for (const invariants::Finding& f : invariants::check(dm.dsOndrel, PeriodCount))
            lines << f.text();
        return lines;
    }
    QString brokenRules()
    {
        QString rules;
        for (const invariants::Finding& f : invariants::check(dm.dsOndrel, PeriodCount))
            if (!rules.contains(QLatin1Char(f.rule)))
                rules += QLatin1Char(f.rule);
        std::sort(rules.begin(), rules.end());
        return rules;
    }

    QStringList log;
    int savedPeriodCount = 0;
};

}  // namespace admintest
