// The vendor invoice entry window (fmVendorInvoice, function 12000): the purchase document window
// configured for purchase.db and PurItem.db, with copies from a purchase order or another vendor invoice.
// The data module's vendor check reaches it through fmVendorInvoice while taPurchase is edited.
#pragma once

#include "purchasing/PurchaseDocumentWindow.h"

class TfmVendorInvoice : public PurchaseDocumentWindow {
    Q_OBJECT
public:
    static constexpr double functionNumber = 12000;
    explicit TfmVendorInvoice(QWidget* owner = nullptr);
    ~TfmVendorInvoice() override;

    // The purchase return's window is told as its differences from these.
    static PurchaseDocumentSettings vendorInvoiceSettings();
};

extern TfmVendorInvoice* fmVendorInvoice;
