// The document numbers (fmSystemNo, "System Numbers File", FID 27000): the next number of fourteen series of
// the one systemno.DB row, edited directly. An empty table gets its row with every series' first number.
// On close a new row is saved; changes to the row are saved or dropped as the user answers "SaveRecord".
#pragma once

#include "masters/CodeTableWindow.h"

#include <vector>

namespace ui {
class DBEdit;
}

class TfmSystemNo : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TfmSystemNo(TdmMasterData& dm, QWidget* owner = nullptr);

    std::vector<ui::DBEdit*> numberEdits;   // DBEdit<field>, in the order of the labels

protected:
    bool formClose(int result) override;
};
