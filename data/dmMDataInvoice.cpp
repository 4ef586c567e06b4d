// Sales invoice handlers of the data module. The events common to the cached documents are done here;
// the invoice's own posting rules take the places marked below.
#include "data/dmMData.h"

using Doc = TdmMasterData::Document;

void TdmMasterData::taInvoiceBeforeInsert(db::DataSet&)
{
    NextItemNo = 1;
    OldClientCode.clear();
    OldLocalBalance = money::Scaled();
}

void TdmMasterData::taInvoiceNewRecord(db::DataSet&)
{
    // Place for the header's zero defaults.
}

void TdmMasterData::taInvoiceBeforeEdit(db::DataSet& ds)
{
    nextItemNoFromLines(Doc::Invoice);
    OldClientCode = ds.field(u"ClientCode").asString();
    saveHeaderBalance(ds);
}

void TdmMasterData::taInvoiceCalcFields(db::DataSet&)
{
    // Place for the header's balance, local amounts, profit and tax.
}

void TdmMasterData::taInvoiceBeforePost(db::DataSet& ds)
{
    if (ResaveMode)
        return;
    // Place for the credit-limit question and the customer's last trade date.
    stampModified(ds);
}

void TdmMasterData::taInvoiceAfterPost(db::DataSet&)
{
    // Place for the receivables journal, the ledger lines (GLLink), the open item and the customer balance.
    ApplyInvoiceUpdates();
}

void TdmMasterData::taInvoiceBeforeDelete(db::DataSet&)
{
    // Place for the ledger lines' removal (GLLink).
    DeleteInvItems();
    // Place for the customer balance's reversal and the journal row's and open item's removal.
}

void TdmMasterData::taInvoiceAfterDelete(db::DataSet&)
{
    ApplyInvoiceUpdates();
}

void TdmMasterData::taInvoiceBeforeCancel(db::DataSet&)
{
    deleteLinesOfNewHeader(Doc::Invoice);
}

void TdmMasterData::taInvoiceAfterCancel(db::DataSet&)
{
    OldLocalBalance = money::Scaled();
    OldClientCode.clear();
    discardDocument(Doc::Invoice);
}

void TdmMasterData::taInvoiceAfterOpen(db::DataSet& ds)
{
    ds.last();
}

void TdmMasterData::taInvItemBeforeInsert(db::DataSet&)
{
    startLine();
}

void TdmMasterData::taInvItemNewRecord(db::DataSet&)
{
    // Place for the line's zero defaults.
}

void TdmMasterData::taInvItemBeforeEdit(db::DataSet& ds)
{
    editLine(ds);
}

void TdmMasterData::taInvItemCalcFields(db::DataSet&)
{
    // Place for the line amount, the quantity texts and CalcItemDiscount.
}

void TdmMasterData::taInvItemBeforePost(db::DataSet& ds)
{
    numberNewLine(ds);
    // Place for the cost, the local price, the discount amount, the net amount and the line warnings.
}

void TdmMasterData::taInvItemAfterPost(db::DataSet&)
{
    ++NextItemNo;
    // Place for the header totals, the stock journal, stock on hand, the last price and the sales-order line.
    clearLineSavedValues();
    // Place for the header discounts.
}

void TdmMasterData::taInvItemBeforeDelete(db::DataSet&)
{
    // Place for stock on hand, the stock journal and the sales-order line.
}

void TdmMasterData::taInvItemAfterDelete(db::DataSet&)
{
    // Place for the header totals.
}

void TdmMasterData::DeleteInvItems()
{
    deleteAllLines(Doc::Invoice);
}
