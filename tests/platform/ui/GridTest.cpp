/*
 * Drives a data-bound grid over invoice lines with simulated keys, clicks and focus changes, and
 * checks where the cursor ends up, the state of the data set and what reached the database. The
 * fixture creates a stock table and an invoice-line table holding lines I1/1 and I1/2, opens a
 * Table on each, and binds the grid to the lines through dsInvItem with four columns, one of them
 * a lookup field showing the stock name. Stored values are read back through a second Table, so
 * they show posts rather than the buffered record. The harness objects messages, modals and errors
 * script the expected message boxes and modal dialogs and collect reported errors; tests that edit
 * first switch on editing in the grid and auto-edit in the data source.
 */
#include "WindowHarness.h"

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

using db::FieldKind;

class GridTest : public uitest::WindowTest {
protected:
    GridTest()
    {
        // Tables are created in the test database from their field lists, with the key fields
        // given last and separated by semicolons, then filled with two stock rows and two lines of
        // invoice I1.
        createTable(QStringLiteral("stock"),
                    {{QStringLiteral("StockCode"), FieldKind::String, 15, true},
                     {QStringLiteral("EName"), FieldKind::String, 50}},
                    QStringLiteral("StockCode"));
        createTable(QStringLiteral("invitem"),
                    {{QStringLiteral("InvoiceNo"), FieldKind::String, 20, true},
                     {QStringLiteral("ItemNo"), FieldKind::Integer, 0, true},
                     {QStringLiteral("InventoryCode"), FieldKind::String, 15},
                     {QStringLiteral("Qty"), FieldKind::Float}},
                    QStringLiteral("InvoiceNo;ItemNo"));
        database().execute(QStringLiteral("INSERT INTO \"stock\" VALUES ('A001', 'Black tea'), ('A002', 'Green tea')"));
        database().execute(QStringLiteral("INSERT INTO \"invitem\" VALUES ('I1', 1, 'A001', 5), ('I1', 2, 'A002', 7)"));
        taStock.setDatabase(&database());
        taStock.setTableName(QStringLiteral("stock"));
        // Indexed on StockCode, the stock rows come in code order, A001 then A002, which is why
        // row 1 of a lookup list is A002 in the lookup tests.
        taStock.setIndexFields(QStringLiteral("StockCode"));
        taStock.open();

        taInvItem.setDatabase(&database());
        taInvItem.setTableName(QStringLiteral("invitem"));
        taInvItem.addField(QStringLiteral("InvoiceNo"), FieldKind::String, 20);
        taInvItem.addField(QStringLiteral("ItemNo"), FieldKind::Integer);
        taInvItem.addField(QStringLiteral("InventoryCode"), FieldKind::String, 15);
        taInvItem.addField(QStringLiteral("Qty"), FieldKind::Float);
        // StockName is not a column of the table; it is a lookup field filled from the stock set.
        db::Field &name = taInvItem.addField(QStringLiteral("StockName"), FieldKind::String, 50, db::FieldRole::Lookup);
        // The line's InventoryCode is matched against StockCode in taStock and EName is shown, so
        // a line holding A002 reads Green tea.
        name.lookup = {&taStock, QStringLiteral("InventoryCode"), QStringLiteral("StockCode"), QStringLiteral("EName")};
        taInvItem.setIndexFields(QStringLiteral("InvoiceNo;ItemNo"));
        // Each new line belongs to invoice I1 and is numbered one past the records already there;
        // with the two stored lines a new line gets ItemNo 3.
        taInvItem.onNewRecord = [](db::DataSet &set) {
            set.field(QStringLiteral("InvoiceNo")).setString(QStringLiteral("I1"));
            set.field(QStringLiteral("ItemNo")).setInteger(set.recordCount() + 1);
        };
        taInvItem.open();

        grid->setDataSource(&dsInvItem);
        // One column per text line, as field, width and title separated by tabs; columns 0 to 3
        // are ItemNo, InventoryCode, StockName and Qty, and the tests use column 3 for the
        // quantity and 1 for the stock code.
        grid->setColumnList(QStringLiteral("ItemNo\t4\tNo.\nInventoryCode\t15\tStock Code\nStockName\t30\tStock Name\nQty\t10\tQty"));
        // The layout reparents the grid and the line edit to the window, which then owns and
        // deletes them; the line edit is the focus target the tests use for leaving the grid.
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(outside);
        window.resize(600, 300);
    }

    QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }
    // Reads the stored quantity of line I1/itemNo through a separate Table, so only posted values
    // are seen; -1 means no such line is stored.
    double storedQty(int itemNo)
    {
        db::Table check;
        check.setDatabase(&database());
        check.setTableName(QStringLiteral("invitem"));
        check.open();
        return check.findKey({QStringLiteral("I1"), itemNo}) ? check.field(QStringLiteral("Qty")).asFloat() : -1;
    }

    // Declared before the window so the tables and data sources outlive the grid that the window
    // deletes.
    db::Table taStock{QStringLiteral("taStock")};
    db::DataSource dsStock{&taStock};
    db::Table taInvItem{QStringLiteral("taInvItem")};
    db::DataSource dsInvItem{&taInvItem};
    QWidget window;
    ui::DBGrid *grid = new ui::DBGrid;
    QLineEdit *outside = new QLineEdit;
};

TEST_F(GridTest, ShowsTheColumnsAndFollowsTheDataSet)
{
    showActive(window);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Stock Name"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("Green tea"));
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // Moving the data set moves the grid's current row, and setting the grid's current index moves
    // the data set back.
    taInvItem.last();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    grid->setCurrentIndex(grid->model()->index(0, 3));
    EXPECT_EQ(taInvItem.field(QStringLiteral("ItemNo")).asInteger(), 1) << "the dataset follows the grid";

    int scrolls = 0;
    taInvItem.afterScroll = [&](db::DataSet &) { ++scrolls; };
    // Detaching and reattaching makes the grid read its rows again; that reading must neither fire
    // the afterScroll handler nor replace it, while a real move fires it once.
    grid->setDataSource(nullptr);
    grid->setDataSource(&dsInvItem);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(scrolls, 0) << "reading rows ahead runs no scroll handler";
    EXPECT_TRUE(static_cast<bool>(taInvItem.afterScroll));
    taInvItem.next();
    EXPECT_EQ(scrolls, 1);
}

TEST_F(GridTest, CtrlDeleteAsksFirst)
{
    grid->setEditing(true);
    showActive(window);
    grid->setFocus();
    // The first answer is No, so nothing is deleted; the second is Yes, and the current line,
    // I1/1, goes from the grid and from the table.
    messages.expect(QStringLiteral("Delete record?"), ui::MessageAnswer::No);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    messages.expect(QStringLiteral("Delete record?"), ui::MessageAnswer::Yes);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(storedQty(1), -1);
}

TEST_F(GridTest, LeavingAModifiedRowPostsIt)
{
    grid->setEditing(true);
    dsInvItem.setAutoEdit(true);
    showActive(window);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 3));
    QTest::keyClicks(grid, QStringLiteral("9"));   // any key opens the cell's editor
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(taInvItem.state(), db::State::Browse);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 3) << "the grid stays in its column after the post";
    EXPECT_EQ(storedQty(1), 9);
    EXPECT_EQ(cell(0, 3), QStringLiteral("9"));
    EXPECT_EQ(storedQty(2), 7);

    QTest::keyClicks(grid, QStringLiteral("4"));
    // commitAll writes the open editor's text, 4, into the current record and reports success.
    ASSERT_TRUE(ui::FieldLink::commitAll()) << "what a shortcut command does first";
    EXPECT_EQ(taInvItem.field(QStringLiteral("Qty")).asFloat(), 4) << "the open cell is written into the line";
}

