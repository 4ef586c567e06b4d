// The unit-price question as the data module asks it while a line's price is proposed: the last price
// beside the standard price, Yes for the last price (also when it is 0), No for the standard one.
#include "PriceDialogsFixture.h"

#include "masters/TfmUnitPrice.h"
#include "platform/ui/DBEdit.h"

#include <QPushButton>

class UnitPriceTest : public PriceDialogsTest {
protected:
    UnitPriceTest()
    {
        for (db::DataSet* ds : dm->applySet(TdmMasterData::Document::Invoice))   // as the invoice window opens them
            ds->open();
        dm->taStock.open();
        dm->taClient.open();
        dialog = std::make_unique<TfmUnitPrice>(&dm->dsLastPrice, &dm->dsStock);
        dm->unitPrice = dialog.get();
    }

    ~UnitPriceTest() override
    {
        // As the invoice window's close does: nothing half-entered outlives the test's module.
        dm->taInvItem.cancel();
        dm->taInvoice.cancel();
    }

    // A new line of C1 for S1 in small or large units, with the proposal asked for.
    void proposeFor(double large, double small)
    {
        dm->taInvoice.append();
        dm->taInvoice.field(u"InvoiceNo").setString(QStringLiteral("I1"));
        dm->taInvoice.field(u"CurRate").setFloat(1);
        dm->taInvoice.field(u"ClientCode").setString(QStringLiteral("C1"));
        dm->taInvItem.append();
        dm->taInvItem.field(u"InventoryCode").setString(QStringLiteral("S1"));
        dm->taInvItem.field(u"LargeQty").setFloat(large);
        dm->taInvItem.field(u"SmallQty").setFloat(small);
        dm->taInvItem.field(u"Qty").setFloat(large * 12 + small);
        dm->taInvItem.field(u"UnitQty").setFloat(large != 0 ? large : small);
        dm->GetInvoiceLastPrice();
    }

    void answer(const char* button, QString* lastShown = nullptr, QString* listShown = nullptr)
    {
        modals.expect(QStringLiteral("fmUnitPrice"), [=](QDialog& d) {
            auto& w = static_cast<TfmUnitPrice&>(d);
            EXPECT_EQ(w.focusWidget(), w.BitBtnLastPrice);
            EXPECT_EQ(w.DBEditLastPrice->focusPolicy(), Qt::NoFocus);
            EXPECT_TRUE(w.DBEditUnitPrice->isReadOnly());
            if (lastShown)
                *lastShown = w.DBEditLastPrice->text();
            if (listShown)
                *listShown = w.DBEditUnitPrice->text();
            w.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
    }

    std::unique_ptr<TfmUnitPrice> dialog;
};

TEST_F(UnitPriceTest, LastPriceButtonTakesTheLastPriceAndItsDiscount)
{
    QString last, list;
    answer("BitBtnLastPrice", &last, &list);
    proposeFor(0, 2);
    EXPECT_EQ(dm->taInvItem.field(u"ForUnitPrice").asFloat(), 9.0);
    EXPECT_EQ(dm->taInvItem.field(u"ItemDiscount").asFloat(), 5.0);
    EXPECT_TRUE(last.startsWith(QLatin1Char('9'))) << last.toStdString();
    EXPECT_TRUE(list.startsWith(QStringLiteral("10"))) << list.toStdString();
}

TEST_F(UnitPriceTest, StandardPriceButtonTakesTheListPriceOfTheLargeUnit)
{
    QString last, list;
    answer("BitBtnUnitPrice", &last, &list);
    proposeFor(1, 0);
    EXPECT_EQ(dm->taInvItem.field(u"ForUnitPrice").asFloat(), 110.0);
    EXPECT_TRUE(last.startsWith(QStringLiteral("100"))) << "the large-unit last price is shown";
    EXPECT_TRUE(list.startsWith(QStringLiteral("110"))) << "beside the large-unit list price";
}

TEST_F(UnitPriceTest, LastPriceButtonAnswersYesAlsoForAZeroPrice)
{
    run("update \"lastpric\" set \"UnitPrice\" = 0");
    dm->taLastPrice.refresh();
    answer("BitBtnLastPrice");
    EXPECT_TRUE(dialog->askTakeLastPrice(dm->taLastPrice.field(u"UnitPrice"), dm->taStock.field(u"SellPrice")));
    EXPECT_EQ(dialog->result(), TfmUnitPrice::Yes);
}
