// Master and code-table handlers of the data module: the stamps before their posts, the flush after every
// direct post, the new stock-journal row, and the bulk resets of balances and stock on hand. The masters'
// own rules (defaults, rights checks, opening values) take the places marked below.
#include "data/dmMData.h"

void TdmMasterData::bindMasterEvents()
{
    using M = TdmMasterData;
    const std::pair<db::Table*, void (M::*)(db::DataSet&)> stamped[] = {
        {&taStock, &M::taStockBeforePost},     {&taClient, &M::taClientBeforePost},
        {&taCShipTo, &M::taCShipToBeforePost}, {&taVendor, &M::taVendorBeforePost},
        {&taStaff, &M::taStaffBeforePost},     {&taCClass, &M::taCClassBeforePost},
        {&taCurrency, &M::taCurrencyBeforePost}, {&taTerms, &M::taTermsBeforePost},
        {&taPayment, &M::taPaymentBeforePost}, {&taSystemNo, &M::taSystemNoBeforePost},
        {&taStockAdjustment, &M::taStockAdjustmentBeforePost},
    };
    for (auto [table, handler] : stamped)
        table->beforePost = [this, handler](db::DataSet& ds) { (this->*handler)(ds); };

    // Tables posted directly are flushed after each post; the chart of accounts is cached but flushed too.
    for (db::Table* table : {&taStock, &taClient, &taCShipTo, &taVendor, &taSystemNo, &taCompany, &taCurrency,
                             &taTerms, &taPayment, &taTax, &taStaff, &taCClass, &taACDef, &taPeriod, &taACChart,
                             &taACChartBal, &taUser, &taFunction})
        table->afterPost = &TdmMasterData::flushTable;
}

void TdmMasterData::taStockBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taClientBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taCShipToBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taVendorBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taStaffBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taCClassBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taCurrencyBeforePost(db::DataSet& ds)
{
    // Place for the refusal of a rate that is not positive.
    stampModified(ds);
}

void TdmMasterData::taTermsBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taPaymentBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taSystemNoBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taStockAdjustmentBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taStockJnlNewRecord(db::DataSet& ds)
{
    for (const char* zero : {"LargeQty", "SmallQty", "Qty", "UnitQty", "CostPrice", "ForCostPrice", "UnitPrice",
                             "ForUnitPrice", "ItemDiscount", "ItemDiscountAmount", "TotalDisRate1", "TotalDisRate2"})
        ds.field(QString::fromLatin1(zero)).setFloat(0);
    stampModified(ds);
}

namespace {

// target := source on every row, through the table's own post events; the table is closed at the end.
void copyColumn(db::Table& table, QStringView target, QStringView source)
{
    table.open();
    try {
        for (table.first(); !table.eof(); table.next()) {
            table.edit();
            table.field(target).setFloat(table.field(source).asFloat());
            table.post();
        }
    } catch (...) {
        table.close();
        throw;
    }
    table.close();
}

}  // namespace

void TdmMasterData::ResetClientBalances()
{
    copyColumn(taClient, u"CurrentBal", u"OpeningBal");
}

void TdmMasterData::ResetVendorBalances()
{
    copyColumn(taVendor, u"CurrentBal", u"OpeningBal");
}

void TdmMasterData::ResetStockOnHand()
{
    copyColumn(taStock, u"StockOnHand", u"OpeningStock");
}
