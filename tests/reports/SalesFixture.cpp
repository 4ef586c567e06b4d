/*
 * Seeds a company, two currencies, a payment term, four customers and three stock items, then
 * posts sales or purchase documents by filling the data module's header and line tables field by
 * field and posting them. One shared routine, postDocuments, serves both sides. A PostingSide
 * tells it which header, return and line tables to use, which header fields hold the party and the
 * journal number, and which tables must be open. Stub ports stand in for the window's messages,
 * last-price question and currency rate. groupsAndTotals then reads a finished report's group
 * codes and totals in a fixed order.
 */
#include "SalesFixture.h"

#include "data/DataModulePorts.h"
#include "data/dmMData.h"
#include "tests/support/QueryText.h"

namespace reportstest {

namespace {

// Stub message port for postings that must run silently: any shown message fails the test with its
// key and argument, every question is answered yes, and text lookups return the key unchanged.
struct UnexpectedMessages : MessagePort
{
    void show(Kind, const QString &key, const QString &argument) override
    {
        ADD_FAILURE() << "message while posting: " << (key + argument).toStdString();
    }
    bool ask(Kind, const QString &, const QString &) override { return true; }
    QString text(const QString &key) override { return key; }
};

// Answers no whenever a posting asks whether to take a last price.
struct ListPrices : UnitPricePort
{
    bool askTakeLastPrice(db::Field &, db::Field &) override { return false; }
};

// The window's rate: the document's own.
struct EntryWindow : DocumentWindowPort
{
    // Writes the current document's rate back into its header and picks the currency by the same
    // rule as postDocuments: rate 1 is HKD and any other rate is USD. A document at 7.8 therefore
    // keeps USD at 7.8.
    void ApplyCurrencyRate() override
    {
        header->field(u"CurCode").setString(rate == 1 ? QStringLiteral("HKD") : QStringLiteral("USD"));
        header->field(u"CurRate").setFloat(rate);
    }
    void focusPartnerLookup() override {}
    void focusLineGridColumn(int) override {}
    // Pointed at the current document's header by postDocuments before that document is appended;
    // null until then.
    db::Table *header = nullptr;
    double rate = 1;
};

} // namespace

void SalesReportsTest::SetUp()
{
    ReportsTest::SetUp();
    // Seeding runs only after the base fixture succeeded, so a fatal failure there stops before
    // any insert.
    if (HasFatalFailure())
        return;
    execute(QStringLiteral("INSERT INTO \"company\" (\"CoCode\", \"EName\", \"CurCode\", \"TaxType\")"
                           " VALUES ('01', 'Tolvane Sample Trading', 'HKD', 'N')"));
    execute(QStringLiteral("INSERT INTO \"currency\" (\"CurCode\", \"CurRate\") VALUES ('HKD', 1), ('USD', 7.8)"));
    execute(QStringLiteral("INSERT INTO \"terms\" (\"TermsCode\", \"PaymentDays\") VALUES ('30 DAYS', 30)"));
    addClient(QStringLiteral("A001"), QStringLiteral("Alder Trading Ltd"), 0);
    addClient(QStringLiteral("B001"), QStringLiteral("Birch Co"), 0);
    addClient(QStringLiteral("C001"), QStringLiteral("Cedar Inc"), 0);
    addClient(QStringLiteral("U001"), QStringLiteral("Union Imports"), 0);
    // Sets every customer's term, currency and credit fields. The next statement must follow this
    // one, or U001 would be reset to HKD.
    execute(QStringLiteral("UPDATE \"client\" SET \"PaymentTerm\" = '30 DAYS', \"CurCode\" = 'HKD', \"PayType\" = '1',"
                           " \"Active\" = 1, \"CreditLtd\" = 0"));
    execute(QStringLiteral("UPDATE \"client\" SET \"CurCode\" = 'USD' WHERE \"ClientCode\" = 'U001'"));
    // One statement serves all three items. Each gets sell price 1 and 100000 on hand, and they
    // differ only in code, name, units per large unit, average cost and unit names. Paper has 0
    // per large unit and an empty large unit.
    const QString stock = QStringLiteral(
        "INSERT INTO \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"SellPrice\", \"AvgePurPrice\","
        " \"StockOnHand\", \"ELargeUnit\", \"ESmallUnit\") VALUES (:c, :n, :q, 1, :cost, 100000, :lu, :su)");
    execute(stock, {{"c", "S1"}, {"n", "Pens"}, {"q", 12}, {"cost", 4}, {"lu", "BOX"}, {"su", "PCS"}});
    execute(stock, {{"c", "S2"}, {"n", "Paper"}, {"q", 0}, {"cost", 3}, {"lu", ""}, {"su", "REAM"}});
    execute(stock, {{"c", "S3"}, {"n", "Ink"}, {"q", 1}, {"cost", 2}, {"lu", "BTL"}, {"su", "BTL"}});
}

namespace {

// One side's tables and fields, for posting its documents as its windows post them.
struct PostingSide
{
    // Every table the side's posting touches. Those not already active are opened for the run and
    // closed after it.
    std::vector<db::DataSet *> tables;
    db::Table &header, &returnHeader, &lines, &returnLines, &stock;
    // Header field names of the party code and the journal number, which differ between sales and
    // purchases.
    const char16_t *partyField, *journalField;
    // Prefixed to each document number to form its journal number: "AR" and "I1" give "ARI1".
    QString journalPrefix;
};

void postDocuments(TdmMasterData &module, const PostingSide &side, const std::vector<SalesReportsTest::Document> &documents)
{
    UnexpectedMessages messages;
    ListPrices prices;
    EntryWindow window;
    // Bundles the module with the three stubs and lives until the function returns, so it spans
    // every document posted.
    PostingPorts ports(module, &messages, &prices, &window);
    // Remembers only the tables this call opened, so tables the caller already had open stay open
    // afterwards.
    std::vector<db::DataSet *> opened;
    for (db::DataSet *table : side.tables)
        if (!table->active()) {
            table->open();
            opened.push_back(table);
        }
    for (const SalesReportsTest::Document &document : documents) {
        db::Table &header = document.isReturn ? side.returnHeader : side.header;
        db::Table &line = document.isReturn ? side.returnLines : side.lines;
        // The window stub is pointed at this document's header and rate before anything is
        // appended, so a rate request during posting sees this document.
        window.header = &header;
        window.rate = document.curRate;
        header.append();
        header.field(u"InvoiceNo").setString(document.number);
        header.field(side.journalField).setString(side.journalPrefix + document.number);
        header.field(u"InvoiceDate").setDate(document.date);
        header.field(u"CurCode").setString(document.curRate == 1 ? QStringLiteral("HKD") : QStringLiteral("USD"));
        header.field(u"CurRate").setFloat(document.curRate);
        header.field(side.partyField).setString(document.client);
        header.field(u"Saleman").setString(QStringLiteral("S01"));
        header.field(u"DiscountRate").setFloat(document.discountRate);
        header.field(u"DiscountRate2").setFloat(document.discountRate2);
        for (const SalesReportsTest::Line &l : document.lines) {
            line.append();
            line.field(u"InventoryCode").setString(l.code);
            // Only some line tables have a name field; where it is absent, the name is skipped
            // instead of failing.
            if (db::Field *name = line.findField(u"InventoryName"))
                name->setValue(side.stock.lookup("StockCode", {l.code}, "EName"));
            line.field(u"LargeUnit").setValue(side.stock.lookup("StockCode", {l.code}, "ELargeUnit"));
            line.field(u"SmallUnit").setValue(side.stock.lookup("StockCode", {l.code}, "ESmallUnit"));
            // QtyPerLargeQty on a vendor invoice line, QtyPerLargeUnit elsewhere.
            const db::Field *looked = line.findField(u"QtyPerLargeQty");
            // The per-large count is read back from the line after the stock code is set. For Pens
            // (12), a line of 2 large and 3 small gives Qty 2 × 12 + 3 = 27; for Paper (0), Qty is
            // just the small quantity.
            const double perLarge = (looked ? looked : &line.field(u"QtyPerLargeUnit"))->asFloat();
            line.field(u"LargeQty").setFloat(l.large);
            line.field(u"SmallQty").setFloat(l.small);
            line.field(u"Qty").setFloat(l.large * perLarge + l.small);
            // The priced quantity is the large quantity when nonzero, else the small one; the Unit
            // field follows the same choice.
            line.field(u"UnitQty").setFloat(l.large != 0 ? l.large : l.small);
            if (db::Field *unit = line.findField(u"Unit"))
                unit->setValue(line.field(l.large != 0 ? u"LargeUnit" : u"SmallUnit").value());
            line.field(u"ForUnitPrice").setFloat(l.price);
            line.field(u"ItemDiscount").setFloat(l.itemDiscount);
            line.post();
        }
        // Typed amounts are written after the lines and just before the header posts, over
        // whatever the two rates produced.
        if (document.discountAmounts) {
            header.field(u"DiscountAmount").setFloat(document.discountAmounts->first);
            header.field(u"DiscountAmount2").setFloat(document.discountAmounts->second);
        }
        header.post();
    }
    for (db::DataSet *table : opened)
        table->close();
}

} // namespace

// Sales side: invoices and sales returns, with ClientCode as the party, ARJnlNo as the journal
// field and "AR" as the prefix.
void SalesReportsTest::post(const std::vector<Document> &documents)
{
    TdmMasterData &m = *dm;
    postDocuments(m,
                  {{&m.taInvoice, &m.taInvItem, &m.taSR, &m.taSRItem, &m.taClient, &m.ClientSearch, &m.taTerms,
                    &m.taStock, &m.StockSearch, &m.taStockJnl, &m.taTax, &m.taCompany, &m.taCurrency, &m.taArJnl,
                    &m.taLastPrice, &m.taArUnpaid, &m.taSoItem},
                   m.taInvoice, m.taSR, m.taInvItem, m.taSRItem, m.taStock, u"ClientCode", u"ARJnlNo",
                   QStringLiteral("AR")},
                  documents);
}

void SalesReportsTest::postPurchases(const std::vector<Document> &documents)
{
    // Vendors are inserted only while the vendor table is empty, so repeated calls add no
    // duplicates; the count comes back as text.
    if (value(QStringLiteral("SELECT count(*) FROM \"vendor\"")) == QLatin1String("0")) {
        const QString vendor = QStringLiteral(
            "INSERT INTO \"vendor\" (\"VendorCode\", \"EName\", \"CurCode\", \"PaymentTerm\", \"PaymentMethod\","
            " \"PayType\", \"Active\", \"CurrentBal\") VALUES (:c, :n, 'HKD', '30 DAYS', 'CASH', '1', 1, 0)");
        execute(vendor, {{"c", "V001"}, {"n", "Vale Supplies"}});
        execute(vendor, {{"c", "W001"}, {"n", "Willow Paper"}});
        execute(vendor, {{"c", "X001"}, {"n", "Yew Imports"}});
    }
    TdmMasterData &m = *dm;
    // Purchase side: vendor invoices and purchase returns, with VendorCode as the party, APJnlNo
    // as the journal field and "AP" as the prefix.
    postDocuments(m,
                  {{&m.taPurchase, &m.taPurItem, &m.taVendor, &m.VendorSearch, &m.taTerms, &m.taStock, &m.StockSearch,
                    &m.taStockJnl, &m.taTax, &m.taCompany, &m.taCurrency, &m.taApJnl, &m.taVLastPrice, &m.taApUnpaid,
                    &m.taPOItem, &m.taVR, &m.taVrItem},
                   m.taPurchase, m.taVR, m.taPurItem, m.taVrItem, m.taStock, u"VendorCode", u"APJnlNo",
                   QStringLiteral("AP")},
                  documents);
}

void SalesReportsTest::addStockMovement(const QString &billNo, const QString &reason, const QString &code,
                                        const QDate &date, double qty)
{
    // Writes one journal row directly with item number 1 and puts qty in Qty, UnitQty and SmallQty
    // alike. Stock on hand is left unchanged.
    execute(QStringLiteral("INSERT INTO \"stockjnl\" (\"BillNo\", \"ItemNo\", \"Reason\", \"InventoryCode\", \"JnlDate\","
                           " \"Qty\", \"UnitQty\", \"SmallQty\") VALUES (:b, 1, :r, :c, :d, :q, :q, :q)"),
            {{"b", billNo}, {"r", reason}, {"c", code}, {"d", date}, {"q", qty}});
}

QString SalesReportsTest::value(const QString &sql)
{
    // The first column of the first row that sql returns against dsOndrel, as text.
    return testsupport::firstValue(dm->dsOndrel, sql);
}

QStringList SalesReportsTest::groupsAndTotals(const report::PageModel &pages)
{
    // Group codes come first. Then, for each of the four totals, its quantity texts and then its
    // amount texts: Group TotalQty, Group NetAmount, Invoice TotalQty, and so on to Net NetAmount.
    // Each entry adds every occurrence across all pages.
    QStringList texts = pages.texts(QStringLiteral("ppDBTextGroupCode"));
    for (const char *total : {"Group", "Invoice", "Return", "Net"})
        for (const char *field : {"TotalQty", "NetAmount"})
            texts << pages.texts(QStringLiteral("ppVariable") + QLatin1String(total) + QLatin1String(field));
    return texts;
}

} // namespace reportstest
