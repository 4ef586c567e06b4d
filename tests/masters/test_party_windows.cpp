// The customer and vendor files on an installed data folder, each case run on both windows: the next
// code, the rights, the button states, Cancel and closing, a code taken meanwhile by another copy, the
// balance that forbids a delete, the search while adding, the name already used, a failed save, the
// company currency default and the open items; F6 from an invoice opens the customer file.
#include "CodeTableFixture.h"

#include "masters/TfmClient.h"
#include "masters/TfmVendor.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/LookupDialog.h"
#include "documents/EntryWindow.h"
#include "sales/TfmInvoice.h"
#include "shell/WindowCatalog.h"
#include "tests/support/child/ChildProcess.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>

#include <functional>
#include <memory>

using masterstest::CodeTableTest;
using Answer = ui::MessageAnswer;

namespace {

// One side for the parameterised window tests: the window to build, its table and key column, the
// function id passed to grant() for its rights, its open-items table and the object name of its
// search dialog.
struct Party {
    const char* name;
    std::function<std::unique_ptr<PartyWindow>(TdmMasterData&)> make;
    const char* table;
    const char* key;
    double fid;
    const char* openItems;   // their table
    const char* searchDialog;
};

// The two parameter values, in the order of Party's members.
const Party parties[] = {
    {"customer", [](TdmMasterData& dm) { return std::make_unique<TfmClient>(dm); }, "client", "ClientCode", 21000,
     "Arunpay", "wwLpDlgClient"},
    {"vendor", [](TdmMasterData& dm) { return std::make_unique<TfmVendor>(dm); }, "vendor", "VendorCode", 22000,
     "ApUnpay", "wwLpDlgVendor"},
};

// Types into an edit as the keyboard does, replacing its text; the typing stays pending in the edit.
void type(ui::DBEdit* edit, const QString& text)
{
    edit->setFocus(Qt::TabFocusReason);
    // Ctrl+A selects the edit's current text, so the keystrokes replace it instead of adding to
    // it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Prints a parameter as its name in GoogleTest messages.
void PrintTo(const Party& party, std::ostream* out)
{
    *out << party.name;
}

class PartyWindowTest : public CodeTableTest, public ::testing::WithParamInterface<Party> {
protected:
    PartyWindowTest()
    {
        // Windows find the data module through this global; it is cleared only after the window is
        // destroyed.
        dmMasterData = &dm;
        execute("insert into \"company\" (\"CoCode\", \"CurCode\", \"Ver\") values ('CO', 'HKD', '2.91')");
        // HKD, the company currency, is the only currency filed, so a new party's currency
        // defaults to it.
        execute("insert into \"currency\" (\"CurCode\", \"CurRate\", \"EName\") values ('HKD', 1, 'Hong Kong Dollar')");
    }
    ~PartyWindowTest() override
    {
        window.reset();
        dmMasterData = nullptr;
    }

    const Party& party() const { return GetParam(); }
    db::Table& table() { return party().table == QLatin1String("client") ? dm.taClient : dm.taVendor; }

    PartyWindow& open()
    {
        window = party().make(dm);
        showActive(*window);
        return *window;
    }
    // Files a party directly, bypassing the window; extra goes into Tel1 and is empty unless
    // given.
    void file(const QString& code, const QString& name, double balance = 0, const QString& extra = {})
    {
        execute(QStringLiteral("insert into \"%1\" (\"%2\", \"EName\", \"CurrentBal\", \"Tel1\") values (:c, :n, :b, :t)")
                    .arg(QLatin1String(party().table), QLatin1String(party().key)),
                {{"c", code}, {"n", name}, {"b", balance}, {"t", extra}});
    }
    // The codes of every filed party in code order, as column() joins them, e.g.
    // "A0010|A0099|A0100".
    QString codes()
    {
        return column(QStringLiteral("select \"%2\" from \"%1\" order by \"%2\"")
                          .arg(QLatin1String(party().table), QLatin1String(party().key)));
    }
    // A field of the current party row, as text.
    QString field(const char* name) { return table().field(QString::fromLatin1(name)).asString(); }
    // ASSERT_TRUE ends only this helper when Add did not enter edit mode.
    void add()
    {
        window->BitBtnAdd->click();
        ASSERT_TRUE(window->isEditing());
    }

    std::unique_ptr<PartyWindow> window;
};

TEST_P(PartyWindowTest, NextCodeFollowsTheLastCode)
{
    open();
    add();
    // On an empty file the first code is A0001, with today's date, pay type 1, the company
    // currency and Active set.
    EXPECT_EQ(field(party().key), "A0001");
    EXPECT_EQ(table().field(u"CreateDate").asDate(), sys::today());
    EXPECT_EQ(field("PayType"), "1");
    EXPECT_EQ(field("CurCode"), "HKD");
    EXPECT_TRUE(table().field(u"Active").asBoolean());
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
    EXPECT_FALSE(window->isEditing());

    file("A0099", "Ninety-nine");
    file("A0010", "Ten");
    add();
    // The next code follows the highest code, A0099 + 1 = A0100, not A0010, which was filed last,
    // and it keeps its four digits.
    EXPECT_EQ(field(party().key), "A0100");
    table().field(u"EName").setString("Hundredth");
    window->BitBtnSave->click();
    EXPECT_FALSE(window->isEditing());
    // Saved under the proposed code.
    EXPECT_EQ(codes(), "A0010|A0099|A0100");
    EXPECT_TRUE(errors.errors.empty());
}

TEST_P(PartyWindowTest, ButtonStatesFollowTheMode)
{
    file("A0001", "First");
    open();
    // One digit per control in the order Add, Edit, Delete, Close, navigator, Cancel, Save, then r
    // or w for whether the code edit is read-only.
    auto enabled = [&] {
        QString states;
        for (QWidget* w : std::initializer_list<QWidget*>{window->BitBtnAdd, window->BitBtnEdit, window->BitBtnDel,
                                                          window->BitBtnClose, window->DBNavigator1,
                                                          window->BitBtnCancel, window->BitBtnSave})
            states += w->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states + (window->codeEdit->isReadOnly() ? QStringLiteral("r") : QStringLiteral("w"));
    };
    // Browse: the four record buttons and the navigator on, Cancel and Save off, the code
    // read-only.
    EXPECT_EQ(enabled(), "1111100r");
    for (QPushButton* button : {window->BitBtnAdd, window->BitBtnSave, window->BitBtnClose})
        EXPECT_EQ(button->focusPolicy(), Qt::ClickFocus) << button->objectName().toStdString();
    EXPECT_EQ(window->BitBtnAdd->toolTip(), "Add new record");
    add();
    // Adding inverts the buttons and opens the code for typing, and the contact page comes
    // forward.
    EXPECT_EQ(enabled(), "0000011w");
    EXPECT_EQ(window->PageControl1->currentWidget(), window->tsContact);
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
    EXPECT_EQ(enabled(), "1111100r");
    window->PageControl1->setCurrentWidget(window->tsRemark);
    messages.expect("EditRecord", Answer::Yes);
    window->BitBtnEdit->click();
    // Editing gives the same buttons but keeps the code read-only, and it brings the contact page
    // forward even from the remark page.
    EXPECT_EQ(enabled(), "0000011r");
    EXPECT_EQ(window->PageControl1->currentWidget(), window->tsContact);
    // The confirmation names the record's code.
    EXPECT_EQ(messages.shown().last().argument, "A0001");
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

TEST_P(PartyWindowTest, EachActionNeedsItsRight)
{
    file("A0001", "First");
    // One action tried under one set of rights, or as SUPERVISOR, and the message box it must
    // show, or none when it goes straight into edit.
    struct Case {
        const char* action;
        bool add, edit, remove;   // the rights held
        bool supervisor;
        const char* expected;     // the box shown
    } cases[] = {
        {"add", false, true, true, false, "NoRight"},
        {"add", true, false, false, false, nullptr},
        {"add", false, false, false, true, nullptr},
        {"edit", true, false, true, false, "NoRight"},
        {"edit", false, true, false, false, "EditRecord"},
        {"edit", false, false, false, true, "EditRecord"},
        {"delete", true, true, false, false, "NoRight"},
        {"delete", false, false, true, false, "DeleteRecord"},
        {"delete", false, false, false, true, "DeleteRecord"},
    };
    // Each case starts from an empty NRight table and a fresh window under the case's user.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.supervisor ? " as SUPERVISOR" : ""));
        execute("delete from \"NRight\"");
        if (!c.supervisor)
            grant(party().fid, c.add, c.edit, c.remove);
        CurrentUserID = c.supervisor ? QStringLiteral("SUPERVISOR") : QStringLiteral("CLERK");
        open();
        QPushButton* button = QLatin1String(c.action) == QLatin1String("add")    ? window->BitBtnAdd
                              : QLatin1String(c.action) == QLatin1String("edit") ? window->BitBtnEdit
                                                                                 : window->BitBtnDel;
        // NoRight is acknowledged with Ok; the confirmations EditRecord and DeleteRecord are
        // declined with No, so none of these cases enters edit or deletes.
        if (c.expected)
            messages.expect(c.expected, c.expected == QLatin1String("NoRight") ? Answer::Ok : Answer::No);
        button->click();
        // Only an Add with the right, or as SUPERVISOR, goes straight into edit, and that record
        // is cancelled at once.
        EXPECT_EQ(window->isEditing(), !c.expected);
        if (window->isEditing()) {
            messages.expect("AbortRecord", Answer::Yes);
            window->BitBtnCancel->click();
        }
        // No case adds or deletes a record.
        EXPECT_EQ(codes(), "A0001");
        window.reset();
    }
}

TEST_P(PartyWindowTest, CancelAnsweredNoAndClosingInEdit)
{
    open();
    add();
    table().field(u"EName").setString("Typed");
    window->PageControl1->setCurrentWidget(window->tsRemark);
    // Answering No to the abandon question keeps the record and what was typed, but the window
    // still returns to the contact page.
    messages.expect("AbortRecord", Answer::No);
    window->BitBtnCancel->click();
    EXPECT_TRUE(window->isEditing());
    EXPECT_EQ(field("EName"), "Typed");
    EXPECT_EQ(window->PageControl1->currentWidget(), window->tsContact);

    // Closing the window while adding asks the same question; No keeps it open with the record.
    messages.expect("AbortRecord", Answer::No);
    // Closing asks the same question; No keeps the window open and in edit.
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEditing());
    messages.expect("AbortRecord", Answer::Yes);
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Yes abandons the new record, so nothing is filed.
    EXPECT_EQ(codes(), "");
    // The window's own tables close with it; the company table was open before and stays open.
    window.reset();
    // The party table was opened by the window, so it closes with it.
    EXPECT_FALSE(table().active());
}

TEST_P(PartyWindowTest, TablesOpenBeforeTheWindowStayOpen)
{
    // Opened by the test before the window exists, so the window must leave them open when it
    // closes.
    dm.taTerms.open();
    table().open();
    open();
    window->close();
    EXPECT_TRUE(dm.taTerms.active());
    EXPECT_TRUE(table().active());
    // The currency table and the open-items query are the window's own and close with it.
    EXPECT_FALSE(dm.taCurrency.active());
    EXPECT_FALSE(window->quTransaction.active());
}

TEST_P(PartyWindowTest, CodeTakenMeanwhileIsRaisedToTheNextFree)
{
    file("A0009", "Nine");
    open();
    add();
    // A0009 is filed, so A0010 is proposed.
    EXPECT_EQ(field(party().key), "A0010");
    table().field(u"EName").setString("Mine");
    // Another copy of the program files A0010 and A0011 while this one is still typing.
    auto other = anotherUser();
    for (const char* code : {"A0010", "A0011"})
        other->execute(QStringLiteral("insert into \"%1\" (\"%2\", \"EName\") values (:c, 'Theirs')")
                           .arg(QLatin1String(party().table), QLatin1String(party().key)),
                       {{"c", code}});
    // Save reports A0010 as used and tries each following code; A0011 is also taken, so the record
    // is filed as A0012 with the name typed.
    messages.expect("UsedBy");
    window->BitBtnSave->click();
    EXPECT_EQ(messages.shown().last().argument, "A0010");
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(codes(), "A0009|A0010|A0011|A0012");
    EXPECT_EQ(column(QStringLiteral("select \"EName\" from \"%1\" where \"%2\" = 'A0012'")
                         .arg(QLatin1String(party().table), QLatin1String(party().key))),
              "Mine");
}

TEST_P(PartyWindowTest, LeavingAUsedCodeRaisesIt)
{
    file("B0001", "Bee");
    open();
    add();
    // B0001 typed over the proposed code; the typing is committed when focus leaves the code edit.
    type(window->codeEdit, QStringLiteral("B0001"));
    // Leaving the code finds B0001 filed, reports it and raises it to B0002.
    messages.expect("UsedBy");
    window->DBEditEName->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field(party().key), "B0002");
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

// A code of letters at its full length has nothing to raise: the raise stops there, and the clerk gives
// another code. Run in a copy of the test binary with a time limit, so that a raise without end fails.
TEST_P(PartyWindowTest, ACodeThatCannotBeRaisedIsRefusedNotRaisedForEver)
{
    // In the parent the test only reruns itself as a child with a limit of 30000 ms and passes
    // when the child exits with 0; the body below runs in the child.
    if (!testsupport::inTestChild()) {
        EXPECT_EQ(testsupport::runThisTestInChild(30000), 0);
        return;
    }
    const QString full = QStringLiteral("HARBOURTRADING");   // cut from a name to the field's 15
    // 14 letters and C make 15, a full-length code ending in a letter.
    file(full + u'C', "Harbour Trading Company");
    open();
    // Add after it in code order proposes nothing rather than the same taken code.
    add();
    // Add proposes an empty code and puts the focus on the code edit for the clerk to type one.
    EXPECT_EQ(field(party().key), "");
    EXPECT_EQ(QApplication::focusWidget(), window->codeEdit);
    // Leaving the field with the taken code says so and leaves it; Save says so again and keeps the record.
    type(window->codeEdit, full + u'C');
    messages.expect("UsedBy");
    window->DBEditEName->setFocus(Qt::TabFocusReason);
    // The taken code is reported but kept, since it cannot be raised.
    EXPECT_EQ(field(party().key), full + u'C');
    table().field(u"EName").setString("Harbour Trading Limited");
    messages.expect("UsedBy");
    window->BitBtnSave->click();
    EXPECT_EQ(messages.shown().last().argument, full + u'C');
    // Save reports it again and keeps the record in edit with the name as typed, with focus back
    // on the code.
    EXPECT_TRUE(window->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), window->codeEdit);
    EXPECT_EQ(field("EName"), "Harbour Trading Limited");
    // Another code then saves.
    type(window->codeEdit, full + u'L');
    // A different code of the same length saves without a message.
    window->BitBtnSave->click();
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(codes(), full + u'C' + u'|' + full + u'L');
    EXPECT_TRUE(errors.errors.empty());
}

