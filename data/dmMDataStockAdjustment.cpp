// Stock adjustment handlers of the data module. An adjustment moves its item's stock on hand the way its
// reason says and writes its one stock-journal row; its save and its delete reach the tables in one
// transaction together with the adjustment row, so a failure leaves stock, journal and adjustment as they
// were and the saved values of the edit intact for a retry.
#include "data/dmMData.h"

#include "platform/money/Scaled.h"

using Doc = TdmMasterData::Document;
using money::Scaled;

namespace {

const QString adjustmentReason = QStringLiteral("Adjustment");

// A quantity in the direction of the movement; never a negative zero in the journal.
double directed(int direction, double qty)
{
    return direction * qty + 0.0;
}

Scaled moved(int direction, Scaled qty)
{
    return direction < 0 ? -qty : direction > 0 ? qty : Scaled();
}

}  // namespace

const std::vector<TdmMasterData::AdjustmentReason>& TdmMasterData::stockAdjustmentReasons()
{
    static const std::vector<AdjustmentReason> reasons = {
        {"Stock Adjustment", +1}, {"Sales", -1},      {"Sales Return", +1},  {"Purchase", +1},
        {"Purchase Return", -1},  {"Production", +1}, {"Material Loss", -1}, {"Material Usage", -1},
    };
    return reasons;
}

int TdmMasterData::stockAdjustmentDirection(const QString& reason)
{
    for (const AdjustmentReason& r : stockAdjustmentReasons())
        if (reason == QLatin1StringView(r.reason))
            return r.direction;
    return 0;
}

void TdmMasterData::clearAdjustmentSavedValues()
{
    OldStockCode.clear();
    OldQty = {};
    OldReason.clear();
}

void TdmMasterData::taStockAdjustmentBeforeInsert(db::DataSet&)
{
    clearAdjustmentSavedValues();
}

void TdmMasterData::taStockAdjustmentBeforeEdit(db::DataSet& ds)
{
    OldStockCode = ds.field(u"InventoryCode").asString();
    OldQty = Scaled(ds.field(u"Qty").asFloat());
    OldReason = ds.field(u"Reason").asString();
}

void TdmMasterData::taStockAdjustmentBeforePost(db::DataSet& ds)
{
    stampModified(ds);
    const double large = ds.field(u"LargeQty").asFloat(), small = ds.field(u"SmallQty").asFloat();
    Scaled qty(small);
    if (large != 0) {
        const QVariant perLarge = StockSearch.lookup(QStringLiteral("StockCode"), {ds.field(u"InventoryCode").value()},
                                                     QStringLiteral("QtyPerLargeUnit"));
        qty = Scaled(large) * Scaled(perLarge.toDouble()) + qty;
    }
    ds.field(u"Qty").setFloat(qty.toDouble());
    moveAdjustmentStock(ds);
    WriteStockJournal();
}

void TdmMasterData::moveAdjustmentStock(db::DataSet& adjustment)
{
    const QString code = adjustment.field(u"InventoryCode").asString();
    const Scaled qty(adjustment.field(u"Qty").asFloat());
    const int direction = stockAdjustmentDirection(adjustment.field(u"Reason").asString());
    if (adjustment.state() == db::State::Insert) {
        adjustmentStock_.moveStock(code, moved(direction, qty));
        return;
    }
    const int oldDirection = stockAdjustmentDirection(OldReason);
    if (code == OldStockCode && direction == oldDirection) {
        adjustmentStock_.moveStock(code, moved(direction, qty - OldQty));
        return;
    }
    adjustmentStock_.moveStock(OldStockCode, -moved(oldDirection, OldQty));
    adjustmentStock_.moveStock(code, moved(direction, qty));
}

void TdmMasterData::WriteStockJournal()
{
    db::Table& a = taStockAdjustment;
    if (a.field(u"InventoryCode").asString().isEmpty())
        return;
    const QVariant number = a.field(u"JnlNo").value();
    // A new adjustment never takes over a row stored under its number: that row is another copy's, and
    // the insert below then fails the whole save.
    if (findDocumentStockJnl(a, {number, 1, adjustmentReason})) {
        taStockJnl.edit();
    } else {
        taStockJnl.append();
        taStockJnl.field(u"BillNo").setValue(number);
        taStockJnl.field(u"ItemNo").setInteger(1);
        taStockJnl.field(u"Reason").setString(adjustmentReason);
    }
    const int direction = stockAdjustmentDirection(a.field(u"Reason").asString());
    taStockJnl.field(u"CurCode").setString(companyCurCode());
    taStockJnl.field(u"CurRate").setFloat(1.0);
    for (const char16_t* name : {u"RefNo", u"JnlDate", u"InventoryCode"})
        taStockJnl.field(name).setValue(a.field(name).value());
    for (const char16_t* name : {u"LargeQty", u"SmallQty", u"Qty", u"UnitQty"})
        taStockJnl.field(name).setFloat(directed(direction, a.field(name).asFloat()));
    taStockJnl.field(u"ItemDiscount").setFloat(0);
    taStockJnl.field(u"ItemDiscountAmount").setFloat(0);
    for (const char16_t* name : {u"UnitPrice", u"ForUnitPrice", u"CostPrice", u"ForCostPrice"})
        taStockJnl.field(name).setFloat(a.field(name).asFloat());
    taStockJnl.post();
}

void TdmMasterData::taStockAdjustmentAfterPost(db::DataSet&)
{
    applyDocument(Doc::StockAdjustment);
    clearAdjustmentSavedValues();
}

void TdmMasterData::taStockAdjustmentBeforeDelete(db::DataSet& ds)
{
    const int direction = stockAdjustmentDirection(ds.field(u"Reason").asString());
    const Scaled qty(ds.field(u"Qty").asFloat());
    adjustmentStock_.moveStock(ds.field(u"InventoryCode").asString(), -moved(direction, qty));
    DeleteStockJournal();
}

void TdmMasterData::DeleteStockJournal()
{
    db::Table& a = taStockAdjustment;
    if (a.field(u"InventoryCode").asString().isEmpty())
        return;
    if (findDocumentStockJnl(a, {a.field(u"JnlNo").value(), 1, adjustmentReason}))
        taStockJnl.remove();
}

void TdmMasterData::taStockAdjustmentAfterDelete(db::DataSet&)
{
    applyDocument(Doc::StockAdjustment);
}

void TdmMasterData::taStockAdjustmentAfterCancel(db::DataSet&)
{
    discardDocument(Doc::StockAdjustment);
    clearAdjustmentSavedValues();
}
