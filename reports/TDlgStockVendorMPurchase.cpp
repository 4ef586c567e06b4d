/*
 * Sets up the stock/vendor purchase report on the line-sum base with byParty true. It groups by
 * item, and each group lists the per-vendor purchase and return sums.
 */
#include "reports/TDlgStockVendorMPurchase.h"

using namespace reports;

namespace {

const TwoListData lists{"quStock", "taStockMaster", "Stock.DB", "StockCode", "InventoryCode", "quDetail", "quVrDetail"};

} // namespace

TDlgStockVendorMPurchase::TDlgStockVendorMPurchase(const ReportContext &context, QWidget *parent)
    : LineSumReport(context,
                    partyRangeSetup(context, purchaseSide(), QStringLiteral("DlgStockVendorMPurchase"),
                                    QStringLiteral("TDlgStockVendorMPurchase"),
                                    LANG_KEY_IN("TDlgStockVendorMPurchase", "Caption")),
                    purchaseSide(), lists, LANG_KEY_IN("ReportCaptions", "Stock/Vendor Purchase Report"), true, parent)
{
    // The traded-items master also needs the stock range. LineSumReport::setParams binds it
    // because byParty is set.
    quMaster.setSql(tradedItemsSql(side));
}