// The Active box has no caption of its own: its focus is marked around the box, where a clerk sees it,
// not only by a tint of the box's own border. Reached by Tab or by a click alike.
TEST_P(PartyWindowTest, TheActiveBoxShowsThatItHasTheFocus)
{
    open();
    add();
    ui::DBCheckBox* active = window->DBCheckBoxActive;
    // The rectangle of the box's own indicator; changed pixels inside it are not counted, so a
    // change to the box's border alone does not pass.
    QStyleOptionButton option;
    option.initFrom(active);
    const QRect box = active->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, active);
    window->DBEditEName->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // The picture of the box without focus, which each focused picture is compared with.
    const QImage without = active->grab().toImage();
    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::MouseFocusReason}) {
        // Set only for the Tab case, so the click case is checked without the window marking a
        // keyboard focus change.
        window->setAttribute(Qt::WA_KeyboardFocusChange, reason == Qt::TabFocusReason);
        active->setFocus(reason);
        QApplication::processEvents();
        ASSERT_TRUE(active->hasFocus());
        const QImage with = active->grab().toImage();
        int marked = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                marked += !box.contains(x, y) && with.pixel(x, y) != without.pixel(x, y);
        // At least twice the indicator's width of changed pixels must lie outside it, as many as a
        // line above and a line below the box would give.
        EXPECT_GE(marked, 2 * box.width()) << "reason " << reason;
        window->DBEditEName->setFocus(Qt::TabFocusReason);
    }
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