TEST_F(GridTest, ANewLineShowsItsLookupsAndAnUntouchedOneIsDroppedOnLeaving)
{
    grid->setEditing(true);
    dsInvItem.setAutoEdit(true);
    // The factory is called for each edit of the stock column, with the parent the grid gives; the
    // combo lists code and name from dsStock.
    grid->setColumnEditor(QStringLiteral("InventoryCode"), [this](QWidget *parent) {
        auto *combo = new ui::DBLookupCombo(parent);
        combo->setLookup(&dsStock, QStringLiteral("StockCode"),
                         {{QStringLiteral("StockCode"), 10, QStringLiteral("Code")},
                          {QStringLiteral("EName"), 20, QStringLiteral("Name")}});
        return combo;
    });
    showActive(window);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 1));
    // Down on the last line appends a new one in Insert state, which the model shows as a third
    // row numbered 3 by onNewRecord.
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(taInvItem.state(), db::State::Insert);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(cell(2, 0), QStringLiteral("3"));

    grid->setCurrentIndex(grid->model()->index(2, 1));
    grid->edit(grid->currentIndex());
    auto *combo = qobject_cast<ui::DBLookupCombo *>(QApplication::focusWidget()->parentWidget());
    ASSERT_NE(combo, nullptr) << "the stock column edits through its lookup combo";
    // choose opens the list, Down moves from A001 to A002 and Return picks it.
    combo->choose();
    QTest::keyClick(combo->listGrid(), Qt::Key_Down);
    QTest::keyClick(combo->listGrid(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // the cell takes the code, on to the next
    EXPECT_EQ(taInvItem.field(QStringLiteral("InventoryCode")).asString(), QStringLiteral("A002"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("Green tea")) << "the new line shows its lookup at once";

    grid->setCurrentIndex(grid->model()->index(2, 1));
    grid->edit(grid->currentIndex());
    // A code not in the stock list: Tab leaves the cell, the field keeps A002, one error is
    // reported and the cursor still moves on to the next column.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("NOSUCH"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(taInvItem.field(QStringLiteral("InventoryCode")).asString(), QStringLiteral("A002"))
        << "a code typed into the cell that is not in the list is not taken";
    EXPECT_EQ(errors.errors, std::vector<std::string>{"'NOSUCH' is not in the list"}) << "and the user is told";
    EXPECT_EQ(grid->currentIndex().column(), 2);
    // The third line is stored so that the next Down appends a fourth one.
    taInvItem.post();

    // This new line is left untouched, so taking the focus out of the grid cancels it and the
    // model is back to three rows.
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(taInvItem.state(), db::State::Insert);
    outside->setFocus();
    EXPECT_EQ(taInvItem.state(), db::State::Browse) << "an untouched new line is cancelled when the grid is left";
    EXPECT_EQ(grid->model()->rowCount(), 3);
}

TEST_F(GridTest, EscDropsANewLineThatHoldsNothingAndKeepsOneThatHoldsTyping)
{
    grid->setEditing(true);
    dsInvItem.setAutoEdit(true);
    showActive(window);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 3));

    // Down from the last line inserts; Esc in the grid itself, with no editor open, cancels the
    // empty line and returns to row 1.
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(taInvItem.state(), db::State::Insert);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(taInvItem.state(), db::State::Browse) << "Esc with no cell open";
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1);

    QTest::keyClick(grid, Qt::Key_Down);
    // The 4 opens an editor; Esc in it drops the typing and, with nothing taken, the new line too.
    QTest::keyClicks(grid, QStringLiteral("4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(taInvItem.state(), db::State::Browse) << "Esc in a cell whose typing was never taken";
    EXPECT_EQ(grid->model()->rowCount(), 2);

    // This time the 4 reaches Qty before the Esc, so the new line is no longer empty.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClicks(grid, QStringLiteral("4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);   // taken, and back one cell on the row
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(taInvItem.state(), db::State::Insert) << "a line holding a quantity stays";
    EXPECT_EQ(grid->model()->rowCount(), 3);
    taInvItem.cancel();
}

TEST_F(GridTest, InsertPutsTheCursorOnTheNewRowAboveAndTypingGoesIntoIt)
{
    grid->setEditing(true);
    dsInvItem.setAutoEdit(true);
    showActive(window);
    grid->setFocus();
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        grid->setCurrentIndex(grid->model()->index(row, 3));
        // Insert adds the new line at the current row, pushing the old one down, and keeps the
        // column; tried on the first and on the last row.
        QTest::keyClick(grid, Qt::Key_Insert);
        ASSERT_EQ(taInvItem.state(), db::State::Insert);
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(row, 3)) << "the new row, in the column the cursor was in";
        QTest::keyClicks(grid, QStringLiteral("9"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);   // taken, the cursor staying on the row
        ASSERT_EQ(taInvItem.state(), db::State::Insert);
        EXPECT_EQ(taInvItem.field(QStringLiteral("Qty")).asFloat(), 9);
        // Cancelled at the end of each pass so the next one starts from the two stored lines.
        taInvItem.cancel();
    }
}

