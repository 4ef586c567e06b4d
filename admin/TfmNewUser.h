// The new-user dialog (fmNewUser, "New User"): a user name and a password typed twice. OK refuses an
// empty name, a name in use and a verification that differs, each at its field; otherwise it adds the
// user with every function of the program and no right on any, all or nothing, and closes.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TdmMasterData;

class TfmNewUser final : public QDialog {
    Q_OBJECT
public:
    static constexpr int userNameLength = 25;

    explicit TfmNewUser(TdmMasterData& dm, QWidget* owner = nullptr);

    QLineEdit* UserName;
    QLineEdit* UserPIN;
    QLineEdit* Verify;
    QPushButton* BitBtn1;   // OK
    QPushButton* BitBtn2;   // Cancel

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    TdmMasterData& dm_;
    QLabel* nameLabel_;
    QLabel* pinLabel_;
    QLabel* verifyLabel_;
};