TEST_P(PartyWindowTest, OnlyAnExactlyZeroBalanceMayBeDeleted)
{
    // 0.001 is not zero, so even a balance under a cent refuses the delete with HaveBal, naming
    // A0001.
    file("A0001", "Owes a tenth of a cent", 0.001);
    file("A0002", "Settled", 0);
    open();
    messages.expect("HaveBal");
    window->BitBtnDel->click();
    EXPECT_EQ(messages.shown().last().argument, "A0001");
    table().next();
    messages.expect("DeleteRecord", Answer::Yes);
    // A0002's balance is exactly 0, so the confirmed delete removes it.
    window->BitBtnDel->click();
    EXPECT_EQ(codes(), "A0001");
    EXPECT_TRUE(errors.errors.empty());

    table().first();
    // The last party is removed through the table itself, so Edit finds no record and says
    // NoRecord.
    table().remove();
    messages.expect("NoRecord");
    window->BitBtnEdit->click();
}

TEST_P(PartyWindowTest, SearchWhileAddingCopiesTheDescriptiveFields)
{
    // A model party Z0001 with every descriptive field, balances, an old date and Active off.
    execute(QStringLiteral("insert into \"%1\" (\"%2\", \"EName\", \"CName\", \"Tel1\", \"CurrentBal\", \"OpeningBal\", "
                           "\"CreateDate\", \"CreditLtd\", \"PayType\", \"CurCode\", \"Active\") "
                           "values ('Z0001', 'Model', '範本', '2345 6789', 500, 300, '2001-01-01', 9000, '3', 'USD', 0)")
                .arg(QLatin1String(party().table), QLatin1String(party().key)));
    file("A0001", "Other");
    open();
    add();
    // The code proposed by Add, which the search must not replace.
    const QString next = field(party().key);
    // The data set the search dialog lists; it is located to Z0001 before OK is pressed.
    db::DataSet& others = *window->settings().searchSource->dataSet();
    modals.expect(party().searchDialog, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.font().pointSize(), 10);
        ASSERT_TRUE(others.locate(QString::fromLatin1(party().key), {QStringLiteral("Z0001")}));
        static_cast<ui::LookupDialog&>(dialog).BitBtnOK->click();
    });
    window->sbSearch->click();
    // The copy takes the names, phone, credit limit and pay type, but keeps the new code, zero
    // balances, today's date and Active on.
    EXPECT_EQ(field(party().key), next);
    EXPECT_EQ(field("EName"), "Model");
    EXPECT_EQ(field("CName"), "範本");
    EXPECT_EQ(field("Tel1"), "2345 6789");
    EXPECT_EQ(table().field(u"CreditLtd").asFloat(), 9000);
    EXPECT_EQ(field("PayType"), "3");
    EXPECT_EQ(table().field(u"CurrentBal").asFloat(), 0);
    EXPECT_EQ(table().field(u"OpeningBal").asFloat(), 0);
    EXPECT_EQ(table().field(u"CreateDate").asDate(), sys::today());
    EXPECT_TRUE(table().field(u"Active").asBoolean());
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();

    // In browse the dialog positions the file on the chosen row.
    modals.expect(party().searchDialog, [&](QDialog& dialog) {
        // In browse, the choice moves the party table itself to Z0001, and the table keeps its
        // index on the code.
        ASSERT_TRUE(table().locate(QString::fromLatin1(party().key), {QStringLiteral("Z0001")}));
        static_cast<ui::LookupDialog&>(dialog).BitBtnOK->click();
    });
    window->sbSearch->click();
    EXPECT_EQ(field(party().key), "Z0001");
    EXPECT_EQ(table().indexFields(), QLatin1String(party().key));
}

