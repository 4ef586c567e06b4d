// Vendor invoice handlers of the data module. The events common to the cached documents are done here;
// the vendor invoice's own posting rules take the places marked below.
#include "data/dmMData.h"

using Doc = TdmMasterData::Document;

void TdmMasterData::taPurchaseBeforeInsert(db::DataSet&)
{
    NextItemNo = 1;
    OldVendorCode.clear();
    OldLocalBalance = money::Scaled();
}

void TdmMasterData::taPurchaseNewRecord(db::DataSet&)
{
    // Place for the header's zero defaults.
}

void TdmMasterData::taPurchaseBeforeEdit(db::DataSet& ds)
{
    nextItemNoFromLines(Doc::Purchase);
    OldVendorCode = ds.field(u"VendorCode").asString();
    saveHeaderBalance(ds);
}

void TdmMasterData::taPurchaseCalcFields(db::DataSet&)
{
    // Place for the header's balance, local amounts and tax.
}

void TdmMasterData::taPurchaseBeforePost(db::DataSet& ds)
{
    // Place for the vendor's last trade date.
    stampModified(ds);
}

void TdmMasterData::taPurchaseAfterPost(db::DataSet&)
{
    // Place for the payables journal, the ledger lines (GLLink), the open item and the vendor balance.
    ApplyPurchaseUpdates();
}

void TdmMasterData::taPurchaseBeforeDelete(db::DataSet&)
{
    // Place for the ledger lines' removal (GLLink).
    DeletePurItems();
    // Place for the vendor balance's reversal and the journal row's and open item's removal.
}

void TdmMasterData::taPurchaseAfterDelete(db::DataSet&)
{
    ApplyPurchaseUpdates();
}

void TdmMasterData::taPurchaseBeforeCancel(db::DataSet&)
{
    deleteLinesOfNewHeader(Doc::Purchase);
}

void TdmMasterData::taPurchaseAfterCancel(db::DataSet&)
{
    OldVendorCode.clear();
    OldLocalBalance = money::Scaled();
    discardDocument(Doc::Purchase);
}

void TdmMasterData::taPurchaseAfterOpen(db::DataSet& ds)
{
    ds.last();
}

void TdmMasterData::taPurItemBeforeInsert(db::DataSet&)
{
    startLine();
    OldNetUnitCost = money::Scaled();
}

void TdmMasterData::taPurItemNewRecord(db::DataSet&)
{
    // Place for the line's zero defaults.
}

void TdmMasterData::taPurItemBeforeEdit(db::DataSet& ds)
{
    editLine(ds);
    // Place for OldNetUnitCost, the line's net unit cost before the edit.
}

void TdmMasterData::taPurItemCalcFields(db::DataSet&)
{
    // Place for the line amount, the quantity texts and CalcItemDiscount.
}

void TdmMasterData::taPurItemBeforePost(db::DataSet& ds)
{
    numberNewLine(ds);
    // Place for the local price, the discount amount and the net amount.
}

void TdmMasterData::taPurItemAfterPost(db::DataSet&)
{
    ++NextItemNo;
    // Place for the header totals, the stock journal, stock on hand, the average and last costs, the vendor's
    // last price and the purchase-order line.
    clearLineSavedValues();
    CalcItemDiscount = OldNetUnitCost = money::Scaled();
    // Place for the header discounts.
}

void TdmMasterData::taPurItemBeforeDelete(db::DataSet&)
{
    // Place for stock on hand and the average cost, the stock journal and the purchase-order line.
}

void TdmMasterData::taPurItemAfterDelete(db::DataSet&)
{
    // Place for the header totals.
}

void TdmMasterData::DeletePurItems()
{
    deleteAllLines(Doc::Purchase);
}
