/*
 * Opens the shared opening dialog on the vendor opening table, formatting amounts as #,0.0000.
 */
#include "masters/TfmVendorOpening.h"

TfmVendorOpening::TfmVendorOpening(TdmMasterData& m, QWidget* owner)
    : OpeningDialog(m, {"fmVendorOpening", "TfmVendorOpening", TdmMasterData::Party::Vendor, &m.taVendorOpening,
                        &m.dsVendorOpening, "#,0.0000"},
                    owner)
{
}
