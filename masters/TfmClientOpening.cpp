/*
 * Sets up the opening-invoice dialog for customers over taClientOpening and dsClientOpening.
 */
#include "masters/TfmClientOpening.h"

TfmClientOpening::TfmClientOpening(TdmMasterData& m, QWidget* owner)
    : OpeningDialog(m, {"fmClientOpening", "TfmClientOpening", TdmMasterData::Party::Client, &m.taClientOpening,
                        &m.dsClientOpening, nullptr},
                    owner)
{
}
