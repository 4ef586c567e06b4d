/*
 * Defines the vendor invoice's settings for the purchase document window and registers the open
 * window in fmVendorInvoice. vendorInvoiceSettings starts from the invoice-shaped defaults and
 * adds numbers, the payables journal, the vendor side, tables, pricing and popup commands. The
 * purchase return builds its settings from this result, so a change here reaches it too unless it
 * overrides that member.
 */
#include "purchasing/TfmVendorInvoice.h"

#include "purchasing/PurchaseDocumentPrintDialog.h"

// Set by the constructor and cleared only by the window it points at.
TfmVendorInvoice* fmVendorInvoice = nullptr;

PurchaseDocumentSettings TfmVendorInvoice::vendorInvoiceSettings()
{
    using M = TdmMasterData;
    // Every assignment below overrides the invoice-shaped defaults.
    PurchaseDocumentSettings p{.lined = documents::invoiceShapedSettings()};
    documents::LinedDocumentSettings& l = p.lined;
    documents::EntryWindowSettings& s = l.entry;
    s.fid = functionNumber;
    s.document = M::Document::Purchase;
    s.search = &M::taPurSearch;
    s.numberCounter = QStringLiteral("PurchaseNo");
    s.numberFallback = QStringLiteral("V000001");
    // Each invoice also draws a payables journal number into APJnlNo from its own counter and
    // fallback. That number is tested in the vendor side's journal file.
    s.journalField = QStringLiteral("APJnlNo");
    s.journalCounter = QStringLiteral("APVoucherNo");
    s.journalFallback = QStringLiteral("AP000001");
    s.journalTable = QString::fromLatin1(data::vendorSide.journalFile);
    // Vendor invoices, returns and openings share the open items' key.
    s.sharesOpenItems = true;
    s.allocationsLock = true;
    s.dueDate = &M::CalcPurchaseDueDate;
    s.stockReason = QStringLiteral("Purchase");
    s.party = &data::vendorSide;
    // A rate change re-posts the lines through the normal line rules.
    s.quietPriceRecalc = false;
    s.searchColumns = LANG_KEY_IN("TfmVendorInvoice", "wwLDlgInvoice.Columns");
    // The purchase return swaps these entries by member pointer and removes taPOItem, so its
    // equivalents must stay listed here.
    s.tables = {&M::taPurchase, &M::taPurSearch, &M::taPurItem,  &M::taVendor,   &M::VendorSearch, &M::taTerms,
                &M::taPayment,  &M::taStock,     &M::StockSearch, &M::taStockJnl, &M::taTax,        &M::taCompany,
                &M::taSystemNo, &M::taCurrency,  &M::taApJnl,    &M::taVLastPrice, &M::taStaff,     &M::taApUnpaid,
                &M::taPeriod,   &M::taACDef,     &M::taPOItem};
    s.languageKeys = true;
    s.resaveFirstCaption = LANG_KEY("ResaveInvocieNo");
    s.inputPartner = LANG_KEY("InputVendor");
    s.caption = LANG_KEY_IN("TfmVendorInvoice", "Caption");
    s.section = "TfmVendorInvoice";
    s.print = &purchasing::PrintVendorInvoice;
    l.lineSource = &M::dsPurItem;
    l.commands = {.print = {"PrintInvoice1", LANG_KEY_IN("TfmVendorInvoice", "PrintInvoice1.Caption")},
                  .search = {"SearchInvoice1", LANG_KEY_IN("TfmVendorInvoice", "SearchInvoice1.Caption")},
                  .resave = {"ResaveAllVendorInvoice1", LANG_KEY_IN("TfmVendorInvoice", "ResaveAllVendorInvoice1.Caption")},
                  .save = {"SaveVendorInvoice1", LANG_KEY_IN("TfmVendorInvoice", "SaveVendorInvoice1.Caption")},
                  .login = {"LoginasOtherUser1", LANG_KEY_IN("TfmVendorInvoice", "LoginasOtherUser1.Caption")},
                  .languages = LANG_KEY_IN("TfmVendorInvoice", "Lanauge1.Caption"),
                  .saveKey = {}};   // Save is reached through its button only
    // Discount, journal-discount and last-price rules come from the data module's purchase
    // functions. Other invoices are read through dsPurSearch.
    l.pricing = documents::Pricing{.discount1 = &M::CalcPurchaseDiscount,
                                   .discount2 = &M::CalcPurchaseDiscount2,
                                   .journalDiscount = &M::UpdatePurchaseJnlDiscount,
                                   .lastPrice = &M::GetPurchaseLastPrice,
                                   .otherDocuments = &M::dsPurSearch};
    // Lines copied from another invoice are read from this file by the window's own table.
    p.copyLinesFile = QStringLiteral("PURITEM.DB");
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
    // Clears the pointer only if it still names this window, so a newer window's registration
    // survives.
    if (fmVendorInvoice == this)
        fmVendorInvoice = nullptr;
}
