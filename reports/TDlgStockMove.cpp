/*
 * Builds the stock movement list. One query joins every stock-journal row of the period to the
 * stock file for the item's name and units, and the report prints one detail line per row. The
 * constructor declares the query's fields to match the select list, adds the calculated quantity
 * text, sets the SQL and the calc hook, then registers the pipelines and lays out the report.
 * openData binds the period and reopens the query on each run; closeData, which the destructor
 * also calls, closes it.
 */
#include "reports/TDlgStockMove.h"

#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DBDateEdit.h"
#include "reports/ReportLayout.h"
#include "reports/StockQuantityText.h"

using namespace report;
using namespace reports;

namespace {

// Only a period is asked for; this setup sets no code lookup.
ReportDialogSetup moveSetup()
{
    ReportDialogSetup setup{QStringLiteral("DlgStockMove"), QStringLiteral("TDlgStockMove"),
                            LANG_KEY_IN("TDlgStockMove", "Caption")};
    setup.period = true;
    return setup;
}

// The fields the list shows, with the item's name and units: a year of rows looks up no item one by
// one, and copies no column it does not print.
const QString movesSql = QStringLiteral(
    "select J.\"BillNo\", J.\"ItemNo\", J.\"Reason\", J.\"InventoryCode\", J.\"JnlDate\", J.\"Qty\","
    " J.\"UnitQty\", J.\"LargeQty\", J.\"SmallQty\", S.\"EName\" as \"InventoryName\","
    " S.\"ELargeUnit\" as \"LargeUnit\", S.\"ESmallUnit\" as \"SmallUnit\""
    " from \"StockJnl\" J left join \"Stock\" S on S.\"StockCode\" = J.\"InventoryCode\""
    " where J.\"JnlDate\" between :FromDate and :ToDate"
    " order by J.\"JnlDate\", J.\"BillNo\", J.\"ItemNo\"");

} // namespace

TDlgStockMove::TDlgStockMove(const ReportContext &context, QWidget *parent)
    : ReportDialog(context, moveSetup(), parent),
      ppDBPipelineCompany(QStringLiteral("ppDBPipelineCompany"), context.dataModule->taCompany)
{
    // The query runs on the data module's dsOndrel database.
    quMaster.setDatabase(&context.dataModule->dsOndrel);
    using K = db::FieldKind;
    // The declared fields follow the select list name by name, including the aliases
    // InventoryName, LargeUnit and SmallUnit, so the detail texts and quMasterCalcFields find each
    // of them.
    for (auto [name, kind, size] : {std::tuple{"BillNo", K::String, 20}, std::tuple{"ItemNo", K::Float, 0},
                                    std::tuple{"Reason", K::String, 20}, std::tuple{"InventoryCode", K::String, 15},
                                    std::tuple{"JnlDate", K::Date, 0}, std::tuple{"Qty", K::Float, 0},
                                    std::tuple{"UnitQty", K::Float, 0}, std::tuple{"LargeQty", K::Float, 0},
                                    std::tuple{"SmallQty", K::Float, 0}, std::tuple{"InventoryName", K::String, 50},
                                    std::tuple{"LargeUnit", K::String, 8}, std::tuple{"SmallUnit", K::String, 8}})
        quMaster.addField(QString::fromLatin1(name), kind, size);
    // AutoUnitQty is calculated, not selected: quMasterCalcFields, hooked two lines below, writes
    // it for each row.
    quMaster.addField(QStringLiteral("AutoUnitQty"), db::FieldKind::String, 50, db::FieldRole::Calculated);
    quMaster.setSql(movesSql);
    quMaster.onCalcFields = [this](db::DataSet &ds) { quMasterCalcFields(ds); };

    // The company pipeline is registered here because buildCommonLayout takes its name for the
    // shared heading.
    ppReport1.addPipeline(ppDBPipelineStockMove);
    ppReport1.addPipeline(ppDBPipelineCompany);
    buildReport();
}

TDlgStockMove::~TDlgStockMove()
{
    closeData();
}

void TDlgStockMove::buildReport()
{
    // The header captions and the detail texts share these rectangles, so each value prints under
    // its caption.
    const QRectF date{0, 0, 22, 5}, bill{24, 0, 34, 5}, code{60, 0, 32, 5}, name{94, 0, 70, 5}, qty{166, 0, 37, 5};
    buildCommonLayout(ppReport1, {ppDBPipelineCompany.name(),
                                  LANG_KEY_IN("ReportCaptions", "Stock Movement Report"),
                                  false,
                                  {{LANG_KEY_IN("ReportCaptions", "Date"), date},
                                   {LANG_KEY_IN("ReportCaptions", "Bill No."), bill},
                                   {LANG_KEY_IN("ReportCaptions", "Stock Code"), code},
                                   {LANG_KEY_IN("ReportCaptions", "Stock Name"), name},
                                   {LANG_KEY_IN("ReportCaptions", "Quantity"), qty}}});
    const QString moves = ppDBPipelineStockMove.name();
    Section &main = ppReport1.main;
    // The main section is reset before it is filled, so a rebuild carries over no band or pipeline
    // from an earlier layout.
    main = Section();
    main.pipeline = moves;
    main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    // Each tuple gives a text's component name, the field it shows and its column.
    for (auto [textName, field, rect] : {std::tuple{"ppDBTextJnlDate", "JnlDate", date},
                                         std::tuple{"ppDBTextBillNo", "BillNo", bill},
                                         std::tuple{"ppDBTextInventoryCode", "InventoryCode", code},
                                         std::tuple{"ppDBTextInventoryName", "InventoryName", name},
                                         std::tuple{"ppDBTextAutoUnitQty", "AutoUnitQty", qty}})
        main.detail.addDBText(QString::fromLatin1(textName), rect, moves, QString::fromLatin1(field));
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

void TDlgStockMove::showDefaults()
{
    // By default the period covers today alone, so a run with no changes lists only today's rows.
    wwDBDTFromDate->setDate(sys::today());
    wwDBDTToDate->setDate(sys::today());
}

void TDlgStockMove::openData()
{
    // Closing first lets the new dates take effect: a second run with another period reopens the
    // query instead of keeping the first result.
    quMaster.close();
    quMaster.setParam(QStringLiteral("FromDate"), FFromDate);
    quMaster.setParam(QStringLiteral("ToDate"), FToDate);
    quMaster.open();
}

void TDlgStockMove::closeData()
{
    quMaster.close();
}

void TDlgStockMove::quMasterCalcFields(db::DataSet &dataSet)
{
    // The text is built only from the large and small quantities and the joined unit names.
    // Because the join is a left join, a row whose code has no stock record still lists, but with
    // no joined name or units.
    dataSet.field(u"AutoUnitQty").setString(journalQuantityText(
        dataSet.field(u"LargeQty").asFloat(), dataSet.field(u"SmallQty").asFloat(),
        dataSet.field(u"LargeUnit").asString(), dataSet.field(u"SmallUnit").asString()));
}
