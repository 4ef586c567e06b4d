// The code-table windows on an installed data folder: grids that edit, add and delete rows in place, the
// captions in the three languages, the local currency's change, the company and numbers windows, the
// tax country, and the first-run set-up through the four windows.
#include "CodeTableFixture.h"

#include "masters/CodeTableWindows.h"
#include "masters/TfmClass.h"
#include "masters/TfmCompany.h"
#include "masters/TfmCurrency.h"
#include "masters/TfmMethod.h"
#include "masters/TfmSystemNo.h"
#include "masters/TfmTax.h"
#include "masters/TfmTerms.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <functional>
#include <map>
#include <memory>

using masterstest::CodeTableTest;

namespace {

// Sends a single key press, with no release, straight to the widget given rather than to the
// focus; text carries the character for typed keys.
void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &event);
}

// Types into whatever has the focus, a key at a time.
void typeKeys(const QString& text)
{
    // Each character is sent as Key_unknown with its text, and the focus widget is asked for again
    // on every character, so once a character moves the focus the rest follow it.
    for (QChar c : text)
        press(QApplication::focusWidget(), Qt::Key_unknown, Qt::NoModifier, QString(c));
}

// Types into an edit as the keyboard would and stays in it: the text is still pending in the edit, so the
// window's own commands and its close must carry it into the field.
void type(ui::DBEdit* edit, const QString& text)
{
    edit->setFocus();
    // Ctrl+A selects the edit's current text, so the typed characters replace it instead of being
    // added to it.
    press(edit, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : text)
        press(edit, Qt::Key_unknown, Qt::NoModifier, QString(c));
}

// Describes one grid window for the table-driven tests: how to build it, which table, key and name
// column to read its rows back from, and the title and first column heading expected in each
// language.
struct GridWindow {
    const char* name;
    std::function<std::unique_ptr<CodeTableWindow>(TdmMasterData&)> make;
    const char* table;
    const char* key;
    const char* nameField;   // the second column
    std::array<const char*, 3> titles;
    std::array<const char*, 3> firstColumn;
};

// Wraps the construction of a window type on the data module in a std::function, so windows of
// different classes fit one table.
template <class Window>
std::function<std::unique_ptr<CodeTableWindow>(TdmMasterData&)> maker()
{
    return [](TdmMasterData& dm) { return std::make_unique<Window>(dm); };
}

// The five grid windows that every loop below runs through.
const GridWindow gridWindows[] = {
    {"fmCurrency", maker<TfmCurrency>(), "currency", "CurCode", "EName",
     {"Currency File", "貨幣檔案", "货币档案"}, {"Code", "代碼", "代码"}},
    {"fmMethod", maker<TfmMethod>(), "pmethods", "PaymentMethodCode", "PaymentMethod",
     {"Payment Methods File", "付款方式檔案", "付款方式档案"}, {"Code", "代碼", "代码"}},
    {"fmTerms", maker<TfmTerms>(), "terms", "TermsCode", "PaymentTerms",
     {"Payment Terms File", "付款條件檔案", "付款条件档案"}, {"Code", "代碼", "代码"}},
    {"fmTax", maker<TfmTax>(), "tax", "TaxCode", "EName", {"Tax File", "稅項檔案", "税项档案"},
     {"Tax Code", "稅項代碼", "税项代码"}},
    {"fmClass", maker<TfmClass>(), "Class", "ClassCode", "EName", {"Class File", "類別檔案", "类别档案"},
     {"Code", "代碼", "代码"}},
};

class CodeTableWindowTest : public CodeTableTest {
protected:
    // Reads a table back as key=name pairs, sorted by key and joined by '|', with a null name
    // shown as empty. For example, rows K1/Changed and K2/Name K2 give "K1=Changed|K2=Name K2".
    QString rows(const char* table, const char* key, const char* name)
    {
        return column(QStringLiteral("select \"%2\" || '=' || coalesce(\"%3\", '') from \"%1\" order by \"%2\"")
                          .arg(QLatin1String(table), QLatin1String(key), QLatin1String(name)));
    }
    // Reads what the grid model shows rather than the stored row, so a value typed but not yet
    // posted can be checked.
    static QString cell(ui::DBGrid* grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }
    static void setCell(ui::DBGrid* grid, int row, int column, const QString& text)
    {
        // Writes through the model as an edit would. ASSERT inside a void helper returns only from
        // the helper, so a refused edit fails the test but the caller carries on.
        ASSERT_TRUE(grid->model()->setData(grid->model()->index(row, column), text, Qt::EditRole));
    }
};

}  // namespace

