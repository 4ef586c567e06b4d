#include "purchasing/TfmVR.h"

#include "purchasing/PurchaseDocumentPrintDialog.h"
#include "reports/ReportContext.h"
#include "purchasing/TfmVendorInvoice.h"

#include <algorithm>

TfmVR* fmVR = nullptr;

// The vendor invoice's window on the purchase return's datasets, numbers and rules. The payables journal
// numbers, their test on ApJnl, the open items and the allocation test stay the vendor invoices'.
PurchaseDocumentSettings TfmVR::purchaseReturnSettings()
{
    using M = TdmMasterData;
    PurchaseDocumentSettings p = TfmVendorInvoice::vendorInvoiceSettings();
    documents::EntryWindowSettings& s = p.frame;
    s.fid = functionNumber;
    s.document = M::Document::VR;
    s.header = &M::taVR;
    s.headerSource = &M::dsVR;
    s.search = &M::taVrSearch;
    s.lines = &M::taVrItem;
    s.numberCounter = QStringLiteral("PurchaseReturnNo");
    s.numberFallback = QStringLiteral("VR000001");
    s.dueDate = &M::CalcVRDueDate;
    s.stockReason = QStringLiteral("VR");
    s.lastPrices = nullptr;   // a return writes no vendor last price
    s.searchColumns = LANG_KEY_IN("TfmVR", "wwLDlgInvoice.Columns");   // without the order number
    // The same tables, on the return's datasets, without the purchase-order lines.
    const std::pair<db::Table M::*, db::Table M::*> own[] = {
        {&M::taPurchase, &M::taVR}, {&M::taPurSearch, &M::taVrSearch}, {&M::taPurItem, &M::taVrItem}};
    for (const auto& [invoice, ret] : own)
        std::replace(s.tables.begin(), s.tables.end(), invoice, ret);
    std::erase(s.tables, &M::taPOItem);
    s.languageKeys = false;   // the popup's language submenu switches; no Ctrl+F1 either
    p.lineSource = &M::dsVrItem;
    p.searchSource = &M::dsVrSearch;
    p.copyLinesFile = QStringLiteral("VRItem.db");
    p.discount1 = &M::CalcVRDiscount;
    p.discount2 = &M::CalcVRDiscount2;
    p.journalDiscount = &M::UpdateVRJnlDiscount;
    p.lastPrice = &M::GetVRLastPrice;
    p.caption = LANG_KEY_IN("TfmVR", "Caption");
    p.otherCopyCaption = LANG_KEY_IN("TfmVR", "OtherVendorInvoice1.Caption");
    p.orderCopy = false;
    p.warnInactiveVendor = false;
    s.assignPeriodAtAdd = true;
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

void TfmVR::print()
{
    purchasing::PrintPurchaseReturn(this, reports::reportContext(dm()));
}