TEST_P(PartyWindowTest, ANameAlreadyFiledIsQuestioned)
{
    file("A0001", "Harbour Trading");
    open();
    add();
    type(window->DBEditEName, QStringLiteral("Harbour Trading"));
    // Leaving the English name with a name already filed asks OldName, naming A0001; Yes sends the
    // focus back to the name.
    messages.expect("OldName", Answer::Yes);
    window->DBEditCName->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.shown().last().argument, "A0001");
    EXPECT_EQ(QApplication::focusWidget(), window->DBEditEName);
    // No goes on.
    messages.expect("OldName", Answer::No);
    window->DBEditCName->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), window->DBEditCName);
    // Leaving the Chinese name checks the English one too; another name asks nothing.
    messages.expect("OldName", Answer::No);
    type(window->DBEditEName, QStringLiteral("Kowloon Supplies"));
    window->DBEditCName->setFocus(Qt::TabFocusReason);
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

TEST_P(PartyWindowTest, AFailedSaveKeepsTheRecordAsTypedAndARetryWritesOnce)
{
    file("A0001", "First");
    struct Case {
        const char* what;
        bool adding;
        bool afterTheWrite;   // the write itself fails, or a step after it
    } cases[] = {{"new, write fails", true, false}, {"new, after the write", true, true},
                 {"edit, write fails", false, false}, {"edit, after the write", false, true}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.adding) {
            add();
        } else {
            ASSERT_TRUE(table().locate(QString::fromLatin1(party().key), {QStringLiteral("A0001")}));
            messages.expect("EditRecord", Answer::Yes);
            window->BitBtnEdit->click();
        }
        const QString key = field(party().key);
        table().field(u"EName").setString(QStringLiteral("Typed ") + c.what);
        // The table's handler is kept so it can be put back after the failing Save.
        const db::Handler afterPost = table().afterPost;
        // Either the write itself fails, at the first write statement, or the handler run after
        // the write throws a database error.
        if (c.afterTheWrite)
            table().afterPost = [](db::DataSet&) { throw db::DatabaseError(QStringLiteral("disk full")); };
        else
            dm.dsOndrel.failWriteStatement(1);
        window->BitBtnSave->click();
        // Both failure hooks are undone before the checks, so the retry below runs normally.
        table().afterPost = afterPost;
        dm.dsOndrel.failWriteStatement(0);
        EXPECT_EQ(errors.errors.size(), 1u);
        errors.errors.clear();
        EXPECT_TRUE(window->isEditing());
        EXPECT_TRUE(window->BitBtnSave->isEnabled());
        // The record stays in insert or edit with the typed name and the same code.
        EXPECT_EQ(table().state(), c.adding ? db::State::Insert : db::State::Edit);
        EXPECT_EQ(field("EName"), QStringLiteral("Typed ") + c.what);
        EXPECT_EQ(field(party().key), key);

        // The retry writes the record once, even where the first write had gone through before the
        // failure.
        window->BitBtnSave->click();
        EXPECT_TRUE(errors.errors.empty());
        EXPECT_FALSE(window->isEditing());
        EXPECT_EQ(column(QStringLiteral("select \"EName\" from \"%1\" where \"%2\" = '%3'")
                             .arg(QLatin1String(party().table), QLatin1String(party().key), key)),
                  QStringLiteral("Typed ") + c.what);
    }
    // The two new records took A0002 and A0003: each adding case filed one party, none of them
    // twice.
    EXPECT_EQ(codes(), "A0001|A0002|A0003");
}