TEST_F(CodeTableWindowTest, EachGridEditsAddsAndDeletesRowsInPlace)
{
    for (const GridWindow& w : gridWindows) {
        SCOPED_TRACE(w.name);
        std::unique_ptr<CodeTableWindow> window = w.make(dm);
        EXPECT_EQ(window->objectName(), QLatin1String(w.name));
        showActive(*window);
        ui::DBGrid* grid = window->wwDBGrid1;
        const int base = grid->model()->rowCount();   // the currency window set up its local currency
        grid->setFocus();
        for (const char* code : {"K1", "K2"}) {
            // Down on the last row, or on an empty grid, begins a new row at the end, so row
            // rowCount()-1 is the one being filled.
            press(grid, Qt::Key_Down);
            const int row = grid->model()->rowCount() - 1;
            setCell(grid, row, 0, QString::fromLatin1(code));
            setCell(grid, row, 1, QStringLiteral("Name ") + QLatin1String(code));
        }
        grid->setCurrentIndex(grid->model()->index(base, 1));   // leaving the new row posts it
        // K1 is already posted, so this edits its stored row; moving on to K2's row then posts the
        // change.
        setCell(grid, base, 1, QStringLiteral("Changed"));
        grid->setCurrentIndex(grid->model()->index(base + 1, 1));
        // The currency window starts with HKD, which sorts before K1 and K2; every other window
        // starts empty, with base 0.
        const QString prefix = base ? QStringLiteral("HKD=Hong Kong Dollars|") : QString();
        EXPECT_EQ(rows(w.table, w.key, w.nameField), prefix + QStringLiteral("K1=Changed|K2=Name K2"));

        messages.expect(QStringLiteral("Delete record?"), ui::MessageAnswer::Yes);
        // The tax window is the one expected to ask a second question, DeleteRecord, after the
        // common prompt.
        if (QLatin1String(w.table) == QLatin1String("tax"))
            messages.expect(QStringLiteral("DeleteRecord"), ui::MessageAnswer::Yes);
        // The current row is K2, at base+1, so Ctrl+Delete removes it and leaves base+1 rows.
        press(grid, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(rows(w.table, w.key, w.nameField), prefix + QStringLiteral("K1=Changed"));
        EXPECT_EQ(grid->model()->rowCount(), base + 1);
        window->close();
    }
    EXPECT_FALSE(dm.taCurrency.active()) << "each window closes the tables it opened";
    EXPECT_FALSE(dm.taTax.active());
    EXPECT_FALSE(dm.taCompany.active());
}

// Issue 65 item 14: Exit with a row half typed, new or changed, neither saves nor drops it unasked but asks
// as Cancel does: No keeps the window open with the row as typed, Yes drops it and closes.
TEST_F(CodeTableWindowTest, ExitWithAHalfTypedRowAsksAsCancelDoes)
{
    for (const GridWindow& w : gridWindows) {
        SCOPED_TRACE(w.name);
        std::unique_ptr<CodeTableWindow> window = w.make(dm);
        showActive(*window);
        ui::DBGrid* grid = window->wwDBGrid1;
        const int base = grid->model()->rowCount();
        grid->setFocus();
        press(grid, Qt::Key_Down);
        setCell(grid, base, 0, QStringLiteral("K1"));
        setCell(grid, base, 1, QStringLiteral("Kept"));
        press(grid, Qt::Key_Down);   // leaving the row keeps it; the new empty row is dropped unasked
        // No row is half typed, so this close asks nothing, and the table then holds exactly the
        // kept row.
        window->close();
        ASSERT_FALSE(window->isVisible());
        const QString prefix = base ? QStringLiteral("HKD=Hong Kong Dollars|") : QString();
        const QString stored = prefix + QStringLiteral("K1=Kept");
        ASSERT_EQ(rows(w.table, w.key, w.nameField), stored);

        struct Half {
            const char* what;
            bool newRow;
        };
        // The Exit button is tried twice: once on a new row with only its code typed, and once on
        // the stored row K1 with its name changed.
        for (Half half : {Half{"a new row", true}, Half{"a stored row changed", false}}) {
            SCOPED_TRACE(half.what);
            window = w.make(dm);
            showActive(*window);
            grid = window->wwDBGrid1;
            grid->setFocus();
            // Both cases start on K1's name cell: Down from there begins the new row base+1, or
            // the name is overwritten in place.
            grid->setCurrentIndex(grid->model()->index(base, 1));
            if (half.newRow) {
                press(grid, Qt::Key_Down);
                setCell(grid, base + 1, 0, QStringLiteral("K3"));
            } else {
                setCell(grid, base, 1, QStringLiteral("Half"));
            }
            // No must leave the window open with the typed value still in its cell. Yes then
            // discards it, so the table matches stored again and no expected message is left
            // unasked.
            messages.expect(QStringLiteral("AbortRecord"), ui::MessageAnswer::No);
            window->BitBtnClose->click();
            EXPECT_TRUE(window->isVisible()) << "No keeps the window open";
            EXPECT_EQ(cell(grid, half.newRow ? base + 1 : base, half.newRow ? 0 : 1),
                      QLatin1String(half.newRow ? "K3" : "Half"))
                << "and the row as typed";
            messages.expect(QStringLiteral("AbortRecord"), ui::MessageAnswer::Yes);
            window->BitBtnClose->click();
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(rows(w.table, w.key, w.nameField), stored) << "Yes drops the row";
            EXPECT_EQ(messages.pending(), 0);
        }
    }
}

TEST_F(CodeTableWindowTest, TwoRowsTypedInARowBySheerKeysAreSavedWithoutAnError)
{
    for (const GridWindow& w : gridWindows) {
        SCOPED_TRACE(w.name);
        std::unique_ptr<CodeTableWindow> window = w.make(dm);
        showActive(*window);
        ui::DBGrid* grid = window->wwDBGrid1;
        const int base = grid->model()->rowCount();
        grid->setFocus();
        // Starts on the last existing row so that Down begins a new row after it; an empty grid
        // needs no move.
        if (base)
            grid->setCurrentIndex(grid->model()->index(base - 1, 0));
        for (const char* code : {"K2", "K1"}) {   // the second sorts before the first
            press(QApplication::focusWidget(), Qt::Key_Down);   // a new row after the last
            // Puts the current cell in column 0 of the new row, so the typed code lands in the key
            // column.
            grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), 0));
            typeKeys(QLatin1String(code));
            // Return after the code moves on to the name cell, which the next keys fill.
            press(QApplication::focusWidget(), Qt::Key_Return);
            typeKeys(QStringLiteral("Name ") + QLatin1String(code));
            QApplication::processEvents();
        }
        // Moving back to row base leaves the second new row, which posts it.
        grid->setCurrentIndex(grid->model()->index(base, 0));
        QApplication::processEvents();
        window->grab();   // painting reads every row shown
        // The << message is evaluated only when the check fails, so front() is never read on an
        // empty list.
        EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
        const QString prefix = base ? QStringLiteral("HKD=Hong Kong Dollars|") : QString();
        EXPECT_EQ(rows(w.table, w.key, w.nameField), prefix + QStringLiteral("K1=Name K1|K2=Name K2"));
        window->close();
        // Cleared so that each later window's check sees only its own errors.
        errors.errors.clear();
    }
}

