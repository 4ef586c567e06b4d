// Vendor invoices entered through the data module as the vendor invoice window enters them: the window's
// tables open, the header appended and its vendor typed, each line's item and quantities set as the
// quantity dialog sets them, its price typed, the line posted, the header saved. Message boxes and the
// window's currency rate are scripted.
#pragma once

#include "test_invoice_fixture.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/RandomDocuments.h"

namespace purchase_test {

using invoice_test::ScriptedMessages;

// ApplyCurrencyRate as the window does it: the rate of the currency of the purchase or return being written.
struct ScriptedPurchaseWindow : DocumentWindowPort {
    explicit ScriptedPurchaseWindow(TdmMasterData& module) : dm(module) {}
    void ApplyCurrencyRate() override
    {
        ++ratesApplied;
        db::Table& h = dm.taVR.state() != db::State::Browse ? dm.taVR : dm.taPurchase;
        const QVariant rate = dm.taCurrency.lookup(QStringLiteral("CurCode"), {h.field(u"CurCode").value()},
                                                   QStringLiteral("CurRate"));
        h.field(u"CurRate").setFloat(rate.isNull() ? 1.0 : rate.toDouble());
    }
    void focusPartnerLookup() override { ++partnerFocused; }
    void focusLineGridColumn(int) override {}
    TdmMasterData& dm;
    int ratesApplied = 0, partnerFocused = 0;
};

// A line as the clerk enters it: item, quantities, foreign price, discount and the order it comes from.
struct Line {
    QString code;
    double large = 0, small = 0, price = 0, discount = 0;
    QString order = {};
};

// The opening data: pens S1 (12 a box, 20 on hand at 4.00), paper S2 (no large unit, 50 at 3.00), glue S3
// (-5 on hand at 2.00), tape S4 (none on hand); vendors V1 (local), V2 (USD at 7.8), V3 (inactive); the
// order line PO1/1 of 100 paper with 90 received.
class PurchaseTest : public datamodule_test::DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        prepare();
    }

    void restart()
    {
        start();
        prepare();
    }

    void prepare() { prepareModule(*dm); }

    void prepareModule(TdmMasterData& module)
    {
        window = std::make_unique<ScriptedPurchaseWindow>(module);
        module.messages = &messages;
        module.documentWindow = window.get();
        messages = {};
        if (value("select count(*) from \"vendor\"") == "0")
            fillOpeningData();
        for (db::DataSet* ds : windowTables(module))
            ds->open();
    }

    void fillOpeningData()
    {
        execute("insert into \"company\" (\"CoCode\", \"CurCode\", \"TaxType\") values ('CO', 'HKD', 'N')");
        execute("insert into \"currency\" (\"CurCode\", \"CurRate\") values ('HKD', 1), ('USD', 7.8)");
        execute("insert into \"terms\" (\"TermsCode\", \"PaymentDays\") values ('30 DAYS', 30)");
        const QString vendor = QStringLiteral(
            "insert into \"vendor\" (\"VendorCode\", \"EName\", \"CurCode\", \"PaymentTerm\", \"PaymentMethod\", "
            "\"PayType\", \"Active\", \"CurrentBal\") values (:c, :c, :cur, '30 DAYS', 'CASH', '1', :a, 0)");
        execute(vendor, {{"c", "V1"}, {"cur", "HKD"}, {"a", true}});
        execute(vendor, {{"c", "V2"}, {"cur", "USD"}, {"a", true}});
        execute(vendor, {{"c", "V3"}, {"cur", "HKD"}, {"a", false}});
        const QString stock = QStringLiteral(
            "insert into \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"PurPrice\", \"LargePurPrice\", "
            "\"AvgePurPrice\", \"StockOnHand\", \"OpeningStock\", \"ELargeUnit\", \"ESmallUnit\") "
            "values (:c, :c, :q, :p, :lp, :a, :oh, :oh, :lu, :su)");
        execute(stock, {{"c", "S1"}, {"q", 12}, {"p", 4}, {"lp", 48}, {"a", 4}, {"oh", 20}, {"lu", "BOX"}, {"su", "PCS"}});
        execute(stock, {{"c", "S2"}, {"q", 0}, {"p", 3}, {"lp", 0}, {"a", 3}, {"oh", 50}, {"lu", ""}, {"su", "REAM"}});
        execute(stock, {{"c", "S3"}, {"q", 1}, {"p", 2}, {"lp", 0}, {"a", 2}, {"oh", -5}, {"lu", ""}, {"su", "PCS"}});
        execute(stock, {{"c", "S4"}, {"q", 1}, {"p", 0}, {"lp", 0}, {"a", 0}, {"oh", 0}, {"lu", ""}, {"su", "ROLL"}});
        execute("insert into \"poitem\" (\"OrderNo\", \"ItemNo\", \"InventoryCode\", \"Qty\", \"ShipedQty\") "
                "values ('PO1', 1, 'S2', 100, 90)");
    }

    static std::vector<db::DataSet*> windowTables(TdmMasterData& m)
    {
        return {&m.taPurchase, &m.taPurItem, &m.taVendor, &m.VendorSearch, &m.taTerms, &m.taStock, &m.StockSearch,
                &m.taStockJnl, &m.taTax, &m.taCompany, &m.taCurrency, &m.taApJnl, &m.taVLastPrice, &m.taApUnpaid,
                &m.taPOItem, &m.taVR, &m.taVrItem};
    }

    void refreshAll()
    {
        for (db::DataSet* ds : windowTables(*dm))
            ds->refresh();
    }

    // Add: a new header (a vendor invoice, or a return in taVR) with its numbers and date, then the vendor typed.
    static void newPurchase(TdmMasterData& m, const QString& number, const QString& vendor)
    {
        newDocument(m.taPurchase, number, vendor);
    }
    static void newDocument(db::Table& h, const QString& number, const QString& vendor)
    {
        h.append();
        h.field(u"InvoiceNo").setString(number);
        h.field(u"APJnlNo").setString(QStringLiteral("AP") + number);
        h.field(u"InvoiceDate").setDate(QDate(2026, 3, 10));
        h.field(u"CurCode").setString(QStringLiteral("HKD"));
        h.field(u"CurRate").setFloat(1);
        h.field(u"VendorCode").setString(vendor);
    }
    void newPurchase(const QString& number, const QString& vendor = QStringLiteral("V1"))
    {
        newPurchase(*dm, number, vendor);
    }
    void newReturn(const QString& number, const QString& vendor = QStringLiteral("V1"))
    {
        newDocument(dm->taVR, number, vendor);
    }

    // The quantities as the quantity dialog gives them: a large quantity prices the line per large unit.
    static void enterQuantity(db::DataSet& line, double large, double small)
    {
        const db::Field* looked = line.findField(u"QtyPerLargeQty");   // QtyPerLargeUnit on a return line
        testsupport::enterLineQuantity(line, (looked ? looked : &line.field(u"QtyPerLargeUnit"))->asFloat(), large, small);
    }

    static void addLine(TdmMasterData& m, const Line& l) { addLine(m, m.taPurItem, l); }
    static void addLine(TdmMasterData& m, db::Table& line, const Line& l)
    {
        typeLine(m, line, l);
        line.post();
    }
    // A new line as addLine types it, left unposted.
    static void typeLine(TdmMasterData& m, db::Table& line, const Line& l)
    {
        line.append();
        if (!l.order.isEmpty()) {
            line.field(u"PONo").setString(l.order);
            line.field(u"POItemNo").setInteger(1);
        }
        line.field(u"InventoryCode").setString(l.code);
        if (!l.code.isEmpty()) {
            line.field(u"LargeUnit").setValue(m.taStock.lookup("StockCode", {l.code}, "ELargeUnit"));
            line.field(u"SmallUnit").setValue(m.taStock.lookup("StockCode", {l.code}, "ESmallUnit"));
        }
        enterQuantity(line, l.large, l.small);
        line.field(u"ForUnitPrice").setFloat(l.price);
        line.field(u"ItemDiscount").setFloat(l.discount);
    }
    void addLine(const Line& l) { addLine(*dm, l); }
    void addReturnLine(const Line& l) { addLine(*dm, dm->taVrItem, l); }

    // Edit the posted line `itemNo` (of the vendor invoice unless `lines` says otherwise); `change` sets
    // what the clerk types.
    void changeLine(int itemNo, const std::function<void(db::DataSet&)>& change, db::Table* lines = nullptr)
    {
        db::Table& line = lines ? *lines : dm->taPurItem;
        ASSERT_TRUE(line.locate(QStringLiteral("ItemNo"), {itemNo}));
        line.edit();
        change(line);
        line.post();
    }

    double number(const QString& sql) { return value(sql).toDouble(); }
    double vendorBalance(const QString& vendor)
    {
        return number(QStringLiteral("select \"CurrentBal\" from \"vendor\" where \"VendorCode\" = '%1'").arg(vendor));
    }
    double stockField(const QString& item, const char* field)
    {
        return number(QStringLiteral("select \"%1\" from \"stock\" where \"StockCode\" = '%2'").arg(QLatin1StringView(field), item));
    }
    double onHand(const QString& item) { return stockField(item, "StockOnHand"); }
    double average(const QString& item) { return stockField(item, "AvgePurPrice"); }

    // The tables a posted purchase writes and its delete reverses, without what the delete leaves behind
    // (last costs, last prices, trade dates, stamps).
    QStringList reversibleTables()
    {
        return {dump(QStringLiteral("purchase")), dump(QStringLiteral("PurItem")), dump(QStringLiteral("VR")),
                dump(QStringLiteral("VRItem")), dump(QStringLiteral("stockjnl")),
                dump(QStringLiteral("ApJnl")), dump(QStringLiteral("ApUnpay")), dump(QStringLiteral("poitem")),
                rows(QStringLiteral("select \"StockCode\", \"StockOnHand\" from \"stock\" order by 1")),
                rows(QStringLiteral("select \"VendorCode\", \"CurrentBal\" from \"vendor\" order by 1"))};
    }
    QStringList everyTable()
    {
        QStringList all = reversibleTables();
        all << dump(QStringLiteral("VLastPri")) << dump(QStringLiteral("vendor")) << dump(QStringLiteral("stock"));
        return all;
    }
    void expectNothingPending()
    {
        for (TdmMasterData::Document d : {TdmMasterData::Document::Purchase, TdmMasterData::Document::VR})
            for (db::DataSet* ds : dm->applySet(d))
                EXPECT_FALSE(ds->updatesPending()) << ds->name().toStdString();
    }

    ScriptedMessages messages;
    std::unique_ptr<ScriptedPurchaseWindow> window;
};

}  // namespace purchase_test
