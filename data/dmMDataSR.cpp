// Sales return handlers of the data module: the invoice's rules with the direction reversed (dmMDataSales.cpp).
// Stock comes back in, the receivables journal is credited, the open item is negative and the customer's
// balance falls. A return writes no last price and no sales-order quantity, asks no credit question and
// computes no tax; a customer is taken whether active or not.
#include "data/dmMData.h"

#include "data/InvoiceCalc.h"
#include "data/RuleHelpers.h"

using Doc = TdmMasterData::Document;
using money::Scaled;
using namespace rules;

// --- header ---

void TdmMasterData::taSRBeforeInsert(db::DataSet&)
{
    NextItemNo = 1;
    OldClientCode.clear();
    OldLocalBalance = Scaled();
    OldDeposit = Scaled();
    resetSalesHeader(salesReturnPolicy);
}

void TdmMasterData::taSRNewRecord(db::DataSet& ds)
{
    for (const char16_t* name : {u"DiscountRate", u"DiscountRate2", u"DiscountAmount", u"DiscountAmount2", u"Deposit",
                                 u"Paid", u"LabourCost", u"TransportationFee", u"TaxAmount", u"TotalCost", u"ForTotalCost"})
        ds.field(name).setFloat(0);
}

void TdmMasterData::taSRBeforeEdit(db::DataSet& ds)
{
    nextItemNoFromLines(Doc::SR);
    OldClientCode = ds.field(u"ClientCode").asString();
    saveHeaderBalance(ds);
    resetSalesHeader(salesReturnPolicy);
}

void TdmMasterData::taSRClientCodeValidate(db::Field& field, const QVariant& value)
{
    salesClientCodeValidate(salesReturnPolicy, field, value);
}

void TdmMasterData::taSRClientCodeChange(db::Field&)
{
    salesClientCodeChange(salesReturnPolicy);
}

void TdmMasterData::taSRCalcFields(db::DataSet& ds)
{
    const data::SalesHeaderFigures f = data::salesHeaderFigures(
        {num(ds, u"ForeignItemTotal"), num(ds, u"DiscountAmount"), num(ds, u"DiscountAmount2"), num(ds, u"Deposit")});
    ds.field(u"Balance").setFloat(f.balance);
}

void TdmMasterData::taSrSearchCalcFields(db::DataSet& ds)
{
    taSRCalcFields(ds);
}

void TdmMasterData::taSRBeforePost(db::DataSet& ds)
{
    if (ResaveMode)
        return;
    postSalesLastTradeDate(ds);
    stampModified(ds);
}

void TdmMasterData::taSRAfterPost(db::DataSet&)
{
    PostSRArJnl();
    PostSRArUnpaid();
    PostSRClientBal();
    if (GLLink)
        PostSRGLJnl();
    ApplySRUpdates();
}

void TdmMasterData::PostSRArJnl() { postReceivablesJournal(salesReturnPolicy); }
void TdmMasterData::DeleteSRArJnl() { deleteReceivablesJournal(salesReturnPolicy); }
// Receipts that used the return as a credit keep their paid amounts through a re-post.
void TdmMasterData::PostSRArUnpaid() { postReceivablesOpenItem(salesReturnPolicy); }
void TdmMasterData::DeleteSRArUnpaid() { deleteReceivablesOpenItem(salesReturnPolicy); }
void TdmMasterData::PostSRClientBal() { postClientBalance(salesReturnPolicy); }
void TdmMasterData::ReverseSRClientBal() { reverseClientBalance(salesReturnPolicy); }

void TdmMasterData::taSRBeforeDelete(db::DataSet&)
{
    if (GLLink)
        DeleteSRGLJnl();
    DeleteSRItems();
    ReverseSRClientBal();
    DeleteSRArJnl();
    DeleteSRArUnpaid();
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
    OldLocalBalance = Scaled();
    OldDeposit = Scaled();
    OldClientCode.clear();
    resetSalesHeader(salesReturnPolicy);
    discardDocument(Doc::SR);
}

void TdmMasterData::taSRAfterOpen(db::DataSet& ds)
{
    ds.last();
}

// --- lines ---

void TdmMasterData::taSRItemBeforeInsert(db::DataSet&)
{
    startLine();
}

void TdmMasterData::taSRItemNewRecord(db::DataSet& ds)
{
    taInvItemNewRecord(ds);   // the same zero defaults
}

void TdmMasterData::taSRItemBeforeEdit(db::DataSet& ds)
{
    editLine(ds);
}

void TdmMasterData::taSRItemCalcFields(db::DataSet&)
{
    salesLineCalcFields(salesReturnPolicy);
}

void TdmMasterData::taSRItemBeforePost(db::DataSet& ds)
{
    beforeSalesLinePost(salesReturnPolicy, ds);
}

void TdmMasterData::taSRItemAfterPost(db::DataSet& ds)
{
    afterSalesLinePost(salesReturnPolicy, ds);
}

void TdmMasterData::taSRItemBeforeDelete(db::DataSet& ds)
{
    beforeSalesLineDelete(salesReturnPolicy, ds);
}

void TdmMasterData::taSRItemAfterDelete(db::DataSet&)
{
    SumSRItems();
    CalcSRDiscount();
    CalcSRDiscount2();
}

void TdmMasterData::SumSRItems()
{
    sumSalesLines(salesReturnPolicy);
}

void TdmMasterData::DeleteSRItems()
{
    deleteAllLines(Doc::SR);
}

void TdmMasterData::RecalcSRForeignPrices()
{
    recalcSalesForeignPrices(salesReturnPolicy);
}
