// Customer receipt, vendor payment and opening invoice handlers of the data module: line numbers, the saved
// values with their lifetimes, the apply and the discard. The balances, open items and ledger lines take the
// places marked below.
#include "data/dmMData.h"

using Doc = TdmMasterData::Document;

namespace {

void zeroJournalTotals(db::DataSet& ds)
{
    for (const char16_t* total : {u"ForTotalDr", u"ForTotalCr", u"TotalDr", u"TotalCr"})
        ds.field(total).setFloat(0);
}

// A new open item, of a customer or a vendor: nothing owed, paid or discounted yet, in local currency.
void newOpenItem(db::DataSet& ds)
{
    for (const char16_t* name : {u"DiscountRate", u"DiscountAmount", u"DiscountRate2", u"DiscountAmount2", u"ItemTotal",
                                 u"ForeignItemTotal", u"Paid", u"ForPaid", u"Pay"})
        ds.field(name).setFloat(0);
    ds.field(u"CurRate").setFloat(1);
    ds.field(u"JnlCurRate").setFloat(1);
}

// A new receipt or payment: a payment row of its journal, in local currency, with nothing yet.
void newPayment(db::DataSet& ds)
{
    ds.field(u"VoucherType").setString(QStringLiteral("PM"));
    ds.field(u"CurRate").setFloat(1);
    zeroJournalTotals(ds);
}

}  // namespace

void TdmMasterData::editPaymentLine(db::DataSet& line)
{
    OldInvoiceNo = line.field(u"InvoiceNo").asString();
    OldPay = money::Scaled(line.field(u"Pay").asFloat());
    OldForPay = money::Scaled(line.field(u"ForPay").asFloat());
}

// --- customer receipt ---

void TdmMasterData::taArPayBeforeInsert(db::DataSet&)
{
    NextItemNo = 1;
}

void TdmMasterData::taArPayNewRecord(db::DataSet& ds)
{
    newPayment(ds);
    OldClientCode.clear();
    OldArPayTotal = money::Scaled();
}

void TdmMasterData::taArPayBeforeEdit(db::DataSet& ds)
{
    nextItemNoFromLines(Doc::ArPay);
    OldClientCode = ds.field(u"ClientCode").asString();
    OldArPayTotal = money::Scaled(ds.field(u"TotalCr").asFloat());
}

void TdmMasterData::taArPayBeforePost(db::DataSet&)
{
    // Place for the source and bill number and the customer balance.
}

void TdmMasterData::taArPayAfterPost(db::DataSet&)
{
    // Place for the ledger lines (GLLink).
    ApplyArPayUpdates();
    OldClientCode.clear();
    OldArPayTotal = money::Scaled();
}

void TdmMasterData::taArPayBeforeDelete(db::DataSet&)
{
    // Place for the ledger lines' removal (GLLink) and the customer balance.
    deleteAllLines(Doc::ArPay);
}

void TdmMasterData::taArPayAfterDelete(db::DataSet&)
{
    ApplyArPayUpdates();
}

void TdmMasterData::taArPayAfterCancel(db::DataSet&)
{
    OldClientCode.clear();
    OldArPayTotal = money::Scaled();
    discardDocument(Doc::ArPay);
}

void TdmMasterData::taARPayItemNewRecord(db::DataSet&)
{
    clearPaymentLineSavedValues();
}

void TdmMasterData::taARPayItemBeforeEdit(db::DataSet& ds)
{
    editPaymentLine(ds);
}

void TdmMasterData::taARPayItemBeforePost(db::DataSet& ds)
{
    numberNewLine(ds);
    // Place for the empty-invoice refusal, the cap to the open amount, the date and the foreign amount.
}

void TdmMasterData::taARPayItemAfterPost(db::DataSet&)
{
    ++NextItemNo;
    // Place for the open item's paid amounts and the receipt total.
    clearPaymentLineSavedValues();
}

void TdmMasterData::taARPayItemBeforeDelete(db::DataSet&)
{
    // Place for the open item's paid amounts.
}

void TdmMasterData::taARPayItemAfterDelete(db::DataSet&)
{
    // Place for the receipt total.
}

