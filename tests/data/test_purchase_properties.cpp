// Vendor invoices and purchase returns over random sequences of new documents, edits (quantity, price,
// item, clearing, header discount, vendor, deposit), re-saves, cancels and deletes, at rate 1 and at
// foreign rates: after every step stock on hand is opening stock plus the journal, every stock line has its
// one journal row, and each vendor's balance is its payables journal and the sum of its open items.
// Deleting everything restores the tables; a purchase posted then deleted puts each average back within
// its rounding.
#include "test_purchase_fixture.h"

#include <map>
#include <random>

using purchase_test::Line;
using purchase_test::PurchaseTest;

namespace {

class PurchaseProperties : public PurchaseTest {
protected:
    std::mt19937 random{20260316};
    QString current;

    int pick(int n) { return int(random() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    QString anyItem()
    {
        static const QStringList items = {"S1", "S2", "S4", ""};
        return items[pick(int(items.size()))];
    }

    Line randomLine()
    {
        Line l;
        l.code = anyItem();
        l.large = l.code == QLatin1String("S1") ? double(pick(3)) : 0.0;
        l.small = double(1 + pick(7));
        l.price = double(1 + pick(3000)) / 100.0;
        l.discount = chance(30) ? double(5 * (1 + pick(3))) : 0.0;
        if (l.code == QLatin1String("S2") && chance(50))
            l.order = QStringLiteral("PO1");
        return l;
    }

    // No line is capped by the order line, so that every delete gives back what its post took.
    void roomOnTheOrderLine()
    {
        execute("update \"poitem\" set \"Qty\" = 1000, \"ShipedQty\" = 0");
        refreshAll();
    }

    // A return's number starts with R; the document being written is `current`.
    static bool isReturn(const QString& number) { return number.startsWith(QLatin1Char('R')); }
    db::Table& headerOf(const QString& number) { return isReturn(number) ? dm->taVR : dm->taPurchase; }
    db::Table& header() { return headerOf(current); }
    db::Table& lines() { return isReturn(current) ? dm->taVrItem : dm->taPurItem; }
    void addRandomLine() { addLine(*dm, lines(), randomLine()); }

    void setHeader(const char16_t* field, double v) { header().field(field).setFloat(v); }
    void discountsChanged()
    {
        if (isReturn(current)) {
            dm->CalcVRDiscount();
            dm->CalcVRDiscount2();
        } else {
            dm->CalcPurchaseDiscount();
            dm->CalcPurchaseDiscount2();
        }
    }

    void newHeader(const QString& number)
    {
        current = number;
        newDocument(header(), number, chance(50) ? QStringLiteral("V1") : QStringLiteral("V2"));
        if (chance(30))
            setHeader(u"CurRate", 7.7531);
        setHeader(u"DiscountRate", double(5 * pick(3)));
        setHeader(u"DiscountRate2", double(5 * pick(2)));
        setHeader(u"Deposit", double(pick(2)) * 3.5);
    }

    // One random change of an open purchase in edit.
    void changeSomething()
    {
        db::Table& line = lines();
        const int lines = line.recordCount();
        line.first();
        line.moveBy(pick(lines));
        switch (pick(8)) {
        case 0:   // quantity
            line.edit();
            enterQuantity(line, line.field(u"InventoryCode").asString() == QLatin1String("S1") ? pick(3) : 0,
                          double(1 + pick(9)));
            line.post();
            break;
        case 1:   // price
            line.edit();
            line.field(u"ForUnitPrice").setFloat(double(1 + pick(3000)) / 100.0);
            line.post();
            break;
        case 2:   // another item, or none
            line.edit();
            if (const QString code = anyItem(); code.isEmpty())
                line.field(u"InventoryCode").clear();
            else
                line.field(u"InventoryCode").setString(code);
            line.post();
            break;
        case 3:   // header discount
            setHeader(u"DiscountRate", double(5 * pick(4)));
            discountsChanged();
            break;
        case 4:   // vendor
            header().field(u"VendorCode").setString(header().field(u"VendorCode").asString() == QLatin1String("V1") ? "V2" : "V1");
            break;
        case 5:   // deposit
            setHeader(u"Deposit", double(pick(5)) * 1.25);
            break;
        case 6:   // a new line
            addRandomLine();
            break;
        default:   // a line deleted, while another stays
            if (lines > 1)
                line.remove();
            break;
        }
    }

    void checkInvariants()
    {
        EXPECT_EQ(rows("select s.\"StockCode\", round(cast(s.\"StockOnHand\" - s.\"OpeningStock\" - "
                       "coalesce((select sum(j.\"Qty\") from \"stockjnl\" j where j.\"InventoryCode\" = s.\"StockCode\"), 0) as numeric), 4) "
                       "from \"stock\" s order by 1"),
                  "S1|0|\nS2|0|\nS3|0|\nS4|0|\n");
        EXPECT_EQ(rows("select \"BillNo\", cast(\"ItemNo\" as int), \"Reason\", \"InventoryCode\", \"Qty\" from \"stockjnl\" "
                       "order by 1, 2"),
                  rows("select \"InvoiceNo\", cast(\"ItemNo\" as int), 'Purchase', \"InventoryCode\", \"Qty\" from \"PurItem\" "
                       "where coalesce(\"InventoryCode\", '') <> '' union all "
                       "select \"InvoiceNo\", cast(\"ItemNo\" as int), 'VR', \"InventoryCode\", -\"Qty\" from \"VRItem\" "
                       "where coalesce(\"InventoryCode\", '') <> '' order by 1, 2"));
        for (const char* vendor : {"V1", "V2"}) {
            const double journal = number(QStringLiteral("select coalesce(sum(\"TotalCr\" - \"TotalDr\"), 0) from \"ApJnl\" "
                                                         "where \"VendorCode\" = '%1'").arg(vendor));
            const double open = number(QStringLiteral("select coalesce(sum(\"ItemTotal\" - \"Paid\"), 0) from \"ApUnpay\" "
                                                      "where \"VendorCode\" = '%1'").arg(vendor));
            EXPECT_NEAR(vendorBalance(vendor), journal, 1e-6) << vendor;
            EXPECT_NEAR(vendorBalance(vendor), open, 1e-6) << vendor;
        }
    }
};

}  // namespace

TEST_F(PurchaseProperties, RandomPurchasesAndReturnsKeepStockJournalAndBalancesTogether)
{
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        if (round > 0)
            restart();
        roomOnTheOrderLine();
        const QStringList opening = reversibleTables();
        QStringList purchases;
        auto take = [&](const QString& number) {
            current = number;
            return header().findKey({number});
        };
        for (int step = 0; step < 10; ++step) {
            SCOPED_TRACE(step);
            const int action = purchases.isEmpty() ? 0 : pick(5);
            if (action == 0) {   // new, saved or cancelled
                const QString number = QStringLiteral("%1%2").arg(chance(40) ? "R" : "P").arg(step);
                const QStringList before = everyTable();
                newHeader(number);
                for (int l = 1 + pick(4); l > 0; --l)
                    addRandomLine();
                if (chance(20)) {
                    header().cancel();
                    EXPECT_EQ(everyTable(), before);
                } else {
                    header().post();
                    purchases << number;
                }
            } else if (action <= 2) {   // edited, saved or cancelled
                ASSERT_TRUE(take(purchases[pick(int(purchases.size()))]));
                const QStringList before = everyTable();
                header().edit();
                for (int c = 1 + pick(3); c > 0; --c)
                    changeSomething();
                if (chance(20)) {
                    header().cancel();
                    EXPECT_EQ(everyTable(), before);
                } else {
                    header().post();
                }
            } else if (action == 3) {   // re-saved as Ctrl+F9 does
                ASSERT_TRUE(take(purchases[pick(int(purchases.size()))]));
                const QString balances = rows("select \"VendorCode\", \"CurrentBal\" from \"vendor\" order by 1");
                ResaveMode = true;
                header().edit();
                header().post();
                ResaveMode = false;
                EXPECT_EQ(rows("select \"VendorCode\", \"CurrentBal\" from \"vendor\" order by 1"), balances);
            } else {   // deleted
                ASSERT_TRUE(take(purchases.takeAt(pick(int(purchases.size())))));
                header().remove();
            }
            checkInvariants();
            expectNothingPending();
        }
        for (const QString& number : purchases) {
            ASSERT_TRUE(take(number));
            header().remove();
        }
        EXPECT_EQ(reversibleTables(), opening);
    }
}

// A purchase posted then deleted puts each item's average back within what the rounding of its scaled
// average (four decimals) can move: (H + Q) / H x 0.00005.
TEST_F(PurchaseProperties, PostThenDeleteRestoresTheAverage)
{
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        restart();   // averages of four decimals, as the bound assumes
        roomOnTheOrderLine();
        const QStringList before = reversibleTables();
        std::map<QString, std::pair<double, double>> items;   // on hand and average before
        for (const QString& code : {QStringLiteral("S1"), QStringLiteral("S2")})
            items[code] = {onHand(code), average(code)};
        newHeader(QStringLiteral("P%1").arg(round));
        // One line per item: each average is taken out once.
        for (const QString& code : {QStringLiteral("S1"), QStringLiteral("S2"), QString()}) {
            Line l = randomLine();
            l.code = code;
            addLine(l);
        }
        dm->taPurchase.post();
        std::map<QString, double> bought;
        for (const QString& code : {QStringLiteral("S1"), QStringLiteral("S2")})
            bought[code] = onHand(code) - items[code].first;
        dm->taPurchase.remove();
        EXPECT_EQ(reversibleTables(), before);
        for (const auto& [code, was] : items) {
            const auto [h, a] = was;
            EXPECT_NEAR(average(code), a, (h + bought[code]) / h * 0.00005) << code.toStdString();
        }
        expectNothingPending();
    }
}
