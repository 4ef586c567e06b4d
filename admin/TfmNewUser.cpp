/*
 * Builds the new-user dialog. OK passes the name and the two passwords to
 * UserAdministration::checkNewUser; each refusal warns and puts focus on the field to correct, and
 * any other result adds the user and accepts. The fields are upper-case edits: the name is limited
 * to userNameLength, the password and its repeat to Users::passwordLength and echoed as passwords.
 * The window hints give a title bar without the usual close and system-menu buttons, so the dialog
 * is left through its two buttons.
 */
#include "admin/TfmNewUser.h"

#include "data/UserAdministration.h"
#include "data/Users.h"
#include "platform/lang/Translator.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UpperCaseEdit.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmNewUser::TfmNewUser(TdmMasterData& dm, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      UserName(ui::upperCaseEdit(this, "UserName", userNameLength)),
      UserPIN(ui::upperCaseEdit(this, "UserPIN", Users::passwordLength, ui::Echo::Password)),
      Verify(ui::upperCaseEdit(this, "Verify", Users::passwordLength, ui::Echo::Password)),
      BitBtn1(new QPushButton(this)), BitBtn2(new QPushButton(this)), dm_(dm), nameLabel_(new QLabel(this)),
      pinLabel_(new QLabel(this)), verifyLabel_(new QLabel(this))
{
    setObjectName(QStringLiteral("fmNewUser"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    nameLabel_->setBuddy(UserName);
    pinLabel_->setBuddy(UserPIN);
    verifyLabel_->setBuddy(Verify);

    auto* form = new QFormLayout;
    form->addRow(nameLabel_, UserName);
    form->addRow(pinLabel_, UserPIN);
    form->addRow(verifyLabel_, Verify);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    retranslate();
}

void TfmNewUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each show puts the cursor in the name field.
    UserName->setFocus();
}

void TfmNewUser::BitBtn1Click()
{
    const QString name = UserName->text();
    // A name in use is named in its warning. A mismatched repeat sends focus to the repeat field,
    // not the first password.
    switch (UserAdministration(dm_).checkNewUser(name, UserPIN->text(), Verify->text())) {
    case UserAdministration::Check::InputUser:
        ui::messages().warning(LANG_KEY("InputUser"));
        UserName->setFocus();
        return;
    case UserAdministration::Check::UsedBy:
        ui::messages().warning(LANG_KEY("UsedBy"), name);
        UserName->setFocus();
        return;
    case UserAdministration::Check::WrongVer:
        ui::messages().warning(LANG_KEY("WrongVer"));
        Verify->setFocus();
        return;
    // Any other result lets the user be added.
    default:
        break;
    }
    {
        // The busy cursor ends before accept(). If addUser throws, accept() is not reached and the
        // dialog stays open with its fields.
        ui::CursorScope busy(ui::crBusy);
        UserAdministration(dm_).addUser(name, UserPIN->text());
    }
    accept();
}

void TfmNewUser::BitBtn2Click()
{
    // Cancel adds nothing.
    reject();
}

void TfmNewUser::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfmNewUser::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("TfmNewUser", "Caption")));
    nameLabel_->setText(lang::text(LANG_KEY_IN("TfmNewUser", "Label1.Caption")));
    pinLabel_->setText(lang::text(LANG_KEY_IN("TfmNewUser", "Label2.Caption")));
    verifyLabel_->setText(lang::text(LANG_KEY_IN("TfmNewUser", "Label3.Caption")));
    BitBtn1->setText(lang::text(LANG_KEY_IN("TfmNewUser", "BitBtn1.Caption")));
    BitBtn2->setText(lang::text(LANG_KEY_IN("TfmNewUser", "BitBtn2.Caption")));
}