// A clerk's keys, each sent to whatever has the focus at that moment, as the keyboard does.
static void clerkTypes(const QString& text)
{
    // Unlike typeKeys, QTest::keyClick sends both press and release. toLatin1 limits this helper
    // to Latin-1 text, and the tests type only plain ASCII codes, names and numbers.
    for (QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QApplication::processEvents();
}
static void clerkPresses(Qt::Key key)
{
    // Events are processed after each key, so the grid's reaction, such as moving rows or opening
    // a list, is complete before the next key.
    QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
}

TEST_F(CodeTableWindowTest, TwoRowsAddedByAClerksKeysInEveryWindowSaveBothWithoutAnError)
{
    // Two accounts give the payment method's AccountCode cell entries to type or to pick from its
    // list.
    execute(QStringLiteral("insert into \"acchart\" (\"AccountCode\", \"AccountName\") values ('1001', 'Cash'), "
                           "('1002', 'Bank')"));
    // The cell after the name in each window, and what the clerk types there for each row (the payment
    // method's account code also chosen from its list).
    const std::map<std::string, std::pair<const char*, std::array<const char*, 2>>> thirdCells = {
        {"fmCurrency", {"CurRate", {"7.8", "0.5"}}}, {"fmMethod", {"AccountCode", {"1001", "1002"}}},
        {"fmTerms", {"PaymentDays", {"30", "60"}}},  {"fmTax", {"TaxRate", {"5", "17"}}},
        {"fmClass", {nullptr, {}}},
    };
    // Three ways to begin the second row and two ways to close; the ways table below pairs them so
    // that each option is used at least once.
    enum class NewRow { TabPastTheLastCell, Down, Insert };
    enum class Close { Exit, EscapeThenTitleBar };
    // The second row is left by Enter past its last cell (a new row the close drops), or by Up, back to
    // the row the first one became: that move posts the second row, which reads the rows again.
    enum class Leave { Enter, Up };
    // Four ways, each run on every window. The ways with an odd index also pick the payment
    // method's account from its list instead of typing it.
    const struct {
        NewRow newRow;
        Leave leave;
        Close close;
    } ways[] = {{NewRow::TabPastTheLastCell, Leave::Enter, Close::Exit},
                {NewRow::Down, Leave::Up, Close::Exit},
                {NewRow::Insert, Leave::Enter, Close::EscapeThenTitleBar},
                {NewRow::TabPastTheLastCell, Leave::Up, Close::EscapeThenTitleBar}};
    for (const auto& way : ways) {
        for (const GridWindow& w : gridWindows) {
            // &way - ways is the way's index, 0 to 3, which the trace shows.
            SCOPED_TRACE(std::string(w.name) + " way " + std::to_string(&way - ways));
            // fmClass has no third cell, so third is null and its values are never read.
            const auto& [third, thirdValues] = thirdCells.at(w.name);
            std::unique_ptr<CodeTableWindow> window = w.make(dm);
            showActive(*window);
            ui::DBGrid* grid = window->wwDBGrid1;
            const int base = grid->model()->rowCount();
            grid->setFocus();
            QApplication::processEvents();
            if (base)
                grid->setCurrentIndex(grid->model()->index(base - 1, 0));
            // After the move to the last row, Down begins the new row whether or not the grid had
            // rows.
            clerkPresses(Qt::Key_Down);   // the first new row: after the last, or the first of none
            int i = 0;
            for (const char* code : {"K2", "K1"}) {   // the second sorts before the first
                clerkTypes(QLatin1String(code));
                clerkPresses(Qt::Key_Tab);
                clerkTypes(QStringLiteral("Name ") + QLatin1String(code));
                if (third) {
                    clerkPresses(Qt::Key_Tab);
                    // On ways 1 and 3 the method window's account is picked: typing 1 and pressing
                    // F4 opens the list, and Return takes the entry. For the second row one Down
                    // comes first, which gives 1002 and not 1001, matching the check below.
                    if (QLatin1String(w.name) == QLatin1String("fmMethod") && (&way - ways) % 2 == 1) {
                        // The account chosen from the list: typed into, opened with F4, stepped and taken.
                        clerkTypes(QStringLiteral("1"));
                        clerkPresses(Qt::Key_F4);
                        if (i == 1)
                            clerkPresses(Qt::Key_Down);
                        clerkPresses(Qt::Key_Return);
                    } else {
                        clerkTypes(QLatin1String(thirdValues[size_t(i)]));
                    }
                }
                // i is 0 for K2, the first row, which is ended by the way's new-row key; K1, the
                // second row, is ended by the way's leave key.
                if (i++ == 0) {
                    switch (way.newRow) {
                    case NewRow::TabPastTheLastCell: clerkPresses(Qt::Key_Tab); break;
                    case NewRow::Down: clerkPresses(Qt::Key_Down); break;
                    case NewRow::Insert: clerkPresses(Qt::Key_Insert); break;
                    }
                    if (way.newRow != NewRow::TabPastTheLastCell)
                        clerkPresses(Qt::Key_Home);   // the new row keeps the column: back to its first cell
                } else {
                    clerkPresses(way.leave == Leave::Enter ? Qt::Key_Return : Qt::Key_Up);
                }
                window->grab();   // painting reads every row shown
            }
            if (way.close == Close::Exit) {
                // Exit is a real mouse click on the button, going through the same path a clerk
                // would use.
                QTest::mouseClick(window->BitBtnClose, Qt::LeftButton);
            } else {
                clerkPresses(Qt::Key_Escape);   // drops a new row the last Enter began
                window->close();
            }
            QApplication::processEvents();
            EXPECT_FALSE(window->isVisible());
            EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
            errors.errors.clear();
            const QString prefix = base ? QStringLiteral("HKD=Hong Kong Dollars|") : QString();
            // Both rows are stored whichever way was used, with K1 sorting before K2.
            EXPECT_EQ(rows(w.table, w.key, w.nameField), prefix + QStringLiteral("K1=Name K1|K2=Name K2"));
            if (third) {
                // The third cells are read back by key in descending order, K2 then K1, so they
                // come out in the order they were typed: thirdValues[0] first.
                EXPECT_EQ(column(QStringLiteral("select \"%1\" from \"%2\" where \"%3\" like 'K%' order by \"%3\" desc")
                                     .arg(QLatin1String(third), QLatin1String(w.table), QLatin1String(w.key))),
                          QLatin1String(thirdValues[0]) + QLatin1Char('|') + QLatin1String(thirdValues[1]));
            }
            // Removes the K rows so that each window and way starts from the same table. HKD does
            // not match 'K%', so the currency window keeps its local currency.
            execute(QStringLiteral("delete from \"%1\" where \"%2\" like 'K%'").arg(QLatin1String(w.table), QLatin1String(w.key)));
        }
    }
}

// Letters typed into a number cell (a currency's rate, a payment term's days) are refused at the cell in
// the clerk's language, not as a system error, and stay there to be mended.
TEST_F(CodeTableWindowTest, LettersInANumberCellAreRefusedInTheClerksLanguageAndKeptForCorrection)
{
    // Only the two windows with a number cell after the name are tried; mended is the number typed
    // over the refused letters.
    const struct {
        const char* window;
        std::function<std::unique_ptr<CodeTableWindow>(TdmMasterData&)> make;
        const char* table;
        const char* key;
        const char* field;
        const char* mended;
    } cells[] = {{"fmCurrency", maker<TfmCurrency>(), "currency", "CurCode", "CurRate", "7.8"},
                 {"fmTerms", maker<TfmTerms>(), "terms", "TermsCode", "PaymentDays", "30"}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.window);
        // The language is set before the window is made, and English is restored at the end of
        // each pass for the next window and later tests.
        lang::translator().setLanguage(lang::Language::TraditionalChinese);
        std::unique_ptr<CodeTableWindow> window = c.make(dm);
        showActive(*window);
        ui::DBGrid* grid = window->wwDBGrid1;
        grid->setFocus();
        QApplication::processEvents();
        // Starts on the last row, if there is one, so that Down begins a new row.
        if (grid->model()->rowCount())
            grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 0));
        clerkPresses(Qt::Key_Down);   // a new row
        clerkTypes(QStringLiteral("K1"));
        clerkPresses(Qt::Key_Tab);
        clerkTypes(QStringLiteral("Kay"));
        clerkPresses(Qt::Key_Tab);
        clerkTypes(QStringLiteral("abc"));
        // NotANumber is the expected message key; the check below compares the text actually shown
        // in Traditional Chinese.
        messages.expect("NotANumber");
        clerkPresses(Qt::Key_Return);
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_EQ(messages.shown().last().text, QStringLiteral("「abc」不是數字。請輸入數字，例如 1250.50。"));
        EXPECT_EQ(messages.shown().last().kind, ui::MessageKind::Warning);
        EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the cell stays open";
        EXPECT_EQ(editor->text(), QStringLiteral("abc"));
        editor->selectAll();
        // shown is the count before the mended entry. It must not grow, so the number is taken
        // without another message.
        const qsizetype shown = messages.shown().size();
        clerkTypes(QLatin1String(c.mended));
        clerkPresses(Qt::Key_Return);   // past the last cell: the row is written, a new one begins
        EXPECT_EQ(messages.shown().size(), shown);
        // The mended number, not the letters, reaches the stored row.
        EXPECT_EQ(column(QStringLiteral("select \"%1\" from \"%2\" where \"%3\" = 'K1'")
                             .arg(QLatin1String(c.field), QLatin1String(c.table), QLatin1String(c.key))),
                  QLatin1String(c.mended));
        window->close();
        lang::translator().setLanguage(lang::Language::English);
    }
}

