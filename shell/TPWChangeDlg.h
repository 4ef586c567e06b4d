// The password change of the user the logon has just found (PWChangeDlg): old password, new password
// and its verification. The user row is the current row of the user table the logon left. The logon also
// opens it by itself when the password typed is the installation's initial one, with a line saying why.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Users;

class TPWChangeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPWChangeDlg(Users& users, QWidget* parent = nullptr);

    QLineEdit* OldPIN;
    QLineEdit* NewPIN;
    QLineEdit* Verify;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void OKBtnClick();
    // Opened by the logon because the password typed is the installation's initial one: says so.
    void explainInitialPassword();
    QLabel* LabelReason;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    Users& users_;
    QLabel* oldLabel_;
    QLabel* newLabel_;
    QLabel* verifyLabel_;
    bool explained_ = false;
};
