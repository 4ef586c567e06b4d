// The vendor's opening invoices (fmVendorOpening, "Vendor Opening Balance Setup"), opened from the vendor window's opening
// balance while a vendor is being added or edited.
#pragma once

#include "masters/OpeningDialog.h"

class TfmVendorOpening : public OpeningDialog {
    Q_OBJECT
public:
    explicit TfmVendorOpening(TdmMasterData& dm, QWidget* owner = nullptr);
};
