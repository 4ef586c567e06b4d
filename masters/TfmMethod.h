// The payment methods file (fmMethod, "Payment Methods File", FID 25000): code, name and the account code,
// chosen from the chart of accounts, in an editable grid.
#pragma once

#include "masters/CodeTableWindow.h"

class TfmMethod : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TfmMethod(TdmMasterData& dm, QWidget* owner = nullptr);
};
