// The vendor payment entry window (fmVendorPayment, function 16000): money paid to a vendor, a
// payables-journal row of type "PM", allocated to the vendor's open invoices automatically from the
// total or line by line. The payment number is its journal number, from the counter the vendor
// invoices' and purchase returns' journals share; its period is kept in the data module
// (PaymentPeriod), since the journal row stores none. The customer receipt's window in another
// configuration: no print, no language keys, no F6. The posting is the data module's.
#pragma once

#include "documents/PaymentWindow.h"

class TfmVendorPayment : public documents::PaymentWindow {
    Q_OBJECT
public:
    static constexpr double functionNumber = 16000;
    explicit TfmVendorPayment(QWidget* owner = nullptr);
    ~TfmVendorPayment() override;

private:
    static documents::PaymentWindowSettings paymentSettings();
};

extern TfmVendorPayment* fmVendorPayment;
