/*
 * Builds the stock list price report straight from the data module's shared stock table, with no
 * query of its own. openData reads the unit-price mask from the settings file, narrows the table
 * to the code range and moves it to the range's first row. bindReport hands a found mask to both
 * price texts. With no mask, the large price prints in the text's default format and the small one
 * in the built-in currency format.
 */
#include "reports/TDlgStockPrice.h"

#include "data/Profile.h"
#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "reports/ReportLayout.h"
#include "reports/StockReportSetup.h"

using namespace report;
using namespace reports;

namespace {

ReportDialogSetup priceSetup(const ReportContext &context)
{
    ReportDialogSetup setup =
        stockRangeSetup(context, QStringLiteral("DlgStockPrice"), QStringLiteral("TDlgStockPrice"),
                        LANG_KEY_IN("TDlgStockPrice", "Caption"), stockLookupColumns);
    setup.opening = LookupOpening::WhenClosed;
    return setup;
}

// Reads the UnitPriceMask entry of the Invoice section of ONDREL2.INI; openData acts on the result
// only when it is not empty.
QString unitPriceMask()
{
    TProfile profile;
    profile.setFileName(QStringLiteral("ONDREL2.INI"));
    profile.setSection(QStringLiteral("Invoice"));
    profile.setEntry(QStringLiteral("UnitPriceMask"));
    return profile.Text();
}

} // namespace

TDlgStockPrice::TDlgStockPrice(const ReportContext &context, QWidget *parent)
    : ReportDialog(context, priceSetup(context), parent),
      ppDBPipelineStock(QStringLiteral("ppDBPipelineStock"), context.dataModule->taStock),
      ppDBPipelineCompany(QStringLiteral("ppDBPipelineCompany"), context.dataModule->taCompany)
{
    // Both pipelines run on the data module's shared tables, so the report reads whatever range
    // openData sets on the stock table.
    ppReport1.addPipeline(ppDBPipelineStock);
    ppReport1.addPipeline(ppDBPipelineCompany);
    buildReport();
}

void TDlgStockPrice::buildReport()
{
    // Captions and detail texts share these rectangles; only the small-unit price is given a
    // format of its own below.
    const QRectF code{0, 0, 30, 5}, name{32, 0, 70, 5}, packing{104, 0, 34, 5}, large{140, 0, 30, 5};
    const QRectF small{173, 0, 30.2, 5};
    buildCommonLayout(ppReport1, {ppDBPipelineCompany.name(),
                                  LANG_KEY_IN("ReportCaptions", "Stock List Price Report"),
                                  true,
                                  {{LANG_KEY_IN("ReportCaptions", "Stock Code"), code},
                                   {LANG_KEY_IN("ReportCaptions", "Stock Name"), name},
                                   {LANG_KEY_IN("ReportCaptions", "Packing"), packing},
                                   {LANG_KEY_IN("ReportCaptions", "Large Unit Price"), large, Qt::AlignRight},
                                   {LANG_KEY_IN("ReportCaptions", "Small Unit Price"), small, Qt::AlignRight}}});
    const QString stock = ppDBPipelineStock.name();
    Section &main = ppReport1.main;
    main = Section();
    main.pipeline = stock;
    main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    Band &detail = main.detail;
    detail.addDBText(QStringLiteral("ppDBTextStockCode"), code, stock, QStringLiteral("StockCode"));
    detail.addDBText(QStringLiteral("ppDBTextEName"), name, stock, QStringLiteral("EName"));
    detail.addDBText(QStringLiteral("ppDBTextEPacking"), packing, stock, QStringLiteral("EPacking"));
    detail.addDBText(QStringLiteral("ppDBTextLargeUnitPrice"), large, stock, QStringLiteral("LargeSellPrice")).alignment =
        Qt::AlignRight;
    detail
        .addDBText(QStringLiteral("ppDBTextSmallUnitPrice"), small, stock, QStringLiteral("SellPrice"),
                   QStringLiteral("$#,0.00;($#,0.00)"))
        .alignment = Qt::AlignRight;
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

void TDlgStockPrice::openData()
{
    // An empty read leaves m_priceMask untouched.
    if (const QString mask = unitPriceMask(); !mask.isEmpty())
        m_priceMask = mask;
    db::Table &stock = context().dataModule->taStock;
    // The range is set on the shared table itself, and first() puts the table on the range's first
    // row so the pipeline starts there.
    setRunRange(stock, {FPrintFrom}, {FPrintTo});
    stock.first();
}

void TDlgStockPrice::bindReport()
{
    // With no mask, the formats set in buildReport stand.
    if (m_priceMask.isEmpty())
        return;
    // If find does not resolve a name, that text is skipped and the other one still gets the mask.
    for (const char *name : {"ppDBTextLargeUnitPrice", "ppDBTextSmallUnitPrice"})
        if (auto *price = ppReport1.find<DBText>(QString::fromLatin1(name)))
            price->displayFormat = m_priceMask;
}
