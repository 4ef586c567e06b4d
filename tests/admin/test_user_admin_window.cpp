// The user security window and the new-user dialog: the dialog's warnings and focus, the grid following
// the chosen user, the rights on user administration (SUPERVISOR passing), the title buttons, the
// logged-on user's row current after closing, and the function names in the language in use.
#include "UserAdminFixture.h"

#include "admin/TfmNewUser.h"
#include "admin/TfmUserAdmin.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The fixture gives CLERK rights rows on three functions of this program and one hidden row on
// 90000, and gives 11000 a Chinese name. The helpers drive the window the way a user would:
// chooseUser types into the user lookup and presses Return, clickTitle clicks a grid header, and
// checkAt reads a cell's check box. Each test registers the dialog or message it expects with
// modals.expect or messages.expect before the click that brings it up.
class UserAdminWindowTest : public admintest::UserAdminTest {
protected:
    UserAdminWindowTest()
    {
        for (int fid : {11000, 12000, 13000})
            addRight(QStringLiteral("CLERK"), fid, true);
        addRight(QStringLiteral("CLERK"), 90000, false);
        // The Chinese name that the Traditional Chinese Functions column should show for 11000.
        execute(QStringLiteral("update \"NRight\" set \"CName\" = '發票' where \"FID\" = 11000"));
    }