// --- vendor payment ---

void TdmMasterData::taApPayBeforeInsert(db::DataSet&)
{
    NextItemNo = 1;
}

void TdmMasterData::taApPayNewRecord(db::DataSet& ds)
{
    newPayment(ds);
    OldVendorCode.clear();
    OldApPayTotal = money::Scaled();
}

void TdmMasterData::taApPayBeforeEdit(db::DataSet& ds)
{
    nextItemNoFromLines(Doc::ApPay);
    OldVendorCode = ds.field(u"VendorCode").asString();
    OldApPayTotal = money::Scaled(ds.field(u"TotalDr").asFloat());
}

void TdmMasterData::taApPayBeforePost(db::DataSet&)
{
    // Place for the source and bill number and the vendor balance.
}

void TdmMasterData::taApPayAfterPost(db::DataSet&)
{
    // Place for the ledger lines (GLLink).
    ApplyApPayUpdates();
    OldVendorCode.clear();
    OldApPayTotal = money::Scaled();
}

void TdmMasterData::taApPayBeforeDelete(db::DataSet&)
{
    // Place for the vendor balance.
    deleteAllLines(Doc::ApPay);
    // Place for the ledger lines' removal (GLLink).
}

void TdmMasterData::taApPayAfterDelete(db::DataSet&)
{
    ApplyApPayUpdates();
}

void TdmMasterData::taApPayAfterCancel(db::DataSet&)
{
    OldVendorCode.clear();
    OldApPayTotal = money::Scaled();
    discardDocument(Doc::ApPay);
}

void TdmMasterData::taApPayItemNewRecord(db::DataSet&)
{
    clearPaymentLineSavedValues();
}

void TdmMasterData::taApPayItemBeforeEdit(db::DataSet& ds)
{
    editPaymentLine(ds);
}

void TdmMasterData::taApPayItemBeforePost(db::DataSet& ds)
{
    numberNewLine(ds);
    // Place for the empty-invoice refusal, the cap to the open amount, the date and the foreign amount.
}

void TdmMasterData::taApPayItemAfterPost(db::DataSet&)
{
    ++NextItemNo;
    // Place for the open item's paid amounts and the payment total.
    clearPaymentLineSavedValues();
}

void TdmMasterData::taApPayItemBeforeDelete(db::DataSet&)
{
    // Place for the open item's paid amounts.
}

void TdmMasterData::taApPayItemAfterDelete(db::DataSet&)
{
    // Place for the payment total.
}

// --- open items and journal rows that the documents write ---

void TdmMasterData::taArUnpaidNewRecord(db::DataSet& ds)
{
    newOpenItem(ds);
}

void TdmMasterData::taArJnlNewRecord(db::DataSet& ds)
{
    zeroJournalTotals(ds);
}

void TdmMasterData::taApUnpaidNewRecord(db::DataSet& ds)
{
    newOpenItem(ds);
}

void TdmMasterData::taApJnlNewRecord(db::DataSet& ds)
{
    zeroJournalTotals(ds);
}

// --- opening invoices of customers and vendors ---

void TdmMasterData::taClientOpeningNewRecord(db::DataSet&)
{
    OldInvoiceNo.clear();
    // Place for the row's defaults and the customer code from the customer window.
}

void TdmMasterData::taClientOpeningBeforeEdit(db::DataSet& ds)
{
    OldInvoiceNo = ds.field(u"InvoiceNo").asString();
}

void TdmMasterData::taClientOpeningAfterPost(db::DataSet&)
{
    OldInvoiceNo.clear();
}

void TdmMasterData::taVendorOpeningNewRecord(db::DataSet&)
{
    OldInvoiceNo.clear();
    // Place for the row's defaults and the vendor code from the vendor window.
}

void TdmMasterData::taVendorOpeningBeforeEdit(db::DataSet& ds)
{
    OldInvoiceNo = ds.field(u"InvoiceNo").asString();
}

void TdmMasterData::taVendorOpeningAfterPost(db::DataSet&)
{
    OldInvoiceNo.clear();
}
