/*
 * Drives the logon dialog against a prepared 2.91 data folder, with each nested dialog and message
 * box answered by expectations queued before the showing that raises them. SetUp connects the data
 * module, opens the user table and builds the dialog on that table, together with a function that
 * supplies the initial password setting. The tests cover the first logon creating SUPERVISOR,
 * refusals that keep the dialog open, changing the password on the way in, the forced change while
 * the initial password is still in use, a missing initial password setting, and the language
 * chooser and input limits.
 */
#include "ShellFixture.h"

#include "data/UsersPassword.h"
#include "platform/lang/Translator.h"
#include "platform/ui/ModalRunner.h"
#include "shell/TPWChangeDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

// The dialog is built on the user table of the setup, so TearDown releases it explicitly rather
// than leaving it to the fixture's destruction order.
class LogonTest : public ShellTest {
protected:
    // The folder is prepared and the user table opened before the dialog is built, because the
    // dialog is handed that open table.
    void SetUp() override {
        prepareDataFolder(dataFolder(), QStringLiteral("2.91"));
        ProgramSetup& s = makeSetup({dataFolder()});
        s.dataModule.connectDataFolder(dataFolder());
        s.dataModule.taUser.open();
        // The lambda is the dialog's source for the initial password setting; one test replaces it
        // with one that returns an empty string.
        logon = std::make_unique<TfmLogon>(s.dataModule.taUser, [this] { return QStringLiteral("TESTPASS"); });
    }
    void TearDown() override { logon.reset(); }

    // Runs the dialog through the modal runner, so the queued modal expectations act on it, and
    // returns the dialog's result code.
    int show() { return ui::showModal(*logon); }
    // Finds the user by key and returns the raw Password field; a missing user fails the test
    // through EXPECT_TRUE but the field is still read.
    QString storedPassword(const QString& user) {
        db::Table& taUser = setup->dataModule.taUser;
        EXPECT_TRUE(taUser.findKey({user}));
        return taUser.field(u"Password").asString();
    }

    std::unique_ptr<TfmLogon> logon;
};

}  // namespace

// On an empty user table the first showing creates SUPERVISOR; the stored value must look like a
// hash and must not contain the plain password.
TEST_F(LogonTest, FirstShowingCreatesSupervisorAndLogsOn) {
    expectLogon(QStringLiteral("SUPERVISOR"), kTestPassword);
    EXPECT_EQ(show(), QDialog::Accepted);
    EXPECT_EQ(CurrentUserID, QStringLiteral("SUPERVISOR"));
    EXPECT_FALSE(logon->terminateRequested());
    const QString stored = storedPassword(QStringLiteral("SUPERVISOR"));
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_FALSE(stored.contains(kTestPassword));
    // The next showing starts blank.
    EXPECT_TRUE(logon->UserName->text().isEmpty());
    EXPECT_TRUE(logon->UserPIN->text().isEmpty());
    EXPECT_FALSE(logon->ChangePIN->isChecked());
}

// Two refusals in one showing: an unknown name raises NoUser and a wrong password raises
// WrongPass, each leaving the dialog visible; BitBtn2 then rejects, which asks for the program to
// end.
TEST_F(LogonTest, RefusalsKeepTheDialogOpenAndTheUserUnchanged) {
    // Set in advance so the test can show that neither the refusals nor the cancel overwrite the
    // current user.
    CurrentUserID = QStringLiteral("EARLIER");
    modals.expect(QStringLiteral("fmLogon"), [this](QDialog& dialog) {
        auto& l = static_cast<TfmLogon&>(dialog);
        messages.expect(QStringLiteral("NoUser"));
        l.UserName->setText(QStringLiteral("NOBODY"));
        l.BitBtn1->click();
        EXPECT_TRUE(l.isVisible());
        messages.expect(QStringLiteral("WrongPass"));
        l.UserName->setText(QStringLiteral("SUPERVISOR"));
        l.UserPIN->setText(QStringLiteral("WRONG"));
        l.BitBtn1->click();
        EXPECT_TRUE(l.isVisible());
        EXPECT_EQ(CurrentUserID, QStringLiteral("EARLIER"));
        l.BitBtn2->click();
    });
    EXPECT_EQ(show(), QDialog::Rejected);
    EXPECT_TRUE(logon->terminateRequested());
    EXPECT_EQ(CurrentUserID, QStringLiteral("EARLIER"));
}

