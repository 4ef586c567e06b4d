// The stock item file on an installed data folder with customers' last prices seeded: the next code and
// defaults, the price limits and the quantity per large unit on leaving their fields, the opening stock,
// the delete guard, the search while adding, and the last prices that follow a changed list price.
#include "CodeTableFixture.h"

#include "masters/TfmStock.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/LookupDialog.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using Answer = ui::MessageAnswer;

namespace {

class StockWindowTest : public masterstest::CodeTableTest {
protected:
    StockWindowTest()
    {
        const QString item = QStringLiteral(
            "insert into \"stock\" (\"StockCode\", \"EName\", \"SellPrice\", \"LargeSellPrice\", \"StockOnHand\", "
            "\"OpeningStock\", \"QtyPerLargeUnit\", \"ELargeUnit\", \"AvgePurPrice\") values (:c, :n, :s, :l, :h, :o, 12, 'BOX', 6)");
        execute(item, {{"c", "S1"}, {"n", "Pens"}, {"s", 10}, {"l", 110}, {"h", 40}, {"o", 10}});
        execute(item, {{"c", "S2"}, {"n", "Paper"}, {"s", 5}, {"l", 50}, {"h", 0}, {"o", 0}});
        const QString price = QStringLiteral("insert into \"lastpric\" (\"ClientCode\", \"InventoryCode\", "
                                             "\"UnitPrice\", \"LargeUnitPrice\") values (:c, :i, 9, 99)");
        for (const char* client : {"C1", "C2"})
            execute(price, {{"c", client}, {"i", "S1"}});
        execute(price, {{"c", "C1"}, {"i", "S2"}});
    }

    TfmStock& open()
    {
        window = std::make_unique<TfmStock>(dm);
        showActive(*window);
        return *window;
    }
    void edit(const char* code)
    {
        ASSERT_TRUE(dm.taStock.locate(QStringLiteral("StockCode"), {QString::fromLatin1(code)}));
        messages.expect("EditRecord", Answer::Yes);
        window->BitBtnEdit->click();
        ASSERT_TRUE(window->isEditing());
    }
    void type(ui::DBEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
    void leave(QWidget* to)
    {
        to->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    QString lastPrices() { return column("select \"InventoryCode\" || ':' || \"UnitPrice\" || '/' || \"LargeUnitPrice\" "
                                         "from \"lastpric\" order by \"InventoryCode\", \"ClientCode\""); }
    void cancel()
    {
        messages.expect("AbortRecord", Answer::Yes);
        window->BitBtnCancel->click();
    }

    std::unique_ptr<TfmStock> window;
};

TEST_F(StockWindowTest, NextCodeAndDefaults)
{
    execute("delete from \"stock\"");
    open();
    window->BitBtnAdd->click();
    db::Table& t = dm.taStock;
    EXPECT_EQ(t.field(u"StockCode").asString(), "A0001");
    EXPECT_EQ(t.field(u"CreateDate").asDate(), sys::today());
    EXPECT_TRUE(t.field(u"Active").asBoolean());
    EXPECT_EQ(t.field(u"ShowUnit").asString(), "S");
    EXPECT_EQ(t.field(u"StockType").asString(), "P");
    EXPECT_EQ(t.field(u"QtyPerLargeUnit").asFloat(), 1);
    EXPECT_EQ(t.field(u"StockOnHand").asFloat(), 0);
    cancel();
}

TEST_F(StockWindowTest, PriceLimitsOnLeavingTheirFields)
{
    struct Case {
        double max, min;
        const char* warning;   // shown on leaving the limit, which then has the focus again
        bool maximum;
    } cases[] = {{8, 0, "LowMaxPrice", true},  {10, 0, nullptr, true}, {0, 0, nullptr, true},
                 {0, 12, "HighMinPrice", false}, {0, 10, nullptr, false}, {0, 0, nullptr, false}};
    open();
    edit("S1");   // sells at 10
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.max) + " " + std::to_string(c.min));
        ui::DBEdit* limit = c.maximum ? window->DBEditMaxPrice : window->DBEditMinPrice;
        type(limit, QString::number(c.maximum ? c.max : c.min));
        if (c.warning)
            messages.expect(c.warning);
        leave(window->DBEditSafetyQty);
        EXPECT_EQ(QApplication::focusWidget(), c.warning ? static_cast<QWidget*>(limit) : window->DBEditSafetyQty);
    }
    cancel();
}

