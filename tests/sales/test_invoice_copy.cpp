// Copying into a new invoice: a quotation (its header and lines, the lookup dialog's columns), a sales
// order (the outstanding quantities in the line's units, text lines, the order lines' shipped quantities
// raised with the invoice and left alone when it is cancelled) and another invoice (its lines without
// the order link); a cancelled dialog or a No changes nothing.
#include "InvoiceWindowTest.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/LookupDialog.h"

#include <QLineEdit>

namespace {

using Answer = ui::MessageAnswer;

// Each test starts from one HKD sales order SO1 for customer C1 at rate 1 with four lines, one USD
// quotation Q1, and a USD currency row; the helpers queue the dialog's handling and the answer
// before they trigger a copy.
class InvoiceCopy : public InvoiceWindowTest {
protected:
    InvoiceCopy()
    {
        // The order's PoNo 'PO-77' is what the copied invoice's PONo is checked against.
        execute("insert into \"SO\" (\"OrderNo\", \"ClientCode\", \"CurCode\", \"CurRate\", \"PoNo\") "
                "values ('SO1', 'C1', 'HKD', 1, 'PO-77')");
        // One statement serves every order line; :p fills both UnitPrice and ForUnitPrice because
        // the order's rate is 1.
        const QString line = QStringLiteral(
            "insert into \"soitem\" (\"OrderNo\", \"ItemNo\", \"InventoryCode\", \"InventoryName\", \"Qty\", \"UnitQty\", "
            "\"ShipedQty\", \"UnitPrice\", \"ForUnitPrice\") values ('SO1', :i, :c, :n, :q, :u, :s, :p, :p)");
        // Nothing shipped, so all 30 are outstanding.
        execute(line, {{"i", 1}, {"c", "S1"}, {"n", "Pens"}, {"q", 30}, {"u", 2}, {"s", 0}, {"p", 110}});
        // 25 of 30 shipped leaves 5 outstanding, and saving a copy lifts ShipedQty to 30.
        execute(line, {{"i", 2}, {"c", "S1"}, {"n", "Pens"}, {"q", 30}, {"u", 2}, {"s", 25}, {"p", 110}});
        // Fully shipped, 10 of 10, so a copy leaves this line out.
        execute(line, {{"i", 3}, {"c", "S2"}, {"n", "Paper"}, {"q", 10}, {"u", 10}, {"s", 10}, {"p", 5}});
        // A text line with no stock code and zero quantities, which is still copied.
        execute(line, {{"i", 4}, {"c", ""}, {"n", "Deliver before noon"}, {"q", 0}, {"u", 0}, {"s", 0}, {"p", 0}});

        // USD stands at 8 here, while the quotation keeps its own 7.8; the copy must take 7.8.
        execute("insert into \"currency\" (\"CurCode\", \"CurRate\", \"EName\") values ('USD', 8, 'US Dollar')");
        // The header figures fit the lines: 2 boxes at 110 plus 5 at 5 give 245, 5% of it is
        // 12.25, 2% of the remaining 232.75 is 4.655, and 20 is deposit, leaving a balance of
        // 208.095.
        execute("insert into \"quot\" (\"QuotNo\", \"ClientCode\", \"ClientEName\", \"Contact\", \"RefNo\", \"CurCode\", "
                "\"CurRate\", \"Saleman\", \"PaymentTerm\", \"PaymentMethod\", \"ShipVia\", \"DiscountRate\", "
                "\"DiscountRate2\", \"OrderMemo\", \"ForeignItemTotal\", \"DiscountAmount\", \"DiscountAmount2\", \"Deposit\") "
                "values ('Q1', 'C1', 'Name when quoted', 'Ms Lee', 'R-9', 'USD', 7.8, 'AMY', '30 DAYS', 'CASH', 'Air', 5, 2, "
                "'Quoted by phone', 245, 12.25, 4.655, 20)");
        // CostPrice is the same 5 on both quoted lines.
        const QString quoted = QStringLiteral(
            "insert into \"quotitem\" (\"QuotNo\", \"ItemNo\", \"InventoryCode\", \"InventoryName\", \"ItemRemark\", \"Qty\", "
            "\"UnitQty\", \"LargeQty\", \"SmallQty\", \"SmallUnit\", \"LargeUnit\", \"UnitPrice\", \"ForUnitPrice\", "
            "\"CostPrice\", \"ItemDiscount\") values ('Q1', :i, :c, :n, :r, :q, :u, :l, :s, :su, :lu, :p, :fp, 5, :d)");
        // UnitPrice 858 is the foreign 110 at the rate 7.8; the 24 pieces are 2 large units with
        // no small ones.
        execute(quoted, {{"i", 1}, {"c", "S1"}, {"n", "Pens"}, {"r", "A"}, {"q", 24}, {"u", 2}, {"l", 2}, {"s", 0},
                         {"su", "PCS"}, {"lu", "BOX"}, {"p", 858}, {"fp", 110}, {"d", 10}});
        // A line in small units only, with an empty large unit.
        execute(quoted, {{"i", 2}, {"c", "S2"}, {"n", "Paper"}, {"r", "B"}, {"q", 5}, {"u", 5}, {"l", 0}, {"s", 5},
                         {"su", "REAM"}, {"lu", ""}, {"p", 39}, {"fp", 5}, {"d", 0}});
    }
    // Both the dialog's handling and the Yes are queued before the trigger, because the dialog and
    // the question come up inside it.
    void copyQuotation()
    {
        modals.expect("wwLpDlgQuot", [](QDialog& dialog) { static_cast<ui::LookupDialog&>(dialog).BitBtnOK->click(); });
        messages.expect("CopyQuot", Answer::Yes);
        window->Quotation1->trigger();
    }
    // The order counterpart of copyQuotation: OK in the order lookup, then Yes to CopyOrder.
    void copyOrder()
    {
        modals.expect("wwLpDlgSO", [](QDialog& dialog) { static_cast<ui::LookupDialog&>(dialog).BitBtnOK->click(); });
        messages.expect("CopyOrder", Answer::Yes);
        window->SalesOrder1->trigger();
    }
    // One invoice line's stock code and its total, large, small and unit quantities.
    struct Line {
        QString code;
        double qty, large, small, unitQty;
    };
    // Walks the data module's invoice lines from the first, so the table's cursor is left past the
    // last line.
    std::vector<Line> lines()
    {
        std::vector<Line> found;
        db::Table& l = dm->taInvItem;
        for (l.first(); !l.eof(); l.next())
            found.push_back({l.field(u"InventoryCode").asString(), l.field(u"Qty").asFloat(), l.field(u"LargeQty").asFloat(),
                             l.field(u"SmallQty").asFloat(), l.field(u"UnitQty").asFloat()});
        return found;
    }
    // ShipedQty as the data module's order-line table holds it, before anything is written.
    double shippedInView(int item)
    {
        return dm->taSoItem.lookup("OrderNo;ItemNo", {"SO1", item}, "ShipedQty").toDouble();
    }
    // ShipedQty as stored; matching on ItemNo alone is enough because the fixture holds one order.
    double shipped(int item)
    {
        return number(QStringLiteral("select \"ShipedQty\" from \"soitem\" where \"ItemNo\" = %1").arg(item));
    }
};

TEST_F(InvoiceCopy, OutstandingLinesComeInTheirUnitsAndTheOrderIsShippedOnSave)
{
    open();
    // Before Add the copy is refused with CantCopy.
    messages.expect("CantCopy");
    window->SalesOrder1->trigger();   // only while adding

    add();
    copyOrder();
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(dm->taInvoice.field(u"PONo").asString(), "PO-77");
    EXPECT_EQ(dm->taInvoice.field(u"OrderNo").asString(), "SO1");
    const std::vector<Line> copied = lines();
    // Three of the four order lines: the fully shipped paper is dropped.
    ASSERT_EQ(copied.size(), 3u);
    // 30 outstanding at 12 a box: 2 boxes and 6 pieces; 5 outstanding: no whole box.
    EXPECT_EQ((std::vector<double>{copied[0].qty, copied[0].large, copied[0].small, copied[0].unitQty}),
              (std::vector<double>{30, 2, 6, 2}));
    EXPECT_EQ((std::vector<double>{copied[1].qty, copied[1].large, copied[1].small, copied[1].unitQty}),
              (std::vector<double>{5, 0, 5, 0}));
    EXPECT_EQ(copied[2].code, "");   // the text line; the fully shipped paper is left out
    // The copy raises the order line's shipped quantity in the view at once, by its 30
    // outstanding.
    EXPECT_EQ(shippedInView(1), 30);
    // The stored row stays at 0 until the invoice is saved.
    EXPECT_EQ(shipped(1), 0);

    save();
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(shipped(1), 30);
    EXPECT_EQ(shipped(2), 30);
    EXPECT_EQ(shipped(3), 10);
}

// The first copy ships the order in the data module's view: a second copy finds only its text line.
// The order's payment term (none) replaced the customer's, and the due date follows it.
TEST_F(InvoiceCopy, AnOrderCopiedTwiceIsInvoicedOnce)
{
    open();
    add();
    copyOrder();
    // The second copy sees the shipped quantities the first raised in the view, so only the text
    // line comes: 3 + 1 = 4 lines.
    copyOrder();
    const std::vector<Line> copied = lines();
    ASSERT_EQ(copied.size(), 4u);
    EXPECT_EQ(copied[3].code, "");
    EXPECT_EQ(dm->taInvoice.field(u"PaymentTerm").asString(), "");
    EXPECT_EQ(dm->taInvoice.field(u"DueDate").asDate(), dm->taInvoice.field(u"InvoiceDate").asDate());
    save();
    // Only the first copy's 35 pens leave stock: 100 - 30 - 5 = 65.
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 65);
}

