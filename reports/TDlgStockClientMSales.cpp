/*
 * Configures the stock/customer sales report entirely through LineSumReport. It passes the sales
 * side, a party range setup, the names of the master, lookup and detail data sets, and the
 * traded-items SQL for the master query.
 */
#include "reports/TDlgStockClientMSales.h"

using namespace reports;

namespace {

const TwoListData lists{"quStock", "taStockMaster", "Stock.DB", "StockCode", "InventoryCode", "quDetail", "quSrDetail"};

} // namespace

TDlgStockClientMSales::TDlgStockClientMSales(const ReportContext &context, QWidget *parent)
    : LineSumReport(context,
                    partyRangeSetup(context, salesSide(), QStringLiteral("DlgStockClientMSales"),
                                    QStringLiteral("TDlgStockClientMSales"),
                                    LANG_KEY_IN("TDlgStockClientMSales", "Caption")),
                    salesSide(), lists, LANG_KEY_IN("ReportCaptions", "Stock/Customer Sales Report"), true, parent)
{
    quMaster.setSql(tradedItemsSql(side));
}
