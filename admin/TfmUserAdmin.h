// User security maintenance (fmUserAdmin, "User Security Maintenance", FID 28100): choose a user, see
// and set his Read, New, Edit, Delete and Approve rights per function in the grid, add and delete users.
// A right's column title grants that right on every function of the user, a second click takes it away.
// Adding needs the New right on 28100, deleting the Delete right, changing a right the Edit right (the
// rights table asks); SUPERVISOR passes. Showing and closing the window make the logged-on user's row
// the current one again, as the rights checks and the logon expect of the shared user table.
#pragma once

#include "masters/OwnedTables.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QPushButton;
class TdmMasterData;

namespace ui {
class DBGrid;
class DBLookupCombo;
}

class TfmUserAdmin final : public QDialog {
    Q_OBJECT
public:
    static constexpr double fid = 28100;

    explicit TfmUserAdmin(TdmMasterData& dm, QWidget* owner = nullptr);
    ~TfmUserAdmin() override;

    ui::DBLookupCombo* wwDBLCUser;   // unbound: choosing a user makes his row current
    ui::DBGrid* wwDBGrid1;
    QPushButton* btnNewUser;
    QPushButton* btnDelUser;
    QPushButton* BitBtnExit;

    void btnNewUserClick();
    void btnDelUserClick();
    // A rights column's title: flips its switch and sets the column on every function of the user.
    void wwDBGrid1TitleButtonClick(const QString& fieldName);
    void FormShow();
    void FormClose();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool allowed(int kind);   // Rights::Kind on the window's FID, "NoRight" when refused
    void showLoggedOnUser();
    void showCurrentUser();
    void retranslate();

    TdmMasterData& dm_;
    OwnedTables opened_;
    QHash<QString, bool> switches_;   // per rights column; all off at each opening
    QLabel* userCaption_;
};
