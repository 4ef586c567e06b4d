// Goods receipt handlers of the data module. Its header insert is the invoice's handler; the stock journal
// and stock on hand of its lines take the places marked below.
#include "data/dmMData.h"

using Doc = TdmMasterData::Document;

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

void TdmMasterData::taGRItemNewRecord(db::DataSet&)
{
    // Place for the line's zero defaults.
}

void TdmMasterData::taGRItemBeforeEdit(db::DataSet& ds)
{
    editLine(ds);
}

void TdmMasterData::taGRItemCalcFields(db::DataSet&)
{
    // Place for the quantity texts.
}

void TdmMasterData::taGRItemBeforePost(db::DataSet& ds)
{
    numberNewLine(ds);
}

void TdmMasterData::taGRItemAfterPost(db::DataSet&)
{
    ++NextItemNo;
    // Place for the stock journal and stock on hand.
    clearLineSavedValues();
}

void TdmMasterData::taGRItemBeforeDelete(db::DataSet&)
{
    // Place for stock on hand and the stock journal.
}

void TdmMasterData::DeleteGRItems()
{
    deleteAllLines(Doc::GoodsReceipt);
}
