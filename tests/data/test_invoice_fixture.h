// Invoices (and, with `document` set to the sales return before the first entry, sales returns) entered
// through the data module as the invoice window enters them: the window's tables
// open, the header appended and its customer typed, each line's item and quantities set as the quantity
// dialog sets them, the price proposed, the line posted, the header saved. The module's ports are
// scripted: message boxes answer from a queue, the unit-price question from a flag, the window's
// currency rate from the currency table.
#pragma once

#include "test_datamodule_fixture.h"

#include "platform/db/DatabaseError.h"
#include "tests/support/RandomDocuments.h"

#include <deque>

namespace invoice_test {

struct ScriptedMessages : MessagePort {
    void show(Kind, const QString& key, const QString& argument) override { shown << key + argument; }
    bool ask(Kind, const QString& key, const QString& argument) override
    {
        asked << key + QLatin1Char(':') + argument;
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString text(const QString& key) override { return key; }
    QStringList shown, asked;
    std::deque<bool> answers;
};

struct ScriptedUnitPrice : UnitPricePort {
    bool askTakeLastPrice(db::Field& last, db::Field& list) override
    {
        shownPrices = {last.asFloat(), list.asFloat()};
        ++asked;
        return takeLast;
    }
    bool takeLast = true;
    int asked = 0;
    std::pair<double, double> shownPrices;
};

// ApplyCurrencyRate as the entry window does it: the rate of the document's currency, else the
// company's currency at 1.
struct ScriptedWindow : DocumentWindowPort {
    explicit ScriptedWindow(TdmMasterData& module) : dm(module) {}
    void ApplyCurrencyRate() override
    {
        db::Table& h = *header;
        const QVariant rate = dm.taCurrency.lookup(QStringLiteral("CurCode"), {h.field(u"CurCode").value()},
                                                   QStringLiteral("CurRate"));
        if (rate.isNull()) {
            h.field(u"CurCode").setString(QStringLiteral("HKD"));
            h.field(u"CurRate").setFloat(1);
        } else {
            h.field(u"CurRate").setFloat(rate.toDouble());
        }
    }
    void focusPartnerLookup() override { ++partnerFocused; }
    void focusLineGridColumn(int column) override { focusedColumn = column; }
    TdmMasterData& dm;
    db::Table* header = &dm.taInvoice;
    int partnerFocused = 0;
    int focusedColumn = -1;
};

class InvoiceTest : public datamodule_test::DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        prepare();
    }

    // A fresh folder and module (for loops over whole scenarios).
    void restart()
    {
        start();
        prepare();
    }

    void prepare()
    {
        window = std::make_unique<ScriptedWindow>(*dm);
        window->header = &header();
        dm->messages = &messages;
        dm->unitPrice = &unitPrice;
        dm->documentWindow = window.get();
        messages = {};
        unitPrice = {};
        execute(QStringLiteral("insert into \"company\" (\"CoCode\", \"CurCode\", \"TaxType\") values ('CO', 'HKD', 'N')"));
        execute(QStringLiteral("insert into \"currency\" (\"CurCode\", \"CurRate\") values ('HKD', 1), ('USD', 7.8)"));
        execute(QStringLiteral("insert into \"terms\" (\"TermsCode\", \"PaymentDays\") values ('30 DAYS', 30)"));
        const QString client = QStringLiteral(
            "insert into \"client\" (\"ClientCode\", \"EName\", \"CurCode\", \"PaymentTerm\", \"PayType\", \"Active\", "
            "\"CurrentBal\", \"CreditLtd\") values (:c, :n, :cur, '30 DAYS', '1', :a, :bal, 0)");
        execute(client, {{"c", "C1"}, {"n", "First Customer"}, {"cur", "HKD"}, {"a", true}, {"bal", 0}});
        execute(client, {{"c", "C2"}, {"n", "Second Customer"}, {"cur", "USD"}, {"a", true}, {"bal", 0}});
        execute(client, {{"c", "C3"}, {"n", "Dormant"}, {"cur", "HKD"}, {"a", false}, {"bal", 0}});
        const QString stock = QStringLiteral(
            "insert into \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"SellPrice\", \"LargeSellPrice\", "
            "\"AvgePurPrice\", \"AvgeLargePurPrice\", \"StockOnHand\", \"ELargeUnit\", \"ESmallUnit\", \"StockBarCode\") "
            "values (:c, :n, :q, :sp, :lsp, :ap, :alp, :oh, :lu, :su, :bar)");
        execute(stock, {{"c", "S1"}, {"n", "Pens"}, {"q", 12}, {"sp", 10}, {"lsp", 110}, {"ap", 6}, {"alp", 70},
                        {"oh", 100}, {"lu", "BOX"}, {"su", "PCS"}, {"bar", "4890001"}});
        execute(stock, {{"c", "S2"}, {"n", "Paper"}, {"q", 0}, {"sp", 5}, {"lsp", 0}, {"ap", 3}, {"alp", 0},
                        {"oh", 50}, {"lu", ""}, {"su", "REAM"}, {"bar", "4890002"}});
        execute(QStringLiteral("insert into \"soitem\" (\"OrderNo\", \"ItemNo\", \"InventoryCode\", \"Qty\", \"ShipedQty\") "
                               "values ('SO1', 1, 'S2', 10, 9)"));
        for (db::DataSet* ds : windowTables())
            ds->open();
    }

