// The invoice window's stock codes typed or scanned, the currency chosen after the lines were priced,
// the invoice date moved under lines that already have stock-journal rows, a line deleted during its edit
// and a quantity that would take a line beyond the fixed-point range.
#include "InvoiceWindowTest.h"

#include "platform/ui/DBLookupCombo.h"
#include "sales/TfmSR.h"

#include <QTest>

#include <stdexcept>

namespace {

using Answer = ui::MessageAnswer;

class InvoiceLines : public InvoiceWindowTest {
protected:
    InvoiceLines()
    {
        execute("update \"stock\" set \"StockBarCode\" = '4890001' where \"StockCode\" = 'S1'");
        execute("insert into \"currency\" (\"CurCode\", \"CurRate\", \"EName\") values ('USD', 8, 'US Dollar')");
    }
    ~InvoiceLines() override { UseBarCodeReader = false; }

    // A new line with `typed` as its stock code, left as the grid leaves it; the error text, if any.
    QString enterStockCode(const QString& typed)
    {
        dm->taInvItem.append();
        moveTo(1);
        errors.errors.clear();
        try {
            typeStockCode(typed);   // a code refused on leaving reaches the exception handler
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());   // refused as it is typed
        }
        return errors.errors.empty() ? QString() : QString::fromStdString(errors.errors.front());
    }
    void cancel()
    {
        messages.expect("AbortRecord", Answer::Yes);
        window->BitBtnCancel->click();
    }
};

TEST_F(InvoiceLines, StockCodesAreTakenAsTypedOrAsBarCodes)
{
    const QString invalid = lang::text(LANG_KEY("InvaildStockCode"));
    struct Case {
        bool reader;
        QString typed, code, name, error;
    } cases[] = {
        {false, "S1", "S1", "Pens", {}},
        {false, "S9", "", {}, invalid},              // refused: the line keeps its code, in edit
        {true, "S1", "S1", "Pens", {}},
        {true, "4890001", "S1", "Pens", {}},         // the bar code becomes the item's code
        {true, "0000000", "", {}, invalid},          // neither code nor bar code: refused as it is typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + (c.reader ? " with the reader" : ""));
        UseBarCodeReader = c.reader;
        open();
        add();
        if (c.error.isEmpty())
            expectQuantity(0, 1);   // a known item goes on to its quantity
        EXPECT_EQ(enterStockCode(c.typed), c.error);
        db::Table& line = dm->taInvItem;
        EXPECT_EQ(line.state(), db::State::Insert);
        EXPECT_EQ(line.field(u"InventoryCode").asString(), c.code);
        EXPECT_EQ(line.field(u"InventoryName").asString(), c.name);
        if (!c.name.isEmpty()) {
            EXPECT_EQ(line.field(u"SmallUnit").asString(), "PCS");
            EXPECT_EQ(line.field(u"LargeUnit").asString(), "BOX");
        }
        EXPECT_FALSE(FoundByBarCode);
        line.cancel();
        cancel();
        window.reset();
    }
}

// Typed into the grid's stock cell, as a scanner types: the code reaches the line's rules, which know
// bar codes; an unknown code is refused with the invoice's own message.
TEST_F(InvoiceLines, CodesTypedIntoTheStockCellReachTheLineRules)
{
    const QString invalid = lang::text(LANG_KEY("InvaildStockCode"));
    struct Case {
        bool reader;
        QString typed, code, error;
    } cases[] = {
        {true, "4890001", "S1", {}},
        {false, "S2", "S2", {}},
        {false, "S9", "", invalid},   // the cell keeps the typing, the line its code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        UseBarCodeReader = c.reader;
        open();
        add();
        typeIntoNewStockCell(c.typed, c.error.isEmpty());
        EXPECT_EQ(dm->taInvItem.field(u"InventoryCode").asString(), c.code);
        EXPECT_EQ(errors.errors.empty() ? QString() : QString::fromStdString(errors.errors.front()), c.error);
        dm->taInvItem.cancel();
        cancel();
        window.reset();
    }
}

