/*
 * Tests the record-window base class through a scripted subclass. The buttons and the edit-only
 * control follow browse and edit state. Esc and close go through cancelRecord, and a refused
 * cancel keeps the window open and editing. Exceptions from commands reach the error handler,
 * except db::Abort, which shows nothing. Shortcuts of hidden or submenu items and the window's key
 * preview still fire. A last test binds real tables to check that every way of pressing Cancel
 * drops typing the field would refuse, without an error.
 */
#include "WindowHarness.h"

#include "platform/db/DataSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/RecordWindow.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A record window whose commands are scripted by the test.
class DummyWindow : public ui::RecordWindow {
public:
    DummyWindow()
    {
        setObjectName(QStringLiteral("fmDummy"));
        auto *layout = new QVBoxLayout(body());
        layout->addWidget(edit);
        edit->setObjectName(QStringLiteral("DBEditName"));
        // Edit-only controls are enabled only in edit state, as ButtonsFollowTheState expects for
        // edit.
        addEditOnly(edit);
        // The false argument goes with SaveRecord1's menu action being invisible, which
        // ShortcutsWorkAlsoForHiddenMenuItems checks while F2 still saves.
        addCommand(QStringLiteral("SaveRecord1"), QStringLiteral("Save &Record"), QKeySequence(Qt::Key_F2),
                   [this] { saveRecord(); }, false);
        addCommand(QStringLiteral("PrintRecord1"), QStringLiteral("&Print"), QKeySequence(Qt::Key_F10),
                   [this] { ++printed; });
        // Quotation1 sits in a submenu that is never opened, so Ctrl+Q must work without the
        // submenu being shown.
        QMenu *copy = popupMenu()->addMenu(QStringLiteral("&Copy from..."));
        addCommand(copy, QStringLiteral("Quotation1"), QStringLiteral("&Quotation"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                   [this] { ++copied; });
        // Starts in browse: Add is enabled, while Save and the edit-only control are disabled.
        showBrowseState();
    }

    void addRecord() override { showEditState(); }
    // A No to AbortRecord throws db::Abort before showBrowseState, so the window stays in edit and
    // a close in progress returns false.
    void cancelRecord() override
    {
        ++cancels;
        if (!ui::messages().confirm(LANG_KEY("AbortRecord")))
            throw db::Abort();
        showBrowseState();
    }
    // Both flags throw before showBrowseState, so a failed or aborted save leaves the window in
    // edit. DatabaseError carries disk full to the error handler; Abort shows nothing.
    void saveRecord() override
    {
        ++saves;
        if (failSave)
            throw db::DatabaseError(QStringLiteral("disk full"));
        if (abortSave)
            throw db::Abort();
        showBrowseState();
    }

    // Returning true consumes Ctrl+B before the focused control sees it; every other key returns
    // false and goes on to the control.
    bool formKeyDown(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_B && event->modifiers() == Qt::ControlModifier) {
            ++previewed;
            return true;
        }
        return false;
    }

    QLineEdit *edit = new QLineEdit;
    int cancels = 0, saves = 0, printed = 0, previewed = 0, copied = 0;
    bool failSave = false, abortSave = false;
};

class RecordWindowTest : public uitest::WindowTest {};

TEST_F(RecordWindowTest, ButtonsFollowTheState)
{
    DummyWindow window;
    showActive(window);
    for (QPushButton *button : {window.BitBtnAdd, window.BitBtnEdit, window.BitBtnDel, window.BitBtnCancel,
                                window.BitBtnSave, window.BitBtnClose}) {
        // Neither auto-default nor tab-focusable, so Enter in a field presses no button and Tab
        // never stops on one.
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
        EXPECT_EQ(button->focusPolicy(), Qt::ClickFocus);
    }
    EXPECT_TRUE(window.BitBtnAdd->isEnabled());
    EXPECT_FALSE(window.BitBtnSave->isEnabled());
    EXPECT_FALSE(window.edit->isEnabled());

    window.BitBtnAdd->click();
    EXPECT_TRUE(window.isEditing());
    EXPECT_FALSE(window.BitBtnAdd->isEnabled());
    EXPECT_FALSE(window.BitBtnClose->isEnabled());
    EXPECT_TRUE(window.BitBtnCancel->isEnabled());
    EXPECT_TRUE(window.edit->isEnabled());
}