    std::vector<db::DataSet*> windowTables()
    {
        TdmMasterData& m = *dm;
        return {&m.taInvoice, &m.taInvItem, &m.taSR, &m.taSRItem, &m.taClient, &m.ClientSearch, &m.taTerms, &m.taStock, &m.StockSearch,
                &m.taStockJnl, &m.taTax, &m.taCompany, &m.taCurrency, &m.taArJnl, &m.taLastPrice, &m.taArUnpaid,
                &m.taSoItem};
    }

    // After rows were changed behind the window's back (another user, a receipt).
    void refreshAll()
    {
        for (db::DataSet* ds : windowTables())
            ds->refresh();
    }

    // Add: a new header with its numbers and today's date, then the customer typed.
    void newInvoice(const QString& number, const QString& client = QStringLiteral("C1"))
    {
        db::Table& h = header();
        h.append();
        h.field(u"InvoiceNo").setString(number);
        h.field(u"ARJnlNo").setString(QStringLiteral("AR") + number);
        h.field(u"InvoiceDate").setDate(QDate(2026, 3, 10));
        h.field(u"CurCode").setString(QStringLiteral("HKD"));
        h.field(u"CurRate").setFloat(1);
        h.field(u"ClientCode").setString(client);
    }

    // A line's quantities as the quantity dialog gives them (a large quantity prices the line per
    // large unit), then the price proposal; `price` overrides the proposal when given.
    void enterQuantity(double large, double small)
    {
        db::Table& line = lines();
        testsupport::enterLineQuantity(line, line.field(u"QtyPerLargeUnit").asFloat(), large, small);
        line.field(u"Unit").setValue(line.field(large != 0 ? u"LargeUnit" : u"SmallUnit").value());
    }

    void addLine(const QString& code, double large, double small, std::optional<double> price = {},
                 const QString& order = {})
    {
        typeLine(code, large, small, price, order);
        lines().post();
    }
    // A new line as addLine types it, left unposted.
    void typeLine(const QString& code, double large, double small, std::optional<double> price = {},
                  const QString& order = {})
    {
        db::Table& line = lines();
        line.append();
        if (!order.isEmpty()) {
            line.field(u"OrderNo").setString(order);
            line.field(u"OrderItemNo").setInteger(1);
        }
        line.field(u"InventoryCode").setString(code);
        if (!code.isEmpty()) {
            line.field(u"InventoryName").setValue(dm->taStock.lookup("StockCode", {code}, "EName"));
            line.field(u"LargeUnit").setValue(dm->taStock.lookup("StockCode", {code}, "ELargeUnit"));
            line.field(u"SmallUnit").setValue(dm->taStock.lookup("StockCode", {code}, "ESmallUnit"));
        }
        enterQuantity(large, small);
        if (!code.isEmpty() && !price)
            isReturn() ? dm->GetSRLastPrice() : dm->GetInvoiceLastPrice();
        if (price)
            line.field(u"ForUnitPrice").setFloat(*price);
    }

    // Edit the posted line `itemNo`: its quantities again.
    void changeLine(int itemNo, double large, double small)
    {
        db::Table& line = lines();
        ASSERT_TRUE(line.locate(QStringLiteral("ItemNo"), {itemNo}));
        line.edit();
        enterQuantity(large, small);
        line.post();
    }

    bool isReturn() const { return document == TdmMasterData::Document::SR; }
    db::Table& header() { return isReturn() ? dm->taSR : dm->taInvoice; }
    db::Table& lines() { return isReturn() ? dm->taSRItem : dm->taInvItem; }

    double number(const QString& sql) { return value(sql).toDouble(); }
    double balance(const QString& client)
    {
        return number(QStringLiteral("select \"CurrentBal\" from \"client\" where \"ClientCode\" = '%1'").arg(client));
    }
    double onHand(const QString& item)
    {
        return number(QStringLiteral("select \"StockOnHand\" from \"stock\" where \"StockCode\" = '%1'").arg(item));
    }

    // The tables a posted invoice writes and its delete reverses, without the columns it leaves behind
    // (last prices, LastTradeDate and the stamps).
    QStringList reversibleTables()
    {
        return {dump(QStringLiteral("invoice")), dump(QStringLiteral("invitem")), dump(QStringLiteral("SR")),
                dump(QStringLiteral("SRItem")), dump(QStringLiteral("stockjnl")),
                dump(QStringLiteral("ARJNL")), dump(QStringLiteral("Arunpay")), dump(QStringLiteral("soitem")),
                rows(QStringLiteral("select \"StockCode\", \"StockOnHand\" from \"stock\" order by 1")),
                rows(QStringLiteral("select \"ClientCode\", \"CurrentBal\" from \"client\" order by 1"))};
    }
    QStringList everyTable()
    {
        QStringList all = reversibleTables();
        all << dump(QStringLiteral("lastpric")) << dump(QStringLiteral("client")) << dump(QStringLiteral("stock"));
        return all;
    }
    void expectNothingPending()
    {
        for (db::DataSet* ds : dm->applySet(document))
            EXPECT_FALSE(ds->updatesPending()) << ds->name().toStdString();
    }

    TdmMasterData::Document document = TdmMasterData::Document::Invoice;
    ScriptedMessages messages;
    ScriptedUnitPrice unitPrice;
    std::unique_ptr<ScriptedWindow> window;
};

}  // namespace invoice_test
