// The customer receipt entry window (fmClientPayment, function 15000): money received from a customer,
// a receivables-journal row of type "PM", allocated to the customer's open invoices automatically from
// the total or line by line. The receipt number is its journal number, from the counter the invoices'
// and returns' journals share. The posting is the data module's; this window only edits taArPay and
// taARPayItem.
#pragma once

#include "documents/PaymentWindow.h"

class TfmClientPayment : public documents::PaymentWindow {
    Q_OBJECT
public:
    static constexpr double functionNumber = 15000;
    explicit TfmClientPayment(QWidget* owner = nullptr);
    ~TfmClientPayment() override;

private:
    static documents::PaymentWindowSettings receiptSettings();
};

extern TfmClientPayment* fmClientPayment;
