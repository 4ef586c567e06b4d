/*
 * Seeds a company, one customer, one vendor and three stock items. It then posts invoices, vendor
 * invoices and stock adjustments through the data module's tables, the way their windows fill
 * them. asTheWindowPosts is the shared frame: it swaps the module's message, price and
 * document-window ports for stubs, opens the tables a posting needs, runs the posting callback,
 * closes those tables and restores the old ports. Journal rows of other documents are written
 * straight with SQL by addStockJournal, which also moves stock on hand to agree with the rows, and
 * stockOnHand reads that figure back.
 */
#include "StockReportsFixture.h"

#include "data/DataModulePorts.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <functional>

namespace reportstest {

namespace {

// The clerk sees only the warning that an item fell below its safety quantity.
struct NoMessages : MessagePort
{
    // Only the key LessSaftyQty, spelled as here, is tolerated. Any other message fails the test
    // with its key and argument.
    void show(Kind, const QString &key, const QString &argument) override
    {
        if (key != QLatin1String("LessSaftyQty"))
            ADD_FAILURE() << "message while posting: " << (key + argument).toStdString();
    }
    // No posting here should ask anything: a question fails the test and is answered no.
    bool ask(Kind, const QString &key, const QString &argument) override
    {
        ADD_FAILURE() << "question while posting: " << (key + argument).toStdString();
        return false;
    }
    QString text(const QString &key) override { return key; }
};

struct KeepListPrices : UnitPricePort
{
    // Declines every offer to take a last price.
    bool askTakeLastPrice(db::Field &, db::Field &) override { return false; }
};

// The document windows' rate: the company's currency at 1.
struct LocalCurrencyWindow : DocumentWindowPort
{
    // Holds a reference to the header table, so the header must outlive the window; here both last
    // for one asTheWindowPosts call.
    explicit LocalCurrencyWindow(db::Table &header) : document(header) {}
    void ApplyCurrencyRate() override
    {
        // Always writes HKD at rate 1 into the header, whatever currency the party has.
        document.field(u"CurCode").setString(QStringLiteral("HKD"));
        document.field(u"CurRate").setFloat(1);
    }
    void focusPartnerLookup() override {}
    void focusLineGridColumn(int) override {}
    db::Table &document;
};

// The window's ports and tables for one posting; the tables close again as the window closes them.
void asTheWindowPosts(TdmMasterData &m, db::Table &header, const std::vector<db::DataSet *> &tables,
                      const std::function<void()> &post)
{
    NoMessages messages;
    KeepListPrices prices;
    LocalCurrencyWindow window(header);
    // The module's current ports are saved so they can be put back once the posting ends; the
    // stubs are locals of this call.
    MessagePort *oldMessages = m.messages;
    UnitPricePort *oldPrices = m.unitPrice;
    DocumentWindowPort *oldWindow = m.documentWindow;
    m.messages = &messages;
    m.unitPrice = &prices;
    m.documentWindow = &window;
    // Every listed table is opened here and closed after the callback, whether or not it was
    // active before.
    for (db::DataSet *table : tables)
        table->open();
    // The callback does the appends and posts while the stubs are installed.
    post();
    for (db::DataSet *table : tables)
        table->close();
    m.messages = oldMessages;
    m.unitPrice = oldPrices;
    m.documentWindow = oldWindow;
}

} // namespace

void StockReportsTest::seedStock()
{
    // Rows every stock test needs: the HKD company, one currency, one payment term, customer A001
    // set to HKD with those terms, and vendor V1.
    execute(QStringLiteral("INSERT INTO \"company\" (\"CoCode\", \"EName\", \"CurCode\", \"TaxType\")"
                           " VALUES ('01', 'Tolvane Sample Trading', 'HKD', 'N')"));
    execute(QStringLiteral("INSERT INTO \"currency\" (\"CurCode\", \"CurRate\") VALUES ('HKD', 1)"));
    execute(QStringLiteral("INSERT INTO \"terms\" (\"TermsCode\", \"PaymentDays\") VALUES ('30 DAYS', 30)"));
    addClient(QStringLiteral("A001"), QStringLiteral("Alder Trading Ltd"), 0);
    execute(QStringLiteral("UPDATE \"client\" SET \"PaymentTerm\" = '30 DAYS', \"CurCode\" = 'HKD', \"PayType\" = '1',"
                           " \"Active\" = 1, \"CreditLtd\" = 0"));
    execute(QStringLiteral("INSERT INTO \"vendor\" (\"VendorCode\", \"EName\", \"CurCode\", \"PaymentTerm\","
                           " \"PaymentMethod\", \"PayType\", \"Active\", \"CurrentBal\")"
                           " VALUES ('V1', 'Willow Supplies', 'HKD', '30 DAYS', 'CASH', '1', 1, 0)"));
    // Opening stock and on-hand share :o, and average and last purchase price share :a, so each
    // item starts with on-hand equal to its opening stock. P1, for example, starts with 10
    // opening, 10 on hand and 4 as both prices.
    const QString stock = QStringLiteral(
        "INSERT INTO \"stock\" (\"StockCode\", \"EName\", \"CName\", \"QtyPerLargeUnit\", \"ELargeUnit\", \"ESmallUnit\","
        " \"OpeningStock\", \"StockOnHand\", \"SafetyQty\", \"AvgePurPrice\", \"PurPrice\", \"LargeSellPrice\","
        " \"SellPrice\", \"EPacking\") VALUES (:c, :n, :cn, :q, :lu, :su, :o, :o, :s, :a, :a, :lp, :p, :pk)");
    execute(stock, {{"c", "P1"}, {"n", "Pens"}, {"cn", "筆"}, {"q", 12}, {"lu", "BOX"}, {"su", "PCS"}, {"o", 10},
                    {"s", 20}, {"a", 4}, {"lp", 18}, {"p", 1.5}, {"pk", "12 in a box"}});
    execute(stock, {{"c", "P2"}, {"n", "Paper"}, {"cn", "紙"}, {"q", 1}, {"lu", ""}, {"su", "REAM"}, {"o", 5},
                    {"s", 5}, {"a", 3}, {"lp", 0}, {"p", 30}, {"pk", ""}});
    // Glue has 0 units per large unit and an empty large unit; its sell price is 1234.5.
    execute(stock, {{"c", "P3"}, {"n", "Glue"}, {"cn", "膠水"}, {"q", 0}, {"lu", ""}, {"su", "PCS"}, {"o", 7},
                    {"s", 10}, {"a", 2.5}, {"lp", 0}, {"p", 1234.5}, {"pk", "tube"}});
}

void StockReportsTest::postInvoice(const Movement &invoice)
{
    TdmMasterData &m = *dm;
    // The invoice header and line tables, plus every table this posting looks up or writes.
    asTheWindowPosts(m, m.taInvoice,
                     {&m.taInvoice, &m.taInvItem, &m.taClient, &m.ClientSearch, &m.taTerms, &m.taStock, &m.StockSearch,
                      &m.taStockJnl, &m.taTax, &m.taCompany, &m.taCurrency, &m.taArJnl, &m.taLastPrice, &m.taArUnpaid,
                      &m.taSoItem},
                     [&] {
                         db::Table &header = m.taInvoice;
                         // Header fields are set first, then one line; the line is posted before
                         // the header.
                         header.append();
                         header.field(u"InvoiceNo").setString(invoice.number);
                         header.field(u"ARJnlNo").setString(QStringLiteral("AR") + invoice.number);
                         header.field(u"InvoiceDate").setDate(invoice.date);
                         header.field(u"CurCode").setString(QStringLiteral("HKD"));
                         header.field(u"CurRate").setFloat(1);
                         header.field(u"ClientCode").setString(QStringLiteral("A001"));
                         db::Table &line = m.taInvItem;
                         line.append();
                         line.field(u"InventoryCode").setString(invoice.item);
                         // Only small-unit fields are set, with Qty and UnitQty equal to SmallQty,
                         // so qty counts pieces. The price is fixed at 2.
                         line.field(u"SmallQty").setFloat(invoice.qty);
                         line.field(u"Qty").setFloat(invoice.qty);
                         line.field(u"UnitQty").setFloat(invoice.qty);
                         line.field(u"ForUnitPrice").setFloat(2);
                         line.post();
                         header.post();
                     });
}

void StockReportsTest::postPurchase(const Movement &purchase)
{
    TdmMasterData &m = *dm;
    asTheWindowPosts(m, m.taPurchase,
                     {&m.taPurchase, &m.taPurItem, &m.taVendor, &m.VendorSearch, &m.taTerms, &m.taStock,
                      &m.StockSearch, &m.taStockJnl, &m.taTax, &m.taCompany, &m.taCurrency, &m.taApJnl,
                      &m.taVLastPrice, &m.taApUnpaid, &m.taPOItem},
                     [&] {
                         db::Table &header = m.taPurchase;
                         header.append();
                         header.field(u"InvoiceNo").setString(purchase.number);
                         // The journal number is "AP" and the document number; the vendor is
                         // always V1.
                         header.field(u"APJnlNo").setString(QStringLiteral("AP") + purchase.number);
                         header.field(u"InvoiceDate").setDate(purchase.date);
                         header.field(u"CurCode").setString(QStringLiteral("HKD"));
                         header.field(u"CurRate").setFloat(1);
                         header.field(u"VendorCode").setString(QStringLiteral("V1"));
                         db::Table &line = m.taPurItem;
                         line.append();
                         line.field(u"InventoryCode").setString(purchase.item);
                         line.field(u"SmallQty").setFloat(purchase.qty);
                         line.field(u"Qty").setFloat(purchase.qty);
                         line.field(u"UnitQty").setFloat(purchase.qty);
                         // The purchase price is fixed at 4 per piece.
                         line.field(u"ForUnitPrice").setFloat(4);
                         line.post();
                         header.post();
                     });
}

void StockReportsTest::postAdjustment(const Adjustment &adjustment)
{
    TdmMasterData &m = *dm;
    // An adjustment has no header and line pair: the adjustment table is both the window's
    // document and the row posted.
    asTheWindowPosts(m, m.taStockAdjustment, {&m.taStock, &m.StockSearch, &m.taStockJnl, &m.taCompany, &m.taStockAdjustment},
                     [&] {
                         db::Table &a = m.taStockAdjustment;
                         a.append();
                         a.field(u"JnlNo").setString(adjustment.jnlNo);
                         a.field(u"JnlDate").setDate(adjustment.date);
                         // The reference is "R-" and the journal number, e.g. "R-ADJ1".
                         a.field(u"RefNo").setString(QStringLiteral("R-") + adjustment.jnlNo);
                         a.field(u"InventoryCode").setString(adjustment.item);
                         // The name is looked up in the stock table by the adjustment's item code.
                         a.field(u"InventoryName").setValue(
                             m.taStock.lookup(QStringLiteral("StockCode"), {adjustment.item}, QStringLiteral("EName")));
                         a.field(u"Reason").setString(adjustment.reason);
                         a.field(u"LargeQty").setFloat(adjustment.large);
                         a.field(u"SmallQty").setFloat(adjustment.small);
                         // Memo is written only when given, so an empty memo leaves the field as
                         // append left it.
                         if (!adjustment.memo.isEmpty())
                             a.field(u"Memo").setString(adjustment.memo);
                         a.post();
                     });
}

void StockReportsTest::addStockJournal(const QString &billNo, int itemNo, const QString &reason, const QString &item,
                                       const QDate &date, double qty, double largeQty, double smallQty)
{
    // qty goes into both Qty and UnitQty; the unit price is 0 and the currency HKD at 1.
    execute(QStringLiteral("INSERT INTO \"stockjnl\" (\"BillNo\", \"ItemNo\", \"Reason\", \"InventoryCode\", \"JnlDate\","
                           " \"Qty\", \"UnitQty\", \"LargeQty\", \"SmallQty\", \"UnitPrice\", \"CurCode\", \"CurRate\")"
                           " VALUES (:B, :N, :R, :I, :D, :Q, :Q, :L, :S, 0, 'HKD', 1)"),
            {{QStringLiteral("B"), billNo}, {QStringLiteral("N"), itemNo}, {QStringLiteral("R"), reason},
             {QStringLiteral("I"), item}, {QStringLiteral("D"), date}, {QStringLiteral("Q"), qty},
             {QStringLiteral("L"), largeQty}, {QStringLiteral("S"), smallQty}});
    // Moves on-hand by the same qty so it agrees with the journal: P1 at 10 with qty -3 is left at
    // 7.
    execute(QStringLiteral("UPDATE \"stock\" SET \"StockOnHand\" = \"StockOnHand\" + :Q WHERE \"StockCode\" = :I"),
            {{QStringLiteral("Q"), qty}, {QStringLiteral("I"), item}});
}

double StockReportsTest::stockOnHand(const QString &item)
{
    db::Query query;
    query.setDatabase(&dm->dsOndrel);
    query.setSql(QStringLiteral("select \"StockOnHand\" from \"stock\" where \"StockCode\" = :C"));
    query.setParam(QStringLiteral("C"), item);
    query.open();
    // Reads the first column of the query's first row as a number.
    return query.fields()[0]->asFloat();
}

} // namespace reportstest
