/*
 * Builds the stock reports' shared dialog setup, a range of item codes chosen from the data
 * module's stock data set, and adds unit-name lookup fields to journal or adjustment rows.
 */
#include "reports/StockReportSetup.h"

#include "data/dmMData.h"
#include "platform/db/DataSet.h"

namespace reports {

ReportDialogSetup stockRangeSetup(const ReportContext &context, const QString &formName, const QString &dialog,
                                  const lang::Key &caption, const lang::Key &columns)
{
    ReportDialogSetup setup{formName, dialog, caption};
    // The combos list dsStock, and StockCode is the value that fills the From and To codes.
    setup.lookupSource = &context.dataModule->dsStock;
    setup.lookupField = QStringLiteral("StockCode");
    setup.lookupColumns = columns;
    return setup;
}

void addUnitLookups(db::DataSet &rows, db::DataSet &stock)
{
    // Each pass adds one 8-character lookup field. The field matches the row's InventoryCode
    // against StockCode in `stock` and copies ELargeUnit or ESmallUnit from that row.
    for (auto [name, source] : {std::pair{"LargeUnit", "ELargeUnit"}, std::pair{"SmallUnit", "ESmallUnit"}})
        rows.addField(QString::fromLatin1(name), db::FieldKind::String, 8, db::FieldRole::Lookup).lookup = {
            &stock, QStringLiteral("InventoryCode"), QStringLiteral("StockCode"), QString::fromLatin1(source)};
}

} // namespace reports
