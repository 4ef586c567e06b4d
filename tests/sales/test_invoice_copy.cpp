// Copying a sales order into a new invoice: the outstanding quantities in the line's units, text lines,
// the order lines' shipped quantities raised with the invoice and left alone when it is cancelled.
#include "InvoiceWindowTest.h"

#include "platform/ui/LookupDialog.h"

namespace {

using Answer = ui::MessageAnswer;

class InvoiceCopy : public InvoiceWindowTest {
protected:
    InvoiceCopy()
    {
        execute("insert into \"SO\" (\"OrderNo\", \"ClientCode\", \"CurCode\", \"CurRate\", \"PoNo\") "
                "values ('SO1', 'C1', 'HKD', 1, 'PO-77')");
        const QString line = QStringLiteral(
            "insert into \"soitem\" (\"OrderNo\", \"ItemNo\", \"InventoryCode\", \"InventoryName\", \"Qty\", \"UnitQty\", "
            "\"ShipedQty\", \"UnitPrice\", \"ForUnitPrice\") values ('SO1', :i, :c, :n, :q, :u, :s, :p, :p)");
        execute(line, {{"i", 1}, {"c", "S1"}, {"n", "Pens"}, {"q", 30}, {"u", 2}, {"s", 0}, {"p", 110}});
        execute(line, {{"i", 2}, {"c", "S1"}, {"n", "Pens"}, {"q", 30}, {"u", 2}, {"s", 25}, {"p", 110}});
        execute(line, {{"i", 3}, {"c", "S2"}, {"n", "Paper"}, {"q", 10}, {"u", 10}, {"s", 10}, {"p", 5}});
        execute(line, {{"i", 4}, {"c", ""}, {"n", "Deliver before noon"}, {"q", 0}, {"u", 0}, {"s", 0}, {"p", 0}});
    }
    void copyOrder()
    {
        modals.expect("wwLpDlgSO", [](QDialog& dialog) { static_cast<ui::LookupDialog&>(dialog).BitBtnOK->click(); });
        messages.expect("CopyOrder", Answer::Yes);
        window->SalesOrder1->trigger();
    }
    struct Line {
        QString code;
        double qty, large, small, unitQty;
    };
    std::vector<Line> lines()
    {
        std::vector<Line> found;
        db::Table& l = dm->taInvItem;
        for (l.first(); !l.eof(); l.next())
            found.push_back({l.field(u"InventoryCode").asString(), l.field(u"Qty").asFloat(), l.field(u"LargeQty").asFloat(),
                             l.field(u"SmallQty").asFloat(), l.field(u"UnitQty").asFloat()});
        return found;
    }
    double shippedInView(int item)
    {
        return dm->taSoItem.lookup("OrderNo;ItemNo", {"SO1", item}, "ShipedQty").toDouble();
    }
    double shipped(int item)
    {
        return number(QStringLiteral("select \"ShipedQty\" from \"soitem\" where \"ItemNo\" = %1").arg(item));
    }
};

TEST_F(InvoiceCopy, OutstandingLinesComeInTheirUnitsAndTheOrderIsShippedOnSave)
{
    open();
    messages.expect("CantCopy");
    window->SalesOrder1->trigger();   // only while adding

    add();
    copyOrder();
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(dm->taInvoice.field(u"PONo").asString(), "PO-77");
    EXPECT_EQ(dm->taInvoice.field(u"OrderNo").asString(), "SO1");
    const std::vector<Line> copied = lines();
    ASSERT_EQ(copied.size(), 3u);
    // 30 outstanding at 12 a box: 2 boxes and 6 pieces; 5 outstanding: no whole box.
    EXPECT_EQ((std::vector<double>{copied[0].qty, copied[0].large, copied[0].small, copied[0].unitQty}),
              (std::vector<double>{30, 2, 6, 2}));
    EXPECT_EQ((std::vector<double>{copied[1].qty, copied[1].large, copied[1].small, copied[1].unitQty}),
              (std::vector<double>{5, 0, 5, 0}));
    EXPECT_EQ(copied[2].code, "");   // the text line; the fully shipped paper is left out
    EXPECT_EQ(shippedInView(1), 30);
    EXPECT_EQ(shipped(1), 0);

    save();
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(shipped(1), 30);
    EXPECT_EQ(shipped(2), 30);
    EXPECT_EQ(shipped(3), 10);
}

TEST_F(InvoiceCopy, CancellingTheNewInvoiceLeavesTheOrderAsItWas)
{
    open();
    add();
    copyOrder();
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
    EXPECT_EQ(shipped(1), 0);
    EXPECT_EQ(shipped(2), 25);
    EXPECT_EQ(shippedInView(1), 0);
    EXPECT_EQ(count("invitem"), 0);
}

}  // namespace
