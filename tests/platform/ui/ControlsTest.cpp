/*
 * Tests the data-aware controls bound through db::DataSource to a db::Table over the test
 * database: edits, a text label, check and combo boxes, date edits, lookup combos, a navigator, a
 * memo, an image and a record window's shortcut commands. The fixture creates a stock table and an
 * invitem table, stores three stock rows, opens taStock on its first row A001 and gives the window
 * a layout that place() fills. Many tests check that a control writes its field only in Edit or
 * Insert, or with autoEdit, and only once it is left or Return is pressed; storedName reads back
 * what a post stored.
 */
#include "WindowHarness.h"

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/DBImage.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBText.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/LookupDialog.h"

#include <QComboBox>
#include <QImage>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include "platform/ui/DBGrid.h"
#include <QVBoxLayout>

namespace {

using db::FieldKind;

// A stock table and a line table whose stock name is a lookup of the stock table.
class ControlsTest : public uitest::WindowTest {
protected:
    ControlsTest()
    {
        // Each field gives name, kind and, for strings, a width; the fields marked true are the
        // ones named in the key list, which separates a compound key with a semicolon.
        createTable(QStringLiteral("stock"),
                    {{QStringLiteral("StockCode"), FieldKind::String, 15, true},
                     {QStringLiteral("EName"), FieldKind::String, 50},
                     {QStringLiteral("SellPrice"), FieldKind::Currency},
                     {QStringLiteral("Active"), FieldKind::Boolean},
                     {QStringLiteral("PayType"), FieldKind::String, 6},
                     {QStringLiteral("CreateDate"), FieldKind::Date}},
                    QStringLiteral("StockCode"));
        createTable(QStringLiteral("invitem"),
                    {{QStringLiteral("InvoiceNo"), FieldKind::String, 20, true},
                     {QStringLiteral("ItemNo"), FieldKind::Integer, 0, true},
                     {QStringLiteral("InventoryCode"), FieldKind::String, 15},
                     {QStringLiteral("Qty"), FieldKind::Float}},
                    QStringLiteral("InvoiceNo;ItemNo"));
        // A001 has a negative price so the parenthesized display format shows, and CreateDate is
        // left out so every row starts with a null date.
        database().execute(QStringLiteral("INSERT INTO \"stock\" (\"StockCode\", \"EName\", \"SellPrice\", \"Active\", \"PayType\") "
                                          "VALUES ('A001', 'Black tea', -1234.5, 1, '1'), ('A002', 'Green tea', 12, 0, '2'), "
                                          "('B001', 'Oolong', 30, 1, '3')"));
        taStock.setDatabase(&database());
        taStock.setTableName(QStringLiteral("stock.DB"));
        taStock.setIndexFields(QStringLiteral("StockCode"));
        taStock.open();
        // The part after the semicolon formats negatives, so -1234.5 shows as (1,234.50) while
        // browsing, and in Edit the edit format shows it as -1234.50.
        taStock.field(QStringLiteral("SellPrice")).displayFormat = QStringLiteral("#,##0.00;(#,##0.00)");
        taStock.field(QStringLiteral("SellPrice")).editFormat = QStringLiteral("#0.00");
        // Puts the current record on A001, the row the tests read as their starting point.
        taStock.first();
        window.setLayout(new QVBoxLayout);
    }

    // Adding to the window's layout reparents the control to window, which then deletes it; the
    // pointer is returned so the caller can bind it.
    template <class Control>
    Control *place(Control *control)
    {
        window.layout()->addWidget(control);
        return control;
    }

    QString storedName(const QString &code)
    {
        db::Table check;
        check.setDatabase(&database());
        check.setTableName(QStringLiteral("stock"));
        check.setIndexFields(QStringLiteral("StockCode"));
        check.open();
        return check.findKey({code}) ? check.field(QStringLiteral("EName")).asString() : QStringLiteral("<none>");
    }

