#include "purchasing/TfmVR.h"

#include "purchasing/PurchaseDocumentPrintDialog.h"
#include "purchasing/TfmVendorInvoice.h"

#include <algorithm>

TfmVR* fmVR = nullptr;

// The vendor invoice's window on the purchase return's datasets, numbers and rules. The payables journal
// numbers, their test on ApJnl, the open items and the allocation test stay the vendor invoices'.
PurchaseDocumentSettings TfmVR::purchaseReturnSettings()
{
    using M = TdmMasterData;
    PurchaseDocumentSettings p = TfmVendorInvoice::vendorInvoiceSettings();
    documents::LinedDocumentSettings& l = p.lined;
    documents::EntryWindowSettings& s = l.entry;
    s.fid = functionNumber;
    s.document = M::Document::VR;
    s.search = &M::taVrSearch;
    s.numberCounter = QStringLiteral("PurchaseReturnNo");
    s.numberFallback = QStringLiteral("VR000001");
    s.dueDate = &M::CalcVRDueDate;
    s.stockReason = QStringLiteral("VR");
    s.writesLastPrices = false;   // a return writes no vendor last price
    s.searchColumns = LANG_KEY_IN("TfmVR", "wwLDlgInvoice.Columns");   // without the order number
    // The same tables, on the return's datasets, without the purchase-order lines.
    const std::pair<db::Table M::*, db::Table M::*> own[] = {
        {&M::taPurchase, &M::taVR}, {&M::taPurSearch, &M::taVrSearch}, {&M::taPurItem, &M::taVrItem}};
    for (const auto& [invoice, ret] : own)
        std::replace(s.tables.begin(), s.tables.end(), invoice, ret);
    std::erase(s.tables, &M::taPOItem);
    s.languageKeys = false;   // the popup's language submenu switches; no Ctrl+F1 either
    s.caption = LANG_KEY_IN("TfmVR", "Caption");
    s.print = &purchasing::PrintPurchaseReturn;
    s.assignPeriodAtAdd = true;
    l.lineSource = &M::dsVrItem;
    l.commands.login = {};
    l.pricing = documents::Pricing{.discount1 = &M::CalcVRDiscount,
                                   .discount2 = &M::CalcVRDiscount2,
                                   .journalDiscount = &M::UpdateVRJnlDiscount,
                                   .lastPrice = &M::GetVRLastPrice,
                                   .otherDocuments = &M::dsVrSearch};
    p.copyLinesFile = QStringLiteral("VRItem.db");
    p.otherCopyCaption = LANG_KEY_IN("TfmVR", "OtherVendorInvoice1.Caption");
    p.orderCopy = false;
    p.warnInactiveVendor = false;
    return p;
}

TfmVR::TfmVR(QWidget* owner) : PurchaseDocumentWindow(purchaseReturnSettings(), owner)
{
    setObjectName(QStringLiteral("fmVR"));
    fmVR = this;
}

TfmVR::~TfmVR()
{
    if (fmVR == this)
        fmVR = nullptr;
}
