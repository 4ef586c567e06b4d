/*
 * Builds and feeds the stock adjustment report. The constructor ties the adjustment table to the
 * item table through unit lookups, adds two calculated text fields, registers the adjustment and
 * company pipelines, and lays out the report once. Before each run, openData opens the item table,
 * reopens the adjustment table and limits it to the journal numbers FPrintFrom to FPrintTo.
 * afterRun closes only the item table, and closeData closes both; the destructor also calls
 * closeData. taStockAdjCalcFields gives each adjustment row its reason text and quantity text,
 * which the detail band prints next to the stored fields.
 */
#include "reports/TDlgStockAdjustment.h"

#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"
#include "reports/StockQuantityText.h"
#include "reports/StockReportSetup.h"

using namespace report;
using namespace reports;

namespace {

// The range lookup reads JnlNo from the data module's adjustment data set and uses
// LookupOpening::WhenClosed. The From and To captions come from the dialog's own language section.
ReportDialogSetup adjustmentSetup(const ReportContext &context)
{
    ReportDialogSetup setup{QStringLiteral("DlgStockAdjustment"), QStringLiteral("TDlgStockAdjustment"),
                            LANG_KEY_IN("TDlgStockAdjustment", "Caption")};
    setup.lookupSource = &context.dataModule->dsStockAdjustment;
    setup.lookupField = QStringLiteral("JnlNo");
    setup.lookupColumns = LANG_KEY_IN("StockReports", "AdjustmentLookup.Columns");
    setup.opening = LookupOpening::WhenClosed;
    setup.fromCaption = LANG_KEY_IN("TDlgStockAdjustment", "LabelFrom.Caption");
    setup.toCaption = LANG_KEY_IN("TDlgStockAdjustment", "LabelTo.Caption");
    return setup;
}

} // namespace

TDlgStockAdjustment::TDlgStockAdjustment(const ReportContext &context, QWidget *parent)
    : ReportDialog(context, adjustmentSetup(context), parent),
      ppDBPipelineCompany(QStringLiteral("ppDBPipelineCompany"), context.dataModule->taCompany)
{
    // Both tables use the data module's dsOndrel database.
    db::Database *database = &context.dataModule->dsOndrel;
    taStock.setDatabase(database);
    taStock.setTableName(QStringLiteral("stock.db"));
    taStock.setIndexFields(QStringLiteral("StockCode"));

    taStockAdj.setDatabase(database);
    taStockAdj.setTableName(QStringLiteral("stockadj.db"));
    declareTableFields(taStockAdj, "stockadj.db");
    addUnitLookups(taStockAdj, taStock);
    // The two calculated fields come after the declared and lookup fields. taStockAdjCalcFields,
    // hooked below, fills them for each row.
    taStockAdj.addField(QStringLiteral("AutoUnitQty"), db::FieldKind::String, 50, db::FieldRole::Calculated);
    taStockAdj.addField(QStringLiteral("CReason"), db::FieldKind::String, 50, db::FieldRole::Calculated);
    // Because the index is JnlNo, the setRange call in openData takes journal numbers as its
    // bounds.
    taStockAdj.setIndexFields(QStringLiteral("JnlNo"));
    taStockAdj.setReadOnly(true);
    taStockAdj.onCalcFields = [this](db::DataSet &ds) { taStockAdjCalcFields(ds); };

    // The pipelines are registered before buildReport, because the layout refers to them by name.
    ppReport1.addPipeline(ppDBPipelineStockAdj);
    ppReport1.addPipeline(ppDBPipelineCompany);
    buildReport();
}

TDlgStockAdjustment::~TDlgStockAdjustment()
{
    closeData();
}