    // CLERK logged on with only these rights on user administration.
    void logOnClerk(bool add, bool edit, bool remove)
    {
        // 28100 is the user administration function; its New, Edit and Delete flags are bound from
        // the arguments, while Read and INV are always 1.
        execute(QStringLiteral("insert into \"NRight\" (\"UserID\", \"FID\", \"Read\", \"New\", \"Edit\", \"Delete\", "
                               "\"INV\") values ('CLERK', 28100, 1, :n, :e, :d, 1)"),
                {{"n", add}, {"e", edit}, {"d", remove}});
        // Switches the logged-on user to CLERK, so the window checks his rights.
        CurrentUserID = QStringLiteral("CLERK");
    }
    void chooseUser(TfmUserAdmin& window, const QString& user)
    {
        QLineEdit* typed = window.wwDBLCUser->lineEdit();
        typed->setFocus();
        // Selecting the old text first makes the typed id replace it instead of being appended to
        // it.
        typed->selectAll();
        QTest::keyClicks(typed, user);
        QTest::keyClick(typed, Qt::Key_Return);
    }
    Qt::CheckState checkAt(TfmUserAdmin& window, int row, int column)
    {
        return window.wwDBGrid1->model()->index(row, column).data(Qt::CheckStateRole).value<Qt::CheckState>();
    }
    void clickTitle(TfmUserAdmin& window, int column)
    {
        QHeaderView* header = window.wwDBGrid1->horizontalHeader();
        // Clicks 5 px inside the left edge of the column's header section, at mid height.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }
};

TEST_F(UserAdminWindowTest, NewUserDialogWarnsAtEachFieldAndAddsTheUser)
{
    TfmUserAdmin window(dm);
    showActive(window);
    // Runs while the new-user dialog is open. press moves focus to BitBtn2 first, so the focus
    // check proves that the dialog itself put focus back on the field it warns about.
    modals.expect(QStringLiteral("fmNewUser"), [this](QDialog& dialog) {
        auto& d = static_cast<TfmNewUser&>(dialog);
        showActive(d);
        EXPECT_EQ(d.UserName->maxLength(), 25);
        EXPECT_EQ(d.Verify->maxLength(), 20);
        EXPECT_EQ(d.UserPIN->echoMode(), QLineEdit::Password);
        const auto press = [&](const char* key, QWidget* focus) {
            d.BitBtn2->setFocus();
            messages.expect(QString::fromLatin1(key));
            d.BitBtn1->click();
            EXPECT_TRUE(d.isVisible()) << key;
            EXPECT_EQ(QApplication::focusWidget(), focus) << key;
        };
        press("InputUser", d.UserName);
        QTest::keyClicks(d.UserName, QStringLiteral("   "));
        press("InputUser", d.UserName);   // blanks name nobody
        d.UserName->clear();
        QTest::keyClicks(d.UserName, QStringLiteral("clerk"));
        // Typed letters are changed to capitals as they are entered, so clerk turns into the
        // existing CLERK.
        EXPECT_EQ(d.UserName->text(), QStringLiteral("CLERK")) << "typed in capitals";
        press("UsedBy", d.UserName);
        EXPECT_EQ(messages.shown().last().argument, QStringLiteral("CLERK"));
        d.UserName->setText(QStringLiteral("ANN"));
        d.UserPIN->setText(QStringLiteral("ONE"));
        d.Verify->setText(QStringLiteral("TWO"));
        press("WrongVer", d.Verify);
        d.Verify->setText(QStringLiteral("ONE"));
        // Once both PINs match, OK closes the dialog and adds ANN.
        d.BitBtn1->click();
    });
    window.btnNewUser->click();
    EXPECT_EQ(window.wwDBLCUser->text(), QStringLiteral("ANN"));
    // The new user's grid shows one row for every function record, which is more than 50 from the
    // shipped list.
    EXPECT_EQ(window.wwDBGrid1->model()->rowCount(), dm.taFunction.recordCount());
    EXPECT_GT(dm.taFunction.recordCount(), 50);
    EXPECT_EQ(count(QStringLiteral("select count(*) from \"NUser\" where \"USERID\" = 'ANN'")), QStringLiteral("1"));

    modals.expect(QStringLiteral("fmNewUser"), [](QDialog& dialog) { static_cast<TfmNewUser&>(dialog).BitBtn2->click(); });
    window.btnNewUser->click();
    EXPECT_EQ(window.wwDBLCUser->text(), QStringLiteral("ANN")) << "Cancel adds nobody";
    // Three users: SUPERVISOR, CLERK and ANN, none added by Cancel.
    EXPECT_EQ(count(QStringLiteral("select count(*) from \"NUser\"")), QStringLiteral("3"));
}

TEST_F(UserAdminWindowTest, TheGridFollowsTheChosenUserAndClosingShowsTheLoggedOnOneAgain)
{
    // Gives SUPERVISOR one right on 11000, with the box in column 1 ticked.
    addRight(QStringLiteral("SUPERVISOR"), 11000, true, true);
    TfmUserAdmin window(dm);
    showActive(window);
    EXPECT_EQ(window.wwDBLCUser->text(), QStringLiteral("SUPERVISOR")) << "the logged-on user first";
    EXPECT_EQ(window.wwDBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(checkAt(window, 0, 1), Qt::Checked);

    chooseUser(window, QStringLiteral("CLERK"));
    EXPECT_EQ(dm.taUser.field(u"USERID").asString(), QStringLiteral("CLERK"));
    // Three rows, not four: the row on 90000 is hidden.
    ASSERT_EQ(window.wwDBGrid1->model()->rowCount(), 3) << "only this program's functions";
    EXPECT_EQ(window.wwDBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("Function 11000"));
    EXPECT_FALSE(window.wwDBGrid1->model()->flags(window.wwDBGrid1->model()->index(0, 0)) & Qt::ItemIsEditable)
        << "the function names are not edited here";

    // A ticked right is stored when the window closes on its row.
    EXPECT_TRUE(window.wwDBGrid1->model()->setData(window.wwDBGrid1->model()->index(1, 2), Qt::Checked, Qt::CheckStateRole));
    // Closing the window stores the New tick set in column 2 on 12000 and moves the user back to
    // SUPERVISOR.
    window.BitBtnExit->click();
    EXPECT_EQ(count(QStringLiteral("select \"New\" from \"NRight\" where \"UserID\" = 'CLERK' and \"FID\" = 12000")),
              QStringLiteral("True"));
    EXPECT_EQ(dm.taUser.field(u"USERID").asString(), QStringLiteral("SUPERVISOR"));
}

TEST_F(UserAdminWindowTest, TitleButtonsGrantAndTakeARightOnEveryFunction)
{
    TfmUserAdmin window(dm);
    showActive(window);
    chooseUser(window, QStringLiteral("CLERK"));
    // The cursor is on the third row, 13000, before the click, and is expected back there
    // afterwards.
    window.wwDBGrid1->setCurrentIndex(window.wwDBGrid1->model()->index(2, 0));
    clickTitle(window, 1);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(checkAt(window, row, 1), Qt::Checked) << row;
    EXPECT_EQ(dm.taFunction.field(u"FID").asInteger(), 13000) << "back on the row it stood on";
    // A second click on column 1 clears Read again; column 5 then sets Approve. The hidden 90000
    // row keeps both unset.
    clickTitle(window, 1);
    clickTitle(window, 5);
    EXPECT_EQ(rows(QStringLiteral("select \"FID\", \"Read\", \"Approve\" from \"NRight\" where \"UserID\" = 'CLERK' order by 1")),
              (QStringList{"11000 False True", "12000 False True", "13000 False True", "90000 False False"}));
    clickTitle(window, 0);   // the Functions title is no button
    EXPECT_EQ(dm.taFunction.state(), db::State::Browse);

    window.close();
    TfmUserAdmin again(dm);
    showActive(again);
    chooseUser(again, QStringLiteral("CLERK"));
    clickTitle(again, 5);
    // In a new window the first click on column 5 ticks again, so each switch starts in its first
    // state at every opening.
    EXPECT_EQ(checkAt(again, 0, 5), Qt::Checked) << "the switches start off at each opening";
}

TEST_F(UserAdminWindowTest, RefusalsOnUserAdministration)
{
    // CLERK has Read only on 28100, so adding, deleting, title clicks and ticks are each refused
    // with NoRight.
    logOnClerk(false, false, false);
    execute(QStringLiteral("insert into \"NUser\" (\"USERID\") values ('ANN')"));
    TfmUserAdmin window(dm);
    showActive(window);
    messages.expect(QStringLiteral("NoRight"));
    window.btnNewUser->click();
    messages.expect(QStringLiteral("NoRight"));
    window.btnDelUser->click();
    messages.expect(QStringLiteral("NoRight"));
    clickTitle(window, 1);
    messages.expect(QStringLiteral("NoRight"));
    EXPECT_FALSE(window.wwDBGrid1->model()->setData(window.wwDBGrid1->model()->index(0, 2), Qt::Checked, Qt::CheckStateRole));
    // The only row with Read or New set is CLERK's own Read on 28100, so no refused action wrote
    // anything.
    EXPECT_EQ(count(QStringLiteral("select count(*) from \"NRight\" where \"Read\" or \"New\"")), QStringLiteral("1"))
        << "only CLERK's own Read on 28100";

    // With the rights: the logged-on user and SUPERVISOR are protected, another user goes after the question.
    execute(QStringLiteral("update \"NRight\" set \"New\" = 1, \"Delete\" = 1 where \"FID\" = 28100"));
    // CLERK is the logged-on user and is also the one shown, so CurUser comes first.
    messages.expect(QStringLiteral("CurUser"));
    window.btnDelUser->click();
    chooseUser(window, QStringLiteral("SUPERVISOR"));
    messages.expect(QStringLiteral("SuperUser"));
    window.btnDelUser->click();
    chooseUser(window, QStringLiteral("ANN"));
    // Answering No keeps ANN; the question names the user; Yes then deletes him.
    messages.expect(QStringLiteral("DeleteUser"), ui::MessageAnswer::No);
    window.btnDelUser->click();
    EXPECT_EQ(messages.shown().last().argument, QStringLiteral("ANN"));
    messages.expect(QStringLiteral("DeleteUser"), ui::MessageAnswer::Yes);
    window.btnDelUser->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from \"NUser\" where \"USERID\" = 'ANN'")), QStringLiteral("0"));
    EXPECT_EQ(window.wwDBLCUser->text(), dm.taUser.field(u"USERID").asString()) << "the now current user is shown";
    modals.expect(QStringLiteral("fmNewUser"), [](QDialog& dialog) { static_cast<TfmNewUser&>(dialog).BitBtn2->click(); });
    window.btnNewUser->click();
}

