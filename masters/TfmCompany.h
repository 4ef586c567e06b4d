// The company information (fmCompany, "Company Information", FID 29000): name, address, telephone, fax, web
// site and e-mail of the one company row. OK saves the row (typing into an empty table starts it); closing
// any other way discards what was typed, so no half-made row waits in the shared dataset.
#pragma once

#include "masters/CodeTableWindow.h"

namespace ui {
class DBEdit;
}

class TfmCompany : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TfmCompany(TdmMasterData& dm, QWidget* owner = nullptr);

    ui::DBEdit *DBEditEName, *DBEditEAdd1, *DBEditEAdd2, *DBEditEAdd3, *DBEditTeleNo, *DBEditFaxNo, *DBEditHttp,
        *DBEditEMail;

protected:
    bool formClose(int result) override;

private:
    ui::DBEdit* addEdit(const char* field, const char* label);
};
