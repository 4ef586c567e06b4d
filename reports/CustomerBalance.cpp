/*
 * Helpers for the balance brought forward and the running balance over a party journal. Table and
 * code field are parameters so one set of helpers serves both customers and vendors. quOpening
 * follows the party data source. calcNetOpening fills NetOpening for the current party,
 * resetRunningBalance then seeds ppBalance from it and addJournalRow moves it on each journal row.
 */
#include "reports/CustomerBalance.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/lang/Translator.h"
#include "platform/money/Scaled.h"
#include "platform/report/Band.h"
#include "platform/report/Component.h"
#include "reports/ReportLayout.h"

namespace reports {

namespace {

QString openingSql(const QString &journalTable, const QString &codeField)
{
    // %2 names both the column and the parameter, e.g. "ClientCode" = :ClientCode, so the master's
    // same-named field fills it; the strict < keeps rows dated on FromDate in the period, not in
    // the opening.
    return QStringLiteral("select sum(\"TotalDr\" - \"TotalCr\") as \"Opening\" from \"%1\""
                          " where (\"JnlDate\" < :FromDate) and \"%2\" = :%2")
        .arg(journalTable, codeField);
}

double amountOf(const db::DataSet &dataSet, const char *field)
{
    return dataSet.field(QString::fromLatin1(field)).asFloat();
}

bool onRecord(const db::DataSet &dataSet)
{
    return dataSet.active() && !dataSet.isEmpty();
}

} // namespace

QString customerJournalSql(const QString &orderBy, const QString &journalTable, const QString &codeField)
{
    // Rows with zero on both sides are left out; "between" includes both FromDate and ToDate.
    return QStringLiteral("select * from \"%1\" where (\"%2\" = :%2) and (\"TotalDr\" <> 0 or \"TotalCr\" <> 0)"
                          " and (\"JnlDate\" between :FromDate and :ToDate) order by ")
               .arg(journalTable, codeField)
           + orderBy;
}

void setUpOpeningQuery(db::Query &quOpening, db::Database *database, db::DataSource *customer,
                       const QString &journalTable, const QString &codeField)
{
    quOpening.setDatabase(database);
    quOpening.addField(QStringLiteral("Opening"), db::FieldKind::Currency).currency = true;
    // Calculated, so not read from SQL; calcNetOpening fills it.
    quOpening.addField(QStringLiteral("NetOpening"), db::FieldKind::Currency, 0, db::FieldRole::Calculated).currency =
        true;
    quOpening.setSql(openingSql(journalTable, codeField));
    quOpening.setDataSource(customer);
}

void calcNetOpening(db::DataSet &quOpening, const db::DataSet &customer, int openingSign)
{
    // With no active, non-empty customer record the opening balance counts as 0.
    const money::Scaled openingBal(onRecord(customer) ? amountOf(customer, "OpeningBal") : 0);
    // Summed in money::Scaled fixed point: with openingSign -1, OpeningBal 500 and Opening 120,
    // NetOpening is -500 + 120 = -380.
    const money::Scaled opening = (openingSign < 0 ? -openingBal : openingBal)
                                  + money::Scaled(amountOf(quOpening, "Opening"));
    quOpening.field(u"NetOpening").setFloat(opening.toDouble());
}

report::Variable &addRunningBalance(report::Band &detail, const QRectF &rect, const QString &journalPipeline,
                                    const QString &customerPipeline)
{
    auto &running = detail.add<report::Variable>(QStringLiteral("ppBalance"), rect);
    running.type = report::VariableType::Currency;
    running.displayFormat = amountFormat;
    running.alignment = Qt::AlignRight;
    // Calculated on each traversal of the journal pipeline and reset on each traversal of the
    // customer pipeline, so every customer starts afresh.
    running.calcOn = report::Timing::Traversal;
    running.calcPipeline = journalPipeline;
    running.resetOn = report::Timing::Traversal;
    running.resetPipeline = customerPipeline;
    return running;
}

void resetRunningBalance(report::Variable &balance, const db::DataSet &quOpening)
{
    // A closed quOpening seeds the balance with 0.
    balance.setCurrency(money::Scaled(quOpening.active() ? amountOf(quOpening, "NetOpening") : 0));
}

void addJournalRow(report::Variable &balance, const db::DataSet &quArJnl)
{
    // A row with TotalDr 100 and TotalCr 30 moves the balance by +70.
    balance.add(amountOf(quArJnl, "TotalDr") - amountOf(quArJnl, "TotalCr"));
}

QString journalReason(const QString &voucherType, bool describeReturns)
{
    // The voucher types compare exactly and case-sensitively; "SR" gives text only when
    // describeReturns is set.
    if (voucherType == QLatin1String("In"))
        return lang::text(LANG_KEY("Invoice"));
    if (voucherType == QLatin1String("PM"))
        return lang::text(LANG_KEY("Payment"));
    if (describeReturns && voucherType == QLatin1String("SR"))
        return lang::text(LANG_KEY("SR"));
    return {};
}

} // namespace reports