TEST_F(GridTest, ARefusedPostKeepsTheGridOnTheRow)
{
    grid->setEditing(true);
    dsInvItem.setAutoEdit(true);
    // An exception thrown from beforePost is the refusal; its message lands in errors.
    taInvItem.beforePost = [](db::DataSet &set) {
        if (set.field(QStringLiteral("Qty")).asFloat() < 0)
            throw std::runtime_error("Qty must not be negative");
    };
    showActive(window);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 3));
    QTest::keyClick(grid, '-');   // opens the editor with the key
    // With the 1 that follows, the editor holds -1, so the Down tries to post a negative quantity.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(errors.errors.size(), 1u);
    // The refused post leaves the cursor on row 0, the line in Edit and the stored quantity at 5.
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(taInvItem.state(), db::State::Edit);
    EXPECT_EQ(storedQty(1), 5);
}

// What the window does next (a total, a discount) must see the line as typed.
TEST_F(GridTest, LeavingTheGridPostsTheLineBeingWrittenAndARefusalKeepsTheFocusOnIt)
{
    grid->setEditing(true);
    dsInvItem.setAutoEdit(true);
    showActive(window);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 3));
    QTest::keyClicks(grid, QStringLiteral("7"));
    // The 7 was never committed by a key, yet it is posted when the focus moves to the line edit.
    outside->setFocus();   // straight from the open cell
    EXPECT_EQ(taInvItem.state(), db::State::Browse);
    EXPECT_EQ(storedQty(1), 7);

    // Every post is now refused; leaving the grid then reports the error, keeps the line in Edit
    // and gives the focus back to the grid on row 1.
    taInvItem.beforePost = [](db::DataSet &) { throw std::runtime_error("refused"); };
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 3));
    QTest::keyClicks(grid, QStringLiteral("9"));
    outside->setFocus();
    EXPECT_EQ(errors.errors, std::vector<std::string>{"refused"});
    EXPECT_EQ(taInvItem.state(), db::State::Edit);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // The handler is cleared and the line cancelled so no refused edit stays open when the test
    // ends.
    taInvItem.beforePost = nullptr;
    taInvItem.cancel();
}

