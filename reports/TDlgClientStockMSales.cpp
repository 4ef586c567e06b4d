#include "reports/TDlgClientStockMSales.h"

#include "data/dmMData.h"

using namespace reports;

namespace {

ReportDialogSetup clientStockSetup(const ReportContext &context)
{
    ReportDialogSetup setup{QStringLiteral("DlgClientStockMSales"), QStringLiteral("TDlgClientStockMSales"),
                            LANG_KEY_IN("TDlgClientStockMSales", "Caption")};
    setup.lookupSource = &salesSide().partySource(*context.dataModule);
    setup.lookupField = QString::fromLatin1(salesSide().partyCode);
    setup.lookupColumns = salesSide().partyColumns;
    setup.period = true;
    return setup;
}

const TwoListData lists{"quClient", "taClient", "CLIENT.DB", "ClientCode", "ClientCode", "quDetail", "quSrDetail", true};

// Customers with a document or a return of the period: a customer who only returned goods still counts
// in the return totals.
QString masterSql(const TradeSide &side)
{
    const QString one = QStringLiteral("select \"%1\" from \"%2\" where \"InvoiceDate\" between :FromDate and :ToDate"
                                       " and \"%1\" between :PrintFrom and :PrintTo");
    const QString code = QLatin1String(side.partyCode);
    return one.arg(code, QLatin1String(side.header)) + QStringLiteral(" union ") +
           one.arg(code, QLatin1String(side.returnHeader)) + QStringLiteral(" order by \"%1\"").arg(code);
}

} // namespace

TDlgClientStockMSales::TDlgClientStockMSales(const ReportContext &context, QWidget *parent)
    : TwoListReport(context, clientStockSetup(context), salesSide(), lists, parent)
{
    addStockRange(false);
    quMaster.setSql(masterSql(side));
    quDocuments.setSql(lineSumsSql(side, side.header, side.lines, false));
    quReturns.setSql(lineSumsSql(side, side.returnHeader, side.returnLines, false));
    declareLineSumFields(quDocuments, side, false);
    declareLineSumFields(quReturns, side, false);

    const QRectF code{0, 0, 30, 5}, name{32, 0, 80, 5}, qty{114, 0, 26, 5}, unit{141, 0, 14, 5}, amount{157, 0, 38, 5};
    TwoListLayout layout{LANG_KEY_IN("ReportCaptions", "Customer/Stock Sales Report"),
                         report::PageSetup::letter(),
                         "ClientCode",
                         "EName",
                         {{"InventoryCode", LANG_KEY_IN("ReportCaptions", "Stock Code"), code},
                          {"EName", LANG_KEY_IN("ReportCaptions", "Stock Name"), name},
                          {"TotalQty", LANG_KEY_IN("ReportCaptions", "Quantity"), qty, quantityFormat, Qt::AlignRight},
                          {"SmallUnit", LANG_KEY_IN("ReportCaptions", "Unit"), unit},
                          {"NetAmount", LANG_KEY_IN("ReportCaptions", "Net Amount"), amount, amountFormat, Qt::AlignRight}},
                         {{"TotalQty", qty, SumKind::Quantity}, {"NetAmount", amount}},
                         nullptr,
                         side.documentList,
                         side.returnList,
                         LANG_KEY_IN("ReportCaptions", "Individual Total:"),
                         LANG_KEY_IN("ReportCaptions", "Sales Invoice Total:"),
                         LANG_KEY_IN("ReportCaptions", "Sales Return Total:"),
                         LANG_KEY_IN("ReportCaptions", "Net Total:")};
    layout.keepGroupTogether = true;
    buildTwoListLayout(layout);
}

void TDlgClientStockMSales::setParams()
{
    quMaster.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quMaster.setParam(QStringLiteral("PrintTo"), FPrintTo);
    for (db::Query *query : {&quMaster, &quDocuments, &quReturns}) {
        query->setParam(QStringLiteral("FromDate"), FFromDate);
        query->setParam(QStringLiteral("ToDate"), FToDate);
    }
    for (db::Query *query : {&quDocuments, &quReturns}) {
        query->setParam(QStringLiteral("StockFrom"), FStockFrom);
        query->setParam(QStringLiteral("StockTo"), FStockTo);
    }
}