TEST_F(StockWindowTest, ALargeUnitNeedsItsQuantityButCancelStillWorks)
{
    open();
    edit("S2");
    EXPECT_FALSE(window->DBEditQtyPerLargeUnit->isReadOnly());   // S2 has a large unit
    const qsizetype shown = messages.shown().size();
    type(window->DBEditQtyPerLargeUnit, "0");
    leave(window->DBEditSafetyQty);
    EXPECT_EQ(QApplication::focusWidget(), window->DBEditQtyPerLargeUnit);
    EXPECT_EQ(messages.shown().size(), shown);   // kept there without a word
    cancel();
    EXPECT_FALSE(window->isEditing());
}

TEST_F(StockWindowTest, OpeningStockMovesStockOnHandOnly)
{
    open();
    edit("S1");
    type(window->DBEditOpeningStock, "15");
    leave(window->DBEditSafetyQty);
    window->BitBtnSave->click();
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(column("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), "45");
    EXPECT_EQ(column("select count(*) from \"stockjnl\""), "0");
}

TEST_F(StockWindowTest, StockOnHandForbidsTheDelete)
{
    open();
    messages.expect("HaveBal");
    window->BitBtnDel->click();
    EXPECT_EQ(messages.shown().last().argument, "S1");
    dm.taStock.next();
    messages.expect("DeleteRecord", Answer::Yes);
    window->BitBtnDel->click();
    EXPECT_EQ(column("select \"StockCode\" from \"stock\""), "S1");
}

TEST_F(StockWindowTest, LastPricesFollowAChangedListPriceOnly)
{
    open();
    edit("S1");
    type(window->DBEditEName, "Blue pens");
    type(window->DBEditSellPrice, "10");
    leave(window->DBEditLargeSellPrice);
    window->BitBtnSave->click();
    EXPECT_EQ(lastPrices(), "S1:9.0/99.0|S1:9.0/99.0|S2:9.0/99.0");

    edit("S1");
    type(window->DBEditSellPrice, "12");
    leave(window->DBEditLargeSellPrice);
    window->BitBtnSave->click();
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(lastPrices(), "S1:12.0/99.0|S1:12.0/99.0|S2:9.0/99.0");
    EXPECT_TRUE(errors.errors.empty());
}

TEST_F(StockWindowTest, SearchWhileAddingCopiesPricesNotQuantities)
{
    open();
    window->BitBtnAdd->click();
    db::DataSet& others = dm.StockSearch;
    modals.expect("wwLpDlgStock", [&](QDialog& dialog) {
        ASSERT_TRUE(others.locate(QStringLiteral("StockCode"), {QStringLiteral("S1")}));
        static_cast<ui::LookupDialog&>(dialog).BitBtnOK->click();
    });
    window->sbSearch->click();
    db::Table& t = dm.taStock;
    EXPECT_EQ(t.field(u"StockCode").asString(), "S3");
    EXPECT_EQ(t.field(u"EName").asString(), "Pens");
    EXPECT_EQ(t.field(u"SellPrice").asFloat(), 10);
    EXPECT_EQ(t.field(u"AvgePurPrice").asFloat(), 6);
    EXPECT_EQ(t.field(u"QtyPerLargeUnit").asFloat(), 12);
    EXPECT_EQ(t.field(u"StockOnHand").asFloat(), 0);
    EXPECT_EQ(t.field(u"OpeningStock").asFloat(), 0);
    EXPECT_EQ(t.field(u"CreateDate").asDate(), sys::today());
    cancel();
}

}  // namespace