// An item removed from the stock file by another copy after its line was entered.
TEST_F(InvoiceLines, SaveRefusesALineWhoseItemIsNotInTheStockFile)
{
    open();
    add();
    addLine("S2", 0, 2);
    addLine("S1", 1, 0);
    anotherUser()->execute("delete from \"stock\" where \"StockCode\" = 'S1'");
    dm->taStock.refresh();
    dm->taStock.first();   // standing on paper, which has no large unit

    // The quantity dialog asks about the line's own item, not the one the stock table stands on.
    modals.expect(QStringLiteral("DlgShowUnit"), [](QDialog& dialog) {
        auto& quantity = static_cast<TDlgShowUnit&>(dialog);
        EXPECT_FALSE(quantity.acEditLargeUnit->isEnabled());
        dialog.reject();
    });
    moveTo(3);
    EXPECT_EQ(dm->taInvItem.field(u"LargeQty").asFloat(), 1) << "a dialog not accepted changes nothing";

    messages.expect("InvaildStockCode");
    window->BitBtnSave->click();
    EXPECT_TRUE(window->isEditing());
    EXPECT_EQ(count("invoice"), 0);
    EXPECT_EQ(dm->taInvItem.field(u"InventoryCode").asString(), "S1") << "the grid stands on the line at fault";
    cancel();
}

TEST_F(InvoiceLines, AScannedLineIsSavedUnderTheItemsCode)
{
    UseBarCodeReader = true;
    open();
    add();
    addLine("4890001", 0, 4);
    save();
    EXPECT_EQ(value("select \"InventoryCode\" from \"invitem\""), "S1");
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 96);
}

// The quantity dialog moves the cursor on to the unit price while the key or click that reached the
// quantity is still moving it: one cell stays current and highlighted, the one with the focus.
TEST_F(InvoiceLines, AfterTheQuantityOneCellIsCurrentTheOneWithTheFocus)
{
    open();
    add();
    ui::DBGrid& grid = *window->wwDBGrid1;
    const struct {
        const char* way;
        std::function<void()> toQuantity;
    } ways[] = {
        {"a code typed into a new line and Tab",
         [&] {
             dm->taInvItem.append();
             moveTo(1);
             grid.setFocus();
             grid.edit(grid.currentIndex());
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("S1"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         }},
        {"a click on the line's quantity",
         [&] {
             QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                               grid.visualRect(grid.currentIndex().siblingAtColumn(3)).center());
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        expectQuantity(0, 2);
        way.toQuantity();
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.currentIndex().column(), 4) << "the unit price";
        EXPECT_EQ(grid.selectionModel()->selectedIndexes(), QModelIndexList{grid.currentIndex()});
        EXPECT_EQ(QApplication::focusWidget(), &grid);
    }
    cancel();
}

TEST_F(InvoiceLines, ChoosingAnotherCurrencyPricesTheLinesAgainFromTheirLocalPrices)
{
    open();
    add();
    addLine("S1", 0, 4);   // 10 a piece in HKD
    addLine("S2", 0, 2);
    ASSERT_EQ(dm->taInvItem.field(u"UnitPrice").asFloat(), 5);
    dm->taInvoice.field(u"CurCode").setString("USD");
    ASSERT_TRUE(dm->taCurrency.locate("CurCode", {"USD"}));
    Q_EMIT window->wwDBLCCurCode->closeUp(true);
    EXPECT_EQ(dm->taInvoice.field(u"CurRate").asFloat(), 8);
    std::vector<double> foreign, local;
    db::Table& l = dm->taInvItem;
    for (l.first(); !l.eof(); l.next()) {
        foreign.push_back(l.field(u"ForUnitPrice").asFloat());
        local.push_back(l.field(u"UnitPrice").asFloat());
    }
    EXPECT_EQ(foreign, (std::vector<double>{1.25, 0.625}));
    EXPECT_EQ(local, (std::vector<double>{10, 5}));   // the local prices stay
    EXPECT_FALSE(ResaveMode);
    save();
    EXPECT_EQ(value("select \"CurCode\" from \"invoice\""), "USD");
}

TEST_F(InvoiceLines, MovingTheDateMovesTheStockJournalRows)
{
    open();
    add();
    addLine("S1", 0, 4);
    addLine("S2", 0, 2);
    const QDate moved = QDate::currentDate().addDays(-3);
    dm->taInvoice.field(u"InvoiceDate").setDate(moved);
    window->dateExit();
    save();
    EXPECT_EQ(count("stockjnl", QStringLiteral("\"BillNo\" = 'I000001' and \"JnlDate\" = '%1'").arg(moved.toString(Qt::ISODate))),
              2);

    // Edited later: the saved rows follow the date as well.
    messages.expect("EditRecord", Answer::Yes);
    window->BitBtnEdit->click();
    dm->taInvoice.field(u"InvoiceDate").setDate(moved.addDays(1));
    window->dateExit();
    save(false);
    EXPECT_EQ(count("stockjnl", QStringLiteral("\"JnlDate\" = '%1'").arg(moved.addDays(1).toString(Qt::ISODate))), 2);
}

}  // namespace