TEST_F(UserAdminWindowTest, SupervisorPassesWithoutRows)
{
    // SUPERVISOR, logged on by default and without a rights row on 28100, still passes: the click
    // on column 3 sets Edit on CLERK's three shown rows.
    execute(QStringLiteral("insert into \"NUser\" (\"USERID\") values ('ANN')"));
    TfmUserAdmin window(dm);
    showActive(window);
    chooseUser(window, QStringLiteral("CLERK"));
    clickTitle(window, 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from \"NRight\" where \"Edit\"")), QStringLiteral("3"));
    chooseUser(window, QStringLiteral("ANN"));
    messages.expect(QStringLiteral("DeleteUser"), ui::MessageAnswer::Yes);
    window.btnDelUser->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from \"NUser\" where \"USERID\" = 'ANN'")), QStringLiteral("0"));
}

TEST_F(UserAdminWindowTest, TheFunctionsColumnFollowsTheLanguage)
{
    TfmUserAdmin window(dm);
    showActive(window);
    chooseUser(window, QStringLiteral("CLERK"));
    // Traditional Chinese shows CName in the Functions column and Simplified Chinese shows GName,
    // while the user and the check boxes stay as they were.
    lang::translator().setLanguage(lang::Language::TraditionalChinese);
    EXPECT_EQ(window.wwDBGrid1->dataModel()->columns().value(0).field, QStringLiteral("CName"));
    EXPECT_EQ(window.wwDBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("發票"));
    EXPECT_EQ(window.wwDBGrid1->model()->rowCount(), 3) << "the same user after the switch";
    lang::translator().setLanguage(lang::Language::SimplifiedChinese);
    EXPECT_EQ(window.wwDBGrid1->dataModel()->columns().value(0).field, QStringLiteral("GName"));
    EXPECT_EQ(checkAt(window, 0, 1), Qt::Unchecked) << "the rights are still check boxes";
}

}  // namespace