TEST_F(GridTest, ARefusedCellKeepsItsTextAndTheCursorWhicheverWayItIsLeft)
{
    grid->setEditing(true);
    dsInvItem.setAutoEdit(true);
    showActive(window);
    const QModelIndex qty = grid->model()->index(0, 3);
    // Each route is one way to leave the cell, given the cell's editor; the last one calls
    // commitAll itself and expects it to fail.
    const struct {
        const char *route;
        std::function<void(QWidget *editor)> leave;
    } routes[] = {
        {"Enter", [](QWidget *editor) { QTest::keyClick(editor, Qt::Key_Return); }},
        {"Tab", [](QWidget *editor) { QTest::keyClick(editor, Qt::Key_Tab); }},
        {"Down", [](QWidget *editor) { QTest::keyClick(editor, Qt::Key_Down); }},
        {"a click on another line",
         [this](QWidget *) {
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
         }},
        {"the focus taken by a button", [this](QWidget *) { outside->setFocus(Qt::MouseFocusReason); }},
        {"a command writing the typing first", [](QWidget *) { EXPECT_FALSE(ui::FieldLink::commitAll()); }},
    };
    for (const auto &route : routes) {
        SCOPED_TRACE(route.route);
        grid->setFocus();
        grid->setCurrentIndex(qty);
        // The 1 opens the editor and the O is typed into it, so the text 1O is not a number.
        QTest::keyClicks(grid, QStringLiteral("1"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("O"));
        // The NotANumber message is expected once per pass; shown counts those already displayed
        // so the check below sees exactly one more.
        messages.expect(QStringLiteral("NotANumber"));
        const qsizetype shown = messages.shown().size();
        route.leave(QApplication::focusWidget());
        // Lets anything queued by the leaving run before the checks.
        QApplication::processEvents();
        EXPECT_EQ(messages.shown().size(), shown + 1);
        EXPECT_TRUE(errors.errors.empty());
        auto *cellEditor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
        ASSERT_NE(cellEditor, nullptr) << "the cell is still open";
        EXPECT_EQ(cellEditor->text(), QStringLiteral("1O"));
        EXPECT_EQ(QApplication::focusWidget(), cellEditor);
        EXPECT_EQ(grid->currentIndex(), qty);
        EXPECT_EQ(taInvItem.field(QStringLiteral("ItemNo")).asInteger(), 1);
        EXPECT_EQ(taInvItem.field(QStringLiteral("Qty")).asFloat(), 5);
        EXPECT_FALSE(ui::FieldLink::commitAll()) << "a Save after the refusal does not go ahead";
        EXPECT_EQ(messages.shown().size(), shown + 1) << "the refusal is said once";
        // Esc closes the editor and drops the text, after which commitAll has nothing to refuse;
        // the cancel undoes any edit state the pass opened.
        QTest::keyClick(cellEditor, Qt::Key_Escape);
        EXPECT_TRUE(ui::FieldLink::commitAll()) << "Esc drops the typing";
        taInvItem.cancel();
    }

    // Mended, the value is taken and Enter goes on.
    grid->setFocus();
    grid->setCurrentIndex(qty);
    QTest::keyClicks(grid, QStringLiteral("1"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("O"));
    messages.expect(QStringLiteral("NotANumber"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(errors.errors.empty());
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 0));
    EXPECT_EQ(storedQty(1), 12);
}

// The window's exit of the cell left runs on every way out, with the typing in the record and before the
// record is posted; a refusal keeps the cursor on the cell and posts nothing.
TEST_F(GridTest, TheCellExitRunsOnEveryWayOutBeforeThePost)
{
    grid->setEditing(true);
    dsInvItem.setAutoEdit(true);
    showActive(window);
    QStringList exits;
    bool refuse = false;
    // The exit handler gets the column left and which way it was left; it records those with the
    // record's Qty and state, and throws when refuse is set.
    grid->setCellExit([&](int column, ui::DBGrid::CellExit road) {
        // Indexed by the road's value, so the names must stay in the order column, row, grid.
        const char *roads[] = {"column", "row", "grid"};
        exits << QStringLiteral("%1 %2 %3 %4")
                     .arg(column)
                     .arg(QLatin1String(roads[int(road)]))
                     .arg(taInvItem.field(QStringLiteral("Qty")).asFloat())
                     .arg(taInvItem.state() == db::State::Edit ? QStringLiteral("in edit") : QStringLiteral("posted"));
        if (refuse)
            throw std::runtime_error("refused");
    });
    const struct {
        const char *route;
        std::function<void(QWidget *editor)> leave;
        const char *exit;
        bool posts;   // the row or the grid is left
    } routes[] = {
        {"Shift+Tab", [](QWidget *editor) { QTest::keyClick(editor, Qt::Key_Backtab); }, "3 column 8 in edit", false},
        {"Tab past the last cell", [](QWidget *editor) { QTest::keyClick(editor, Qt::Key_Tab); }, "3 row 8 in edit", true},
        {"Down", [](QWidget *editor) { QTest::keyClick(editor, Qt::Key_Down); }, "3 row 8 in edit", true},
        {"a click on another line",
         [this](QWidget *) {
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
         },
         "3 row 8 in edit", true},
        {"the focus taken by a button", [this](QWidget *) { outside->setFocus(Qt::MouseFocusReason); }, "3 grid 8 in edit",
         true},
    };
    const QModelIndex qty = grid->model()->index(0, 3);
    // Every route is run twice, first with the exit accepting and then with it refusing.
    for (bool refused : {false, true}) {
        for (const auto &route : routes) {
            SCOPED_TRACE(std::string(route.route) + (refused ? ", refused" : ""));
            errors.errors.clear();
            grid->setFocus();
            grid->setCurrentIndex(qty);
            QTest::keyClicks(grid, QStringLiteral("8"));
            exits.clear();
            // Set only while the route runs, so only the exit the route causes is refused.
            refuse = refused;
            route.leave(QApplication::focusWidget());
            QApplication::processEvents();
            refuse = false;
            // Only the first exit is checked; it must already carry the typed 8 while the line is
            // still in Edit.
            EXPECT_EQ(exits.value(0).toStdString(), route.exit);
            // 8 is stored only for a route that posts and is not refused; otherwise the stored 5
            // remains.
            EXPECT_EQ(storedQty(1), route.posts && !refused ? 8 : 5);
            if (refused) {
                EXPECT_EQ(errors.errors, std::vector<std::string>{"refused"});
                EXPECT_EQ(grid->currentIndex(), qty) << "the cursor stays on the cell";
                EXPECT_EQ(taInvItem.state(), db::State::Edit);
            }
            // The next route starts from the stored line.
            if (taInvItem.state() != db::State::Browse)
                taInvItem.cancel();
            database().execute(QStringLiteral("UPDATE \"invitem\" SET \"Qty\" = 5 WHERE \"ItemNo\" = 1"));
            taInvItem.refresh();
        }
    }
}

TEST_F(GridTest, TabOnTheLastCellAppendsALine)
{
    grid->setEditing(true);
    dsInvItem.setAutoEdit(true);
    showActive(window);
    grid->setFocus();
    const QModelIndex lastCell = grid->model()->index(1, 3);

    grid->setCurrentIndex(lastCell);
    // Tab on the last cell with no editor open appends a line and goes to its first cell.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(taInvItem.state(), db::State::Insert);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 0));
    taInvItem.cancel();

    grid->setCurrentIndex(lastCell);
    QTest::keyClicks(grid, QStringLiteral("8"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);   // from the cell's editor
    EXPECT_EQ(storedQty(2), 8);
    EXPECT_EQ(taInvItem.state(), db::State::Insert);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 0));
    taInvItem.cancel();

    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Backtab);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 0)) << "Shift+Tab on the first cell stays";
    EXPECT_EQ(taInvItem.field(QStringLiteral("ItemNo")).asInteger(), 1);
}

