/*
 * Builds the stock monthly sales report on the two-list base. A master query picks the items of
 * the code range that have stock-journal rows in the period, and for each item two line queries
 * list its invoice lines and its sales-return lines. The constructor gives the three queries their
 * SQL, declares the line fields, including the calculated gross-profit pair, and lays out one
 * column set that both lists use. setParams binds the range and the period, and each fetched line
 * passes through calcRow to quDetailCalcFields, which fills the quantity text and the profit
 * fields.
 */
#include "reports/TDlgStockMonthlySales.h"

#include "data/dmMData.h"
#include "platform/money/Cents.h"
#include "reports/StockQuantityText.h"

using namespace reports;

namespace {

// The dialog looks items up by StockCode in the data module's stock source, and because period is
// set it asks for a date period as well as the code range.
ReportDialogSetup stockSetup(const ReportContext &context)
{
    ReportDialogSetup setup{QStringLiteral("DlgStockMonthlySales"), QStringLiteral("TDlgStockMonthlySales"),
                            LANG_KEY_IN("TDlgStockMonthlySales", "Caption")};
    setup.lookupSource = &context.dataModule->dsStock;
    setup.lookupField = QStringLiteral("StockCode");
    setup.lookupColumns = LANG_KEY_IN("TwoListReport", "StockLookup.Columns");
    setup.period = true;
    return setup;
}

const TwoListData lists{"quStock", "taStock", "Stock.DB", "StockCode", "InventoryCode", "quDetail", "quSr",
                       CloseUpRule::WhenPicked};

// Every item of the range that any stock movement of the period touches; lines without a stock code
// (labour, freight) stay out.
const QString masterSql = QStringLiteral(
    "select distinct \"InventoryCode\" from \"StockJnl\" where \"InventoryCode\" between :PrintFrom and :PrintTo"
    " and \"InventoryCode\" <> '' and \"JnlDate\" between :FromDate and :ToDate order by \"InventoryCode\"");

// The stored columns and the gross-profit ones, calculated.
void declareLineFields(db::DataSet &list, const TradeSide &side, const char *gp, const char *gpRate, int unitQtySize)
{
    // The shared stock-line declaration supplies the stored columns for either list; only the two
    // profit names differ between the callers.
    declareStockLineFields(list, side, unitQtySize);
    // Neither float is stored: quDetailCalcFields writes both on each fetched row.
    list.addField(QString::fromLatin1(gp), db::FieldKind::Float, 0, db::FieldRole::Calculated);
    list.addField(QString::fromLatin1(gpRate), db::FieldKind::Float, 0, db::FieldRole::Calculated);
}

} // namespace

