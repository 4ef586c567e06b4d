// The customer's opening invoices (fmClientOpening, "Customer Opening Balance Setup"), opened from the customer window's opening
// balance while a customer is being added or edited.
#pragma once

#include "masters/OpeningDialog.h"

class TfmClientOpening : public OpeningDialog {
    Q_OBJECT
public:
    explicit TfmClientOpening(TdmMasterData& dm, QWidget* owner = nullptr);
};
