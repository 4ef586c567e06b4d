// The payment terms file (fmTerms, "Payment Terms File", FID 26000): code, name and days in an editable grid.
#pragma once

#include "masters/CodeTableWindow.h"

class TfmTerms : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TfmTerms(TdmMasterData& dm, QWidget* owner = nullptr);
};
