/*
 * Builds the stock monthly purchase report on the two-list base. The master query picks the items
 * of the code range with a purchase or vendor-return journal row in the period, and two line
 * queries list each item's document lines and return lines. One column set serves both lists, with
 * sums of quantity, amount and discount, and there are no gross-profit fields. setParams leaves
 * the range and period to the base's setRangeAndPeriod, and quDetailCalcFields fills only the
 * quantity text.
 */
#include "reports/TDlgStockPurchase.h"

#include "data/dmMData.h"
#include "reports/StockQuantityText.h"

using namespace reports;

namespace {

// Items are looked up by StockCode in the data module's stock source, and because period is set a
// date period is asked for as well.
ReportDialogSetup stockSetup(const ReportContext &context)
{
    ReportDialogSetup setup{QStringLiteral("DlgStockPurchase"), QStringLiteral("TDlgStockPurchase"),
                            LANG_KEY_IN("TDlgStockPurchase", "Caption")};
    setup.lookupSource = &context.dataModule->dsStock;
    setup.lookupField = QStringLiteral("StockCode");
    setup.lookupColumns = LANG_KEY_IN("TwoListReport", "StockLookup.Columns");
    setup.period = true;
    return setup;
}

const TwoListData lists{"quStock", "taStock", "Stock.DB", "StockCode", "InventoryCode", "quDetail", "quVr",
                       CloseUpRule::WhenPicked};

// Every item of the range bought or returned to a vendor in the period; lines without a stock code stay out.
const QString masterSql = QStringLiteral(
    "select distinct \"InventoryCode\" from \"StockJnl\" where \"InventoryCode\" between :PrintFrom and :PrintTo"
    " and \"InventoryCode\" <> '' and \"JnlDate\" between :FromDate and :ToDate"
    " and \"Reason\" in ('Purchase', 'VR') order by \"InventoryCode\"");

} // namespace

TDlgStockPurchase::TDlgStockPurchase(const ReportContext &context, QWidget *parent)
    : TwoListReport(context, stockSetup(context), purchaseSide(), lists, parent)
{
    // The master SQL keeps only items with a Reason of Purchase or VR in the period, so an item
    // that only sold does not appear.
    quMaster.setSql(masterSql);
    quDocuments.setSql(stockLinesSql(side, side.header, side.lines));
    quReturns.setSql(stockLinesSql(side, side.returnHeader, side.returnLines));
    // Only the shared stock-line fields are declared; no calculated profit fields are added, so
    // the layout has none to show.
    declareStockLineFields(quDocuments, side, 50);
    declareStockLineFields(quReturns, side, 80);

    // Each sum reuses its column's rectangle, so it prints under that column.
    const QRectF number{0, 0, 30, 5}, date{32, 0, 22, 5}, person{56, 0, 20, 5}, qty{78, 0, 30, 5},
        price{110, 0, 24, 5}, amount{136, 0, 28, 5}, discount{166, 0, 30, 5};
    buildTwoListLayout({LANG_KEY_IN("ReportCaptions", "Stock Monthly Purchase Report"),
                        report::PageSetup::a4(),
                        "InventoryCode",
                        "EName",
                        {{"InvoiceNo", LANG_KEY_IN("ReportCaptions", "Invoice No."), number},
                         {"InvoiceDate", LANG_KEY_IN("ReportCaptions", "Date"), date},
                         {"Saleman", side.personCaption, person},
                         {"AutoUnitQty", LANG_KEY_IN("ReportCaptions", "Quantity"), qty, {}, Qt::AlignRight},
                         {"UnitPrice", LANG_KEY_IN("ReportCaptions", "Unit Price"), price, amountFormat, Qt::AlignRight},
                         {"Amt", LANG_KEY_IN("ReportCaptions", "Amount"), amount, amountFormat, Qt::AlignRight},
                         {"DiscountAmount", LANG_KEY_IN("ReportCaptions", "Discount"), discount, amountFormat,
                          Qt::AlignRight}},
                        {{"Qty", qty, SumKind::Quantity}, {"Amt", amount}, {"DiscountAmount", discount}},
                        "ESmallUnit",
                        side.documentList,
                        side.returnList,
                        LANG_KEY_IN("ReportCaptions", "Individual Sub-Total:"),
                        LANG_KEY_IN("ReportCaptions", "Total Purchase:"),
                        LANG_KEY_IN("ReportCaptions", "Total Return:"),
                        LANG_KEY_IN("ReportCaptions", "Net Total:")});
}

void TDlgStockPurchase::setParams()
{
    setRangeAndPeriod();
}

void TDlgStockPurchase::quDetailCalcFields(db::DataSet &row)
{
    auto number = [&](const char16_t *name) { return row.field(name).asFloat(); };
    // Every row of either list gets the same quantity text with no return branch, since no field
    // name differs between the two lists.
    row.field(u"AutoUnitQty")
        .setString(lineAutoUnitQty(number(u"Qty"), number(u"UnitQty"), number(u"LargeQty"), number(u"SmallQty"),
                                   row.field(u"LargeUnit").asString(), row.field(u"SmallUnit").asString()));
}