TEST_F(InvoiceCopy, CancellingTheNewInvoiceLeavesTheOrderAsItWas)
{
    open();
    add();
    copyOrder();
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
    // Nothing was written, and the view's raised 30 is back to 0 as well.
    EXPECT_EQ(shipped(1), 0);
    EXPECT_EQ(shipped(2), 25);
    EXPECT_EQ(shippedInView(1), 0);
    EXPECT_EQ(count("invitem"), 0);
}

TEST_F(InvoiceCopy, AQuotationBecomesTheNewInvoiceAndPostsOnSave)
{
    open();
    messages.expect("CantCopy");
    window->Quotation1->trigger();   // only while adding

    add();
    modals.expect("wwLpDlgQuot", [](QDialog& d) {
        auto& dialog = static_cast<ui::LookupDialog&>(d);
        // The lookup dialog is shown at a 10 point font.
        EXPECT_EQ(dialog.font().pointSize(), 10);
        // insert goes through the edit's own input handling, so the upper-casing of typed text is
        // exercised.
        dialog.edSearch->insert("q1");   // typed in capitals
        EXPECT_EQ(dialog.edSearch->text(), "Q1");
        const QAbstractItemModel& shown = *dialog.grid->model();
        // Column 13 is the balance: the quotation's total less its two discounts and its deposit.
        EXPECT_EQ(shown.headerData(13, Qt::Horizontal).toString(), "Balance");
        // The name column shows the customer's current name, not the 'Name when quoted' stored on
        // the quotation.
        EXPECT_EQ(shown.index(0, 4).data().toString(), "First Customer");   // the customer's name now
        // 245 - 12.25 - 4.655 - 20 = 208.095; the cell's text is parsed with the default QLocale.
        EXPECT_DOUBLE_EQ(QLocale().toDouble(shown.index(0, 13).data().toString()), 245 - 12.25 - 4.655 - 20);
        dialog.BitBtnOK->click();
    });
    messages.expect("CopyQuot", Answer::Yes);
    window->Quotation1->trigger();
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();

    const db::Table& h = dm->taInvoice;
    EXPECT_EQ(h.field(u"QuotationCode").asString(), "Q1");
    EXPECT_EQ(h.field(u"ClientEName").asString(), "First Customer");
    // Each plain text field must equal the quotation's stored value; streaming the name shows
    // which one failed.
    for (const char* name : {"ClientCode", "Contact", "RefNo", "CurCode", "Saleman", "PaymentTerm", "PaymentMethod", "ShipVia"})
        EXPECT_EQ(h.field(QString::fromLatin1(name)).asString(), value(QStringLiteral("select \"%1\" from \"quot\"").arg(name))) << name;
    // The quotation's own rate, not the 8 in the currency table.
    EXPECT_EQ(h.field(u"CurRate").asFloat(), 7.8);
    EXPECT_EQ(h.field(u"DiscountRate").asFloat(), 5);
    EXPECT_EQ(h.field(u"DiscountRate2").asFloat(), 2);
    // The quotation's OrderMemo arrives as the invoice's InvoiceMemo.
    EXPECT_EQ(h.field(u"InvoiceMemo").asString(), "Quoted by phone");

    db::Table& l = dm->taInvItem;
    ASSERT_EQ(l.recordCount(), 2);
    l.first();
    // The quoted line's ItemRemark arrives as Marks.
    EXPECT_EQ(l.field(u"Marks").asString(), "A");
    EXPECT_EQ((std::vector<double>{l.field(u"Qty").asFloat(), l.field(u"UnitQty").asFloat(), l.field(u"LargeQty").asFloat(),
                                   l.field(u"SmallQty").asFloat()}),
              (std::vector<double>{24, 2, 2, 0}));
    EXPECT_EQ(l.field(u"LargeUnit").asString(), "BOX");
    // 858 = 110 × 7.8.
    EXPECT_EQ(l.field(u"UnitPrice").asFloat(), 858);
    EXPECT_EQ(l.field(u"ForUnitPrice").asFloat(), 110);   // the same rate: the quotation's own foreign price
    EXPECT_EQ(l.field(u"ItemDiscount").asFloat(), 10);
    l.next();
    EXPECT_EQ(l.field(u"Marks").asString(), "B");
    EXPECT_EQ(l.field(u"SmallUnit").asString(), "REAM");

    save();
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(count("invitem", "\"InvoiceNo\" = 'I000001'"), 2);
    // Posting on save: S1 loses 24 from 100 and S2 loses 5 from 50.
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 76);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'"), 45);
    EXPECT_EQ(count("arunpay", "\"InvoiceNo\" = 'I000001'"), 1);
    EXPECT_EQ(value("select \"QuotationCode\" from \"invoice\""), "Q1");
}