TEST_F(CodeTableWindowTest, CaptionsAndColumnsFollowTheLanguage)
{
    for (const GridWindow& w : gridWindows) {
        SCOPED_TRACE(w.name);
        std::unique_ptr<CodeTableWindow> window = w.make(dm);
        showActive(*window);
        // For each language the translator is set and the change is broadcast; processing events
        // lets the window retitle itself before the checks.
        for (lang::Language language : lang::allLanguages) {
            lang::translator().setLanguage(language);
            lang::Translator::broadcastLanguageChange();
            QApplication::processEvents();
            // The language's int value indexes titles, firstColumn and the button texts, so those
            // arrays are laid out in the same order as the lang::Language values.
            const int i = static_cast<int>(language);
            EXPECT_EQ(window->windowTitle(), QString::fromUtf8(w.titles[i]));
            EXPECT_EQ(window->wwDBGrid1->model()->headerData(0, Qt::Horizontal).toString(),
                      QString::fromUtf8(w.firstColumn[i]));
            EXPECT_EQ(window->BitBtnClose->text(), QString::fromUtf8(std::array{"E&xit", "離開(&X)", "退出(&X)"}[i]));
        }
        lang::translator().setLanguage(lang::Language::English);
        window->close();
    }
    // The company and numbers windows have no grid and are not shown, so only their titles, and
    // that OK has some text in each language, are checked.
    for (auto [make, titles] :
         {std::pair{maker<TfmCompany>(), std::array{"Company Information", "公司資料", "公司资料"}},
          std::pair{maker<TfmSystemNo>(), std::array{"System Numbers File", "系統編號檔案", "系统编号档案"}}}) {
        std::unique_ptr<CodeTableWindow> window = make(dm);
        for (lang::Language language : lang::allLanguages) {
            lang::translator().setLanguage(language);
            lang::Translator::broadcastLanguageChange();
            QApplication::processEvents();
            EXPECT_EQ(window->windowTitle(), QString::fromUtf8(titles[static_cast<int>(language)]));
            EXPECT_FALSE(window->BitBtnOK->text().isEmpty());
        }
        lang::translator().setLanguage(lang::Language::English);
        window->close();
    }
}

