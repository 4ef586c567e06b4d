// The stock class file (fmClass, "Class File", FID 23150): code and description in an editable grid. Classes
// need only the menu's Read right.
#pragma once

#include "masters/CodeTableWindow.h"

class TfmClass : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TfmClass(TdmMasterData& dm, QWidget* owner = nullptr);
};
