/*
 * A dialog that changes the password of the user the logon has positioned on, through
 * Users::changePassword, with three upper-casing password edits of Users::passwordLength. The OK
 * button's outcome either accepts the dialog or warns and puts the focus back on the field to
 * retype. LabelReason stays hidden and empty unless explainInitialPassword is called before the
 * dialog is shown. retranslate fills every caption at construction and again on each language
 * change.
 */
#include "shell/TPWChangeDlg.h"

#include "data/Users.h"
#include "platform/lang/Translator.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/ShellText.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TPWChangeDlg::TPWChangeDlg(Users& users, QWidget* parent) : QDialog(parent), users_(users) {
    setObjectName(QStringLiteral("PWChangeDlg"));
    OldPIN = ui::upperCaseEdit(this, "OldPIN", Users::passwordLength, ui::Echo::Password);
    NewPIN = ui::upperCaseEdit(this, "NewPIN", Users::passwordLength, ui::Echo::Password);
    Verify = ui::upperCaseEdit(this, "Verify", Users::passwordLength, ui::Echo::Password);
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* form = new QFormLayout;
    oldLabel_ = new QLabel(this);
    newLabel_ = new QLabel(this);
    verifyLabel_ = new QLabel(this);
    oldLabel_->setBuddy(OldPIN);
    newLabel_->setBuddy(NewPIN);
    verifyLabel_->setBuddy(Verify);
    form->addRow(oldLabel_, OldPIN);
    form->addRow(newLabel_, NewPIN);
    form->addRow(verifyLabel_, Verify);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    LabelReason = new QLabel(this);
    LabelReason->setObjectName(QStringLiteral("LabelReason"));
    LabelReason->setWordWrap(true);
    LabelReason->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelReason);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // ui::guarded runs the click so that an exception from the password change goes to the
    // exception handler instead of leaving the slot.
    connect(OKBtn, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { OKBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    retranslate();
}

void TPWChangeDlg::explainInitialPassword() {
    // The flag is set before retranslate so that this pass, and every later language change, fills
    // the reason line.
    explained_ = true;
    retranslate();
    LabelReason->show();
}

void TPWChangeDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The focus is set after the base class has shown the dialog, so the old password field has it
    // whenever the dialog opens.
    OldPIN->setFocus();
}

void TPWChangeDlg::OKBtnClick() {
    switch (users_.changePassword(OldPIN->text(), NewPIN->text(), Verify->text())) {
    case Users::Check::Ok:
        accept();
        return;
    case Users::Check::WrongVer:
        ui::messages().warning(LANG_KEY("WrongVer"));
        Verify->setFocus();
        return;
    // Any outcome other than Ok or WrongVer is reported as a wrong old password.
    default:
        ui::messages().warning(LANG_KEY("WrongPass"));
        OldPIN->setFocus();
        return;
    }
}

void TPWChangeDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void TPWChangeDlg::retranslate() {
    setWindowTitle(windowText("TPWChangeDlg", QStringLiteral("Caption"), "Change Password"));
    oldLabel_->setText(windowText("TPWChangeDlg", QStringLiteral("Label1.Caption"), "&Old Password:"));
    newLabel_->setText(windowText("TPWChangeDlg", QStringLiteral("Label2.Caption"), "&New Password:"));
    verifyLabel_->setText(windowText("TPWChangeDlg", QStringLiteral("Label3.Caption"), "&Verify:"));
    OKBtn->setText(windowText("TPWChangeDlg", QStringLiteral("OKBtn.Caption"), "OK"));
    CancelBtn->setText(windowText("TPWChangeDlg", QStringLiteral("CancelBtn.Caption"), "Cancel"));
    // Without explainInitialPassword the reason line keeps no text, so it stays hidden and empty.
    if (explained_) LabelReason->setText(lang::text(LANG_KEY("InitialPasswordInUse")));
}
