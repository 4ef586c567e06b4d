// The salesman file on an installed data folder: the next code, a code taken meanwhile by another copy
// (raised first, then asked at Save), a used code left in the code field, and what a save needs.
#include "CodeTableFixture.h"

#include "masters/TfmStaff.h"
#include "platform/ui/DBEdit.h"
#include "tests/support/child/ChildProcess.h"

#include <QPushButton>
#include <QTest>

#include <memory>

using Answer = ui::MessageAnswer;

namespace {

// Each test adds rows to the Staff table and drives a salesman window over the shared data module
// dm.
class StaffWindowTest : public masterstest::CodeTableTest {
protected:
    TfmStaff& open()
    {
        // Any earlier window is destroyed when the pointer is replaced, so a loop can open a fresh
        // window on each pass.
        window = std::make_unique<TfmStaff>(dm);
        showActive(*window);
        return *window;
    }
    void file(const QString& code, const QString& name)
    {
        // Writes the row directly with SQL, without going through the window, so the row is
        // already filed when the window opens.
        execute("insert into \"Staff\" (\"StaffCode\", \"Name\") values (:c, :n)", {{"c", code}, {"n", name}});
    }
    // Reads all codes in code order as one string joined by bars, for example "A0009|A0010".
    QString codes() { return column("select \"StaffCode\" from \"Staff\" order by \"StaffCode\""); }
    // Reads the table's current record buffer, which holds the values being edited even before
    // they are saved.
    QString field(const char16_t* name) { return dm.taStaff.field(name).asString(); }
    void add()
    {
        // add needs open to have run first, and it stops the test if Add does not put the window
        // into editing.
        window->BitBtnAdd->click();
        ASSERT_TRUE(window->isEditing());
    }

