/*
 * Builds the stock out list from a query over the stock file. The query returns the items of the
 * code range whose stock on hand is below their safety quantity, one line each. The constructor
 * declares the stock file's fields, adds the calculated quantity text, sets the SQL and the calc
 * hook, then lays out the report. openData binds the code range and reopens the query; afterRun,
 * closeData and the destructor each close it again.
 */
#include "reports/TDlgStockOutList.h"

#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"
#include "reports/StockQuantityText.h"
#include "reports/StockReportSetup.h"

using namespace report;
using namespace reports;

namespace {

ReportDialogSetup outListSetup(const ReportContext &context)
{
    ReportDialogSetup setup =
        stockRangeSetup(context, QStringLiteral("DlgStockOutList"), QStringLiteral("TDlgStockOutList"),
                        LANG_KEY_IN("TDlgStockOutList", "Caption"), stockLookupColumns);
    setup.opening = LookupOpening::WhenClosed;
    return setup;
}

// An item with nothing stored in either quantity has none.
const QString shortageSql = QStringLiteral(
    "select * from \"Stock\" where \"StockCode\" between :PrintFrom and :PrintTo"
    " and coalesce(\"StockOnHand\", 0) < coalesce(\"SafetyQty\", 0) order by \"StockCode\"");

} // namespace

TDlgStockOutList::TDlgStockOutList(const ReportContext &context, QWidget *parent)
    : ReportDialog(context, outListSetup(context), parent),
      ppDBPipelineCompany(QStringLiteral("ppDBPipelineCompany"), context.dataModule->taCompany)
{
    // The query reads the data module's dsOndrel database. Its fields are declared under stock.db
    // to match the select * of the stock file, and the calculated quantity text is added after
    // them.
    quStock.setDatabase(&context.dataModule->dsOndrel);
    declareTableFields(quStock, "stock.db");
    quStock.addField(QStringLiteral("AutoUnitQty"), db::FieldKind::String, 100, db::FieldRole::Calculated);
    // Worked: on hand 3 with safety 10 lists the item. A null on hand with safety 5 counts as 0 <
    // 5 and also lists. With both null the test is 0 < 0, so the item stays out.
    quStock.setSql(shortageSql);
    quStock.onCalcFields = [this](db::DataSet &ds) { quStockCalcFields(ds); };
    ppReport1.addPipeline(ppDBPipelineStock);
    ppReport1.addPipeline(ppDBPipelineCompany);
    buildReport();
}

TDlgStockOutList::~TDlgStockOutList()
{
    closeData();
}

void TDlgStockOutList::buildReport()
{
    // The unit column follows the safety quantity, so the small-unit name prints right beside that
    // number.
    const QRectF code{0, 0, 30, 5}, name{32, 0, 80, 5}, onHand{114, 0, 40, 5}, safety{156, 0, 30, 5};
    const QRectF unit{188, 0, 15.2, 5};
    // The safety caption starts at 156 and is 47.2 wide, so it ends at 203.2. That spans both the
    // safety column (156 to 186) and the unit column (188 to 203.2), so one caption heads the
    // number and its unit.
    buildCommonLayout(ppReport1, {ppDBPipelineCompany.name(),
                                  LANG_KEY_IN("ReportCaptions", "Stock Out List Report"),
                                  false,
                                  {{LANG_KEY_IN("ReportCaptions", "Stock Code"), code},
                                   {LANG_KEY_IN("ReportCaptions", "Stock Name"), name},
                                   {LANG_KEY_IN("ReportCaptions", "Quantity On Hand"), onHand, Qt::AlignRight},
                                   {LANG_KEY_IN("ReportCaptions", "Safty Quantity"), {safety.left(), 0, 47.2, 5},
                                    Qt::AlignRight}}});
    const QString stock = ppDBPipelineStock.name();
    Section &main = ppReport1.main;
    main = Section();
    main.pipeline = stock;
    main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    Band &detail = main.detail;
    detail.addDBText(QStringLiteral("ppDBTextStockCode"), code, stock, QStringLiteral("StockCode"));
    detail.addDBText(QStringLiteral("ppDBTextEName"), name, stock, QStringLiteral("EName"));
    // On hand prints the calculated text rather than the raw StockOnHand, so it can show large and
    // small units; safety prints the stored number with quantityFormat.
    detail.addDBText(QStringLiteral("ppDBTextAutoUnitQty"), onHand, stock, QStringLiteral("AutoUnitQty")).alignment =
        Qt::AlignRight;
    detail.addDBText(QStringLiteral("ppDBTextSafetyQty"), safety, stock, QStringLiteral("SafetyQty"), quantityFormat)
        .alignment = Qt::AlignRight;
    detail.addDBText(QStringLiteral("ppDBTextESmallUnit"), unit, stock, QStringLiteral("ESmallUnit"));
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

void TDlgStockOutList::openData()
{
    // Closing first makes the new range take effect when the query opens.
    quStock.close();
    quStock.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quStock.setParam(QStringLiteral("PrintTo"), FPrintTo);
    quStock.open();
}

void TDlgStockOutList::afterRun()
{
    // The query is closed after each run as well as in closeData, so no result stays open between
    // runs.
    quStock.close();
}

void TDlgStockOutList::closeData()
{
    quStock.close();
}

void TDlgStockOutList::quStockCalcFields(db::DataSet &dataSet)
{
    // The text is built from the stock on hand, the item's quantity per large unit and its two
    // unit names.
    dataSet.field(u"AutoUnitQty").setString(shortageQuantityText(
        dataSet.field(u"StockOnHand").asFloat(), dataSet.field(u"QtyPerLargeUnit").asFloat(),
        dataSet.field(u"ELargeUnit").asString(), dataSet.field(u"ESmallUnit").asString()));
}