TEST_F(CodeTableWindowTest, ChoosingAnotherLocalCurrencyAsksAndReBasesTheRates)
{
    execute(QStringLiteral("insert into \"currency\" (\"CurCode\", \"EName\", \"CurRate\") values "
                           "('HKD', 'Hong Kong Dollars', 1), ('USD', 'US Dollars', 7.8)"));
    TfmCurrency window(dm);
    showActive(window);
    // HKD at rate 1 and USD at 7.8 exist before the window opens.
    EXPECT_EQ(window.wwDBLCLocalCurrency->text(), QStringLiteral("HKD")) << "the first currency was made local";

    // Answering No to ChangeCur puts HKD back and leaves both rates as they were.
    messages.expect(QStringLiteral("ChangeCur"), ui::MessageAnswer::No);
    window.wwDBLCLocalCurrency->setText(QStringLiteral("USD"));
    // closeUp(true) is emitted by hand, as the list would emit it when it closes on a choice.
    Q_EMIT window.wwDBLCLocalCurrency->closeUp(true);
    EXPECT_EQ(window.wwDBLCLocalCurrency->text(), QStringLiteral("HKD"));
    EXPECT_EQ(column(QStringLiteral("select \"CurRate\" from \"currency\" order by \"CurCode\"")), QStringLiteral("1|7.8"));

    messages.expect(QStringLiteral("ChangeCur"), ui::MessageAnswer::Yes);
    window.wwDBLCLocalCurrency->setText(QStringLiteral("USD"));
    Q_EMIT window.wwDBLCLocalCurrency->closeUp(true);
    EXPECT_EQ(window.wwDBLCLocalCurrency->text(), QStringLiteral("USD"));
    EXPECT_EQ(window.DBTextCurName->text(), QStringLiteral("US Dollars"));
    EXPECT_EQ(column(QStringLiteral("select \"CurCode\" from \"company\"")), QStringLiteral("USD"));
    dm.taCurrency.first();
    // Yes makes USD local: the company row takes USD, and the rate checked becomes 1/7.8, about
    // 0.128, which is its old rate of 1 divided by USD's 7.8.
    EXPECT_DOUBLE_EQ(dm.taCurrency.field(u"CurRate").asFloat(), 1 / 7.8);
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CodeTableWindowTest, LeavingTheCurrencyWindowWithoutALocalCurrencyIsRefused)
{
    execute(QStringLiteral("insert into \"currency\" (\"CurCode\", \"EName\", \"CurRate\") values ('USD', 'US', 7.8)"));
    TfmCurrency window(dm);
    showActive(window);
    // The company's currency is cleared outside the window, and refresh makes taCompany see the
    // change.
    execute(QStringLiteral("update \"company\" set \"CurCode\" = null"));
    dm.taCompany.refresh();
    messages.expect(QStringLiteral("InputCur"));
    window.close();
    // With no local currency, the close is refused with InputCur and the window stays open; after
    // USD is set again, the same close goes through.
    EXPECT_TRUE(window.isVisible());
    execute(QStringLiteral("update \"company\" set \"CurCode\" = 'USD'"));
    dm.taCompany.refresh();
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CodeTableWindowTest, CompanyWindowSavesOnOkAndDropsTypingOtherwise)
{
    {
        TfmCompany window(dm);
        showActive(window);
        type(window.DBEditEName, QStringLiteral("Half made"));
        // The text is still pending in the edit, and the dataset is already in Insert, so the
        // window has begun a company row.
        EXPECT_EQ(dm.taCompany.state(), db::State::Insert);
        // Closing without OK must drop that pending insert, so no company row is written.
        window.close();
    }
    EXPECT_EQ(column(QStringLiteral("select count(*) from \"company\"")), QStringLiteral("0"));
    dm.taCompany.open();   // the dataset was left with nothing pending
    EXPECT_TRUE(dm.taCompany.isEmpty());
    dm.taCompany.close();

    TfmCompany window(dm);
    showActive(window);
    type(window.DBEditEName, QStringLiteral("Pelmark Trading"));
    type(window.DBEditTeleNo, QStringLiteral("2345 6789"));
    // OK carries both pending edits into the row and saves it. Ver is not typed here, yet the save
    // stores it.
    window.BitBtnOK->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(column(QStringLiteral("select \"EName\" || '/' || \"TeleNo\" || '/' || \"Ver\" from \"company\"")),
              QStringLiteral("Pelmark Trading/2345 6789/2.91"));
}