    // Declared in this order, taStock exists before dsStock is built on it, and window, destroyed
    // first, takes its bound controls away before the data source and table go.
    db::Table taStock{QStringLiteral("taStock")};
    db::DataSource dsStock{&taStock};
    QWidget window;
};

TEST_F(ControlsTest, EditWritesOnlyInEditOrWithAutoEdit)
{
    auto *edit = place(new ui::DBEdit);
    auto *other = place(new QLineEdit);
    edit->bind(&dsStock, QStringLiteral("EName"));
    showActive(window);
    edit->setFocus();
    edit->selectAll();

    QTest::keyClicks(edit, QStringLiteral("Puer"));
    EXPECT_EQ(edit->text(), QStringLiteral("Black tea")) << "browse without autoEdit: typing is dropped";
    EXPECT_EQ(taStock.state(), db::State::Browse);

    // With autoEdit the first key puts the table into Edit, but the field is written only when the
    // edit is left.
    dsStock.setAutoEdit(true);
    QTest::keyClicks(edit, QStringLiteral("Puer"));
    EXPECT_EQ(taStock.state(), db::State::Edit);
    EXPECT_EQ(edit->text(), QStringLiteral("Puer")) << "all selected: the first key replaces the text";
    EXPECT_EQ(taStock.field(QStringLiteral("EName")).asString(), QStringLiteral("Black tea")) << "not before leaving";
    other->setFocus();
    EXPECT_EQ(taStock.field(QStringLiteral("EName")).asString(), QStringLiteral("Puer"));
    // Posting and reading back through storedName shows the new name reached the stored row.
    taStock.post();
    EXPECT_EQ(storedName(QStringLiteral("A001")), QStringLiteral("Puer"));

    dsStock.setAutoEdit(false);
    // The table is put into Edit by hand; Return then writes the field without the focus leaving.
    taStock.edit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("!"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(taStock.field(QStringLiteral("EName")).asString(), QStringLiteral("Puer!")) << "in Edit: typing writes";
}

TEST_F(ControlsTest, TypingIntoAnEmptyTableAppends)
{
    // The table is closed while it is emptied and reopened on no rows; typing with autoEdit then
    // appends a record, putting it into Insert.
    taStock.close();
    database().emptyTable(QStringLiteral("stock"));
    taStock.open();
    auto *edit = place(new ui::DBEdit);
    edit->bind(&dsStock, QStringLiteral("StockCode"));
    dsStock.setAutoEdit(true);
    showActive(window);
    edit->setFocus();
    // The typed code has 24 characters; the edit keeps the first 15, the StockCode width.
    QTest::keyClicks(edit, QStringLiteral("C001-AND-A-CODE-TOO-LONG"));
    EXPECT_EQ(taStock.state(), db::State::Insert);
    EXPECT_EQ(edit->text(), QStringLiteral("C001-AND-A-CODE")) << "cut to the field's width of 15";
}

TEST_F(ControlsTest, DisplayFormatInBrowseEditFormatInEdit)
{
    auto *edit = place(new ui::DBEdit);
    edit->bind(&dsStock, QStringLiteral("SellPrice"));
    showActive(window);
    EXPECT_EQ(edit->text(), QStringLiteral("(1,234.50)"));
    taStock.edit();
    EXPECT_EQ(edit->text(), QStringLiteral("-1234.50"));
    edit->setFocus();
    edit->selectAll();
    // Typed as the display format shows a negative, the parentheses and thousands separator are
    // read back to -2000.25.
    QTest::keyClicks(edit, QStringLiteral("(2,000.25)"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(taStock.field(QStringLiteral("SellPrice")).asFloat(), -2000.25) << "read the way it is shown";
    taStock.post();
    EXPECT_EQ(edit->text(), QStringLiteral("(2,000.25)"));

    taStock.edit();
    edit->setFocus();
    edit->selectAll();
    // The expectation is set after typing but before Return, since Return is what reads the text
    // and raises the warning.
    QTest::keyClicks(edit, QStringLiteral("12x"));
    messages.expect(QStringLiteral("NotANumber"));   // refused at the field in the user's words, no system error
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.shown().last().argument, QStringLiteral("12x"));
    EXPECT_EQ(messages.shown().last().kind, ui::MessageKind::Warning);
    EXPECT_TRUE(errors.errors.empty());
    EXPECT_EQ(edit->text(), QStringLiteral("12x")) << "the typing stays to be mended";
    EXPECT_DOUBLE_EQ(taStock.field(QStringLiteral("SellPrice")).asFloat(), -2000.25);
}

TEST_F(ControlsTest, TypedTextIsReadAsTheFieldsKind)
{
    // stored holds the value each text should leave in the field; an invalid QVariant marks a
    // refused text, or, when the text is blank, one that empties the field. Numbers are trimmed
    // and read with separators and parentheses, dates with the 1950 epoch, while EName keeps its
    // spaces.
    const struct {
        const char *field;
        const char *typed;
        QVariant stored;   // invalid: refused
    } cases[] = {
        {"SellPrice", "(2.00)", -2.0},        {"SellPrice", " 1,234.5 ", 1234.5}, {"SellPrice", "", QVariant()},
        {"SellPrice", "12..5", QVariant()},   {"CreateDate", "1/2/49", QDate(2049, 2, 1)},
        {"CreateDate", "31/02/20", QVariant()}, {"EName", "  kept as typed ", QStringLiteral("  kept as typed ")},
    };
    // The table is put into Edit so setFieldText may write the field.
    taStock.edit();
    for (const auto &c : cases) {
        db::Field &field = taStock.field(QString::fromLatin1(c.field));
        const QVariant before = field.value();
        const QString typed = QLatin1String(c.typed);
        bool refused = false;
        // A refusal arrives as an exception from setFieldText; the value saved in before shows it
        // changed nothing.
        try {
            ui::setFieldText(field, typed);
        } catch (const std::exception &) {
            refused = true;
        }
        // For example SellPrice 12..5 is refused and keeps its value, while an empty SellPrice
        // trims to nothing and makes the field null.
        if (!c.stored.isValid() && !typed.trimmed().isEmpty()) {
            EXPECT_TRUE(refused) << c.field << " " << c.typed;
            EXPECT_EQ(field.value(), before) << "a refused text changes nothing";
        } else if (!c.stored.isValid()) {
            EXPECT_TRUE(field.isNull()) << c.field << " " << c.typed;
        } else {
            EXPECT_EQ(field.value(), c.stored) << c.field << " " << c.typed;
        }
    }
}

TEST_F(ControlsTest, TextShowsTheDisplayFormatAndFollowsTheRecord)
{
    // The label needs no shown window; it follows the record as it moves: A002 gives 12.00, and a
    // closed table leaves it empty.
    auto *price = place(new ui::DBText);
    price->bind(&dsStock, QStringLiteral("SellPrice"));
    EXPECT_EQ(price->text(), QStringLiteral("(1,234.50)"));
    taStock.next();
    EXPECT_EQ(price->text(), QStringLiteral("12.00"));
    taStock.close();
    EXPECT_EQ(price->text(), QString());
}

TEST_F(ControlsTest, CheckBoxAndFixedComboWriteOnlyInEdit)
{
    auto *active = place(new ui::DBCheckBox(QStringLiteral("Active:")));
    auto *payType = place(new ui::DBComboBox);
    active->bind(&dsStock, QStringLiteral("Active"));
    // Each choice pairs the text shown with the value stored, so PayType 1 of A001 shows as
    // Invoice Date.
    payType->addChoice(QStringLiteral("Invoice Date"), QStringLiteral("1"));
    payType->addChoice(QStringLiteral("15th of Each Month"), QStringLiteral("2"));
    payType->addChoice(QStringLiteral("End of Each Month"), QStringLiteral("3"));
    payType->bind(&dsStock, QStringLiteral("PayType"));
    showActive(window);
    EXPECT_TRUE(active->isChecked());
    EXPECT_EQ(payType->currentText(), QStringLiteral("Invoice Date"));

    active->click();
    EXPECT_TRUE(active->isChecked());
    EXPECT_TRUE(taStock.field(QStringLiteral("Active")).asBoolean());

    taStock.edit();
    active->click();
    EXPECT_FALSE(taStock.field(QStringLiteral("Active")).asBoolean());
    payType->setFocus();
    // Down moves to the next choice, and the field takes its stored value 2 without the combo
    // being left.
    QTest::keyClick(payType, Qt::Key_Down);
    EXPECT_EQ(taStock.field(QStringLiteral("PayType")).asString(), QStringLiteral("2"));
    // Cancel restores the record and both controls show the old values again.
    taStock.cancel();
    EXPECT_TRUE(active->isChecked());
    EXPECT_EQ(payType->currentText(), QStringLiteral("Invoice Date"));
}

TEST_F(ControlsTest, DateEditReadsTwoDigitYearsWithEpoch1950)
{
    auto *date = place(new ui::DBDateEdit);
    date->bind(&dsStock, QStringLiteral("CreateDate"));
    auto *unbound = place(new ui::DBDateEdit);
    showActive(window);
    taStock.edit();
    // Two-digit years on either side of the epoch: 49 reads as 2049 and 50 as 1950, and the edit
    // then shows four digits.
    for (const auto &[typed, year] : {std::pair{"01/02/49", 2049}, std::pair{"01/02/50", 1950}}) {
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, QLatin1String(typed));
        QTest::keyClick(date, Qt::Key_Return);
        EXPECT_EQ(taStock.field(QStringLiteral("CreateDate")).asDate(), QDate(year, 2, 1)) << typed;
        EXPECT_EQ(date->text(), QStringLiteral("01/02/%1").arg(year));
    }
    // The unbound edit is checked after the focus moves on to date: 1/2/49 has become 01/02/2049.
    unbound->setFocus();
    QTest::keyClicks(unbound, QStringLiteral("1/2/49"));
    date->setFocus();
    EXPECT_EQ(unbound->date(), QDate(2049, 2, 1));
    EXPECT_EQ(unbound->text(), QStringLiteral("01/02/2049"));
}

// Entering a date edit by Tab or by a click selects the date shown, so typing replaces it; the date may
// be typed without separators.
TEST_F(ControlsTest, DateEditTypingReplacesTheDateShown)
{
    auto *before = place(new ui::DBEdit);
    before->bind(&dsStock, QStringLiteral("EName"));
    auto *date = place(new ui::DBDateEdit);
    date->bind(&dsStock, QStringLiteral("CreateDate"));
    showActive(window);
    taStock.edit();
    taStock.field(QStringLiteral("CreateDate")).setDate(QDate(2026, 12, 16));
    // Two ways in, by Tab from the name edit and by a mouse click on the date edit; each is tried
    // with the date typed as eight digits, six digits and with slashes.
    const std::function<void()> enterings[] = {
        [&] { before->setFocus(); QTest::keyClick(before, Qt::Key_Tab); },
        [&] { before->setFocus(); QTest::mouseClick(date, Qt::LeftButton, {}, date->rect().center()); },
    };
    for (const auto &enter : enterings) {
        for (const char *typed : {"31122026", "311226", "31/12/2026"}) {
            // Reset each time so every typed date differs from the one shown and the change is
            // seen.
            taStock.field(QStringLiteral("CreateDate")).setDate(QDate(2026, 12, 16));
            enter();
            // Lets events queued by entering run before the keys are sent.
            QCoreApplication::processEvents();
            ASSERT_TRUE(date->hasFocus());
            QTest::keyClicks(date, QLatin1String(typed));
            QTest::keyClick(date, Qt::Key_Return);
            EXPECT_EQ(taStock.field(QStringLiteral("CreateDate")).asDate(), QDate(2026, 12, 31)) << typed;
            EXPECT_EQ(date->text(), QStringLiteral("31/12/2026")) << typed;
        }
    }
    taStock.cancel();
    // Typed at a cursor inside the date (also where the key starts the edit), digits replace digits and
    // the separators stay.
    dsStock.setAutoEdit(true);
    taStock.edit();
    taStock.field(QStringLiteral("CreateDate")).setDate(QDate(2026, 12, 16));
    // Posted so the table is back in Browse and the first digit, through autoEdit, starts the
    // edit.
    taStock.post();
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Home);
    // From Home the seven digits overwrite 16/12/2026 digit by digit, skipping the slashes: 17, 12
    // and 202, leaving the last 6 of the year.
    QTest::keyClicks(date, QStringLiteral("1712202"));
    EXPECT_EQ(taStock.state(), db::State::Edit);
    EXPECT_EQ(date->text(), QStringLiteral("17/12/2026"));
    QTest::keyClick(date, Qt::Key_End);
    // Backspace at the end removes the 6 and 7 is typed in its place, giving 17/12/2027.
    QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClicks(date, QStringLiteral("7"));
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(taStock.field(QStringLiteral("CreateDate")).asDate(), QDate(2027, 12, 17)) << "the end is typed as usual";
    taStock.cancel();
}

TEST_F(ControlsTest, LookupDialogComboPositionsItsDataSetOnTheChosenRow)
{
    db::Table lines;
    lines.setDatabase(&database());
    lines.setTableName(QStringLiteral("invitem"));
    lines.open();
    db::DataSource dsLines(&lines);
    auto *combo = place(new ui::DBLookupDialogCombo);
    combo->bind(&dsLines, QStringLiteral("InventoryCode"));
    // The lookup list reads StockCode from dsStock and shows code and name columns; the dialog
    // name set next is the one modals.expect matches.
    combo->setLookup(&dsStock, QStringLiteral("StockCode"),
                     {{QStringLiteral("StockCode"), 10, QStringLiteral("Stock Code")},
                      {QStringLiteral("EName"), 30, QStringLiteral("Stock Name")}});
    combo->setDialog(QStringLiteral("wwLDlgStock"), QStringLiteral("Stock"));
    showActive(window);

    // Queued before the button is clicked; the second search choice with gre finds Green tea and
    // OK chooses it.
    modals.expect(QStringLiteral("wwLDlgStock"), [](QDialog &dialog) {
        auto &lookup = static_cast<ui::LookupDialog &>(dialog);
        lookup.cbSearchBy->setCurrentIndex(1);
        QTest::keyClicks(lookup.edSearch, QStringLiteral("gre"));
        lookup.BitBtnOK->click();
    });
    // Still in Browse, the click opens nothing and the queued handler is left for the next click.
    combo->button()->click();   // browsing without autoEdit: no dialog (an unexpected one fails the test)
    EXPECT_TRUE(modals.shown().isEmpty());

    // Appending puts lines into Insert, and the key fields are filled before the lookup writes
    // InventoryCode.
    lines.append();
    lines.field(QStringLiteral("InvoiceNo")).setString(QStringLiteral("I000001"));
    lines.field(QStringLiteral("ItemNo")).setInteger(1);
    combo->button()->click();
    EXPECT_EQ(taStock.field(QStringLiteral("StockCode")).asString(), QStringLiteral("A002"));
    EXPECT_EQ(lines.field(QStringLiteral("InventoryCode")).asString(), QStringLiteral("A002"));
    EXPECT_EQ(combo->text(), QStringLiteral("A002"));

    // Searching B would move taStock to B001; Cancel returns it to A002 and leaves the line's code
    // as it was.
    modals.expect(QStringLiteral("wwLDlgStock"), [](QDialog &dialog) {
        auto &lookup = static_cast<ui::LookupDialog &>(dialog);
        lookup.cbSearchBy->setCurrentIndex(0);
        QTest::keyClicks(lookup.edSearch, QStringLiteral("B"));
        lookup.BitBtnCancel->click();
    });
    combo->button()->click();
    EXPECT_EQ(taStock.field(QStringLiteral("StockCode")).asString(), QStringLiteral("A002")) << "Cancel puts it back";
    EXPECT_EQ(lines.field(QStringLiteral("InventoryCode")).asString(), QStringLiteral("A002"));
}

TEST_F(ControlsTest, LookupComboIsLimitedToItsList)
{
    auto *combo = place(new ui::DBLookupCombo);
    combo->setLookup(&dsStock, QStringLiteral("StockCode"),
                     {{QStringLiteral("StockCode"), 10, QStringLiteral("Code")},
                      {QStringLiteral("EName"), 30, QStringLiteral("Name")}});
    auto *other = place(new QLineEdit);
    showActive(window);
    int closed = 0;
    // Counts only the close-ups that report a chosen row.
    QObject::connect(combo, &ui::LookupEdit::closeUp, [&](bool chosen) { closed += chosen; });

    combo->choose();
    ASSERT_TRUE(combo->isDroppedDown());
    // The list opens on A001, so Down moves to A002 and Return chooses it.
    QTest::keyClick(combo->listGrid(), Qt::Key_Down);
    QTest::keyClick(combo->listGrid(), Qt::Key_Return);
    EXPECT_EQ(combo->text(), QStringLiteral("A002"));
    EXPECT_EQ(closed, 1);
    // Activates the window again so the following focus changes take effect.
    showActive(window);   // the list's window is gone

    combo->lineEdit()->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("ZZZ"));
    // Leaving the edit checks its text against the list; ZZZ is refused through errors and the
    // focus is sent back.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(combo->text(), QStringLiteral("ZZZ")) << "a code not in the list is refused and kept to be mended";
    EXPECT_TRUE(combo->lineEdit()->hasFocus());
    EXPECT_EQ(errors.errors, std::vector<std::string>{"'ZZZ' is not in the list"});
    combo->lineEdit()->selectAll();
    // Found without regard to case; the combo takes the list's spelling and moves taStock onto
    // that row, Oolong.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("b001"));
    other->setFocus();
    EXPECT_EQ(combo->text(), QStringLiteral("B001")) << "found regardless of case, taken as the list spells it";
    EXPECT_EQ(taStock.field(QStringLiteral("EName")).asString(), QStringLiteral("Oolong"));