// As on the desktop, the dialog becomes the active window and takes the focus from the cell's editor.
static void activate(ui::LookupDialog &dialog)
{
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    // ActiveWindowFocusReason is the reason Qt gives when a window change moves the focus.
    dialog.grid->setFocus(Qt::ActiveWindowFocusReason);
}

TEST_F(GridTest, ACodeChosenInTheLookupDialogOfACellReachesTheLine)
{
    grid->setEditing(true);
    dsInvItem.setAutoEdit(true);
    // This editor is a combo whose button opens a lookup dialog named wwDBLCDlgStock over dsStock.
    grid->setColumnEditor(QStringLiteral("InventoryCode"), [this](QWidget *parent) {
        auto *combo = new ui::DBLookupDialogCombo(parent);
        combo->setLookup(&dsStock, QStringLiteral("StockCode"), {{QStringLiteral("StockCode"), 10, QStringLiteral("Code")}});
        combo->setDialog(QStringLiteral("wwDBLCDlgStock"), QString());
        return combo;
    });
    showActive(window);
    // Run once on a stored line and once on a new line appended with Down from row 1; the new line
    // must stay in Insert while the dialog has the focus.
    for (const bool newLine : {false, true}) {
        SCOPED_TRACE(newLine ? "a new line" : "a line read from the table");
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(newLine ? 1 : 0, 1));
        if (newLine)
            QTest::keyClick(grid, Qt::Key_Down);
        const int row = grid->currentIndex().row();
        grid->edit(grid->currentIndex());
        auto *combo = qobject_cast<ui::DBLookupDialogCombo *>(grid->indexWidget(grid->currentIndex()));
        ASSERT_NE(combo, nullptr);
        // The scripted dialog picks row 1, A002, and presses OK.
        modals.expect(QStringLiteral("wwDBLCDlgStock"), [](QDialog &dialog) {
            auto &lookup = static_cast<ui::LookupDialog &>(dialog);
            activate(lookup);
            lookup.grid->setCurrentIndex(lookup.grid->model()->index(1, 0));
            lookup.BitBtnOK->click();
        });
        // The click runs the modal dialog with the script above; showActive afterwards makes the
        // window active again.
        combo->button()->click();
        showActive(window);
        ASSERT_EQ(grid->indexWidget(grid->currentIndex()), combo) << "the cell stays open while its dialog runs";
        EXPECT_EQ(combo->text(), QStringLiteral("A002"));
        EXPECT_EQ(taInvItem.state(), newLine ? db::State::Insert : db::State::Browse)
            << "a new line is not dropped when the dialog takes the focus";
        // Return in the combo's edit commits the code, after which the lookup column shows the
        // stock name; the post leaves the set in Browse for the next pass.
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(taInvItem.field(QStringLiteral("InventoryCode")).asString(), QStringLiteral("A002"));
        EXPECT_EQ(cell(row, 2), QStringLiteral("Green tea"));
        taInvItem.post();
    }
}