// A posted line's quantity changed through the quantity dialog, the line deleted with Ctrl+Del and the
// document saved: stock and its journal are as before the line, in the invoice and the return windows.
TEST_F(InvoiceLines, ALineDeletedWithCtrlDelDuringItsEditGivesBackWhatItPosted)
{
    for (const bool salesReturn : {false, true}) {
        SCOPED_TRACE(salesReturn ? "return" : "invoice");
        const double paperBefore = number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'");
        window = salesReturn ? std::make_unique<TfmSR>() : std::make_unique<TfmInvoice>();
        showActive(*window);
        add();
        addLine("S2", 0, 10);
        addLine("S1", 0, 1);
        save();
        ASSERT_FALSE(window->isEditing());
        EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'"),
                  paperBefore + (salesReturn ? 10 : -10));

        messages.expect("EditRecord", Answer::Yes);
        window->BitBtnEdit->click();
        ASSERT_TRUE(window->isEditing());
        db::Table& line = window->lines();
        moveTo(4);
        ASSERT_TRUE(line.locate(QStringLiteral("ItemNo"), {1}));
        expectQuantity(0, 15);
        moveTo(3);
        ASSERT_EQ(line.state(), db::State::Edit);
        EXPECT_EQ(line.field(u"Qty").asFloat(), 15);
        deleteWithCtrlDel(*window->wwDBGrid1);
        save(false);
        EXPECT_FALSE(window->isEditing());
        EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
        EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'"), paperBefore);
        EXPECT_EQ(count("stockjnl", "\"InventoryCode\" = 'S2'"), 0);
        EXPECT_EQ(count(salesReturn ? "SRItem" : "invitem"), 1);
        window.reset();
    }
}

// A 13-digit bar code scanned into a posted line's quantity at 250.00 would make the line 1.2 x 10^15,
// beyond the fixed-point range: the quantity dialog's answer is refused with the message, the line keeps
// its quantity, and the invoice saves as it was.
TEST_F(InvoiceLines, AQuantityTakingTheLineBeyondTheFixedPointRangeIsRefused)
{
    open();
    add();
    addLine("S2", 0, 10);
    db::Table& line = window->lines();
    line.edit();
    line.field(u"ForUnitPrice").setFloat(250);
    line.post();
    moveTo(4);
    expectQuantity(0, 4891234567890);
    errors.errors.clear();
    moveTo(3);
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_EQ(QString::fromStdString(errors.errors.front()), lang::text(LANG_KEY("LineOutOfRange")));
    EXPECT_EQ(line.field(u"Qty").asFloat(), 10);
    EXPECT_EQ(line.field(u"SmallQty").asFloat(), 10);
    save();
    EXPECT_EQ(value("select \"Qty\" || ' ' || \"NetItemAmount\" from \"invitem\""), "10.0 2500.0");
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'"), 40);
}
