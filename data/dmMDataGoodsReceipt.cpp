// Goods receipt handlers of the data module. A receipt moves stock only: each line with a stock code writes
// its stock-journal row (in the company's currency at rate 1) and raises stock on hand; no cost, price,
// vendor, payable or ledger changes. Its header insert is the invoice's handler. No window enters receipts,
// so nothing here may rely on a window's open tables.
#include "data/dmMData.h"

#include "data/InvoiceCalc.h"
#include "data/RuleHelpers.h"

using Doc = TdmMasterData::Document;
using rules::num;

void TdmMasterData::taGoodsReceiptBeforeEdit(db::DataSet&)
{
    nextItemNoFromLines(Doc::GoodsReceipt);
}

void TdmMasterData::taGoodsReceiptBeforeDelete(db::DataSet&)
{
    DeleteGRItems();
}

void TdmMasterData::taGoodsReceiptAfterDelete(db::DataSet&)
{
    applyDocument(Doc::GoodsReceipt);
}

void TdmMasterData::taGoodsReceiptBeforeCancel(db::DataSet&)
{
    deleteLinesOfNewHeader(Doc::GoodsReceipt);
}

void TdmMasterData::taGoodsReceiptAfterCancel(db::DataSet&)
{
    discardDocument(Doc::GoodsReceipt);
}

void TdmMasterData::taGoodsReceiptAfterOpen(db::DataSet& ds)
{
    ds.last();
}

void TdmMasterData::taGRItemBeforeInsert(db::DataSet&)
{
    startLine();
}

void TdmMasterData::taGRItemNewRecord(db::DataSet& ds)
{
    for (const char16_t* name : {u"UnitPrice", u"ForUnitPrice", u"CostPrice", u"ForCostPrice", u"UnitQty", u"Qty",
                                 u"LargeQty", u"SmallQty"})
        ds.field(name).setFloat(0);
}

void TdmMasterData::taGRItemBeforeEdit(db::DataSet& ds)
{
    editLine(ds);
}

void TdmMasterData::taGRItemCalcFields(db::DataSet& ds)
{
    data::SalesLine line;
    line.qty = num(ds, u"Qty");
    if (line.qty == 0)
        return;   // no quantity texts
    line.unitQty = num(ds, u"UnitQty");
    line.largeQty = num(ds, u"LargeQty");
    line.smallQty = num(ds, u"SmallQty");
    ds.field(u"StrQty").setString(data::salesLineStrQty(line));
    ds.field(u"AutoUnitQty").setString(
        data::salesLineAutoUnitQty(line, ds.field(u"LargeUnit").asString(), ds.field(u"SmallUnit").asString()));
}

void TdmMasterData::taGRItemBeforePost(db::DataSet& ds)
{
    numberNewLine(ds);
}

void TdmMasterData::taGRItemAfterPost(db::DataSet& ds)
{
    ++NextItemNo;
    goodsReceiptStock_.linePosted(ds, taGoodsReceipt, {OldStockCode, OldQty, money::Scaled()});
    clearLineSavedValues();
}

void TdmMasterData::taGRItemBeforeDelete(db::DataSet& ds)
{
    goodsReceiptStock_.lineDeleting(ds, taGoodsReceipt);
    clearLineSavedValues();   // what an edit of the line saved goes with it
}

QString TdmMasterData::companyCurrencyOfRecord() const
{
    db::Query company(QStringLiteral("quCompanyCurrency"));
    company.setDatabase(const_cast<db::Database*>(&dsOndrel));
    company.setSql(QStringLiteral("Select \"CurCode\" from \"company\" order by \"CoCode\""));
    company.open();
    const QString code = company.isEmpty() ? QString() : company.field(u"CurCode").asString();
    company.close();
    return code;
}

void TdmMasterData::DeleteGRItems()
{
    deleteAllLines(Doc::GoodsReceipt);
}