void TDlgStockAdjustment::buildReport()
{
    // The caption row and the detail texts share these rectangles, so each heading lines up with
    // its values. The memo sits on a second line at top 5.5 and runs from 27 to 203, under the
    // date through reason columns.
    const QRectF jnl{0, 0, 26, 5}, date{27, 0, 20, 5}, ref{48, 0, 24, 5}, code{73, 0, 24, 5}, name{98, 0, 40, 5};
    const QRectF qty{139, 0, 22, 5}, reason{162, 0, 41, 5}, memo{27, 5.5, 176, 5};
    // The Remark caption uses the memo rectangle raised by 0.5, which puts it at top 5.0.
    buildCommonLayout(ppReport1, {ppDBPipelineCompany.name(),
                                  LANG_KEY_IN("ReportCaptions", "Stock Adjustment Report"),
                                  false,
                                  {{LANG_KEY_IN("ReportCaptions", "Journal No."), jnl},
                                   {LANG_KEY_IN("ReportCaptions", "Date"), date},
                                   {LANG_KEY_IN("ReportCaptions", "Ref. No."), ref},
                                   {LANG_KEY_IN("ReportCaptions", "Stock Code"), code},
                                   {LANG_KEY_IN("ReportCaptions", "Stock Name"), name},
                                   {LANG_KEY_IN("ReportCaptions", "Quantity"), qty},
                                   {LANG_KEY_IN("ReportCaptions", "Reason"), reason},
                                   {LANG_KEY_IN("ReportCaptions", "Remark"), memo.translated(0, -0.5)}},
                                  2});
    const QString entries = ppDBPipelineStockAdj.name();
    Section &main = ppReport1.main;
    // Assigning a fresh Section drops whatever the main section held before the detail is rebuilt.
    main = Section();
    main.pipeline = entries;
    // The band is 12 high: the first row of texts is 5 high at top 0, and the memo starts at 5.5.
    main.detail = Band(QStringLiteral("ppDetailBand1"), 12);
    // Each tuple gives a component name, the adjustment field it shows and its column rectangle.
    // AutoUnitQty and CReason are the calculated fields.
    for (auto [textName, field, rect] : {std::tuple{"ppDBTextJnlNo", "JnlNo", jnl},
                                         std::tuple{"ppDBTextJnlDate", "JnlDate", date},
                                         std::tuple{"ppDBTextRefNo", "RefNo", ref},
                                         std::tuple{"ppDBTextInventoryCode", "InventoryCode", code},
                                         std::tuple{"ppDBTextInventoryName", "InventoryName", name},
                                         std::tuple{"ppDBTextAutoUnitQty", "AutoUnitQty", qty},
                                         std::tuple{"ppDBTextCReason", "CReason", reason}})
        main.detail.addDBText(QString::fromLatin1(textName), rect, entries, QString::fromLatin1(field));
    // The remark is a DBMemo rather than a DBText, bound to the same pipeline and to the Memo
    // field.
    auto &remark = main.detail.add<DBMemo>(QStringLiteral("ppDBMemoMemo"), memo);
    remark.pipeline = entries;
    remark.field = QStringLiteral("Memo");
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

// taStock opens before the adjustment rows are read because it supplies their units. Closing and
// reopening taStockAdj makes every run reread its rows before setRange limits them to FPrintFrom
// to FPrintTo.
void TDlgStockAdjustment::openData()
{
    taStock.open();
    taStockAdj.close();
    taStockAdj.open();
    taStockAdj.setRange({FPrintFrom}, {FPrintTo});
}

// Only the item table closes here. The adjustment table stays open until the next openData reopens
// it, or until closeData runs.
void TDlgStockAdjustment::afterRun()
{
    taStock.close();
}

// The destructor also calls this.
void TDlgStockAdjustment::closeData()
{
    taStockAdj.close();
    taStock.close();
}

// For each row, CReason becomes the translated text for the stored Reason code, through
// adjustmentReasonKey and keyText. AutoUnitQty combines LargeQty and SmallQty with their unit
// names through journalQuantityText.
void TDlgStockAdjustment::taStockAdjCalcFields(db::DataSet &dataSet)
{
    dataSet.field(u"CReason").setString(keyText(adjustmentReasonKey(dataSet.field(u"Reason").asString())));
    dataSet.field(u"AutoUnitQty").setString(journalQuantityText(
        dataSet.field(u"LargeQty").asFloat(), dataSet.field(u"SmallQty").asFloat(),
        dataSet.field(u"LargeUnit").asString(), dataSet.field(u"SmallUnit").asString()));
}
