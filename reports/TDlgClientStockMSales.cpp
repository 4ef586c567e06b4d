/*
 * Sets up the customer/stock sales report on the shared LineSumReport, using the sales side of
 * trade and the customer lists. Only the master query is replaced here, so the customer list is
 * drawn from both invoice headers and return headers.
 */
#include "reports/TDlgClientStockMSales.h"

using namespace reports;

namespace {

const TwoListData lists{"quClient", "taClient", "CLIENT.DB", "ClientCode", "ClientCode", "quDetail", "quSrDetail"};

// Customers with a document or a return of the period: a customer who only returned goods still counts
// in the return totals.
QString masterSql(const TradeSide &side)
{
    // The same select runs once on the header table and once on the return header table. The union
    // keeps a customer who has both invoices and returns only once, in code order.
    const QString one = QStringLiteral("select \"%1\" from \"%2\" where \"InvoiceDate\" between :FromDate and :ToDate"
                                       " and \"%1\" between :PrintFrom and :PrintTo");
    const QString code = QLatin1String(side.partyCode);
    return one.arg(code, QLatin1String(side.header)) + QStringLiteral(" union ") +
           one.arg(code, QLatin1String(side.returnHeader)) + QStringLiteral(" order by \"%1\"").arg(code);
}

} // namespace

TDlgClientStockMSales::TDlgClientStockMSales(const ReportContext &context, QWidget *parent)
    : LineSumReport(context,
                    partyRangeSetup(context, salesSide(), QStringLiteral("DlgClientStockMSales"),
                                    QStringLiteral("TDlgClientStockMSales"),
                                    LANG_KEY_IN("TDlgClientStockMSales", "Caption")),
                    salesSide(), lists, LANG_KEY_IN("ReportCaptions", "Customer/Stock Sales Report"), false, parent)
{
    quMaster.setSql(masterSql(side));
}
