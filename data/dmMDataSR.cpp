// Sales return handlers of the data module. The events common to the cached documents are done here;
// the return's own posting rules take the places marked below.
#include "data/dmMData.h"

using Doc = TdmMasterData::Document;

void TdmMasterData::taSRBeforeInsert(db::DataSet&)
{
    NextItemNo = 1;
    OldClientCode.clear();
    OldLocalBalance = money::Scaled();
}

void TdmMasterData::taSRNewRecord(db::DataSet&)
{
    // Place for the header's zero defaults.
}

void TdmMasterData::taSRBeforeEdit(db::DataSet& ds)
{
    nextItemNoFromLines(Doc::SR);
    OldClientCode = ds.field(u"ClientCode").asString();
    saveHeaderBalance(ds);
}

void TdmMasterData::taSRCalcFields(db::DataSet&)
{
    // Place for the header's balance (its only calculated field).
}

void TdmMasterData::taSRBeforePost(db::DataSet& ds)
{
    if (ResaveMode)
        return;
    // Place for the customer's last trade date.
    stampModified(ds);
}

void TdmMasterData::taSRAfterPost(db::DataSet&)
{
    // Place for the receivables journal, the ledger lines (GLLink), the open item and the customer balance.
    ApplySRUpdates();
}

void TdmMasterData::taSRBeforeDelete(db::DataSet&)
{
    // Place for the ledger lines' removal (GLLink).
    DeleteSRItems();
    // Place for the customer balance's reversal and the journal row's and open item's removal.
}

void TdmMasterData::taSRAfterDelete(db::DataSet&)
{
    ApplySRUpdates();
}

void TdmMasterData::taSRBeforeCancel(db::DataSet&)
{
    deleteLinesOfNewHeader(Doc::SR);
}

void TdmMasterData::taSRAfterCancel(db::DataSet&)
{
    OldLocalBalance = money::Scaled();
    OldClientCode.clear();
    discardDocument(Doc::SR);
}

void TdmMasterData::taSRAfterOpen(db::DataSet& ds)
{
    ds.last();
}

void TdmMasterData::taSRItemBeforeInsert(db::DataSet&)
{
    startLine();
}

void TdmMasterData::taSRItemNewRecord(db::DataSet&)
{
    // Place for the line's zero defaults.
}

void TdmMasterData::taSRItemBeforeEdit(db::DataSet& ds)
{
    editLine(ds);
}

void TdmMasterData::taSRItemCalcFields(db::DataSet&)
{
    // Place for the line amount, the quantity texts and CalcItemDiscount.
}

void TdmMasterData::taSRItemBeforePost(db::DataSet& ds)
{
    numberNewLine(ds);
    // Place for the cost, the local price, the discount amount, the net amount.
}

void TdmMasterData::taSRItemAfterPost(db::DataSet&)
{
    ++NextItemNo;
    // Place for the header totals, the stock journal, stock on hand (no last price, no sales order).
    clearLineSavedValues();
    // Place for the header discounts.
}

void TdmMasterData::taSRItemBeforeDelete(db::DataSet&)
{
    // Place for stock on hand and the stock journal.
}

void TdmMasterData::taSRItemAfterDelete(db::DataSet&)
{
    // Place for the header totals.
}

void TdmMasterData::DeleteSRItems()
{
    deleteAllLines(Doc::SR);
}
