// The sales return entry window (fmSR, function 11020): the sales document window configured for SR.db
// and SRItem.db. Returns are credited to the customer: no inactive-customer warning, the customer's
// defaults copied by the window itself, the period tested while adding, the copy submenu hidden with its
// shortcuts kept, no language hot keys or logon command, and printing always through the return dialog.
#pragma once

#include "sales/TfmInvoice.h"

class TfmSR : public TfmInvoice {
    Q_OBJECT
public:
    static constexpr double functionNumber = 11020;
    explicit TfmSR(QWidget* owner = nullptr);
    ~TfmSR() override;

private:
    static SalesDocumentSettings salesReturnSettings();
};

extern TfmSR* fmSR;
