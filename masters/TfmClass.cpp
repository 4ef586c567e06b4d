/*
 * Opens the class table taCClass in a code-table window through dsCClass.
 */
#include "masters/TfmClass.h"

#include "data/dmMData.h"

TfmClass::TfmClass(TdmMasterData& module, QWidget* owner)
    : CodeTableWindow(module, {"fmClass", "TfmClass", {&module.taCClass}, &module.dsCClass}, owner)
{
}
