#include "reports/TDlgVendorStockMPurchase.h"

using namespace reports;

namespace {

const TwoListData lists{"quVendor", "taVendor", "Vendor.DB", "VendorCode", "VendorCode", "quDetail", "quVrDetail", true};

// Every vendor with an open item of the period: invoices, returns and opening items all write one.
QString masterSql(const TradeSide &side)
{
    return QStringLiteral("select distinct \"%1\" from \"%2\" where \"InvoiceDate\" between :FromDate and :ToDate"
                          " and \"%1\" between :PrintFrom and :PrintTo order by \"%1\"")
        .arg(QLatin1String(side.partyCode), QLatin1String(side.openItems));
}

} // namespace

TDlgVendorStockMPurchase::TDlgVendorStockMPurchase(const ReportContext &context, QWidget *parent)
    : TwoListReport(context,
                    partyRangeSetup(context, purchaseSide(), QStringLiteral("DlgVendorStockMPurchase"),
                                    QStringLiteral("TDlgVendorStockMPurchase"),
                                    LANG_KEY_IN("TDlgVendorStockMPurchase", "Caption")),
                    purchaseSide(), lists, parent)
{
    addStockRange(false);
    quMaster.setSql(masterSql(side));
    quDocuments.setSql(lineSumsSql(side, side.header, side.lines, false));
    quReturns.setSql(lineSumsSql(side, side.returnHeader, side.returnLines, false));
    declareLineSumFields(quDocuments, side, false);
    declareLineSumFields(quReturns, side, false);

    const QRectF code{0, 0, 30, 5}, name{32, 0, 80, 5}, qty{114, 0, 26, 5}, unit{141, 0, 14, 5}, amount{157, 0, 38, 5};
    TwoListLayout layout{LANG_KEY_IN("ReportCaptions", "Vendor/Stock Purchase Report"),
                         report::PageSetup::letter(),
                         "VendorCode",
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
                         LANG_KEY_IN("ReportCaptions", "Vendor Invoice Total:"),
                         LANG_KEY_IN("ReportCaptions", "Purchase Return Total:"),
                         LANG_KEY_IN("ReportCaptions", "Net Total:")};
    layout.keepGroupTogether = true;
    buildTwoListLayout(layout);
}

void TDlgVendorStockMPurchase::setParams()
{
    setRangeAndPeriod();
    for (db::Query *query : {&quDocuments, &quReturns}) {
        query->setParam(QStringLiteral("StockFrom"), FStockFrom);
        query->setParam(QStringLiteral("StockTo"), FStockTo);
    }
}
