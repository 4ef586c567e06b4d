/*
 * Produces the stock balance report from one SQL query per run. balanceSql sums each item's
 * journal quantities up to the as-at date, and quStock adds lookups into taStockMaster for names,
 * opening stock, average price and units. quStockCalcFields turns each row into a total quantity,
 * a value and a unit text; the detail band prints them and the summary band sums TotalQty and
 * TotalValue. openData settles the as-at date, writes it into the page header, and binds the date
 * and code range before opening the query. bindReport attaches the band hook that hides near-zero
 * rows when cbZero is cleared.
 */
#include "reports/TDlgStockBalance.h"

#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DateText.h"
#include "reports/ReportLayout.h"
#include "reports/StockQuantityText.h"
#include "reports/StockReportSetup.h"

#include <QCheckBox>

using namespace report;
using namespace reports;

namespace {

// The shared stock-range setup is extended with an as-at date picker and the caption for the
// zero-balance check box.
ReportDialogSetup balanceSetup(const ReportContext &context)
{
    ReportDialogSetup setup =
        stockRangeSetup(context, QStringLiteral("DlgStockBalance"), QStringLiteral("TDlgStockBalance"),
                        LANG_KEY_IN("TDlgStockBalance", "Caption"), stockLookupColumns);
    setup.opening = LookupOpening::WhenClosed;
    setup.asAt = true;
    setup.zeroCaption = LANG_KEY_IN("TDlgStockBalance", "cbZero.Caption");
    return setup;
}

// Every item of the range: the date belongs to the join, so an item without journal rows up to the
// date (as every item is after the year end empties the journal) keeps its opening stock.
const QString balanceSql = QStringLiteral(
    "select S.\"StockCode\", coalesce(sum(J.\"Qty\"), 0) as \"TotalJnlQty\""
    " from \"Stock\" S left join \"StockJnl\" J on J.\"InventoryCode\" = S.\"StockCode\" and J.\"JnlDate\" <= :ToDate"
    " where S.\"StockCode\" between :PrintFrom and :PrintTo"
    " group by S.\"StockCode\" order by S.\"StockCode\"");

} // namespace

TDlgStockBalance::TDlgStockBalance(const ReportContext &context, QWidget *parent)
    : ReportDialog(context, balanceSetup(context), parent),
      ppDBPipelineCompany(QStringLiteral("ppDBPipelineCompany"), context.dataModule->taCompany)
{
    // taStockMaster serves only as a lookup source. Each lookup field below matches quStock's
    // StockCode against taStockMaster's StockCode.
    db::Database *database = &context.dataModule->dsOndrel;
    taStockMaster.setDatabase(database);
    taStockMaster.setTableName(QStringLiteral("Stock.DB"));
    taStockMaster.setIndexFields(QStringLiteral("StockCode"));

    quStock.setDatabase(database);
    // StockCode and TotalJnlQty are the two columns that balanceSql returns. Every other field is
    // a lookup or a calculated field.
    quStock.addField(QStringLiteral("StockCode"), db::FieldKind::String, 15);
    quStock.addField(QStringLiteral("TotalJnlQty"), db::FieldKind::Float);
    // Each entry names the field on quStock and the taStockMaster column it reads. LargeUnit and
    // SmallUnit read the E-prefixed columns, and the others read a column of the same name. The
    // numeric kinds get size 0.
    struct Lookup
    {
        const char *name, *source;
        db::FieldKind kind;
        int size;
    };
    for (const Lookup &l : {Lookup{"EName", "EName", db::FieldKind::String, 50},
                            Lookup{"CName", "CName", db::FieldKind::String, 50},
                            Lookup{"OpeningStock", "OpeningStock", db::FieldKind::Float, 0},
                            Lookup{"AvgePurPrice", "AvgePurPrice", db::FieldKind::Currency, 0},
                            Lookup{"LargeUnit", "ELargeUnit", db::FieldKind::String, 8},
                            Lookup{"SmallUnit", "ESmallUnit", db::FieldKind::String, 8},
                            Lookup{"QtyPerLargeUnit", "QtyPerLargeUnit", db::FieldKind::Float, 0}})
        quStock.addField(QString::fromLatin1(l.name), l.kind, l.size, db::FieldRole::Lookup).lookup = {
            &taStockMaster, QStringLiteral("StockCode"), QStringLiteral("StockCode"), QString::fromLatin1(l.source)};
    // quStockCalcFields fills these for each row. TotalValue is flagged as currency.
    quStock.addField(QStringLiteral("TotalQty"), db::FieldKind::Float, 0, db::FieldRole::Calculated);
    quStock.addField(QStringLiteral("TotalValue"), db::FieldKind::Currency, 0, db::FieldRole::Calculated).currency =
        true;
    quStock.addField(QStringLiteral("AutoUnitQty"), db::FieldKind::String, 100, db::FieldRole::Calculated);
    quStock.setSql(balanceSql);
    quStock.onCalcFields = [this](db::DataSet &ds) { quStockCalcFields(ds); };

    // This stops the stock pipeline from being skipped when the query returns no rows.
    ppBDEPipelineStock.skipWhenNoRecords = false;
    ppReport1.addPipeline(ppBDEPipelineStock);
    ppReport1.addPipeline(ppDBPipelineCompany);
    // Zero balances print by default. ppDetailBand1BeforePrint reads the box again for every
    // detail band.
    cbZero->setChecked(true);
    buildReport();
}

