/*
 * Opens taTerms in the shared code-table window and adds nothing of its own.
 */
#include "masters/TfmTerms.h"

#include "data/dmMData.h"

TfmTerms::TfmTerms(TdmMasterData& module, QWidget* owner)
    : CodeTableWindow(module, {"fmTerms", "TfmTerms", {&module.taTerms}, &module.dsTerms}, owner)
{
}
