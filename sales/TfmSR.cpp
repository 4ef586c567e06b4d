/*
 * Builds the sales return's settings by copying the invoice's record and overwriting what differs,
 * then passes them to TfmInvoice's protected constructor; the window itself adds only its object
 * name and the global fmSR. Whatever salesReturnSettings does not overwrite reaches the return
 * exactly as invoiceSettings left it.
 */
#include "sales/TfmSR.h"

#include "sales/DocumentPrinting.h"

// Points at the live return window; the destructor clears it only while it still points at the
// window being destroyed, so a newer window's pointer is not wiped.
TfmSR* fmSR = nullptr;

// The invoice's window on the return's datasets, numbers and rules. The receivables journal numbers,
// their test on ARJNL, the open items (a return never takes an invoice's number) and the allocation test
// stay the invoices'.
SalesDocumentSettings TfmSR::salesReturnSettings()
{
    using M = TdmMasterData;
    // The copy is the starting point; l and s are references into p, so every assignment through
    // them changes the record returned.
    SalesDocumentSettings p = invoiceSettings();
    documents::LinedDocumentSettings& l = p.lined;
    documents::EntryWindowSettings& s = l.entry;
    // Inside a TfmSR member this name finds TfmSR's own 11020 before the inherited 11000, the same
    // number as the menu's SalesReturnEntry1 row.
    s.fid = functionNumber;
    s.document = M::Document::SR;
    s.search = &M::taSrSearch;
    s.numberCounter = QStringLiteral("InvoiceReturnNo");
    s.numberFallback = QStringLiteral("SR00001");
    s.dueDate = &M::CalcSRDueDate;
    s.stockReason = QStringLiteral("SR");
    // Assigned, not appended: the return's list is exactly these 21 tables, whatever the invoice's
    // list held.
    s.tables = {&M::taStock,   &M::taClient,   &M::taSR,      &M::taSrSearch, &M::taSRItem,   &M::ClientSearch,
                &M::taTerms,   &M::taPayment,  &M::StockSearch, &M::taStockJnl, &M::taTax,    &M::taCompany,
                &M::taSystemNo, &M::taCurrency, &M::taArJnl,   &M::taLastPrice, &M::taStaff,  &M::taArUnpaid,
                &M::taPeriod,  &M::taACDef,    &M::taCShipTo};
    s.languageKeys = false;
    s.caption = LANG_KEY_IN("TfmSR", "Caption");
    // The return dialog whatever the invoice's print format setting says.
    s.print = &sales::PrintSalesReturn;
    s.assignPeriodAtAdd = true;
    l.lineSource = &M::dsSrItem;
    l.sumLines = &M::SumSRItems;
    // The object names stay those of the QAction members TfmInvoice declares; only the captions
    // come from the TfmSR section.
    l.commands = {.print = {"PrintInvoice1", LANG_KEY_IN("TfmSR", "PrintInvoice1.Caption")},
                  .search = {"SearchInvoice1", LANG_KEY_IN("TfmSR", "SearchInvoice1.Caption")},
                  .resave = {"ResaveallInvocie1", LANG_KEY_IN("TfmSR", "ResaveallInvocie1.Caption")},
                  .save = {"SaveInvoice1", LANG_KEY_IN("TfmSR", "SaveInvoice1.Caption")},
                  .languages = LANG_KEY_IN("TfmSR", "Lanauge1.Caption")};
    // Designated initializers: any Pricing member not named here takes its default, not the
    // invoice's value.
    l.pricing = documents::Pricing{.discount1 = &M::CalcSRDiscount,
                                   .discount2 = &M::CalcSRDiscount2,
                                   .journalDiscount = &M::UpdateSRJnlDiscount,
                                   .lastPrice = &M::GetSRLastPrice,
                                   .otherDocuments = &M::dsSrSearch};
    // The return's own lookups of the customer's address.
    p.addressSource = &M::dsSR;
    p.otherLinesTable = QStringLiteral("taSRItem");
    p.otherLinesFile = QStringLiteral("SRItem.db");
    p.shipToNameField = QStringLiteral("ShipToName");
    p.numberLabel = LANG_KEY_IN("TfmSR", "LabelInvoiceNo.Caption");
    p.otherCopyCaption = LANG_KEY_IN("TfmSR", "OtherInvioce1.Caption");
    // Each flag is set explicitly, so the return does not depend on what invoiceSettings leaves in
    // these fields.
    p.warnInactiveClient = false;
    p.takesClientDefaults = true;
    p.copyMenuShown = false;
    p.quotationLineDiscounts = false;
    p.orderTextLines = false;
    p.otherLineRemark = false;
    return p;
}

// salesReturnSettings is static, so it can run in the initializer list before the base class
// exists.
TfmSR::TfmSR(QWidget* owner) : TfmInvoice(salesReturnSettings(), owner)
{
    setObjectName(QStringLiteral("fmSR"));
    fmSR = this;
}

TfmSR::~TfmSR()
{
    if (fmSR == this)
        fmSR = nullptr;
}