TEST_F(CodeTableWindowTest, NumbersWindowStartsEverySeriesAndAsksBeforeKeepingChanges)
{
    {
        TfmSystemNo window(dm);
        showActive(window);
        // Fourteen number edits, all stored on the single systemno row.
        EXPECT_EQ(window.numberEdits.size(), 14u);
        // OK on the first opening stores a starting number for each series; two of them are
        // checked.
        window.BitBtnOK->click();
    }
    EXPECT_EQ(column(QStringLiteral("select \"InvoiceNo\" || ' ' || \"ProductionOrderNo\" from \"systemno\"")),
              QStringLiteral("I000001 PRD0001"));

    // The number is still in the edit when the window goes, by its title bar or by OK.
    const struct {
        bool byOk;
        ui::MessageAnswer answer;
        const char* typed;
        const char* stored;
    } closes[] = {{false, ui::MessageAnswer::No, "I000500", "I000001"},
                  {false, ui::MessageAnswer::Yes, "I000500", "I000500"},
                  {true, ui::MessageAnswer::Yes, "I000600", "I000600"}};
    for (const auto& c : closes) {
        SCOPED_TRACE(c.typed);
        TfmSystemNo window(dm);
        showActive(window);
        // The invoice edit is found by its object name, and the ASSERT stops this pass if no child
        // has that name.
        ui::DBEdit* invoice = window.findChild<ui::DBEdit*>(QStringLiteral("DBEditInvoiceNo"));
        ASSERT_TRUE(invoice);
        type(invoice, QLatin1String(c.typed));
        messages.expect(QStringLiteral("SaveRecord"), c.answer);
        if (c.byOk)
            window.BitBtnOK->click();
        else
            window.close();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(column(QStringLiteral("select \"InvoiceNo\" from \"systemno\"")), QLatin1String(c.stored));
    }
    // All four openings work on one systemno row and none of them adds another.
    EXPECT_EQ(column(QStringLiteral("select count(*) from \"systemno\"")), QStringLiteral("1"));
}