    combo->setAutoDropDown(true);
    other->setFocus();
    // The focus is given with the Tab reason, as when the user tabs in.
    combo->lineEdit()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(combo->isDroppedDown()) << "auto drop-down opens the list on entering";
    // Typing into the open list searches it, and a0 first matches A001, so taStock moves there.
    QTest::keyClicks(combo->listGrid(), QStringLiteral("a0"));
    EXPECT_EQ(taStock.field(QStringLiteral("StockCode")).asString(), QStringLiteral("A001")) << "typing searches the list";
    QTest::keyClick(combo->listGrid(), Qt::Key_Escape);
    EXPECT_EQ(combo->text(), QStringLiteral("B001"));
    EXPECT_EQ(taStock.field(QStringLiteral("StockCode")).asString(), QStringLiteral("B001")) << "Esc puts the list back";
}

// Bound, a limited lookup writes only codes of its list, and a command run by a shortcut takes its typing.
TEST_F(ControlsTest, BoundLookupWritesOnlyCodesOfItsList)
{
    // A second table over stock supplies the list, so its position is apart from taStock, whose
    // PayType the combo writes.
    db::Table codes;
    codes.setDatabase(&database());
    codes.setTableName(QStringLiteral("stock"));
    codes.open();
    db::DataSource dsCodes(&codes);
    auto *combo = place(new ui::DBLookupCombo);
    combo->bind(&dsStock, QStringLiteral("PayType"));
    combo->setLookup(&dsCodes, QStringLiteral("StockCode"), {{QStringLiteral("StockCode"), 10, QStringLiteral("Code")}});
    auto *other = place(new QLineEdit);
    showActive(window);
    taStock.edit();
    const auto type = [&](const QString &text) {
        combo->lineEdit()->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), text);
    };

    // Typed in lower case, the code is written as the list spells it.
    type(QStringLiteral("a002"));
    other->setFocus();
    EXPECT_EQ(taStock.field(QStringLiteral("PayType")).asString(), QStringLiteral("A002"));

    type(QStringLiteral("zz"));
    // With zz typed, commitAll refuses on each call but the error is reported only on the first,
    // and text and field stay as they were.
    EXPECT_FALSE(ui::FieldLink::commitAll()) << "what a shortcut command does first";
    EXPECT_FALSE(ui::FieldLink::commitAll());
    EXPECT_EQ(errors.errors, std::vector<std::string>{"'zz' is not in the list"}) << "said once";
    EXPECT_EQ(combo->text(), QStringLiteral("zz"));
    EXPECT_EQ(taStock.field(QStringLiteral("PayType")).asString(), QStringLiteral("A002"));

    type(QStringLiteral("B001"));
    // Once a listed code is typed, commitAll succeeds and writes it without the focus leaving.
    EXPECT_TRUE(ui::FieldLink::commitAll());
    EXPECT_EQ(taStock.field(QStringLiteral("PayType")).asString(), QStringLiteral("B001"));
}