// Ticking ChangePIN with a correct password opens the change dialog after the logon; a bad old
// password gives WrongPass, a verify copy that differs gives WrongVer, and only the matching pair
// stores NEWPASS.
TEST_F(LogonTest, ChangePasswordOnTheWayIn) {
    modals.expect(QStringLiteral("fmLogon"), [](QDialog& dialog) {
        auto& l = static_cast<TfmLogon&>(dialog);
        l.UserName->setText(QStringLiteral("SUPERVISOR"));
        l.UserPIN->setText(kTestPassword);
        l.ChangePIN->setChecked(true);
        l.BitBtn1->click();
    });
    modals.expect(QStringLiteral("PWChangeDlg"), [this](QDialog& dialog) {
        auto& change = static_cast<TPWChangeDlg&>(dialog);
        messages.expect(QStringLiteral("WrongPass"));
        change.OldPIN->setText(QStringLiteral("BAD"));
        change.OKBtn->click();
        messages.expect(QStringLiteral("WrongVer"));
        change.OldPIN->setText(kTestPassword);
        change.NewPIN->setText(QStringLiteral("NEWPASS"));
        // NEWPAST differs from NEWPASS by one letter, enough for the verify check to refuse it and
        // keep the dialog open.
        change.Verify->setText(QStringLiteral("NEWPAST"));
        change.OKBtn->click();
        EXPECT_TRUE(change.isVisible());
        change.Verify->setText(QStringLiteral("NEWPASS"));
        change.OKBtn->click();
    });
    EXPECT_EQ(show(), QDialog::Accepted);
    EXPECT_EQ(CurrentUserID, QStringLiteral("SUPERVISOR"));
    EXPECT_TRUE(verifyPassword(storedPassword(QStringLiteral("SUPERVISOR")), QStringLiteral("NEWPASS")));

    // Cancelling the change still logs on, with the password unchanged.
    modals.expect(QStringLiteral("fmLogon"), [](QDialog& dialog) {
        auto& l = static_cast<TfmLogon&>(dialog);
        l.UserName->setText(QStringLiteral("SUPERVISOR"));
        l.UserPIN->setText(QStringLiteral("NEWPASS"));
        l.ChangePIN->setChecked(true);
        l.BitBtn1->click();
    });
    // Cancel in the change dialog still yields Accepted from the logon dialog.
    modals.expect(QStringLiteral("PWChangeDlg"), [](QDialog& dialog) { static_cast<TPWChangeDlg&>(dialog).CancelBtn->click(); });
    EXPECT_EQ(show(), QDialog::Accepted);
    EXPECT_TRUE(verifyPassword(storedPassword(QStringLiteral("SUPERVISOR")), QStringLiteral("NEWPASS")));
}

// While the stored password is still the initial one, each logon raises the change dialog without
// ChangePIN being ticked, with a reason text that never shows the password; only a real change
// stops it.
TEST_F(LogonTest, TheInitialPasswordOpensChangePasswordAtEachLogonUntilChanged) {
    const auto logOnWith = [this](const QString& password) {
        modals.expect(QStringLiteral("fmLogon"), [password](QDialog& dialog) {
            auto& l = static_cast<TfmLogon&>(dialog);
            l.UserName->setText(QStringLiteral("SUPERVISOR"));
            l.UserPIN->setText(password);
            l.BitBtn1->click();
        });
    };
    // Two logons in a row show that the prompt returns after a cancel instead of being asked once.
    for (int logonNumber = 0; logonNumber < 2; ++logonNumber) {
        logOnWith(kTestPassword);
        modals.expect(QStringLiteral("PWChangeDlg"), [](QDialog& dialog) {
            auto& change = static_cast<TPWChangeDlg&>(dialog);
            EXPECT_EQ(change.LabelReason->text(), lang::text(LANG_KEY("InitialPasswordInUse")));
            EXPECT_FALSE(change.LabelReason->text().contains(kTestPassword));
            change.CancelBtn->click();
        });
        EXPECT_EQ(show(), QDialog::Accepted) << "Cancel logs on as before";
        EXPECT_EQ(CurrentUserID, QStringLiteral("SUPERVISOR"));
        // allShown confirms the change dialog was actually raised on this pass and not left
        // queued.
        EXPECT_TRUE(modals.allShown()) << "logon " << logonNumber;
    }

    logOnWith(kTestPassword);
    modals.expect(QStringLiteral("PWChangeDlg"), [](QDialog& dialog) {
        auto& change = static_cast<TPWChangeDlg&>(dialog);
        change.OldPIN->setText(kTestPassword);
        change.NewPIN->setText(QStringLiteral("OWNPASS"));
        change.Verify->setText(QStringLiteral("OWNPASS"));
        change.OKBtn->click();
    });
    EXPECT_EQ(show(), QDialog::Accepted);

    // Changed: the next logon goes straight in.
    logOnWith(QStringLiteral("OWNPASS"));
    EXPECT_EQ(show(), QDialog::Accepted);
    EXPECT_EQ(CurrentUserID, QStringLiteral("SUPERVISOR"));
}

// With the initial password setting empty, the first showing records exactly one error naming
// InitialPassword and the user table stays empty.
TEST_F(LogonTest, InitialPasswordSettingMissingIsAnErrorNotAnOpenDoor) {
    logon = std::make_unique<TfmLogon>(setup->dataModule.taUser, [] { return QString(); });
    // The dialog is cancelled at once; the error is recorded during the showing itself.
    modals.expect(QStringLiteral("fmLogon"), [](QDialog& dialog) { static_cast<TfmLogon&>(dialog).BitBtn2->click(); });
    show();
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_NE(errors.errors.front().find("InitialPassword"), std::string::npos);
    EXPECT_TRUE(setup->dataModule.taUser.isEmpty());
}

TEST_F(LogonTest, LanguageChooserAndUpperCaseTyping) {
    modals.expect(QStringLiteral("fmLogon"), [](QDialog& dialog) {
        auto& l = static_cast<TfmLogon&>(dialog);
        l.MultLang1->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so the signal is emitted by hand as a real pick would.
        Q_EMIT l.MultLang1->activated(1);
        EXPECT_EQ(lang::translator().language(), lang::Language::TraditionalChinese);
        l.BitBtn2->click();
    });
    show();
    // The language is put back to English so the remaining checks and later tests start from it.
    lang::translator().setLanguage(lang::Language::English);
    QString typed = QStringLiteral("supervisor");
    int position = 0;
    // Running the validator on lower-case input shows typing is upper-cased: supervisor becomes
    // SUPERVISOR.
    logon->UserName->validator()->validate(typed, position);
    EXPECT_EQ(typed, QStringLiteral("SUPERVISOR"));
    // User names are capped at 25 characters and passwords at 20, and the password is masked.
    EXPECT_EQ(logon->UserName->maxLength(), 25);
    EXPECT_EQ(logon->UserPIN->maxLength(), 20);
    EXPECT_EQ(logon->UserPIN->echoMode(), QLineEdit::Password);
}
