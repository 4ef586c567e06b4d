#include "purchasing/TfmVendorInvoice.h"

#include "purchasing/PurchaseDocumentPrintDialog.h"
#include "reports/ReportContext.h"

TfmVendorInvoice* fmVendorInvoice = nullptr;

PurchaseDocumentSettings TfmVendorInvoice::vendorInvoiceSettings()
{
    using M = TdmMasterData;
    PurchaseDocumentSettings p;
    documents::EntryWindowSettings& s = p.frame;
    s.fid = functionNumber;
    s.document = M::Document::Purchase;
    s.header = &M::taPurchase;
    s.headerSource = &M::dsPurchase;
    s.search = &M::taPurSearch;
    s.lines = &M::taPurItem;
    s.numberField = QStringLiteral("InvoiceNo");
    s.numberCounter = QStringLiteral("PurchaseNo");
    s.numberFallback = QStringLiteral("V000001");
    s.journalField = QStringLiteral("APJnlNo");
    s.journalCounter = QStringLiteral("APVoucherNo");
    s.journalFallback = QStringLiteral("AP000001");
    s.journalTable = QStringLiteral("ApJnl");
    // Vendor invoices, returns and openings share the open items' key.
    s.openItemTable = QStringLiteral("ApUnpay.db");
    s.paymentTable = QStringLiteral("ApPAID");
    s.dateField = QStringLiteral("InvoiceDate");
    s.periodField = QStringLiteral("Period");
    s.dueDate = &M::CalcPurchaseDueDate;
    s.stockReason = QStringLiteral("Purchase");
    s.partnerField = QStringLiteral("VendorCode");
    s.lastPrices = &M::taVLastPrice;
    // A rate change re-posts the lines through the normal line rules.
    s.quietPriceRecalc = false;
    s.searchDialog = QStringLiteral("wwLDlgInvoice");
    s.searchColumns = LANG_KEY_IN("TfmVendorInvoice", "wwLDlgInvoice.Columns");
    s.tables = {&M::taPurchase, &M::taPurSearch, &M::taPurItem,  &M::taVendor,   &M::VendorSearch, &M::taTerms,
                &M::taPayment,  &M::taStock,     &M::StockSearch, &M::taStockJnl, &M::taTax,        &M::taCompany,
                &M::taSystemNo, &M::taCurrency,  &M::taApJnl,    &M::taVLastPrice, &M::taStaff,     &M::taApUnpaid,
                &M::taPeriod,   &M::taACDef,     &M::taPOItem};
    s.languageKeys = true;
    s.resaveAll = true;
    s.resaveFirstCaption = LANG_KEY("ResaveInvocieNo");
    s.resaveCaption = LANG_KEY("ResaveInvoiceNo");
    p.lineSource = &M::dsPurItem;
    p.searchSource = &M::dsPurSearch;
    p.copyLinesFile = QStringLiteral("PURITEM.DB");
    p.discount1 = &M::CalcPurchaseDiscount;
    p.discount2 = &M::CalcPurchaseDiscount2;
    p.journalDiscount = &M::UpdatePurchaseJnlDiscount;
    p.lastPrice = &M::GetPurchaseLastPrice;
    p.caption = LANG_KEY_IN("TfmVendorInvoice", "Caption");
    p.otherCopyCaption = LANG_KEY_IN("TfmVendorInvoice", "OtherVendorInvoice1.Caption");
    return p;
}

TfmVendorInvoice::TfmVendorInvoice(QWidget* owner) : PurchaseDocumentWindow(vendorInvoiceSettings(), owner)
{
    setObjectName(QStringLiteral("fmVendorInvoice"));
    fmVendorInvoice = this;
}

TfmVendorInvoice::~TfmVendorInvoice()
{
    if (fmVendorInvoice == this)
        fmVendorInvoice = nullptr;
}

void TfmVendorInvoice::print()
{
    purchasing::PrintVendorInvoice(this, reports::reportContext(dm()));
}