// Qt hides a pop-up itself when the user clicks outside it; the list must still end as Esc ends it.
TEST_F(ControlsTest, LookupListClosedByAClickOutsidePutsItsDataSetBack)
{
    auto *combo = place(new ui::DBLookupCombo);
    combo->setLookup(&dsStock, QStringLiteral("StockCode"), {{QStringLiteral("StockCode"), 10, QStringLiteral("Code")}});
    showActive(window);
    combo->setText(QStringLiteral("A001"));
    int closed = 0;
    // A chosen close adds 10 and any other adds 1, so the total tells the two kinds apart.
    QObject::connect(combo, &ui::LookupEdit::closeUp, [&](bool chosen) { closed += chosen ? 10 : 1; });

    combo->choose();
    ASSERT_TRUE(combo->isDroppedDown());
    // Moving in the open list moves taStock too, which the close must undo.
    QTest::keyClick(combo->listGrid(), Qt::Key_Down);
    ASSERT_EQ(taStock.field(QStringLiteral("StockCode")).asString(), QStringLiteral("A002"));
    // Through the window, as the platform delivers it (that is where Qt closes a pop-up), above the list.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
    ASSERT_FALSE(combo->isDroppedDown());
    EXPECT_EQ(taStock.field(QStringLiteral("StockCode")).asString(), QStringLiteral("A001"));
    EXPECT_EQ(combo->text(), QStringLiteral("A001"));
    EXPECT_EQ(closed, 1) << "closed without a choice";
    EXPECT_EQ(combo->listGrid()->dataModel()->dataSet(), nullptr) << "the hidden list no longer follows the dataset";
}

