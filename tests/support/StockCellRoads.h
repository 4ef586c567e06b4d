// The ways a clerk leaves the stock code cell of a document's line grid, checked on any entry window with
// stock lines: a code typed into the cell (its editor opened, the keys typed, nothing else) and the cell
// left for the next column, for another line, by Save straight from the cell, or by closing the window,
// answering No to the abort question and saving after all. Whatever the road, the saved line holds the
// item's name and units; an unknown code is refused in its cell and nothing is saved.
#pragma once

#include "platform/db/Database.h"
#include "platform/lang/Key.h"
#include "platform/lang/Translator.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "documents/EntryWindow.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/QueryText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

enum class CellRoad { NextColumn, Down, ClickOnFirstLine, Save, CloseThenSave };

// Every road, for a test run once per road (INSTANTIATE_TEST_SUITE_P), each run named after its road.
inline const auto cellRoads = ::testing::Values(CellRoad::NextColumn, CellRoad::Down, CellRoad::ClickOnFirstLine,
                                                CellRoad::Save, CellRoad::CloseThenSave);
inline std::string cellRoadName(const ::testing::TestParamInfo<CellRoad>& road)
{
    const char* names[] = {"NextColumn", "Down", "ClickOnFirstLine", "Save", "CloseThenSave"};
    return names[int(road.param)];
}

// A document kind's window: how it opens, the party a document is written for, where its lines are
// stored, and whether the column after the code asks for the quantity.
struct StockCellKind {
    const char* name;
    std::function<std::unique_ptr<documents::EntryWindow>()> open;
    const char16_t* partyField;
    QString party;
    QString linesTable;
    bool asksQuantity;
};

// What the roads answer and read: the test's scripted boxes and windows, its recorded errors, its folder.
struct StockCellHarness {
    ui::ScriptedMessageService& messages;
    ui::ScriptedModalRunner& modals;
    std::vector<std::string>& errors;
    db::Database& database;
};

namespace stockcell {

constexpr int kStockColumn = 1;   // every line grid: item mark, stock code, description, ...

inline ui::DBGrid& grid(documents::EntryWindow& window)
{
    return *window.findChild<ui::DBGrid*>(QStringLiteral("wwDBGrid1"));
}

// Two lines of paper (2 and 3 reams) written into the document as the fixture's, posted.
inline void postPaperLines(documents::EntryWindow& window)
{
    db::Table& lines = window.lines();
    for (double quantity : {2.0, 3.0}) {
        lines.append();
        lines.field(u"InventoryCode").setString(QStringLiteral("S2"));
        lines.field(u"InventoryName").setString(QStringLiteral("Paper"));
        lines.field(u"SmallUnit").setString(QStringLiteral("REAM"));
        for (const char16_t* name : {u"SmallQty", u"Qty", u"UnitQty"})
            if (db::Field* field = lines.findField(name))
                field->setFloat(quantity);
        lines.post();
    }
}

// The cursor on the stock cell of `row` (past the last line: a new line, made with Down as the clerk
// makes it), its editor opened and `typed` typed over what it holds.
inline void typeStockCode(documents::EntryWindow& window, int row, const QString& typed)
{
    ui::DBGrid& lines = grid(window);
    lines.setFocus(Qt::OtherFocusReason);
    const int rows = lines.model()->rowCount();
    lines.setCurrentIndex(lines.model()->index(std::min(row, rows - 1), kStockColumn));
    if (row >= rows)
        QTest::keyClick(&lines, Qt::Key_Down);
    lines.edit(lines.currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
}

inline void leaveCell(documents::EntryWindow& window, CellRoad road)
{
    ui::DBGrid& lines = grid(window);
    switch (road) {
    case CellRoad::NextColumn:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        break;
    case CellRoad::Down:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        break;
    case CellRoad::ClickOnFirstLine:
        QTest::mouseClick(lines.viewport(), Qt::LeftButton, {},
                          lines.visualRect(lines.model()->index(0, kStockColumn + 1)).center());
        break;
    case CellRoad::CloseThenSave:
        window.close();   // No to the abort question: the window stays with the document
        [[fallthrough]];
    case CellRoad::Save:
        window.BitBtnSave->click();
        break;
    }
    QCoreApplication::processEvents();
}

}  // namespace stockcell

// Each case on a fresh window of `kind`: Add, two posted lines of paper, then a code typed into a new
// line or over the second line's code (over a code typed and left for the next column before, too), the
// cell left by `road`, Save (when the road did not save), and the document's lines as stored.
inline void checkStockCellLeftBy(CellRoad road, const StockCellKind& kind, StockCellHarness& h)
{
    const std::string refused = lang::text(LANG_KEY("InvaildStockCode")).toStdString();
    const bool roadSaves = road == CellRoad::Save || road == CellRoad::CloseThenSave;
    const struct Case {
        const char* what;
        int row;
        const char* first;    // typed and left for the next column before
        const char* typed;
        const char* stored;   // code/name/small unit/large unit per line; none: refused
    } cases[] = {
        {"a new line", 2, nullptr, "S1", "S2/Paper/REAM/ S2/Paper/REAM/ S1/Pens/PCS/BOX"},
        {"a line's code changed", 1, nullptr, "S1", "S2/Paper/REAM/ S1/Pens/PCS/BOX"},
        {"a line's code changed and back", 1, "S1", "S2", "S2/Paper/REAM/ S2/Paper/REAM/"},
        {"an unknown code", 2, nullptr, "S9", nullptr},
    };
    // The cursor gone on to the quantity: its dialog, closed without a quantity (and so without a price).
    const auto expectQuantity = [&] {
        h.modals.expect(QStringLiteral("DlgShowUnit"), [](QDialog& dialog) { dialog.reject(); });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kind.name) + ", " + c.what);
        std::unique_ptr<documents::EntryWindow> window = kind.open();
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        window->BitBtnAdd->click();
        ASSERT_TRUE(window->isEditing());
        window->header().field(kind.partyField).setString(kind.party);
        stockcell::postPaperLines(*window);
        h.errors.clear();
        if (c.first) {
            stockcell::typeStockCode(*window, c.row, QString::fromLatin1(c.first));
            if (kind.asksQuantity)
                expectQuantity();
            stockcell::leaveCell(*window, CellRoad::NextColumn);
        }
        stockcell::typeStockCode(*window, c.row, QString::fromLatin1(c.typed));

