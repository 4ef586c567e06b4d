// The balance brought forward of a customer at the start of a period and the running balance over his
// journal rows of the period, shared by the customer journal report and the statement of account:
// quOpening sums (TotalDr - TotalCr) over the customer's rows dated before :FromDate ("Opening"), its
// calculated NetOpening adds the customer's OpeningBal; the running balance starts at NetOpening once
// per customer and moves by TotalDr - TotalCr on each journal row, in four-decimal fixed point.
#pragma once

#include <QRectF>
#include <QString>

namespace db {
class DataSet;
class DataSource;
class Database;
class Query;
}
namespace report {
struct Band;
struct Variable;
}

namespace reports {

// The customer's journal rows of the period that carry an amount, ordered as given ("JnlDate", "JnlNo").
// The vendors' journal is the same over ("ApJnl", "VendorCode").
QString customerJournalSql(const QString &orderBy, const QString &journalTable = QStringLiteral("ArJnl"),
                           const QString &codeField = QStringLiteral("ClientCode"));

// Fields, SQL and master of quOpening; `customer` is the data source its :ClientCode (:codeField) follows.
void setUpOpeningQuery(db::Query &quOpening, db::Database *database, db::DataSource *customer,
                       const QString &journalTable = QStringLiteral("ArJnl"),
                       const QString &codeField = QStringLiteral("ClientCode"));
// NetOpening := Opening + the customer record's OpeningBal (an empty sum or no customer counts as zero).
// A vendor's opening balance is what the firm owed him: his journal subtracts it (openingSign -1).
void calcNetOpening(db::DataSet &quOpening, const db::DataSet &customer, int openingSign = 1);

// The running balance ppBalance on a detail band: calculated per journal row, reset per customer.
report::Variable &addRunningBalance(report::Band &detail, const QRectF &rect, const QString &journalPipeline,
                                    const QString &customerPipeline);
void resetRunningBalance(report::Variable &balance, const db::DataSet &quOpening);
void addJournalRow(report::Variable &balance, const db::DataSet &quArJnl);

// CReason of a journal row: the text of "Invoice" for "In", of "Payment" for "PM", of "SR" for "SR"
// when the report describes returns, else empty.
QString journalReason(const QString &voucherType, bool describeReturns);

} // namespace reports
