#include "reports/TDlgStockClientMSales.h"

#include "data/dmMData.h"

using namespace reports;

namespace {

ReportDialogSetup stockClientSetup(const ReportContext &context)
{
    ReportDialogSetup setup{QStringLiteral("DlgStockClientMSales"), QStringLiteral("TDlgStockClientMSales"),
                            LANG_KEY_IN("TDlgStockClientMSales", "Caption")};
    setup.lookupSource = &salesSide().partySource(*context.dataModule);
    setup.lookupField = QString::fromLatin1(salesSide().partyCode);
    setup.lookupColumns = salesSide().partyColumns;
    setup.period = true;
    return setup;
}

const TwoListData lists{"quStock", "taStockMaster", "Stock.DB", "StockCode", "InventoryCode", "quDetail", "quSrDetail",
                       true};

} // namespace

TDlgStockClientMSales::TDlgStockClientMSales(const ReportContext &context, QWidget *parent)
    : TwoListReport(context, stockClientSetup(context), salesSide(), lists, parent)
{
    addStockRange(true);
    quMaster.setSql(tradedItemsSql(side));
    quDocuments.setSql(lineSumsSql(side, side.header, side.lines, true));
    quReturns.setSql(lineSumsSql(side, side.returnHeader, side.returnLines, true));
    declareLineSumFields(quDocuments, side, true);
    declareLineSumFields(quReturns, side, true);

    const QRectF code{0, 0, 30, 5}, name{32, 0, 80, 5}, qty{114, 0, 26, 5}, unit{141, 0, 14, 5}, amount{157, 0, 38, 5};
    TwoListLayout layout{LANG_KEY_IN("ReportCaptions", "Stock/Customer Sales Report"),
                         report::PageSetup::letter(),
                         "InventoryCode",
                         "EName",
                         {{side.partyCode, LANG_KEY_IN("ReportCaptions", "Customer Code"), code},
                          {"EName", LANG_KEY_IN("ReportCaptions", "Customer Name"), name},
                          {"TotalQty", LANG_KEY_IN("ReportCaptions", "Quantity"), qty, quantityFormat, Qt::AlignRight},
                          {"SmallUnit", LANG_KEY_IN("ReportCaptions", "Unit"), unit},
                          {"NetAmount", LANG_KEY_IN("ReportCaptions", "Net Amount"), amount, amountFormat, Qt::AlignRight}},
                         {{"TotalQty", qty, SumKind::Quantity}, {"NetAmount", amount}},
                         "ESmallUnit",
                         side.documentList,
                         side.returnList,
                         LANG_KEY_IN("ReportCaptions", "Individual Total:"),
                         LANG_KEY_IN("ReportCaptions", "Sales Invoice Total:"),
                         LANG_KEY_IN("ReportCaptions", "Sales Return Total:"),
                         LANG_KEY_IN("ReportCaptions", "Net Total:")};
    buildTwoListLayout(layout);
}

void TDlgStockClientMSales::setParams()
{
    quMaster.setParam(QStringLiteral("FromStock"), FStockFrom);
    quMaster.setParam(QStringLiteral("ToStock"), FStockTo);
    for (db::Query *query : {&quMaster, &quDocuments, &quReturns}) {
        query->setParam(QStringLiteral("PrintFrom"), FPrintFrom);
        query->setParam(QStringLiteral("PrintTo"), FPrintTo);
        query->setParam(QStringLiteral("FromDate"), FFromDate);
        query->setParam(QStringLiteral("ToDate"), FToDate);
    }
}