    std::unique_ptr<TfmStaff> window;
};

TEST_F(StaffWindowTest, NextCodeAfterTheLast)
{
    file("A0009", "Amy");
    open();
    add();
    // The next code raises the number of the highest filed code and keeps its width: A0009 becomes
    // A0010.
    EXPECT_EQ(field(u"StaffCode"), "A0010");
    EXPECT_EQ(dm.taStaff.field(u"CreateDate").asDate(), sys::today());
    dm.taStaff.field(u"Name").setString("Ben");
    window->BitBtnSave->click();
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(codes(), "A0009|A0010");
    EXPECT_TRUE(errors.errors.empty());
}

TEST_F(StaffWindowTest, ACodeTakenMeanwhileIsRaisedAndAskedAtSave)
{
    file("A0009", "Amy");
    // Each answer runs in its own pass, and the delete at the start clears whatever the previous
    // pass saved, so each pass begins with only A0009.
    for (Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        execute("delete from \"Staff\" where \"StaffCode\" <> 'A0009'");
        open();
        add();
        ASSERT_EQ(field(u"StaffCode"), "A0010");
        dm.taStaff.field(u"Name").setString("Ben");
        auto other = anotherUser();
        // The second connection files A0010 after Add has proposed it, so the clash appears only
        // at Save.
        other->execute("insert into \"Staff\" (\"StaffCode\", \"Name\") values ('A0010', 'Theirs')");
        messages.expect("UsedBy", answer);
        window->BitBtnSave->click();
        // The warning names the next free code, A0011, which a Yes answer saves under.
        EXPECT_EQ(messages.shown().last().argument, "A0011");
        EXPECT_EQ(messages.shown().last().kind, ui::MessageKind::Warning);
        if (answer == Answer::No) {
            EXPECT_TRUE(window->isEditing());
            EXPECT_EQ(field(u"StaffCode"), "A0010");
            EXPECT_EQ(QApplication::focusWidget(), window->DBEditStaffCode);
            // A No answer saves nothing: the A0010 listed here is the other connection's row, and
            // the edit keeps its own A0010 with the focus on the code field.
            EXPECT_EQ(codes(), "A0009|A0010");
            messages.expect("AbortRecord", Answer::Yes);
            window->BitBtnCancel->click();
        } else {
            EXPECT_FALSE(window->isEditing());
            EXPECT_EQ(codes(), "A0009|A0010|A0011");
        }
        // The window is destroyed before the next pass opens a new one.
        window.reset();
    }
}

TEST_F(StaffWindowTest, LeavingAUsedCodeRaisesItWithoutAWord)
{
    file("B0001", "Amy");
    file("B0002", "Ben");
    open();
    add();
    window->DBEditStaffCode->setFocus(Qt::TabFocusReason);
    // Ctrl+A selects the proposed code, so the typed text replaces it instead of being added to
    // it.
    QTest::keyClick(window->DBEditStaffCode, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(window->DBEditStaffCode, QStringLiteral("B0001"));
    window->DBEditCName->setFocus(Qt::TabFocusReason);
    // B0001 is taken and so is B0002, so the code is raised past both to B0003, and no message is
    // shown.
    EXPECT_EQ(field(u"StaffCode"), "B0003");
    EXPECT_TRUE(messages.shown().isEmpty());
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

// A salesman code of twenty letters has nothing to raise; the raise stops (in a copy of the test binary
// with a time limit, so that one without end fails).
TEST_F(StaffWindowTest, ACodeThatCannotBeRaisedIsRefusedNotRaisedForEver)
{
    if (!testsupport::inTestChild()) {
        // The parent process runs this same test in a child process with a 30000 ms limit and
        // passes only if the child exits with 0; the code below runs only in the child.
        EXPECT_EQ(testsupport::runThisTestInChild(30000), 0);
        return;
    }
    const QString full = QStringLiteral("CHANTAIMANPETERSALES");
    file(full, "Peter Chan");
    open();
    add();
    // A code with no number to raise gives no proposal, so the field is left empty and has the
    // focus.
    EXPECT_EQ(field(u"StaffCode"), "");
    EXPECT_EQ(QApplication::focusWidget(), window->DBEditStaffCode);
    QTest::keyClicks(window->DBEditStaffCode, full);
    window->DBEditCName->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field(u"StaffCode"), full);
    EXPECT_TRUE(messages.shown().isEmpty());
    dm.taStaff.field(u"Name").setString("Peter Chan Junior");
    messages.expect("UsedBy");
    // Save refuses the taken code with UsedBy, naming the code itself, because there is no raised
    // code to offer.
    window->BitBtnSave->click();
    EXPECT_EQ(messages.shown().last().argument, full);
    EXPECT_TRUE(window->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), window->DBEditStaffCode);
    // A different code is accepted on the next Save, while the window is still editing.
    dm.taStaff.field(u"StaffCode").setString("PETER2");
    window->BitBtnSave->click();
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(codes(), full + QStringLiteral("|PETER2"));
}

TEST_F(StaffWindowTest, ACodeAndEitherNameAreNeeded)
{
    // A refusal names the expected message; a null refusal means the save goes through.
    struct Case {
        const char* code;
        const char* chinese;
        const char* english;
        const char* refusal;
    } cases[] = {
        {"", "陳大文", "", "InputCode"},
        {"S1", "", "", "InputCName"},
        {"S2", "", "Peter Chan", nullptr},
        {"S3", "陳大文", "", nullptr},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        add();
        dm.taStaff.field(u"StaffCode").setString(QString::fromUtf8(c.code));
        dm.taStaff.field(u"CName").setString(QString::fromUtf8(c.chinese));
        dm.taStaff.field(u"Name").setString(QString::fromUtf8(c.english));
        if (c.refusal)
            messages.expect(c.refusal);
        window->BitBtnSave->click();
        // The window is still editing only when the save was refused, and then the record is
        // cancelled before the next case.
        EXPECT_EQ(window->isEditing(), c.refusal != nullptr);
        if (window->isEditing()) {
            messages.expect("AbortRecord", Answer::Yes);
            window->BitBtnCancel->click();
        }
    }
    EXPECT_EQ(codes(), "S2|S3");
    // A salesman is deleted whatever refers to him; the window stands on the one saved last.
    messages.expect("DeleteRecord", Answer::Yes);
    // Delete acts on the current record, which is S3, the last record saved.
    window->BitBtnDel->click();
    EXPECT_EQ(messages.shown().last().argument, "S3");
    EXPECT_EQ(codes(), "S2");
}

}  // namespace