TEST_F(ControlsTest, NavigatorMovesAndFollowsThePosition)
{
    auto *navigator = place(new ui::DBNavigator);
    navigator->setDataSource(&dsStock);
    showActive(window);
    // Buttons follow the position: on the first record First is off and Next on, and after Last,
    // Next turns off.
    EXPECT_FALSE(navigator->nbFirst->isEnabled());
    EXPECT_TRUE(navigator->nbNext->isEnabled());
    navigator->nbLast->click();
    EXPECT_EQ(taStock.field(QStringLiteral("StockCode")).asString(), QStringLiteral("B001"));
    EXPECT_FALSE(navigator->nbNext->isEnabled());
    navigator->nbPrior->click();
    EXPECT_EQ(taStock.field(QStringLiteral("StockCode")).asString(), QStringLiteral("A002"));
    taStock.edit();
    EXPECT_FALSE(navigator->nbFirst->isEnabled()) << "no moving while a record is written";
}

TEST_F(ControlsTest, MemoWritesWhenLeftAndOnlyInEdit)
{
    auto *memo = place(new ui::DBMemo);
    auto *other = place(new QLineEdit);
    memo->bind(&dsStock, QStringLiteral("EName"));
    showActive(window);
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("x"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Black tea"));
    taStock.edit();
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    // In the memo Return makes a new line instead of writing the field; the text reaches the field
    // only when the memo is left.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("leaves"));
    other->setFocus();
    EXPECT_EQ(taStock.field(QStringLiteral("EName")).asString(), QStringLiteral("Black tea\nleaves"));
}

TEST_F(ControlsTest, PictureLoadsIntoTheFieldOnlyInEdit)
{
    // A table of its own with a Graphic field; the one row inserted has no photo.
    createTable(QStringLiteral("photo"),
                {{QStringLiteral("StockCode"), FieldKind::String, 15, true},
                 {QStringLiteral("Photo"), FieldKind::Graphic}},
                QStringLiteral("StockCode"));
    database().execute(QStringLiteral("INSERT INTO \"photo\" (\"StockCode\") VALUES ('A001')"));
    db::Table photos;
    photos.setDatabase(&database());
    photos.setTableName(QStringLiteral("photo"));
    photos.open();
    db::DataSource dsPhotos(&photos);
    auto *picture = place(new ui::DBImage);
    picture->bind(&dsPhotos, QStringLiteral("Photo"));
    QTemporaryDir folder;
    // An 8 by 6 red image saved as PNG in a temporary folder, whose size is checked after the
    // round trip through the field.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString file = folder.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(image.save(file));
    showActive(window);

    EXPECT_FALSE(picture->hasPicture());
    // loadFromFile returns false when nothing is loaded: first in Browse, then for a file that
    // does not exist.
    EXPECT_FALSE(picture->loadFromFile(file)) << "browse without autoEdit";
    photos.edit();
    EXPECT_FALSE(picture->loadFromFile(folder.filePath(QStringLiteral("missing.png"))));
    EXPECT_TRUE(picture->loadFromFile(file));
    photos.post();
    EXPECT_TRUE(picture->hasPicture());
    // The stored bytes decode back to an 8 by 6 image.
    EXPECT_EQ(QImage::fromData(photos.field(QStringLiteral("Photo")).asBytes()).size(), QSize(8, 6));
}

// A shortcut leaves the focus in the edit; the typing must still reach the record before the command.
TEST_F(ControlsTest, ShortcutCommandsTakeTheTypingOfTheFocusedEditFirst)
{
    // A record window whose F2 command counts its calls and posts the table, so the test sees
    // whether the command ran.
    struct PriceWindow : ui::RecordWindow {
        explicit PriceWindow(db::Table &table) : table(table)
        {
            setObjectName(QStringLiteral("fmPrice"));
            (new QVBoxLayout(body()))->addWidget(price);
            addCommand(QStringLiteral("SaveRecord1"), QStringLiteral("Save"), QKeySequence(Qt::Key_F2),
                       [this] { saveRecord(); }, false);
        }
        void saveRecord() override
        {
            ++saves;
            table.post();
        }
        db::Table &table;
        ui::DBEdit *price = new ui::DBEdit;
        int saves = 0;
    } window(taStock);
    window.price->bind(&dsStock, QStringLiteral("SellPrice"));
    showActive(window);
    taStock.edit();
    window.price->setFocus();
    window.price->selectAll();

    QTest::keyClicks(window.price, QStringLiteral("12x"));
    messages.expect(QStringLiteral("NotANumber"));
    // F2 arrives with the focus still in the price edit; its 12x is refused first, so the command
    // does not run.
    QTest::keyClick(window.price, Qt::Key_F2);
    EXPECT_EQ(window.saves, 0) << "a refused value stops the command";
    // A second F2 with the same text is refused again without a second message.
    QTest::keyClick(window.price, Qt::Key_F2);
    EXPECT_EQ(messages.shown().size(), 1) << "the same refusal is not reported twice";

    window.price->selectAll();
    QTest::keyClicks(window.price, QStringLiteral("45.5"));
    // With a valid number the typing is written first, then the command posts the record.
    QTest::keyClick(window.price, Qt::Key_F2);
    EXPECT_EQ(window.saves, 1);
    EXPECT_EQ(taStock.state(), db::State::Browse);
    EXPECT_DOUBLE_EQ(taStock.field(QStringLiteral("SellPrice")).asFloat(), 45.5);
}

} // namespace