TDlgStockBalance::~TDlgStockBalance()
{
    closeData();
}

void TDlgStockBalance::buildReport()
{
    // The captions and the detail share these rectangles. The value column ends at 203.2 (172 +
    // 31.2).
    const QRectF code{0, 0, 30, 5}, name{32, 0, 70, 5}, qty{104, 0, 40, 5}, cost{146, 0, 24, 5}, value{172, 0, 31.2, 5};
    buildCommonLayout(ppReport1, {ppDBPipelineCompany.name(),
                                  LANG_KEY_IN("ReportCaptions", "Stock Balance Report"),
                                  true,
                                  {{LANG_KEY_IN("ReportCaptions", "Stock Code"), code},
                                   {LANG_KEY_IN("ReportCaptions", "Stock Name"), name},
                                   {LANG_KEY_IN("ReportCaptions", "Quantity"), qty, Qt::AlignRight},
                                   {LANG_KEY_IN("ReportCaptions", "Unit Cost"), cost, Qt::AlignRight},
                                   {LANG_KEY_IN("ReportCaptions", "Stock Value"), value, Qt::AlignRight}}});
    Band &header = ppReport1.pageHeader;
    // The as-at caption and its empty label sit at top 16 in the page header. openData fills the
    // label on each run, and translate is turned off so the date text is not translated.
    addCaption(header, QStringLiteral("ppLabelAsAtCaption"), {110, 16, 16, 5}, LANG_KEY_IN("ReportCaptions", "As at:"));
    header.addLabel(QStringLiteral("ppLabelAsAt"), {127, 16, 25, 5}, QString()).translate = false;
    // The print range leaves room for the as-at date.
    if (auto *range = ppReport1.find<Label>(QStringLiteral("ppLabelPrintRange")))
        range->rect.setWidth(84);

    // Main section setup: the section is reset, then bound to the query's pipeline with a 5-high
    // detail band.
    const QString stock = ppBDEPipelineStock.name();
    Section &main = ppReport1.main;
    main = Section();
    main.pipeline = stock;
    main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    Band &detail = main.detail;
    detail.addDBText(QStringLiteral("ppDBTextStockCode"), code, stock, QStringLiteral("StockCode"));
    detail.addDBText(QStringLiteral("ppDBTextEName"), name, stock, QStringLiteral("EName"));
    detail.addDBText(QStringLiteral("ppDBTextAutoUnitQty"), qty, stock, QStringLiteral("AutoUnitQty")).alignment =
        Qt::AlignRight;
    detail.addDBText(QStringLiteral("ppDBTextAvgePurPrice"), cost, stock, QStringLiteral("AvgePurPrice"), amountFormat)
        .alignment = Qt::AlignRight;
    // Negative values use the second format section, so -1234.5 prints as -1,234.50.
    const QString valueFormat = QStringLiteral("#,0.00;-#,0.00");
    detail.addDBText(QStringLiteral("ppDBTextTotalValue"), value, stock, QStringLiteral("TotalValue"), valueFormat)
        .alignment = Qt::AlignRight;

    // The rule runs from the quantity column's left edge (104) to the value column's right edge
    // (203.2), which is 99.2 wide. The totals sit 1.5 lower.
    main.summary = Band(QStringLiteral("ppSummaryBand1"), 9);
    main.summary.add<Shape>(QStringLiteral("ppLineTotal"), {qty.left(), 0.5, value.right() - qty.left(), 0}).form =
        Shape::Form::HorizontalLine;
    addCaption(main.summary, QStringLiteral("ppLabelTotal"), name.translated(0, 1.5), LANG_KEY_IN("ReportCaptions", "Total:"))
        .font.bold = true;
    // Each sum reuses the format of its detail column.
    addSum(main.summary, QStringLiteral("ppDBCalcTotalQty"), qty.translated(0, 1.5), stock, QStringLiteral("TotalQty"),
           quantityFormat);
    addSum(main.summary, QStringLiteral("ppDBCalcTotalValue"), value.translated(0, 1.5), stock,
           QStringLiteral("TotalValue"), valueFormat);
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

void TDlgStockBalance::openData()
{
    // An empty picker means today, not the frame's far-off date: the balance of the day it is printed.
    const QDate asAt = pickerDate(*wwDBDTAsDate);
    FAsDate = asAt.isValid() ? asAt : sys::today();
    // The label shows the date actually used, so an empty picker prints today's date in the
    // header.
    if (auto *label = ppReport1.find<Label>(QStringLiteral("ppLabelAsAt")))
        label->setText(ui::formatShortDate(FAsDate));
    // The query is closed before its parameters change, so the reopen below runs with the new date
    // and range. taStockMaster opens first so that the lookups have a source when the rows arrive.
    quStock.close();
    taStockMaster.open();
    // ToDate limits the join with JnlDate <= :ToDate, so a row dated on the as-at day still
    // counts. PrintFrom and PrintTo limit the item codes.
    quStock.setParam(QStringLiteral("ToDate"), FAsDate);
    quStock.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quStock.setParam(QStringLiteral("PrintTo"), FPrintTo);
    quStock.open();
}

// The hook is attached to the band found by name. If there is no ppDetailBand1, no row is ever
// hidden.
void TDlgStockBalance::bindReport()
{
    if (Band *detail = ppReport1.findBand(QStringLiteral("ppDetailBand1")))
        detail->beforePrint = [this](Band &band) { ppDetailBand1BeforePrint(band); };
}

// The destructor also calls this.
void TDlgStockBalance::closeData()
{
    quStock.close();
    taStockMaster.close();
}

// Example: opening stock 10 plus a journal sum of -3 gives TotalQty 7. At an average price of
// 2.50, TotalValue is 17.50. balanceQuantityText then renders the 7 using QtyPerLargeUnit and the
// two unit names.
void TDlgStockBalance::quStockCalcFields(db::DataSet &dataSet)
{
    const double totalQty = dataSet.field(u"TotalJnlQty").asFloat() + dataSet.field(u"OpeningStock").asFloat();
    dataSet.field(u"TotalQty").setFloat(totalQty);
    dataSet.field(u"TotalValue").setFloat(dataSet.field(u"AvgePurPrice").asFloat() * totalQty);
    dataSet.field(u"AutoUnitQty").setString(balanceQuantityText(totalQty, dataSet.field(u"QtyPerLargeUnit").asFloat(),
                                                                dataSet.field(u"LargeUnit").asString(),
                                                                dataSet.field(u"SmallUnit").asString()));
}

// A row is hidden only when the box is cleared and the quantity lies strictly between -0.05 and
// 0.05. For example, 0.04 is hidden, while 0.05 and -0.05 still print.
void TDlgStockBalance::ppDetailBand1BeforePrint(Band &band)
{
    const double qty = quStock.field(u"TotalQty").asFloat();
    band.visible = cbZero->isChecked() || !(qty > -0.05 && qty < 0.05);
}
