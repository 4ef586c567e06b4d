// The tax file (fmTax, "Tax File", FID 28000): the tax codes in an editable grid, whether the current code
// is taken before the discount, and the company's tax country and accumulation. China as the country
// switches both company tax flags off. A company row still in edit is saved when the window closes.
#pragma once

#include "masters/CodeTableWindow.h"

namespace ui {
class DBCheckBox;
class DBComboBox;
}

class TfmTax : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TfmTax(TdmMasterData& dm, QWidget* owner = nullptr);

    ui::DBComboBox* wwDBComboBoxCountry;      // the company's TaxType
    ui::DBCheckBox* DBCheckBoxBeforeDiscount; // the tax row's IsBeforeDiscount
    ui::DBCheckBox* DBCheckBoxAccumulation;   // the company's TaxAccumulation

protected:
    bool formClose(int result) override;
    void retranslate() override;
};
