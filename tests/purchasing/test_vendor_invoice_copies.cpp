// Copying into a new vendor invoice: a purchase order's outstanding lines split into their units, the
// order lines' received quantities raised with the invoice and left alone when it is cancelled, and
// another vendor invoice copied without its order link.
#include "VendorInvoiceWindowTest.h"

#include "platform/ui/LookupDialog.h"

namespace {

using Answer = ui::MessageAnswer;

// Fixture that adds stock S3, purchase order PO1 for vendor V2 in USD at 7.5 with a 5 % discount,
// and six order lines that each give a different unit split when copied.
class VendorInvoiceCopy : public VendorInvoiceWindowTest {
protected:
    VendorInvoiceCopy()
    {
        execute("insert into \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"ESmallUnit\") "
                "values ('S3', 'Glue', 1, 'TUBE')");
        execute("insert into \"po\" (\"OrderNo\", \"VendorCode\", \"Contact\", \"RefNo\", \"CurCode\", \"CurRate\", "
                "\"PaymentTerm\", \"PaymentMethod\", \"ShipVia\", \"DiscountRate\", \"OrderMemo\") "
                "values ('PO1', 'V2', 'Ms Wong', 'R-1', 'USD', 7.5, '30 DAYS', 'CASH', 'Sea', 5, 'Ordered by fax')");
        // Named parameters bind once per row; :c fills both the code and the name, and each remark
        // L1..L6 lets a copied line be matched back to its order line.
        const QString line = QStringLiteral(
            "insert into \"poitem\" (\"OrderNo\", \"ItemNo\", \"InventoryCode\", \"InventoryName\", \"ItemRemark\", "
            "\"Qty\", \"UnitQty\", \"ShipedQty\", \"UnitPrice\", \"ForUnitPrice\") "
            "values ('PO1', :i, :c, :c, :r, :q, :u, :s, 75, 10)");
        // (item, code, ordered, priced quantity, received): the split each gives is in the test.
        const std::tuple<int, const char*, double, double, double> lines[] = {
            {1, "S1", 120, 10, 30},   // 90 outstanding at 12 a box
            {2, "S1", 24, 2, 24},     // fully received
            {3, "S3", 10, 5, 0},      // priced per large unit of 1
            {4, "S2", 10, 2, 0},      // priced per large unit of 0
            {5, "S1", 5, 1, 0},       // less than one box outstanding
            {6, "S2", 8, 8, 3},       // priced per small unit
        };
        for (const auto& [item, code, qty, unitQty, received] : lines)
            execute(line, {{"i", item}, {"c", code}, {"r", QStringLiteral("L%1").arg(item)}, {"q", qty}, {"u", unitQty},
                           {"s", received}});
    }
    // The expectations are queued before the menu is triggered: the lookup dialog is accepted on
    // its current row and the CopyPO question is answered Yes.
    void copyOrder()
    {
        modals.expect("wwLpDlgPo", [](QDialog& dialog) { static_cast<ui::LookupDialog&>(dialog).BitBtnOK->click(); });
        messages.expect("CopyPO", Answer::Yes);
        window->PurchaseOrder1->trigger();
    }
    struct Split {
        QString remark;
        double qty, large, small, unitQty;
        // The defaulted comparison uses exact double equality, so the expected splits are whole
        // numbers.
        bool operator==(const Split&) const = default;
    };
    // Walks the invoice lines from the first and leaves the cursor past the last, so callers call
    // first() again before reading a single line.
    std::vector<Split> copiedLines()
    {
        std::vector<Split> found;
        db::Table& l = dm->taPurItem;
        for (l.first(); !l.eof(); l.next())
            found.push_back({l.field(u"Marks").asString(), l.field(u"Qty").asFloat(), l.field(u"LargeQty").asFloat(),
                             l.field(u"SmallQty").asFloat(), l.field(u"UnitQty").asFloat()});
        return found;
    }
    // Reads the order line as the open window holds it, while received reads the stored row; the
    // two differ until the invoice is saved or cancelled.
    double receivedInView(int item) { return dm->taPOItem.lookup("OrderNo;ItemNo", {"PO1", item}, "ShipedQty").toDouble(); }
    double received(int item)
    {
        return number(QStringLiteral("select \"ShipedQty\" from \"poitem\" where \"ItemNo\" = %1").arg(item));
    }
};

TEST_F(VendorInvoiceCopy, OutstandingOrderLinesComeInTheirUnitsAndAreReceivedOnSave)
{
    open();
    messages.expect("CantCopy");
    window->PurchaseOrder1->trigger();   // only while adding

    add();
    copyOrder();
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    db::Table& h = dm->taPurchase;
    EXPECT_EQ(h.field(u"VendorCode").asString(), "V2");
    EXPECT_EQ(h.field(u"CurRate").asFloat(), 7.5);   // the order's rate, not the currency's
    EXPECT_EQ(h.field(u"PONo").asString(), "PO1");
    EXPECT_EQ(h.field(u"InvoiceMemo").asString(), "Ordered by fax");
    EXPECT_EQ(h.field(u"DiscountRate").asFloat(), 5);
    const std::vector<Split> expected = {
        {"L1", 90, 7, 6, 7}, {"L3", 10, 0, 10, 0}, {"L4", 10, 0, 10, 0}, {"L5", 5, 0, 5, 0}, {"L6", 5, 0, 5, 5},
    };
    const std::vector<Split> copied = copiedLines();
    ASSERT_EQ(copied.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(copied[i] == expected[i]) << "line " << i << ": " << copied[i].remark.toStdString() << " "
                                              << copied[i].qty << " " << copied[i].large << " " << copied[i].small
                                              << " " << copied[i].unitQty;
    dm->taPurItem.first();
    EXPECT_EQ(dm->taPurItem.field(u"ForUnitPrice").asFloat(), 10);
    EXPECT_EQ(dm->taPurItem.field(u"POItemNo").asInteger(), 1);
    // The window counts the whole outstanding 90 as received in its view (30 + 90) before anything
    // is stored.
    EXPECT_EQ(receivedInView(1), 120);
    EXPECT_EQ(received(1), 30);

    save();
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(received(1), 120);
    EXPECT_EQ(received(2), 24);
    EXPECT_EQ(received(6), 8);
}

TEST_F(VendorInvoiceCopy, ACancelledCopyLeavesTheOrderAsItWas)
{
    open();
    add();
    copyOrder();
    cancel();
    // Cancel puts the view's received quantity back as well as writing nothing.
    EXPECT_EQ(receivedInView(1), 30);
    EXPECT_EQ(received(1), 30);
    EXPECT_EQ(count("puritem"), 0);
}

TEST_F(VendorInvoiceCopy, AnotherInvoiceIsCopiedWithoutItsOrderLink)
{
    open();
    add();
    copyOrder();
    save();
    const QString source = dm->taPurchase.field(u"InvoiceNo").asString();

    add(QStringLiteral("V1"));
    modals.expect("wwLpDlgPur", [](QDialog& dialog) { static_cast<ui::LookupDialog&>(dialog).BitBtnOK->click(); });
    messages.expect("CopyInvoice", Answer::Yes);
    window->OtherVendorInvoice1->trigger();
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    // The copied header keeps the source's vendor and order number, while each line below loses
    // its order link.
    EXPECT_EQ(dm->taPurchase.field(u"VendorCode").asString(), "V2");
    EXPECT_EQ(dm->taPurchase.field(u"PONo").asString(), "PO1");
    EXPECT_EQ(copiedLines().size(), 5u);
    db::Table& l = dm->taPurItem;
    for (l.first(); !l.eof(); l.next())
        EXPECT_TRUE(l.field(u"PONo").isNull() && l.field(u"POItemNo").asFloat() == 0);
    save();
    EXPECT_EQ(received(1), 120);   // received once, by the first invoice
    // No line outside the source invoice carries an order number, so only the first invoice is
    // linked to PO1.
    EXPECT_EQ(count("puritem", QStringLiteral("\"InvoiceNo\" <> '%1' and \"PONo\" is not null and \"PONo\" <> ''").arg(source)), 0);
}

}  // namespace