TEST_F(CodeTableWindowTest, ChinaSwitchesTheCompanyTaxFlagsOffAndTheCompanyIsSavedOnClose)
{
    // The company starts with both tax flags on.
    execute(QStringLiteral("insert into \"company\" (\"CoCode\", \"TaxType\", \"TaxIsBeforeDisc\", \"TaxAccumulation\") "
                           "values ('1', 'O', 1, 1)"));
    TfmTax window(dm);
    showActive(window);
    // Each pass chooses index 1 and then index 0. The second pass starts with the flags already
    // off, so it shows the choice of index 0 keeps them off when repeated.
    for (int twice = 0; twice < 2; ++twice) {
        ASSERT_TRUE(window.wwDBComboBoxCountry->link()->edit()) << "as opening the list does";
        window.wwDBComboBoxCountry->setCurrentIndex(1);
        Q_EMIT window.wwDBComboBoxCountry->activated(1);
        window.wwDBComboBoxCountry->setCurrentIndex(0);
        Q_EMIT window.wwDBComboBoxCountry->activated(0);
        EXPECT_FALSE(dm.taCompany.field(u"TaxIsBeforeDisc").asBoolean());
        EXPECT_FALSE(dm.taCompany.field(u"TaxAccumulation").asBoolean());
    }
    // Closing saves the pending company edit: the check expects TaxType C with both flags 0.
    window.close();
    EXPECT_EQ(column(QStringLiteral("select \"TaxType\" || \"TaxIsBeforeDisc\" || \"TaxAccumulation\" from \"company\"")),
              QStringLiteral("C00"));
}

