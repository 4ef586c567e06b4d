/*
 * Builds the vendor/stock purchase report on the line-sum base with byParty false. Vendors come
 * from the payables open items, and each vendor's purchase and return lines are summed per item of
 * the stock range.
 */
#include "reports/TDlgVendorStockMPurchase.h"

using namespace reports;

namespace {

const TwoListData lists{"quVendor", "taVendor", "Vendor.DB", "VendorCode", "VendorCode", "quDetail", "quVrDetail"};

// Every vendor with an open item of the period: invoices, returns and opening items all write one.
QString masterSql(const TradeSide &side)
{
    // The master takes no stock range, so a vendor with open items but no line in the stock range
    // prints with empty lists.
    return QStringLiteral("select distinct \"%1\" from \"%2\" where \"InvoiceDate\" between :FromDate and :ToDate"
                          " and \"%1\" between :PrintFrom and :PrintTo order by \"%1\"")
        .arg(QLatin1String(side.partyCode), QLatin1String(side.openItems));
}

} // namespace

TDlgVendorStockMPurchase::TDlgVendorStockMPurchase(const ReportContext &context, QWidget *parent)
    : LineSumReport(context,
                    partyRangeSetup(context, purchaseSide(), QStringLiteral("DlgVendorStockMPurchase"),
                                    QStringLiteral("TDlgVendorStockMPurchase"),
                                    LANG_KEY_IN("TDlgVendorStockMPurchase", "Caption")),
                    purchaseSide(), lists, LANG_KEY_IN("ReportCaptions", "Vendor/Stock Purchase Report"), false, parent)
{
    quMaster.setSql(masterSql(side));
}
