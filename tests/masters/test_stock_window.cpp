// The stock item file on an installed data folder with customers' last prices seeded: the next code and
// defaults, the price limits and the quantity per large unit on leaving their fields, the opening stock,
// the delete guard, the search while adding, the last prices that follow a changed list price, the
// picture and its full-screen view, and the question about a name already filed.
#include "CodeTableFixture.h"

#include "masters/TFullSlide.h"
#include "masters/TfmStock.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBImage.h"
#include "platform/ui/LookupDialog.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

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

// The opening stock counts small units, and says so beside the field: the item's small unit, or the words.
TEST_F(StockWindowTest, TheOpeningStockSaysWhichUnitItCounts)
{
    execute("update \"stock\" set \"ESmallUnit\" = 'PCS' where \"StockCode\" = 'S1'");
    open();
    ASSERT_TRUE(dm.taStock.locate(QStringLiteral("StockCode"), {QStringLiteral("S1")}));
    EXPECT_EQ(window->LabelOpeningStockUnit->text(), "small units (PCS)");
    ASSERT_TRUE(dm.taStock.locate(QStringLiteral("StockCode"), {QStringLiteral("S2")}));
    EXPECT_EQ(window->LabelOpeningStockUnit->text(), "small units");
    edit("S2");
    type(window->DBEditESmallUnit, "REAM");
    leave(window->DBEditOpeningStock);
    EXPECT_EQ(window->LabelOpeningStockUnit->text(), "small units (REAM)");
    lang::translator().setLanguage(lang::Language::TraditionalChinese);
    lang::Translator::broadcastLanguageChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->LabelOpeningStockUnit->text(), "小單位（REAM）");
    cancel();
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

