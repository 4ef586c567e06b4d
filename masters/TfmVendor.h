// The vendor file (fmVendor, "Vendor File", FID 22000): the vendors of vendor.DB, as the customer file
// without salesman, ship-to and default discount. Opened from the Maintenance menu and by F6 from the
// purchase documents.
#pragma once

#include "masters/PartyWindow.h"

class TfmVendor : public PartyWindow {
    Q_OBJECT
public:
    static constexpr double functionNumber = 22000;

    explicit TfmVendor(TdmMasterData& dm, QWidget* owner = nullptr);
    ~TfmVendor() override;

    ui::DBEdit* DBEditVendorCode;
};

extern TfmVendor* fmVendor;