TDlgStockMonthlySales::TDlgStockMonthlySales(const ReportContext &context, QWidget *parent)
    : TwoListReport(context, stockSetup(context), salesSide(), lists, parent)
{
    quMaster.setSql(masterSql);
    quDocuments.setSql(stockLinesSql(side, side.header, side.lines));
    quReturns.setSql(stockLinesSql(side, side.returnHeader, side.returnLines));
    // The document list names its profit fields GP and GPRate, and the return list names them Gp
    // and GpRate. quDetailCalcFields picks the pair by which query the row belongs to, so these
    // names must stay in step with it.
    declareLineFields(quDocuments, side, "GP", "GPRate", 50);
    declareLineFields(quReturns, side, "Gp", "GpRate", 80);

    // The detail columns and the sums share these rectangles, so each sum prints under its own
    // column.
    const QRectF number{0, 0, 24, 5}, date{25, 0, 19, 5}, person{45, 0, 15, 5}, qty{61, 0, 25, 5},
        price{87, 0, 20, 5}, amount{108, 0, 22, 5}, gp{132, 0, 22, 5}, rate{156, 0, 17, 5}, discount{175, 0, 22, 5};
    const QString rateFormat = QStringLiteral("0.00 %");
    // The return list's Gp and GpRate answer to the same names.
    auto columns = [&](const char *gpField, const char *rateField) {
        return std::vector<ListColumn>{
            {"InvoiceNo", LANG_KEY_IN("ReportCaptions", "Invoice No."), number},
            {"InvoiceDate", LANG_KEY_IN("ReportCaptions", "Date"), date},
            {"Saleman", side.personCaption, person},
            {"AutoUnitQty", LANG_KEY_IN("ReportCaptions", "Quantity"), qty, {}, Qt::AlignRight},
            {"UnitPrice", LANG_KEY_IN("ReportCaptions", "Unit Price"), price, amountFormat, Qt::AlignRight},
            {"Amt", LANG_KEY_IN("ReportCaptions", "Amount"), amount, amountFormat, Qt::AlignRight},
            {gpField, LANG_KEY_IN("ReportCaptions", "Gross Profit"), gp, amountFormat, Qt::AlignRight},
            {rateField, LANG_KEY_IN("ReportCaptions", "GP %"), rate, rateFormat, Qt::AlignRight},
            {"DiscountAmount", LANG_KEY_IN("ReportCaptions", "Discount"), discount, amountFormat, Qt::AlignRight}};
    };
    // Each item's sums take quantity, amount, gross profit and discount; the rate is not summed.
    buildTwoListLayout({LANG_KEY_IN("ReportCaptions", "Stock Monthly Sales Report"),
                         report::PageSetup::a4(),
                         "InventoryCode",
                         "EName",
                         columns("GP", "GPRate"),
                         {{"Qty", qty, SumKind::Quantity}, {"Amt", amount}, {"GP", gp}, {"DiscountAmount", discount}},
                         "ESmallUnit",
                         side.documentList,
                         side.returnList,
                         LANG_KEY_IN("ReportCaptions", "Individual Sub-Total:"),
                         LANG_KEY_IN("ReportCaptions", "Total Sales:"),
                         LANG_KEY_IN("ReportCaptions", "Total Return:"),
                         LANG_KEY_IN("ReportCaptions", "Net Total:")});
}

void TDlgStockMonthlySales::setParams()
{
    // The code range bounds only the master's list of items. All three queries take the same
    // period, so an item's lines come from the same dates that put the item on the list.
    quMaster.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quMaster.setParam(QStringLiteral("PrintTo"), FPrintTo);
    for (db::Query *query : {&quMaster, &quDocuments, &quReturns}) {
        query->setParam(QStringLiteral("FromDate"), FFromDate);
        query->setParam(QStringLiteral("ToDate"), FToDate);
    }
}

void TDlgStockMonthlySales::quDetailCalcFields(db::DataSet &row)
{
    // A return row is told apart by the address of the data set it belongs to, not by any field in
    // it.
    const bool isReturn = &row == &quReturns;
    auto number = [&](const char16_t *name) { return row.field(name).asFloat(); };
    row.field(u"AutoUnitQty")
        .setString(lineAutoUnitQty(number(u"Qty"), number(u"UnitQty"), number(u"LargeQty"), number(u"SmallQty"),
                                   row.field(u"LargeUnit").asString(), row.field(u"SmallUnit").asString()));
    const double amount = number(u"Amt");
    // Worked: Amt 200 and TotalCost 150 give a gross profit of 50 and a rate of 50 / 200 * 100 =
    // 25. A return row gets the same figures, written to Gp and GpRate.
    const double gp = amount - number(u"TotalCost");
    row.field(isReturn ? u"Gp" : u"GP").setFloat(gp);
    // A residue of a cent's fraction is no amount: it would print a huge rate.
    db::Field &rate = row.field(isReturn ? u"GpRate" : u"GPRate");
    // When the amount comes to zero cents, the rate is cleared instead of computed, so the
    // division never runs on a zero or near-zero divisor.
    if (money::cents(amount) != 0)
        rate.setFloat(gp / amount * 100);
    else
        rate.clear();
}
