/*
 * Prints one fixed-height block per item, read directly from the data module's taStock; this
 * dialog has no query of its own. The constructor hooks ppDBPipelineStockDataChange onto the stock
 * pipeline's record change, so each item's photo is loaded into the image component as the
 * pipeline reaches that item. openData gives the table its run range from the From and To codes
 * and moves to the first row.
 */
#include "reports/TDlgStockInformation.h"

#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "platform/ui/DBImage.h"
#include "reports/ReportLayout.h"
#include "reports/StockReportSetup.h"

#include <stdexcept>
#include <string_view>

using namespace report;
using namespace reports;

namespace {

// Plain stock-range setup, using LookupOpening::WhenClosed.
ReportDialogSetup informationSetup(const ReportContext &context)
{
    ReportDialogSetup setup =
        stockRangeSetup(context, QStringLiteral("DlgStockInformation"), QStringLiteral("TDlgStockInformation"),
                        LANG_KEY_IN("TDlgStockInformation", "Caption"), stockLookupColumns);
    setup.opening = LookupOpening::WhenClosed;
    return setup;
}

} // namespace

// The stock pipeline runs on the data module's shared taStock rather than on a table of its own.
TDlgStockInformation::TDlgStockInformation(const ReportContext &context, QWidget *parent)
    : ReportDialog(context, informationSetup(context), parent),
      ppDBPipelineStock(QStringLiteral("ppDBPipelineStock"), context.dataModule->taStock),
      ppDBPipelineCompany(QStringLiteral("ppDBPipelineCompany"), context.dataModule->taCompany)
{
    // The hook runs whenever the pipeline's record changes. The photo is set on ppImage1 from code
    // instead of being a bound field.
    ppDBPipelineStock.onRecordChange = [this](Pipeline &) { ppDBPipelineStockDataChange(); };
    ppReport1.addPipeline(ppDBPipelineStock);
    ppReport1.addPipeline(ppDBPipelineCompany);
    buildReport();
}

void TDlgStockInformation::buildReport()
{
    // The column caption list is empty because each block carries its own labels.
    buildCommonLayout(ppReport1, {ppDBPipelineCompany.name(),
                                  LANG_KEY_IN("ReportCaptions", "Stock Information Report"),
                                  false,
                                  {}});
    const QString stock = ppDBPipelineStock.name();
    Section &main = ppReport1.main;
    main = Section();
    main.pipeline = stock;
    // A height of 52 holds the label rows (tops 8 to 38), the photo (8 to 50) and the separator
    // line at 51.
    main.detail = Band(QStringLiteral("ppDetailBand1"), 52);
    Band &detail = main.detail;
    // Adds a text bound to the stock pipeline by field name and returns it, so the caller can set
    // its font or alignment.
    auto field = [&](const char *name, const QRectF &rect, const char *fieldName) -> DBText & {
        return detail.addDBText(QString::fromLatin1(name), rect, stock, QString::fromLatin1(fieldName));
    };
    field("ppDBTextStockCode", {0, 1, 30, 5}, "StockCode").font.bold = true;
    field("ppDBTextEName", {32, 1, 90, 5}, "EName");
    field("ppDBTextCName", {124, 1, 79, 5}, "CName");
    // The caption starts at 0 and is 34 wide. The value starts at 36 and is 86 wide, ending at
    // 122, to the left of the photo at 133.
    const double captionWidth = 34, valueLeft = 36, valueWidth = 86;
    struct Row
    {
        const char *label;
        lang::Key caption;
        const char *text;
        const char *field;
    };
    const Row rows[] = {
        {"ppLabelVendorStockCode", LANG_KEY_IN("ReportCaptions", "Vendor Stock Code:"), "ppDBTextVendorStockCode",
         "VendorStockCode"},
        {"ppLabelColor", LANG_KEY_IN("ReportCaptions", "Color:"), "ppDBTextEColor", "EColor"},
        {"ppLabelSize", LANG_KEY_IN("ReportCaptions", "Size:"), "ppDBTextESize", "ESize"},
        {"ppLabelPacking", LANG_KEY_IN("ReportCaptions", "Packing:"), "ppDBTextEPacking", "EPacking"},
        {"ppLabelBarCode", LANG_KEY_IN("ReportCaptions", "Bar Code:"), "ppDBTextStockBarCode", "StockBarCode"},
    };
    // Rows step down by 6 from top 8. The vendor code row adds one extra line, so the tops are 8,
    // 14 (the units line), 20, 26, 32 and 38.
    double top = 8;
    for (const Row &row : rows) {
        addCaption(detail, QString::fromLatin1(row.label), {0, top, captionWidth, 5}, row.caption);
        field(row.text, {valueLeft, top, valueWidth, 5}, row.field);
        top += 6;
        // The unit sentence is tied to the vendor code row by field name, so it moves with that
        // row if the rows are reordered.
        if (std::string_view(row.field) == "VendorStockCode") {
            // "Each BOX have 12 PCS"
            addCaption(detail, QStringLiteral("ppLabelEach"), {0, top, 10, 5}, LANG_KEY_IN("ReportCaptions", "Each"));
            field("ppDBTextELargeUnit", {11, top, 16, 5}, "ELargeUnit");
            addCaption(detail, QStringLiteral("ppLabelHave"), {28, top, 10, 5}, LANG_KEY_IN("ReportCaptions", "have"));
            field("ppDBTextQtyPerLargeUnit", {39, top, 14, 5}, "QtyPerLargeUnit").alignment = Qt::AlignRight;
            field("ppDBTextESmallUnit", {55, top, 16, 5}, "ESmallUnit");
            top += 6;
        }
    }
    // The photo area is 70 by 42 at the right (133 to 203) and keeps the picture's aspect ratio.
    auto &photo = detail.add<Image>(QStringLiteral("ppImage1"), {133, 8, 70, 42});
    photo.keepAspect = true;
    detail.add<Shape>(QStringLiteral("ppLineItem"), {0, 51, 203.2, 0}).form = Shape::Form::HorizontalLine;
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

// setRunRange receives the From and To codes on the shared table itself. first() then puts the
// table on the first row before the report walks it.
void TDlgStockInformation::openData()
{
    db::Table &stock = context().dataModule->taStock;
    setRunRange(stock, {FPrintFrom}, {FPrintTo});
    stock.first();
}

// Reads StockPhoto from taStock's current row. If ppImage1 is missing, the method does nothing.
// The error it throws names the item by its StockCode.
void TDlgStockInformation::ppDBPipelineStockDataChange()
{
    auto *image = ppReport1.find<Image>(QStringLiteral("ppImage1"));
    if (!image)
        return;
    const db::Field &photo = context().dataModule->taStock.field(u"StockPhoto");
    if (photo.isNull()) {
        image->picture = QImage();
        return;
    }
    const QImage picture = ui::DBImage::decode(photo.asBytes());
    if (picture.isNull())
        throw std::runtime_error(QStringLiteral("The photo of stock item %1 cannot be read.")
                                     .arg(context().dataModule->taStock.field(u"StockCode").asString())
                                     .toStdString());
    image->picture = picture;
}