        if (road == CellRoad::CloseThenSave)
            h.messages.expect(QStringLiteral("AbortRecord"), ui::MessageAnswer::No);
        if (c.stored && road == CellRoad::NextColumn && kind.asksQuantity)
            expectQuantity();
        if (c.stored && roadSaves)
            h.messages.expect(QStringLiteral("PrintInvoice"), ui::MessageAnswer::No);
        stockcell::leaveCell(*window, road);

        const QString number = window->header().field(window->numberField()).asString();
        const auto stored = [&] {
            return firstValue(h.database,
                              QStringLiteral("select group_concat(line, ' ') from (select \"InventoryCode\" || '/' || "
                                             "\"InventoryName\" || '/' || coalesce(\"SmallUnit\", '') || '/' || "
                                             "coalesce(\"LargeUnit\", '') as line from \"%1\" where \"%2\" = '%3' "
                                             "order by \"ItemNo\")")
                                  .arg(kind.linesTable, window->numberField(), number));
        };
        if (!c.stored) {
            EXPECT_EQ(h.errors, std::vector<std::string>{refused});
            EXPECT_TRUE(window->isEditing());
            ui::DBGrid& lines = stockcell::grid(*window);
            EXPECT_EQ(lines.currentIndex().column(), stockcell::kStockColumn) << "the cell keeps the cursor";
            EXPECT_TRUE(lines.indexWidget(lines.currentIndex())) << "and the typing";
            EXPECT_EQ(stored(), QString());
            h.messages.expect(QStringLiteral("AbortRecord"), ui::MessageAnswer::Yes);
            window->BitBtnCancel->click();
            continue;
        }
        if (!roadSaves) {
            h.messages.expect(QStringLiteral("PrintInvoice"), ui::MessageAnswer::No);
            window->BitBtnSave->click();
        }
        EXPECT_FALSE(window->isEditing());
        EXPECT_TRUE(h.errors.empty()) << h.errors.front();
        EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
    }
}

}  // namespace testsupport