// The item and its customers' last prices are saved together: a failed rewrite leaves neither written,
// the error shown and the edit as typed, so Save can be tried again and Cancel still works.
TEST_F(StockWindowTest, AFailedLastPriceRewriteSavesNothingAndKeepsTheEdit)
{
    open();
    execute("create trigger \"refused\" before update on \"lastpric\" begin select raise(abort, 'disk full'); end");
    edit("S1");
    type(window->DBEditSellPrice, "12");
    leave(window->DBEditLargeSellPrice);
    window->BitBtnSave->click();
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_NE(errors.errors.front().find("disk full"), std::string::npos);
    ASSERT_TRUE(window->isEditing());
    EXPECT_EQ(dm.taStock.field(u"SellPrice").asFloat(), 12);
    EXPECT_EQ(column("select \"SellPrice\" from \"stock\" where \"StockCode\" = 'S1'"), "10");
    EXPECT_EQ(lastPrices(), "S1:9.0/99.0|S1:9.0/99.0|S2:9.0/99.0");

    execute("drop trigger \"refused\"");
    window->BitBtnSave->click();
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(column("select \"SellPrice\" from \"stock\" where \"StockCode\" = 'S1'"), "12");
    EXPECT_EQ(lastPrices(), "S1:12.0/99.0|S1:12.0/99.0|S2:9.0/99.0");

    // A second failure after a good save: Cancel takes the window back to browse with the item as saved.
    execute("create trigger \"refused\" before update on \"lastpric\" begin select raise(abort, 'disk full'); end");
    edit("S1");
    type(window->DBEditSellPrice, "14");
    leave(window->DBEditLargeSellPrice);
    window->BitBtnSave->click();
    ASSERT_TRUE(window->isEditing());
    cancel();
    EXPECT_FALSE(window->isEditing());
    EXPECT_TRUE(window->BitBtnAdd->isEnabled());
    EXPECT_EQ(dm.taStock.field(u"SellPrice").asFloat(), 12);
    EXPECT_EQ(errors.errors.size(), 2u);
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

// A picture file is decoded and stored as JPEG (F5 in the picture: BMP); a file that is no picture is
// refused and the stored one stays; a stored value that does not decode shows empty; nothing is loaded
// or deleted outside edit; a double click shows the picture full screen, in any state, and a key closes it.
TEST_F(StockWindowTest, PicturesAreDecodedStoredShownFullScreenAndDeleted)
{
    QTemporaryDir folder;
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString png = folder.filePath(QStringLiteral("pens.png"));
    ASSERT_TRUE(image.save(png));
    const QString text = folder.filePath(QStringLiteral("notes.png"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
    }
    QString chosen;
    const auto keep = TfmStock::chooseImageFile();
    TfmStock::chooseImageFile() = [&](QWidget*) { return chosen; };
    auto photo = [this] { return dm.taStock.field(u"StockPhoto").asBytes(); };

    TfmStock& form = open();
    ASSERT_TRUE(dm.taStock.locate(QStringLiteral("StockCode"), {QStringLiteral("S1")}));
    chosen = png;
    form.BitBtnLoadImage->click();   // browse: nothing is loaded
    EXPECT_TRUE(photo().isEmpty());

    edit("S1");
    form.BitBtnLoadImage->click();
    EXPECT_TRUE(photo().startsWith("\xFF\xD8")) << "stored as JPEG";
    EXPECT_EQ(ui::DBImage::decode(photo()).size(), QSize(8, 6));
    EXPECT_TRUE(form.DBImageStockPhoto->hasPicture());

    const QByteArray jpeg = photo();
    chosen = text;
    form.BitBtnLoadImage->click();
    ASSERT_EQ(errors.errors.size(), 1u) << "a file that is no picture is refused with a message";
    EXPECT_NE(errors.errors.front().find("notes.png"), std::string::npos) << errors.errors.front();
    errors.errors.clear();
    EXPECT_EQ(photo(), jpeg);

    chosen = png;
    form.DBImageStockPhoto->setFocus();
    QTest::keyClick(form.DBImageStockPhoto, Qt::Key_F5);
    EXPECT_TRUE(photo().startsWith("BM")) << "F5 stores a bitmap";
    window->BitBtnSave->click();
    ASSERT_FALSE(window->isEditing());
    EXPECT_EQ(ui::DBImage::decode(dm.taStock.field(u"StockPhoto").asBytes()).size(), QSize(8, 6));

    // Shown full screen from browse: the whole screen, black, a key closes it.
    bool shown = false;
    modals.expect(QStringLiteral("FullSlide"), [&](QDialog& dialog) {
        auto& slide = static_cast<TFullSlide&>(dialog);
        slide.show();
        EXPECT_EQ(slide.geometry(), QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size()));
        EXPECT_TRUE(slide.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(slide.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(slide.Image1->pixmap().isNull());
        QTest::keyClick(&slide, Qt::Key_Space);
        EXPECT_EQ(slide.result(), QDialog::Accepted);
        EXPECT_FALSE(slide.isVisible());
        shown = true;
    });
    QTest::mouseDClick(form.DBImageStockPhoto, Qt::LeftButton);
    EXPECT_TRUE(shown);

    form.BitBtnDeleteImage->click();   // browse: nothing is deleted
    EXPECT_FALSE(photo().isEmpty());
    edit("S1");
    form.BitBtnDeleteImage->click();
    EXPECT_TRUE(photo().isEmpty());
    EXPECT_FALSE(form.DBImageStockPhoto->hasPicture());
    window->BitBtnSave->click();
    EXPECT_EQ(column("select count(*) from \"stock\" where \"StockPhoto\" is not null"), "0");

    // A stored value that does not decode shows no picture, and nothing fails.
    dm.taStock.edit();
    dm.taStock.field(u"StockPhoto").setBytes("\xFF\xD8 damaged");
    dm.taStock.post();
    EXPECT_FALSE(form.DBImageStockPhoto->hasPicture());
    EXPECT_TRUE(errors.errors.empty());
    TfmStock::chooseImageFile() = keep;
}

// As the customer file asks: an item added under the name of one already filed.
TEST_F(StockWindowTest, ANameAlreadyFiledIsQuestionedWhileAdding)
{
    open();
    window->BitBtnAdd->click();
    type(window->DBEditEName, QStringLiteral("Pens"));
    messages.expect("OldName", Answer::Yes);
    leave(window->DBEditCName);
    EXPECT_EQ(messages.shown().last().argument, "S1");
    EXPECT_EQ(QApplication::focusWidget(), window->DBEditEName);
    type(window->DBEditEName, QStringLiteral("Rulers"));   // a new name asks nothing
    leave(window->DBEditCName);
    cancel();

    edit("S2");   // an edit asks nothing, even under another item's name
    type(window->DBEditEName, QStringLiteral("Pens"));
    leave(window->DBEditCName);
    cancel();
}

// Which last prices an edit rewrites: a list price is carried into every last-price row of the item only
// when it was saved different from what it was when the edit began, however often its field was entered,
// a change to zero included; a price left alone (zero or not) rewrites nothing, and no other item's row is
// touched. The item's code may hold a quote.
TEST_F(StockWindowTest, LastPricesRewrittenByAnEditTable)
{
    execute("insert into \"stock\" (\"StockCode\", \"EName\", \"SellPrice\", \"LargeSellPrice\", \"StockOnHand\") "
            "values ('Q''1', 'Quoted', 0, 0, 0)");
    execute("insert into \"lastpric\" (\"ClientCode\", \"InventoryCode\", \"UnitPrice\", \"LargeUnitPrice\") "
            "values ('C1', 'Q''1', 9, 99)");
    const struct {
        const char* item;
        std::vector<const char*> small, large;   // what is typed into the field each time it is entered
        const char* expected;                    // every last-price row, by item and customer
    } cases[] = {
        {"S1", {}, {}, "Q'1:9.0/99.0|S1:9.0/99.0|S1:9.0/99.0|S2:9.0/99.0"},
        {"S1", {"10"}, {"110"}, "Q'1:9.0/99.0|S1:9.0/99.0|S1:9.0/99.0|S2:9.0/99.0"},
        {"S1", {"12"}, {}, "Q'1:9.0/99.0|S1:12.0/99.0|S1:12.0/99.0|S2:9.0/99.0"},
        {"S1", {"12", "10"}, {}, "Q'1:9.0/99.0|S1:9.0/99.0|S1:9.0/99.0|S2:9.0/99.0"},
        {"S1", {"10", "11"}, {"120"}, "Q'1:9.0/99.0|S1:11.0/120.0|S1:11.0/120.0|S2:9.0/99.0"},
        {"S1", {}, {"0"}, "Q'1:9.0/99.0|S1:9.0/0.0|S1:9.0/0.0|S2:9.0/99.0"},
        {"Q'1", {"0"}, {}, "Q'1:9.0/99.0|S1:9.0/99.0|S1:9.0/99.0|S2:9.0/99.0"},
        {"Q'1", {"3"}, {"30"}, "Q'1:3.0/30.0|S1:9.0/99.0|S1:9.0/99.0|S2:9.0/99.0"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " small " + std::to_string(c.small.size()) + " large " +
                     std::to_string(c.large.size()));
        execute("update \"lastpric\" set \"UnitPrice\" = 9, \"LargeUnitPrice\" = 99");
        execute("update \"stock\" set \"SellPrice\" = case when \"StockCode\" = 'S1' then 10 else 0 end, "
                "\"LargeSellPrice\" = case when \"StockCode\" = 'S1' then 110 else 0 end where \"StockCode\" <> 'S2'");
        dm.taStock.refresh();
        edit(c.item);
        for (const char* typed : c.small) {
            type(window->DBEditSellPrice, QLatin1String(typed));
            leave(window->DBEditEName);
        }
        for (const char* typed : c.large) {
            type(window->DBEditLargeSellPrice, QLatin1String(typed));
            leave(window->DBEditEName);
        }
        window->BitBtnSave->click();
        ASSERT_FALSE(window->isEditing());
        EXPECT_EQ(lastPrices(), QString::fromUtf8(c.expected));
    }
}

}  // namespace