TEST_F(GridTest, EnterInTheLookupDialogsGridChoosesTheRow)
{
    // The dialog is run on its own, outside any grid, over dsStock with one column.
    ui::LookupDialog dialog(&dsStock, {{QStringLiteral("StockCode"), 10, QStringLiteral("Code")}}, &window);
    dialog.setObjectName(QStringLiteral("wwLDlgStock"));
    showActive(window);
    modals.expect(QStringLiteral("wwLDlgStock"), [](QDialog &shown) {
        auto &lookup = static_cast<ui::LookupDialog &>(shown);
        activate(lookup);
        lookup.grid->setCurrentIndex(lookup.grid->model()->index(1, 0));
        // Return on the dialog's grid accepts the current row and closes the dialog; execute then
        // returns true and taStock is left on A002.
        QTest::keyClick(lookup.grid, Qt::Key_Return);
        EXPECT_FALSE(lookup.isVisible());
    });
    EXPECT_TRUE(dialog.execute());
    EXPECT_EQ(taStock.field(QStringLiteral("StockCode")).asString(), QStringLiteral("A002"));
}

TEST_F(GridTest, AMoveFromOutsideReadsRowsAroundTheRecordNotFromTheFirstOne)
{
    // 3000 lines with ItemNo and Qty both running from 1 to 3000, all on A001, generated in one
    // SQL statement.
    constexpr int lines = 3000;
    database().execute(QStringLiteral("DELETE FROM \"invitem\""));
    database().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "INSERT INTO \"invitem\" SELECT 'I1', i, 'A001', i FROM n").arg(lines));
    taInvItem.close();
    // Reopened so the set sees the new rows.
    taInvItem.open();
    int rowsRead = 0;
    // The handler runs for each row the set reads, which makes it the count of rows read per move.
    taInvItem.onCalcFields = [&](db::DataSet &) { ++rowsRead; };
    // Reattached so the grid reads afresh from the reopened set.
    grid->setDataSource(&dsInvItem);
    showActive(window);
    const auto shownItemNo = [this] { return cell(grid->currentIndex().row(), 0).toInt(); };

    const struct {
        const char *step;
        std::function<void()> move;
    } steps[] = {
        {"last", [this] { taInvItem.last(); }},
        {"prior", [this] { taInvItem.prior(); }},
        {"prior again", [this] { taInvItem.prior(); }},
        {"locate", [this] { taInvItem.locate(QStringLiteral("ItemNo"), {1500}); }},
        {"next", [this] { taInvItem.next(); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        rowsRead = 0;
        step.move();
        // However far the move, at most 400 rows may be read, and the grid's current row must show
        // the record's line; after the locate of 1500 the next step lands on 1501.
        EXPECT_LE(rowsRead, 400) << "a page or two, wherever the record is";
        EXPECT_EQ(shownItemNo(), taInvItem.field(QStringLiteral("ItemNo")).asInteger());
    }
    // Over all the moves the grid holds at most 600 rows, not all 3000.
    EXPECT_LE(grid->model()->rowCount(), 600);

    // Up from the first row read goes on into the rows before it.
    const int itemNo = shownItemNo();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    const int top = shownItemNo();
    // Up on row 0 of what was read must read the line before it; the grid and the record both land
    // on top minus 1, and top is below the 1501 the steps ended on.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(shownItemNo(), top - 1);
    EXPECT_EQ(taInvItem.field(QStringLiteral("ItemNo")).asInteger(), top - 1);
    EXPECT_LT(top, itemNo);
}

} // namespace

