// Purchase return handlers of the data module. The events common to the cached documents are done here;
// the purchase return's own posting rules take the places marked below.
#include "data/dmMData.h"

using Doc = TdmMasterData::Document;

void TdmMasterData::taVRBeforeInsert(db::DataSet&)
{
    NextItemNo = 1;
    OldVendorCode.clear();
    OldLocalBalance = money::Scaled();
}

void TdmMasterData::taVRNewRecord(db::DataSet&)
{
    // Place for the header's zero defaults.
}

void TdmMasterData::taVRBeforeEdit(db::DataSet& ds)
{
    nextItemNoFromLines(Doc::VR);
    OldVendorCode = ds.field(u"VendorCode").asString();
    saveHeaderBalance(ds);
}

void TdmMasterData::taVRCalcFields(db::DataSet&)
{
    // Place for the header's balance (its only calculated field).
}

void TdmMasterData::taVRBeforePost(db::DataSet& ds)
{
    // Place for the vendor's last trade date.
    stampModified(ds);
}

void TdmMasterData::taVRAfterPost(db::DataSet&)
{
    // Place for the payables journal, the ledger lines (GLLink), the open item and the vendor balance.
    ApplyVRUpdates();
}

void TdmMasterData::taVRBeforeDelete(db::DataSet&)
{
    // Place for the ledger lines' removal (GLLink).
    DeleteVrItems();
    // Place for the vendor balance's reversal and the journal row's and open item's removal.
}

void TdmMasterData::taVRAfterDelete(db::DataSet&)
{
    ApplyVRUpdates();
}

void TdmMasterData::taVRBeforeCancel(db::DataSet&)
{
    deleteLinesOfNewHeader(Doc::VR);
}

void TdmMasterData::taVRAfterCancel(db::DataSet&)
{
    OldVendorCode.clear();
    OldLocalBalance = money::Scaled();
    discardDocument(Doc::VR);
}

void TdmMasterData::taVRAfterOpen(db::DataSet& ds)
{
    ds.last();
}

void TdmMasterData::taVrItemBeforeInsert(db::DataSet&)
{
    startLine();
    OldNetUnitCost = money::Scaled();
}

void TdmMasterData::taVrItemNewRecord(db::DataSet&)
{
    // Place for the line's zero defaults.
}

void TdmMasterData::taVrItemBeforeEdit(db::DataSet& ds)
{
    editLine(ds);
}

void TdmMasterData::taVrItemCalcFields(db::DataSet&)
{
    // Place for the line amount, the quantity texts and CalcItemDiscount.
}

void TdmMasterData::taVrItemBeforePost(db::DataSet& ds)
{
    numberNewLine(ds);
    // Place for the local price, the discount amount and the net amount.
}

void TdmMasterData::taVrItemAfterPost(db::DataSet&)
{
    ++NextItemNo;
    // Place for the header totals, the stock journal, stock on hand (no costs, no last price, no order line).
    clearLineSavedValues();
    CalcItemDiscount = OldNetUnitCost = money::Scaled();
    // Place for the header discounts.
}

void TdmMasterData::taVrItemBeforeDelete(db::DataSet&)
{
    // Place for stock on hand and the stock journal.
}

void TdmMasterData::taVrItemAfterDelete(db::DataSet&)
{
    // Place for the header totals.
}

void TdmMasterData::DeleteVrItems()
{
    deleteAllLines(Doc::VR);
}
