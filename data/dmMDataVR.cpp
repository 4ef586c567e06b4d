// Purchase return handlers of the data module: the vendor invoice's rules (dmMDataPurchase.cpp) with the
// direction reversed. Stock goes back out, the payables journal is debited, the open item is negative and
// the vendor's balance falls. A return moves no average or last cost, writes no vendor last price and no
// purchase-order quantity, computes no tax, and takes a vendor whether active or not.
#include "data/dmMData.h"

#include "data/InvoiceCalc.h"
#include "data/RuleHelpers.h"

using Doc = TdmMasterData::Document;
using money::Scaled;
using namespace rules;

// --- header ---

void TdmMasterData::taVRBeforeInsert(db::DataSet&)
{
    NextItemNo = 1;
    OldVendorCode.clear();
    OldLocalBalance = OldDeposit = Scaled();
    purchaseReturnStock_.forgetDiscountRates();
}

void TdmMasterData::taVRNewRecord(db::DataSet& ds)
{
    taPurchaseNewRecord(ds);   // the same zero defaults
}

void TdmMasterData::taVRBeforeEdit(db::DataSet& ds)
{
    nextItemNoFromLines(Doc::VR);
    OldVendorCode = ds.field(u"VendorCode").asString();
    saveHeaderBalance(ds);
    purchaseReturnStock_.forgetDiscountRates();
}

void TdmMasterData::taVRVendorCodeValidate(db::Field& field, const QVariant& value)
{
    purchaseVendorCodeValidate(field, value, false);
}

void TdmMasterData::CalcVRDueDate()
{
    calcVendorDueDate(taVR);
}

void TdmMasterData::GetVRLastPrice()
{
    proposePurchasePrice(taVR, taVrItem);
}

// The balance only: the return computes no tax, so the tax the window stores from it is 0.
void TdmMasterData::taVRCalcFields(db::DataSet& ds)
{
    const data::SalesHeaderFigures f = data::salesHeaderFigures(
        {num(ds, u"ForeignItemTotal"), num(ds, u"DiscountAmount"), num(ds, u"DiscountAmount2"), num(ds, u"Deposit")});
    ds.field(u"Balance").setFloat(f.balance);
}

void TdmMasterData::taVrSearchCalcFields(db::DataSet& ds)
{
    taVRCalcFields(ds);
}

void TdmMasterData::taVRBeforePost(db::DataSet& ds)
{
    postVendorLastTradeDate(ds);
    stampModified(ds);
}

void TdmMasterData::taVRAfterPost(db::DataSet&)
{
    PostVRApJnl();
    PostVRApUnpaid();
    PostVRVendorBal();
    if (GLLink)
        PostVRGLJnl();
    ApplyVRUpdates();
}

void TdmMasterData::PostVRApJnl()
{
    postPayablesJournal(taVR, purchaseReturnPayables);
}

void TdmMasterData::DeleteVRApJnl()
{
    deletePayablesJournal(taVR);
}

// Vendor payments that used the return as a credit keep their paid amounts through a re-post.
void TdmMasterData::PostVRApUnpaid()
{
    postPayablesOpenItem(taVR, purchaseReturnPayables);
}

void TdmMasterData::DeleteVRApUnpaid()
{
    deletePayablesOpenItem(taVR);
}

void TdmMasterData::PostVRVendorBal()
{
    postVendorBalance(taVR, purchaseReturnPayables.sign);
}

void TdmMasterData::ReverseVRVendorBal()
{
    reverseVendorBalance(taVR, purchaseReturnPayables.sign);
}

void TdmMasterData::taVRBeforeDelete(db::DataSet&)
{
    if (GLLink)
        DeleteVRGLJnl();
    DeleteVrItems();
    ReverseVRVendorBal();
    DeleteVRApJnl();
    DeleteVRApUnpaid();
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
    OldLocalBalance = OldDeposit = Scaled();
    purchaseReturnStock_.forgetDiscountRates();
    discardDocument(Doc::VR);
}

void TdmMasterData::taVRAfterOpen(db::DataSet& ds)
{
    ds.last();
}

void TdmMasterData::CalcVRDiscount()
{
    if (purchaseDiscount1(taVR))
        UpdateVRJnlDiscount();
}

void TdmMasterData::CalcVRDiscount2()
{
    if (purchaseDiscount2(taVR))
        UpdateVRJnlDiscount();
}

void TdmMasterData::UpdateVRJnlDiscount()
{
    purchaseReturnStock_.copyDiscountRates(taVrItem, taVR);
}

void TdmMasterData::SumVrItems()
{
    sumPurchaseLines(taVR, taVrItem);
}

// --- lines ---

void TdmMasterData::taVrItemBeforeInsert(db::DataSet&)
{
    startLine();
}

void TdmMasterData::taVrItemNewRecord(db::DataSet& ds)
{
    taPurItemNewRecord(ds);   // the same zero defaults
}

void TdmMasterData::taVrItemBeforeEdit(db::DataSet& ds)
{
    editLine(ds);   // no cost is saved: a return moves none
}

void TdmMasterData::taVrItemCalcFields(db::DataSet& ds)
{
    taPurItemCalcFields(ds);   // the same amounts and quantity texts
}

void TdmMasterData::taVrItemBeforePost(db::DataSet& ds)
{
    beforePurchaseLinePost(taVR, ds);
}

void TdmMasterData::taVrItemAfterPost(db::DataSet& ds)
{
    ++NextItemNo;
    SumVrItems();
    purchaseReturnStock_.linePosted(ds, taVR, {OldStockCode, OldQty, Scaled()});
    clearLineSavedValues();
    CalcItemDiscount = Scaled();
    CalcVRDiscount();
    CalcVRDiscount2();
}

void TdmMasterData::taVrItemBeforeDelete(db::DataSet& ds)
{
    purchaseReturnStock_.lineDeleting(ds, taVR);
    clearLineSavedValues();   // what an edit of the line saved goes with it
}

void TdmMasterData::taVrItemAfterDelete(db::DataSet&)
{
    SumVrItems();
    CalcVRDiscount();
    CalcVRDiscount2();
}

void TdmMasterData::DeleteVrItems()
{
    deleteAllLines(Doc::VR);
}
