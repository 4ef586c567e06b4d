// The salesman file (fmStaff, "Salesman File", FID 23200): the salesmen of Staff.db on one page. A used
// code is raised silently when the code is left; Save asks before it takes the next free one. One of the
// two names is enough.
#pragma once

#include "masters/MasterWindow.h"

namespace ui {
class DBComboBox;
class DBDateEdit;
}

class TfmStaff : public MasterWindow {
    Q_OBJECT
public:
    static constexpr double functionNumber = 23200;

    explicit TfmStaff(TdmMasterData& dm, QWidget* owner = nullptr);
    ~TfmStaff() override;

    void ValidateRecord() override;

    ui::DBEdit* DBEditStaffCode;
    ui::DBEdit *DBEditCName, *DBEditName, *DBEditID, *DBEditPassportNo, *DBEditAdd1, *DBEditAdd2, *DBEditAdd3,
        *DBEditTel, *DBEditFax, *DBEditPager, *DBEditMobile, *DBEditEMail;
    ui::DBComboBox* DBComboBoxSex;
    ui::DBDateEdit *wwDBDateTimePickerBirthday, *wwDBDateTimePickerCreateDate;

protected:
    QWidget* nameEdit() const override;
    QWidget* editFocus() const override;
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TfmStaff* fmStaff;
