// The logon dialog (fmLogon): finds the user by id, checks the password against its hash, sets
// CurrentUserID, and on an empty user table first creates SUPERVISOR with the installation's initial
// password. Its language chooser switches the interface language; its check box opens the password
// change, which also opens by itself after a logon with the installation's initial password. Cancel asks
// the program to end. Created once and shown again for Login as Other User.
#pragma once

#include "data/Users.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Table;
}

class TfmLogon : public QDialog {
    Q_OBJECT
public:
    // taUser must be open whenever the dialog is shown. `initialPassword` gives the installation's
    // setting, read only when the default user is created.
    TfmLogon(db::Table& taUser, std::function<QString()> initialPassword, QWidget* parent = nullptr);

    QLineEdit* UserName;
    QLineEdit* UserPIN;
    QCheckBox* ChangePIN;
    QComboBox* MultLang1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void SaveUser(const QString& userId, const QString& name, const QString& cname, const QString& password,
                  bool admin, const QString& type);
    void CreateDefaultUser();

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void FormClose();

    // Set by Cancel: the caller ends the program.
    bool terminateRequested() const { return terminateRequested_; }

    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    bool isInitialPassword(const QString& typed) const;
    void showLanguage();

    Users users_;
    std::function<QString()> initialPassword_;
    bool terminateRequested_ = false;
    QLabel* nameLabel_;
    QLabel* pinLabel_;
    QLabel* languageLabel_;
};