TEST_F(InvoiceCopy, ACancelledDialogOrANoChangesNothingAndTheNextCopyStillWorks)
{
    open();
    add();
    // The customer set at Add, to show that no abandoned copy changed it.
    const QString client = dm->taInvoice.field(u"ClientCode").asString();
    // Cancel in the lookup: no question follows, so none is queued.
    modals.expect("wwLpDlgQuot", [](QDialog& dialog) { static_cast<ui::LookupDialog&>(dialog).BitBtnCancel->click(); });
    window->Quotation1->trigger();
    modals.expect("wwLpDlgQuot", [](QDialog& dialog) { static_cast<ui::LookupDialog&>(dialog).BitBtnOK->click(); });
    // OK in the lookup, but No to the question.
    messages.expect("CopyQuot", Answer::No);
    window->Quotation1->trigger();
    modals.expect("wwLpDlgInv", [](QDialog& dialog) { static_cast<ui::LookupDialog&>(dialog).BitBtnCancel->click(); });
    window->OtherInvioce1->trigger();
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(dm->taInvoice.field(u"QuotationCode").asString(), "");
    // Still the HKD set at Add, not the quotation's USD.
    EXPECT_EQ(dm->taInvoice.field(u"CurCode").asString(), "HKD");
    EXPECT_EQ(dm->taInvoice.field(u"ClientCode").asString(), client);
    EXPECT_TRUE(dm->taInvItem.isEmpty());

    copyQuotation();   // the quotations were left open for it
    // Both quoted lines arrive.
    EXPECT_EQ(dm->taInvItem.recordCount(), 2);
}