TEST_F(CodeTableWindowTest, FirstRunWalksCompanyCurrencyNumbersAndTax)
{
    QStringList order;
    // modals runs each expected dialog's script when the walk opens that dialog, and order records
    // the sequence actually seen.
    modals.expect(QStringLiteral("fmCompany"), [&](QDialog& dialog) {
        order << dialog.objectName();
        auto& window = static_cast<TfmCompany&>(dialog);
        type(window.DBEditEName, QStringLiteral("Pelmark Trading"));
        window.BitBtnOK->click();
    });
    // The currency window is left as it opens; the HKD row checked later is one the window makes
    // itself.
    modals.expect(QStringLiteral("fmCurrency"), [&](QDialog& dialog) { order << dialog.objectName(); });
    modals.expect(QStringLiteral("fmSystemNo"), [&](QDialog& dialog) {
        order << dialog.objectName();
        static_cast<TfmSystemNo&>(dialog).BitBtnOK->click();
    });
    modals.expect(QStringLiteral("fmTax"), [&](QDialog& dialog) {
        order << dialog.objectName();
        ui::DBGrid* grid = static_cast<TfmTax&>(dialog).wwDBGrid1;
        grid->setFocus();
        press(grid, Qt::Key_Down);
        setCell(grid, 0, 0, QStringLiteral("VAT"));
        setCell(grid, 0, 2, QStringLiteral("17"));
        // Down on the empty tax grid began its first row, with code VAT and a rate of 17 in column
        // 2; this second Down leaves the row, so it is posted.
        press(grid, Qt::Key_Down);   // the row is left, so kept
    });
    runFirstRunWalk(dm, nullptr);
    EXPECT_EQ(order, (QStringList{"fmCompany", "fmCurrency", "fmSystemNo", "fmTax"}));
    EXPECT_EQ(column(QStringLiteral("select \"EName\" || ' ' || \"CurCode\" || ' ' || \"Ver\" from \"company\"")),
              QStringLiteral("Pelmark Trading HKD 2.91"));
    EXPECT_EQ(column(QStringLiteral("select \"CurCode\" || ' ' || \"EName\" from \"currency\"")),
              QStringLiteral("HKD Hong Kong Dollars"));
    EXPECT_EQ(column(QStringLiteral("select \"CurRate\" from \"currency\"")), QStringLiteral("1"));
    EXPECT_EQ(column(QStringLiteral("select \"InvoiceNo\" from \"systemno\"")), QStringLiteral("I000001"));
    // The rate reads back as 17.0, not 17, so the typed text was stored as a number.
    EXPECT_EQ(column(QStringLiteral("select \"TaxCode\" || ' ' || \"TaxRate\" from \"tax\"")), QStringLiteral("VAT 17.0"));
    EXPECT_TRUE(errors.errors.empty());
    // Every table the walk used is closed again when it ends.
    for (db::DataSet* table : {static_cast<db::DataSet*>(&dm.taCompany), static_cast<db::DataSet*>(&dm.taCurrency),
                               static_cast<db::DataSet*>(&dm.taSystemNo), static_cast<db::DataSet*>(&dm.taTax)})
        EXPECT_FALSE(table->active()) << table->name().toStdString();
}

TEST_F(CodeTableWindowTest, AGridEditWithoutTheRightShowsNoRightAndChangesNothing)
{
    execute(QStringLiteral("insert into \"terms\" (\"TermsCode\", \"PaymentTerms\") values ('30D', 'Thirty days')"));
    CurrentUserID = QStringLiteral("CLERK");
    // CLERK becomes the current user, with add and delete granted but not edit, so the window
    // checks the clerk's rights.
    grant(26000, true, false, true);
    TfmTerms window(dm);
    showActive(window);
    messages.expect(QStringLiteral("NoRight"));
    // The edit is refused at the model: setData returns false, NoRight is shown, and taTerms stays
    // in Browse, so the stored name is unchanged.
    EXPECT_FALSE(window.wwDBGrid1->model()->setData(window.wwDBGrid1->model()->index(0, 1), QStringLiteral("Changed"),
                                                    Qt::EditRole));
    EXPECT_EQ(dm.taTerms.state(), db::State::Browse);
    window.close();
    EXPECT_EQ(rows("terms", "TermsCode", "PaymentTerms"), QStringLiteral("30D=Thirty days"));
}
