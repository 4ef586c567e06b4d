/*
 * A modal logon dialog that checks the typed name and password through a Users object built on the
 * user table and stores the id of the user it found in CurrentUserID. Each showing resets the
 * Cancel flag, shows the current language and creates the default user when the table is empty. OK
 * may open TPWChangeDlg before accepting. Every close, accepted or not, goes through done, which
 * clears the fields. Cancel, Escape and close all set terminateRequested, which the caller reads
 * to end the program. The language chooser switches the translator, and the resulting
 * LanguageChange retranslates the captions.
 */
#include "shell/TfmLogon.h"

#include "data/dmMDataGlobals.h"
#include "platform/lang/Translator.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/ShellText.h"
#include "shell/TPWChangeDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// CurrentUserID keeps at most this many characters of the found user id.
constexpr int kMaxUserIdLength = 30;

}  // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar with no close or other window
// buttons.
TfmLogon::TfmLogon(db::Table& taUser, std::function<QString()> initialPassword, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      users_(taUser),
      initialPassword_(std::move(initialPassword)) {
    setObjectName(QStringLiteral("fmLogon"));
    UserName = ui::upperCaseEdit(this, "UserName", 25);
    UserPIN = ui::upperCaseEdit(this, "UserPIN", Users::passwordLength, ui::Echo::Password);
    ChangePIN = new QCheckBox(this);
    ChangePIN->setObjectName(QStringLiteral("ChangePIN"));
    MultLang1 = new QComboBox(this);
    MultLang1->setObjectName(QStringLiteral("MultLang1"));
    MultLang1->addItems(lang::languageNames());
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    nameLabel_ = new QLabel(this);
    pinLabel_ = new QLabel(this);
    languageLabel_ = new QLabel(this);
    nameLabel_->setBuddy(UserName);
    pinLabel_->setBuddy(UserPIN);
    languageLabel_->setBuddy(MultLang1);
    auto* form = new QFormLayout;
    form->addRow(nameLabel_, UserName);
    form->addRow(pinLabel_, UserPIN);
    form->addRow(QString(), ChangePIN);
    form->addRow(languageLabel_, MultLang1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(MultLang1, &QComboBox::activated, this, [this](int index) {
        // The combo's row index is used as an index into lang::allLanguages, so languageNames()
        // must list the languages in that order.
        lang::translator().setLanguage(lang::allLanguages[static_cast<size_t>(index)]);
    });
    retranslate();
}

void TfmLogon::SaveUser(const QString& userId, const QString& name, const QString& cname, const QString& password,
                        bool admin, const QString& type) {
    users_.SaveUser(userId, name, cname, password, admin, type);
}

// With no initial-password callback the default user is created with an empty password.
void TfmLogon::CreateDefaultUser() { users_.CreateDefaultUser(initialPassword_ ? initialPassword_() : QString()); }

void TfmLogon::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs on every showing, including the later ones for Login as Other User, and runs
    // guarded so that a failure reaches the exception handler.
    ui::guarded(this, [this] { FormShow(); });
}

void TfmLogon::FormShow() {
    // A Cancel from an earlier showing must not end the program after a later, successful logon.
    terminateRequested_ = false;
    showLanguage();
    UserName->setFocus();
    if (users_.isEmpty()) CreateDefaultUser();
}

void TfmLogon::BitBtn1Click() {
    switch (users_.logOn(UserName->text(), UserPIN->text())) {
    case Users::Check::NoUser:
        ui::messages().warning(LANG_KEY("NoUser"));
        UserName->setFocus();
        UserName->selectAll();
        return;
    case Users::Check::WrongPass:
        ui::messages().warning(LANG_KEY("WrongPass"));
        UserPIN->setFocus();
        UserPIN->selectAll();
        return;
    // Any other outcome counts as a successful logon, with the user table left on that user.
    default:
        break;
    }
    // The initial password is the same in every installation and readable in its settings: a logon with
    // it asks for a password of the user's own, each time until it is changed.
    const bool initial = isInitialPassword(UserPIN->text());
    if (ChangePIN->isChecked() || initial) {
        // The change has its own outcome; the logon stands either way.
        TPWChangeDlg change(users_, this);
        if (initial) change.explainInitialPassword();
        // Whether the change is accepted or cancelled, the logon continues and is accepted.
        ui::showModal(change);
    }
    CurrentUserID = users_.currentUserId().left(kMaxUserIdLength);
    accept();
}

bool TfmLogon::isInitialPassword(const QString& typed) const {
    const QString initial = initialPassword_ ? initialPassword_() : QString();
    // The edits turn typing into upper case, so the setting is compared in upper case: a setting
    // of "abc1" matches the typed "ABC1". An empty setting never matches.
    return !initial.isEmpty() && typed == initial.toUpper();
}

void TfmLogon::BitBtn2Click() {
    terminateRequested_ = true;
    QDialog::reject();
}

// Escape and the dialog's reject path come here, so every way of cancelling also asks the program
// to end.
void TfmLogon::reject() { BitBtn2Click(); }

void TfmLogon::done(int result) {
    // The fields are cleared before the base class closes the dialog, so a password is never still
    // shown at the next showing.
    FormClose();
    QDialog::done(result);
}

void TfmLogon::FormClose() {
    UserName->clear();
    UserPIN->clear();
    ChangePIN->setChecked(false);
}

void TfmLogon::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void TfmLogon::showLanguage() {
    // The blocker keeps the selection made here from emitting the combo's signals.
    const QSignalBlocker block(MultLang1);
    MultLang1->setCurrentIndex(static_cast<int>(lang::translator().language()));
}

void TfmLogon::retranslate() {
    setWindowTitle(windowText("TfmLogon", QStringLiteral("Caption"), "Log On"));
    nameLabel_->setText(windowText("TfmLogon", QStringLiteral("Label1.Caption"), "&Name"));
    pinLabel_->setText(windowText("TfmLogon", QStringLiteral("Label2.Caption"), "&Password"));
    languageLabel_->setText(windowText("TfmLogon", QStringLiteral("Label3.Caption"), "&Language"));
    ChangePIN->setText(windowText("TfmLogon", QStringLiteral("ChangePIN.Caption"), "&Change Password"));
    BitBtn1->setText(windowText("TfmLogon", QStringLiteral("BitBtn1.Caption"), "OK"));
    BitBtn2->setText(windowText("TfmLogon", QStringLiteral("BitBtn2.Caption"), "Cancel"));
    // Refreshing the selected language keeps the chooser in step after a switch made elsewhere.
    showLanguage();
}