TEST_F(InvoiceCopy, AnotherInvoiceIsCopiedWithoutItsOrderLinkAndPostsAsANewOne)
{
    open();
    add();
    // The first invoice comes from the order, so its three lines carry the order link.
    copyOrder();
    save();
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    const double stockAfterFirst = number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'");
    // Taken after the first save, so the second invoice's effect can be measured as the same
    // amount again.
    const double balanceAfterFirst = number("select \"CurrentBal\" from \"client\" where \"ClientCode\" = 'C1'");

    add();
    modals.expect("wwLpDlgInv", [](QDialog& dialog) { static_cast<ui::LookupDialog&>(dialog).BitBtnOK->click(); });
    messages.expect("CopyInvoice", Answer::Yes);
    window->OtherInvioce1->trigger();
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(dm->taInvoice.field(u"OrderNo").asString(), "SO1");   // the header's reference stays
    EXPECT_EQ(dm->taInvoice.field(u"PONo").asString(), "PO-77");
    save();
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();

    EXPECT_EQ(dump("invitem").count("SO1"), 3);   // only the first invoice's lines name the order
    // Each of the second invoice's three lines has no order number or order line, null and empty
    // alike.
    EXPECT_EQ(count("invitem", "\"InvoiceNo\" = 'I000002' and coalesce(\"OrderNo\", '') = '' "
                               "and coalesce(\"OrderItemNo\", 0) = 0"), 3);
    // The quantities joined in ItemNo order as Qty/LargeQty/SmallQty must match between the two
    // invoices.
    EXPECT_EQ(value("select group_concat(\"Qty\" || '/' || \"LargeQty\" || '/' || \"SmallQty\", ' ') from "
                    "(select * from \"invitem\" where \"InvoiceNo\" = 'I000002' order by \"ItemNo\")"),
              value("select group_concat(\"Qty\" || '/' || \"LargeQty\" || '/' || \"SmallQty\", ' ') from "
                    "(select * from \"invitem\" where \"InvoiceNo\" = 'I000001' order by \"ItemNo\")"));
    EXPECT_EQ(shipped(1), 30);   // the order is not shipped twice
    EXPECT_EQ(shipped(2), 30);
    EXPECT_EQ(count("stockjnl", "\"BillNo\" = 'I000002'"), count("stockjnl", "\"BillNo\" = 'I000001'"));
    // After the first invoice 65 = 100 - 35 remain; the second takes 35 again, leaving 30 = 2 × 65
    // - 100.
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 2 * stockAfterFirst - 100);
    // The customer's balance rises by the same amount again, so it doubles.
    EXPECT_DOUBLE_EQ(number("select \"CurrentBal\" from \"client\" where \"ClientCode\" = 'C1'"), 2 * balanceAfterFirst);
    EXPECT_EQ(count("arunpay", "\"InvoiceNo\" = 'I000002'"), 1);
}

}  // namespace