TEST_F(RecordWindowTest, EscPressesCancelOnlyWhenItIsEnabled)
{
    DummyWindow window;
    showActive(window);
    // In browse Cancel is disabled, so Esc must do nothing, neither cancel nor close.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.cancels, 0);
    EXPECT_TRUE(window.isVisible()) << "Esc must never close the window by itself";

    window.BitBtnAdd->click();
    window.edit->setFocus();
    messages.expect(QStringLiteral("AbortRecord"), ui::MessageAnswer::No);
    QTest::keyClick(window.edit, Qt::Key_Escape);
    EXPECT_EQ(window.cancels, 1);
    EXPECT_TRUE(window.isEditing());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(RecordWindowTest, ClosingInEditRunsCancelAndARefusedCancelKeepsItOpen)
{
    DummyWindow window;
    showActive(window);
    window.BitBtnAdd->click();

    messages.expect(QStringLiteral("AbortRecord"), ui::MessageAnswer::No);
    // close returns false because cancelRecord threw Abort after the No.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isEditing());

    messages.expect(QStringLiteral("AbortRecord"), ui::MessageAnswer::Yes);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    // Two close attempts, each running cancelRecord once.
    EXPECT_EQ(window.cancels, 2);
    EXPECT_TRUE(errors.errors.empty());
}

TEST_F(RecordWindowTest, ErrorsReachTheHandlerAndAnAbortShowsNothing)
{
    DummyWindow window;
    showActive(window);
    window.BitBtnAdd->click();

    window.abortSave = true;
    window.BitBtnSave->click();
    EXPECT_TRUE(errors.errors.empty());
    EXPECT_TRUE(window.isEditing()) << "an aborted save stays in edit";

    window.abortSave = false;
    window.failSave = true;
    window.BitBtnSave->click();
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_EQ(errors.errors[0], "disk full");
    EXPECT_TRUE(window.isEditing());
    // The save error goes to the error handler only; no message box is shown for it.
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(RecordWindowTest, ShortcutsWorkAlsoForHiddenMenuItems)
{
    DummyWindow window;
    showActive(window);
    window.BitBtnAdd->click();
    window.edit->setFocus();

    QTest::keyClick(window.edit, Qt::Key_F2);
    EXPECT_EQ(window.saves, 1);
    EXPECT_FALSE(window.isEditing());
    QTest::keyClick(window.edit, Qt::Key_F10);
    EXPECT_EQ(window.printed, 1);
    QTest::keyClick(window.edit, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(window.copied, 1) << "an item of a closed submenu";
    EXPECT_FALSE(window.popupMenu()->findChild<QAction *>(QStringLiteral("SaveRecord1"))->isVisible());
}

TEST_F(RecordWindowTest, KeyPreviewSeesKeysBeforeTheFocusedControl)
{
    DummyWindow window;
    showActive(window);
    window.BitBtnAdd->click();
    window.edit->setFocus();
    QTest::keyClick(window.edit, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(window.edit, QStringLiteral("b"));
    EXPECT_EQ(window.previewed, 1);
    EXPECT_EQ(window.edit->text(), QStringLiteral("b")) << "a key the window takes never reaches the control";
}

TEST_F(RecordWindowTest, ClickingAButtonEndsTheEditOfTheFocusedField)
{
    DummyWindow window;
    showActive(window);
    window.BitBtnAdd->click();
    window.edit->setFocus();
    int finished = 0;
    // One editingFinished shows that the click on Save ended the field's edit before saveRecord
    // ran.
    QObject::connect(window.edit, &QLineEdit::editingFinished, [&] { ++finished; });
    window.edit->setText(QStringLiteral("typed"));
    window.BitBtnSave->click();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(window.saves, 1);
}

// Cancel throws the typing away: typing that its field would refuse is not refused on the way there.
TEST_F(RecordWindowTest, CancelDropsTypingWithoutRefusingIt)
{
    // PayType holds stock codes, so a second Table over the same stock table serves as its lookup
    // list.
    createTable(QStringLiteral("stock"),
                {{QStringLiteral("StockCode"), db::FieldKind::String, 15, true},
                 {QStringLiteral("SellPrice"), db::FieldKind::Float},
                 {QStringLiteral("PayType"), db::FieldKind::String, 6}},
                QStringLiteral("StockCode"));
    // The row is price 12 and PayType A001, the values both controls must show again after every
    // cancel.
    database().execute(QStringLiteral("INSERT INTO \"stock\" VALUES ('A001', 12, 'A001')"));
    db::Table stock, codes;
    for (db::Table *table : {&stock, &codes}) {
        table->setDatabase(&database());
        table->setTableName(QStringLiteral("stock"));
        table->open();
    }
    db::DataSource dsStock(&stock), dsCodes(&codes);
    // Edit puts the shared stock table into edit and cancel cancels it, counting the calls so each
    // route can be seen to reach it exactly once.
    struct PriceWindow : ui::RecordWindow {
        explicit PriceWindow(db::Table &table) : table(table)
        {
            auto *layout = new QVBoxLayout(body());
            layout->addWidget(price);
            layout->addWidget(payType);
        }
        void editRecord() override
        {
            table.edit();
            showEditState();
        }
        void cancelRecord() override
        {
            ++cancels;
            table.cancel();
            showBrowseState();
        }
        db::Table &table;
        ui::DBEdit *price = new ui::DBEdit;
        ui::DBLookupCombo *payType = new ui::DBLookupCombo;
        int cancels = 0;
    } window(stock);
    window.price->bind(&dsStock, QStringLiteral("SellPrice"));
    window.payType->bind(&dsStock, QStringLiteral("PayType"));
    window.payType->setLookup(&dsCodes, QStringLiteral("StockCode"), {{QStringLiteral("StockCode"), 10, QStringLiteral("Code")}});
    showActive(window);

    const std::vector<std::pair<const char *, std::function<void(QWidget *)>>> routes{
        {"Esc", [](QWidget *control) { QTest::keyClick(control, Qt::Key_Escape); }},
        {"a click on Cancel", [&](QWidget *) { QTest::mouseClick(window.BitBtnCancel, Qt::LeftButton); }},
        {"Cancel pressed by a command", [&](QWidget *) { window.BitBtnCancel->click(); }}};
    // abc is no number for the Float SellPrice and ZZZ is no code in the lookup; either would be
    // refused if posted before the cancel.
    const std::vector<std::pair<QLineEdit *, QString>> typings{{window.price, QStringLiteral("abc")},
                                                               {window.payType->lineEdit(), QStringLiteral("ZZZ")}};
    // Three routes times two typings gives six cases, each starting from the Edit button.
    for (const auto &[route, press] : routes)
        for (const auto &[control, typed] : typings) {
            SCOPED_TRACE(std::string(route) + ", typed " + typed.toStdString());
            const int cancels = window.cancels;
            window.BitBtnEdit->click();
            control->setFocus();
            control->selectAll();
            QTest::keyClicks(control, typed);
            press(control);
            // Lets queued focus and event handling finish before the checks, so a late refusal
            // would show in errors.
            QApplication::processEvents();
            EXPECT_EQ(window.cancels, cancels + 1);
            EXPECT_TRUE(errors.errors.empty());
            // Clears errors so one failing case does not spill into the checks of the next ones.
            errors.errors.clear();
            EXPECT_EQ(stock.state(), db::State::Browse);
            EXPECT_EQ(window.price->text(), QStringLiteral("12"));
            EXPECT_EQ(window.payType->text(), QStringLiteral("A001"));
        }
}

// The harness routes this handler to ADD_FAILURE; here it records, to show that it is reached.
TEST_F(RecordWindowTest, UnexpectedMessageBoxReachesTheFailureHandler)
{
    DummyWindow window;
    showActive(window);
    window.BitBtnAdd->click();
    QStringList problems;
    {
        // A service with no expected messages, alive only for this block. The close asks
        // AbortRecord, which it does not expect, so its handler gets a problem naming that key.
        ui::ScriptedMessageService strict([&](const QString &problem) { problems << problem; });
        window.close();
    }
    ASSERT_FALSE(problems.isEmpty());
    EXPECT_TRUE(problems.first().contains(QStringLiteral("AbortRecord"))) << problems.first().toStdString();
}

} // namespace
