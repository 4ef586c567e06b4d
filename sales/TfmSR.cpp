#include "sales/TfmSR.h"

#include "sales/DocumentPrinting.h"

TfmSR* fmSR = nullptr;

SalesDocumentSettings TfmSR::salesReturnSettings()
{
    using M = TdmMasterData;
    SalesDocumentSettings p;
    documents::EntryWindowSettings& s = p.frame;
    s.fid = functionNumber;
    s.document = M::Document::SR;
    s.header = &M::taSR;
    s.headerSource = &M::dsSR;
    s.search = &M::taSrSearch;
    s.lines = &M::taSRItem;
    s.numberField = QStringLiteral("InvoiceNo");
    s.numberCounter = QStringLiteral("InvoiceReturnNo");
    s.numberFallback = QStringLiteral("SR00001");
    s.journalField = QStringLiteral("ARJnlNo");
    s.journalCounter = QStringLiteral("ARVoucherNo");
    s.journalFallback = QStringLiteral("A000001");
    s.journalTable = QStringLiteral("ARJNL.DB");
    // Invoices and returns share the open items' key: a return never takes an invoice's number.
    s.openItemTable = QStringLiteral("Arunpay.DB");
    s.paymentTable = QStringLiteral("ARPAID.DB");
    s.dateField = QStringLiteral("InvoiceDate");
    s.periodField = QStringLiteral("Period");
    s.dueDate = &M::CalcSRDueDate;
    s.stockReason = QStringLiteral("SR");
    s.searchDialog = QStringLiteral("wwLDlgInvoice");
    s.searchColumns = LANG_KEY_IN("TfmInvoice", "wwLDlgInvoice.Columns");
    s.tables = {&M::taStock,   &M::taClient,   &M::taSR,      &M::taSrSearch, &M::taSRItem,   &M::ClientSearch,
                &M::taTerms,   &M::taPayment,  &M::StockSearch, &M::taStockJnl, &M::taTax,    &M::taCompany,
                &M::taSystemNo, &M::taCurrency, &M::taArJnl,   &M::taLastPrice, &M::taStaff,  &M::taArUnpaid,
                &M::taPeriod,  &M::taACDef,    &M::taCShipTo};
    s.languageKeys = false;
    s.resaveAll = true;
    s.resaveCaption = LANG_KEY("ResaveInvoiceNo");
    p.lineSource = &M::dsSrItem;
    p.searchSource = &M::dsSrSearch;
    // The return's own lookups of the customer's address.
    p.addressSource = &M::dsSR;
    p.otherLinesTable = QStringLiteral("taSRItem");
    p.otherLinesFile = QStringLiteral("SRItem.db");
    p.shipToNameField = QStringLiteral("ShipToName");
    p.sumLines = &M::SumSRItems;
    p.discount1 = &M::CalcSRDiscount;
    p.discount2 = &M::CalcSRDiscount2;
    p.journalDiscount = &M::UpdateSRJnlDiscount;
    p.lastPrice = &M::GetSRLastPrice;
    // The return dialog whatever the invoice's print format setting says.
    p.print = &sales::PrintSalesReturn;
    p.caption = LANG_KEY_IN("TfmSR", "Caption");
    p.numberLabel = LANG_KEY_IN("TfmSR", "LabelInvoiceNo.Caption");
    p.printCaption = LANG_KEY_IN("TfmSR", "PrintInvoice1.Caption");
    p.searchCaption = LANG_KEY_IN("TfmSR", "SearchInvoice1.Caption");
    p.otherCopyCaption = LANG_KEY_IN("TfmSR", "OtherInvioce1.Caption");
    p.languageCaption = LANG_KEY_IN("TfmSR", "Lanauge1.Caption");
    p.resaveCaption = LANG_KEY_IN("TfmSR", "ResaveallInvocie1.Caption");
    p.saveCaption = LANG_KEY_IN("TfmSR", "SaveInvoice1.Caption");
    p.warnInactiveClient = false;
    p.takesClientDefaults = true;
    s.assignPeriodAtAdd = true;
    p.copyMenuShown = false;
    p.loginCommand = false;
    p.quotationLineDiscounts = false;
    p.orderTextLines = false;
    p.otherLineRemark = false;
    return p;
}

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