// A grid over rows it may change but not add or delete: Boolean columns shown as check boxes that a click
// or Space ticks in the record, and no key that appends, inserts or deletes.
TEST_F(GridTest, CheckBoxColumnsWithoutInsertOrDelete)
{
    // A table of its own with a Boolean column, row 1 ticked and row 2 not.
    createTable(QStringLiteral("rights"),
                {{QStringLiteral("FID"), FieldKind::Integer, 0, true}, {QStringLiteral("Read"), FieldKind::Boolean}},
                QStringLiteral("FID"));
    database().execute(QStringLiteral("INSERT INTO \"rights\" VALUES (1, 1), (2, 0)"));
    db::Table rights;
    rights.setDatabase(&database());
    rights.setTableName(QStringLiteral("rights"));
    rights.setIndexFields(QStringLiteral("FID"));
    rights.open();
    db::DataSource dsRights(&rights);
    dsRights.setAutoEdit(true);
    grid->setDataSource(&dsRights);
    grid->setColumnList(QStringLiteral("FID\t4\tNo.\nRead\t6\tRead"));
    // The Read column is drawn as check boxes; setInsertAndDelete(false) turns off the keys that
    // add or remove a line.
    grid->setCheckBoxFields({QStringLiteral("read")});
    grid->setEditing(true);
    grid->setInsertAndDelete(false);
    showActive(window);
    // A box is read through the check state role of column 1.
    const auto checked = [&](int row) { return grid->model()->index(row, 1).data(Qt::CheckStateRole).toInt() == Qt::Checked; };
    EXPECT_TRUE(checked(0));
    EXPECT_FALSE(checked(1));
    EXPECT_EQ(cell(0, 1), QString()) << "no True or False beside the box";

    const QRect box = grid->visualRect(grid->model()->index(1, 1));
    // The click falls half a row height in from the cell's left edge, at its vertical centre; on
    // row 2 it ticks Read in the record and puts the set in Edit.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(box.left() + box.height() / 2, box.center().y()));
    EXPECT_EQ(rights.state(), db::State::Edit);
    EXPECT_TRUE(rights.field(QStringLiteral("Read")).asBoolean());
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(rights.field(QStringLiteral("Read")).asBoolean()) << "Space ticks it off again";
    // The second Space ticks it back on, so row 2 is left with Read true.
    QTest::keyClick(grid, Qt::Key_Space);

    // On the last row none of Down, Insert, Ctrl+Delete or Return adds or removes a line.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Insert);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    grid->setCurrentIndex(grid->model()->index(0, 1));
    EXPECT_EQ(rights.state(), db::State::Browse) << "leaving the row posted it";
    // A fresh Table shows both rows still stored and row 2's Read ticked.
    db::Table stored;
    stored.setDatabase(&database());
    stored.setTableName(QStringLiteral("rights"));
    stored.open();
    EXPECT_EQ(stored.recordCount(), 2);
    ASSERT_TRUE(stored.findKey({2}));
    EXPECT_TRUE(stored.field(QStringLiteral("Read")).asBoolean());
    // The grid is a fixture member that outlives the local set and data source, so it is detached
    // before they are destroyed.
    grid->setDataSource(nullptr);
}