TEST_P(PartyWindowTest, CurrencyDefaultOnlyWhenTheCurrencyFileKnowsIt)
{
    // With no currency filed at all, the company currency is not taken as the default.
    execute("delete from \"currency\"");
    open();
    add();
    // The currency is left empty, and Save still goes through.
    EXPECT_EQ(field("CurCode"), "");
    table().field(u"EName").setString("No currency yet");
    window->BitBtnSave->click();
    EXPECT_FALSE(window->isEditing());
    EXPECT_TRUE(errors.errors.empty());
}

TEST_P(PartyWindowTest, OpenItemsOfTheCurrentPartyBeyondHalfACent)
{
    file("A0001", "First");
    file("A0002", "Second");
    // An open item in HKD for a given party, with its total and paid amount.
    const QString item = QStringLiteral("insert into \"%1\" (\"InvoiceNo\", \"%2\", \"ForeignItemTotal\", \"ForPaid\", "
                                        "\"CurCode\") values (:n, :c, :t, :p, 'HKD')")
                             .arg(QLatin1String(party().openItems), QLatin1String(party().key));
    execute(item, {{"n", "I3"}, {"c", "A0001"}, {"t", 100}, {"p", 40}});
    execute(item, {{"n", "I1"}, {"c", "A0001"}, {"t", 10}, {"p", 10.004}});   // settled to within half a cent
    execute(item, {{"n", "I2"}, {"c", "A0001"}, {"t", -20}, {"p", 0}});
    execute(item, {{"n", "I4"}, {"c", "A0002"}, {"t", 5}, {"p", 0}});
    open();
    auto shown = [&] {
        QStringList rows;
        db::Query& q = window->quTransaction;
        for (q.first(); !q.eof(); q.next())
            rows << q.field(u"InvoiceNo").asString() + QLatin1Char('=') + q.field(u"Balance").asString();
        return rows.join(QLatin1Char('|'));
    };
    // Balance is total less paid: I3 100 − 40 = 60, I2 −20, and I1 10 − 10.004 = −0.004 is within
    // half a cent and hidden; I4 belongs to A0002.
    EXPECT_EQ(shown(), "I2=-20|I3=60");
    table().next();
    // Moving to A0002 refreshes the list to that party's own item.
    EXPECT_EQ(shown(), "I4=5");
    EXPECT_EQ(window->wwDBGridInvoice->model()->headerData(3, Qt::Horizontal).toString(), "Balance");
}

INSTANTIATE_TEST_SUITE_P(Parties, PartyWindowTest, ::testing::ValuesIn(parties),
                         [](const ::testing::TestParamInfo<Party>& info) { return std::string(info.param.name); });

// F6 in an invoice opens the customer file through the program's catalogue of windows.
TEST_F(CodeTableTest, F6FromAnInvoiceOpensTheCustomerFile)
{
    // The customer file finds the data module through this global.
    dmMasterData = &dm;
    execute("insert into \"company\" (\"CoCode\", \"CurCode\", \"Ver\") values ('CO', 'HKD', '2.91')");
    // The hook the invoice calls to open a master window is pointed at the program's window
    // catalogue; it returns false when no opener is registered for the class.
    documents::EntryWindow::openMasterWindow() = [](const QString& windowClass) {
        const FunctionOpener opener = WindowCatalog::instance().opener(windowClass);
        if (opener)
            opener(nullptr);
        return static_cast<bool>(opener);
    };
    {
        TfmInvoice invoice;
        showActive(invoice);
        // The customer file opens as a modal dialog; while it is open it is both the global
        // fmClient and the data module's masterWindow.
        modals.expect("fmClient", [](QDialog& dialog) {
            EXPECT_EQ(&dialog, fmClient);
            EXPECT_EQ(dmMasterData->masterWindow, static_cast<MasterWindowPort*>(fmClient));
            dialog.close();
        });
        invoice.DBEditClientEName->setFocus(Qt::OtherFocusReason);
        // F6 in the customer name field opens the customer file.
        QTest::keyClick(invoice.DBEditClientEName, Qt::Key_F6);
        EXPECT_EQ(modals.shown(), QStringList{"fmClient"});
        // Once the file is closed, both pointers are cleared.
        EXPECT_EQ(fmClient, nullptr);
        EXPECT_EQ(dm.masterWindow, nullptr);
        // The invoice's own customer table stays open for it.
        EXPECT_TRUE(dm.taClient.active());
    }
    // The hook and the global are cleared again before the test ends.
    documents::EntryWindow::openMasterWindow() = nullptr;
    dmMasterData = nullptr;
}

}  // namespace
