/*
 * Drives the data module through a seeded run of random clerk work, as the document windows would
 * do it. The work covers invoices, sales returns, vendor invoices and purchase returns with their
 * lines, delivery notes, goods receipts, stock adjustments, receipts, vendor payments, party
 * openings and the companion's ledger vouchers. prepare inserts a company, currencies, parties,
 * three stock items, twelve periods and the chart with its account roles; attach then wires Ports
 * into the module and gathers and opens every dataset a step may touch. Each save goes through
 * save, and a refused save or any error makes abandonWork cancel every edit and discard every
 * change log. share tags this copy's numbers and sets a retry wrapper, which narrows the listing
 * queries to its own documents and lets save accept another copy's refusals. Line writes go
 * through writeLine, which may arm a RuleFault and then requires the document to be unchanged.
 */
#include "tests/support/RandomDocuments.h"

#include "tests/support/LineFaults.h"

#include "data/dmMDataGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace testsupport {

using Doc = TdmMasterData::Document;
using Party = TdmMasterData::Party;

namespace {

// A stock code and how many small units make one of its large units.
struct Item {
    const char* code;
    int perLarge;   // 0: no large unit
};
// S2 has no large unit, so setQuantity always gives its lines a large quantity of 0.
const Item items[] = {{"S1", 12}, {"S2", 0}, {"S3", 6}};

// Each pair is an ACDEF column and the account it names; prepare also enters each account into the
// chart, named by its role.
const std::pair<const char*, const char*> roleAccounts[] = {
    {"Sale", "4000"},         {"AR", "1500"},        {"SaleDiscount", "4006"},     {"AP", "2000"},
    {"SaleDeposit", "1050"},  {"BankReceipt", "1025"}, {"RemarkSale", "4200"},     {"BankPay", "1020"},
    {"SalesReturn", "4005"},  {"Purchase", "5010"},  {"PurchaseDeposit", "1030"}, {"StockClosing1", "1700"},
    {"PurchaseDiscount", "5030"}, {"RemarkPurchase", "5020"}, {"PurchaseReturn", "5120"}, {"RetainedEarning", "3800"},
};

// A code not listed, such as the empty code of a line without an item, counts as having no large
// unit.
int perLargeOf(const QString& code)
{
    for (const Item& i : items)
        if (code == QLatin1String(i.code))
            return i.perLarge;
    return 0;
}

// A stored document changed or deleted is held as its entry window holds it: the header's record lock from
// the change to its save or cancel, the document read again under it. A copy killed meanwhile leaves a
// lock the next copy must be able to take.
class HeldDocument {
public:
    // The header must already stand on the document's record. The lock attempt runs through retry
    // when one is set, and the lines are then read again as they stand under the lock.
    HeldDocument(db::Table& header, db::DataSet* lines, const std::function<void(const std::function<void()>&)>& retry)
        : header_(header)
    {
        const auto hold = [&] { header_.holdRecordLock(); };
        retry ? retry(hold) : hold();
        if (lines && lines->active())
            lines->refresh();
    }
    // Runs also while a failed save unwinds, so a failed save still releases the lock.
    ~HeldDocument() { header_.releaseRecordLock(); }
    HeldDocument(const HeldDocument&) = delete;
    HeldDocument& operator=(const HeldDocument&) = delete;

private:
    db::Table& header_;
};

// The first of the headers that is in edit, in list order; null when none is.
db::Table* headerInWork(std::initializer_list<db::Table*> headers)
{
    for (db::Table* h : headers)
        if (h->isEditing())
            return h;
    return nullptr;
}

}  // namespace

// Qty counts small units: 12 per large with 2 large and 3 small gives Qty 27 and UnitQty 2. With
// no large quantity, UnitQty is the small count.
void enterLineQuantity(db::DataSet& line, double perLarge, double large, double small)
{
    line.field(u"LargeQty").setFloat(large);
    line.field(u"SmallQty").setFloat(small);
    line.field(u"Qty").setFloat(large * perLarge + small);
    line.field(u"UnitQty").setFloat(large != 0 ? large : small);
}

// Discounts and rate are set first, so a line whose invoice is not among the open items keeps just
// those and the invoice number. Otherwise the six amount and currency fields are copied from the
// open item.
void chooseOpenItem(db::DataSet& line, db::DataSet& openItems, const QString& invoice)
{
    line.field(u"InvoiceNo").setString(invoice);
    line.field(u"DiscountRate").setFloat(0);
    line.field(u"DiscountAmount").setFloat(0);
    line.field(u"JnlCurRate").setFloat(1);
    if (!openItems.findKey({invoice}))
        return;
    for (const char16_t* name : {u"ItemTotal", u"ForeignItemTotal", u"CurCode", u"CurRate", u"Paid", u"ForPaid"})
        line.field(name).setValue(openItems.field(name).value());
}

// The windows' side of the data module, answered as a clerk who says Yes would.
struct RandomDocuments::Ports : MessagePort, DocumentWindowPort, MasterWindowPort, UnitPricePort {
    explicit Ports(TdmMasterData& module) : dm(module) {}
    void show(Kind, const QString& key, const QString&) override { shown = key; }
    bool ask(Kind, const QString&, const QString&) override { return true; }
    QString text(const QString& key) override { return key; }
    // Sets the rate of the header in edit from the currency table, or 1 when its currency is not
    // there; with no header in edit, nothing changes.
    void ApplyCurrencyRate() override
    {
        db::Table* h = headerInWork({&dm.taInvoice, &dm.taSR, &dm.taPurchase, &dm.taVR});
        if (!h)
            return;
        const QVariant rate =
            dm.taCurrency.lookup(QStringLiteral("CurCode"), {h->field(u"CurCode").value()}, QStringLiteral("CurRate"));
        h->field(u"CurRate").setFloat(rate.isNull() ? 1.0 : rate.toDouble());
    }
    void focusPartnerLookup() override {}
    void focusLineGridColumn(int) override {}
    QString codeText() const override { return partyCode; }
    bool askTakeLastPrice(db::Field&, db::Field&) override { return true; }

    TdmMasterData& dm;
    QString partyCode;
    QString shown;   // the last box's key
};

// A save another copy's work refused whole, with what it said.
struct RandomDocuments::Refused {
    QString what;
};

// One of the four documents with lines and a party: their windows enter them alike.
struct RandomDocuments::LineDocument {
    const char* name;
    Doc document;
    // Member pointers, so that one static description names the tables of whatever module the step
    // runs on.
    db::Table TdmMasterData::*header;
    db::Table TdmMasterData::*lines;
    const char16_t* partyField;
    const char16_t* journalField;
    const char* prefix;          // of the document's number
    const char* journalPrefix;   // of its journal number
    const char* table;
    const char* allocations;     // the payments' lines that may allocate to it
    bool sales;
    QStringList parties;
};

namespace {

using M = TdmMasterData;

}  // namespace

RandomDocuments::RandomDocuments(TdmMasterData& module, unsigned seed)
    : dm(module), random_(seed), ports_(std::make_unique<Ports>(module))
{
}

RandomDocuments::~RandomDocuments()
{
    // Only ports still pointing at this object are cleared, so ports set since by other code stay.
    if (dm.messages == ports_.get())
        dm.messages = nullptr;
    if (dm.documentWindow == ports_.get())
        dm.documentWindow = nullptr;
    if (dm.masterWindow == ports_.get())
        dm.masterWindow = nullptr;
    if (dm.unitPrice == ports_.get())
        dm.unitPrice = nullptr;
}

unsigned RandomDocuments::seedFromEnvironment(unsigned fallback)
{
    bool ok = false;
    // A missing or unparsable variable gives the fallback.
    const unsigned seed = qEnvironmentVariable("TOLVANE_RANDOM_SEED").toUInt(&ok);
    return ok ? seed : fallback;
}

int RandomDocuments::lengthFromEnvironment(int fallback)
{
    bool ok = false;
    const int length = qEnvironmentVariable("TOLVANE_RANDOM_LENGTH").toInt(&ok);
    // So does a length of 0 or less.
    return ok && length > 0 ? length : fallback;
}

int RandomDocuments::pick(int from, int to)
{
    // Both ends are included: pick(0, 3) gives one of four values.
    return std::uniform_int_distribution<int>(from, to)(random_);
}

QDate RandomDocuments::randomDate()
{
    // The day is at most 28, so every month has it; the year is that of the periods prepare
    // creates.
    return QDate(2026, pick(1, 12), pick(1, 28));
}

QString RandomDocuments::periodOf(QDate date)
{
    // Two digits: March gives "03", the code of its row in PERIOD.
    return QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
}

QString RandomDocuments::nextNumber(const char* prefix)
{
    // One counter per prefix: the third number for "I" with tag "-2" is "I0003-2".
    return QStringLiteral("%1%2").arg(QLatin1StringView(prefix)).arg(++counters_[QString::fromLatin1(prefix)], 4, 10,
                                                                       QLatin1Char('0')) +
           tag_;
}

void RandomDocuments::share(int copy, std::function<void(const std::function<void()>&)> retry)
{
    // The copy number, added as a suffix to every number this object makes from now on.
    tag_ = QStringLiteral("-%1").arg(copy);
    retry_ = std::move(retry);
}

QString RandomDocuments::mine(const char* column) const
{
    // A clause to append to a where: tag "-2" and column "JnlNo" give and "JnlNo" like '%-2',
    // which matches only this copy's numbers. It is empty when the run is not shared.
    return tag_.isEmpty() ? QString() : QStringLiteral(" and \"%1\" like '%%2'").arg(QLatin1StringView(column), tag_);
}

QStringList RandomDocuments::column(const QString& sql)
{
    db::Query q;
    q.setDatabase(&dm.dsOndrel);
    q.setSql(sql);
    q.open();
    QStringList out;
    // The query opens on its first row, and each row gives its first column.
    for (; !q.eof(); q.next())
        out << q.fields()[0]->asString();
    return out;
}

void RandomDocuments::setPorts()
{
    dm.messages = ports_.get();
    dm.documentWindow = ports_.get();
    dm.masterWindow = ports_.get();
    dm.unitPrice = ports_.get();
    // Twelve, as many as the periods prepare inserts.
    PeriodCount = 12;
}

void RandomDocuments::prepare()
{
    setPorts();
    db::Database& db = dm.dsOndrel;
    db.execute(QStringLiteral("insert into \"company\" (\"CoCode\", \"CurCode\", \"TaxType\") values ('CO', 'HKD', 'N')"));
    db.execute(QStringLiteral("insert into \"currency\" (\"CurCode\", \"CurRate\") values ('HKD', 1), ('USD', 7.77), "
                              "('EUR', 8.6543)"));
    db.execute(QStringLiteral("insert into \"terms\" (\"TermsCode\", \"PaymentDays\") values ('30 DAYS', 30)"));
    db.execute(QStringLiteral("insert into \"pmethods\" (\"PaymentMethodCode\", \"AccountCode\") values ('CHEQUE', '1020'), "
                              "('CASH', '')"));
    const QString client = QStringLiteral(
        "insert into \"client\" (\"ClientCode\", \"EName\", \"CurCode\", \"PaymentTerm\", \"PayType\", \"Active\", "
        "\"CurrentBal\", \"OpeningBal\", \"CreditLtd\") values (:c, :c, :cur, '30 DAYS', '1', 1, 0, 0, 0)");
    db.execute(client, {{"c", "C1"}, {"cur", "HKD"}});
    db.execute(client, {{"c", "C2"}, {"cur", "USD"}});
    db.execute(client, {{"c", "C3"}, {"cur", "EUR"}});
    const QString vendor = QStringLiteral(
        "insert into \"vendor\" (\"VendorCode\", \"EName\", \"CurCode\", \"PaymentTerm\", \"PayType\", \"Active\", "
        "\"CurrentBal\", \"OpeningBal\") values (:c, :c, :cur, '30 DAYS', '1', 1, 0, 0)");
    db.execute(vendor, {{"c", "V1"}, {"cur", "HKD"}});
    db.execute(vendor, {{"c", "V2"}, {"cur", "USD"}});
    const QString stock = QStringLiteral(
        "insert into \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"AvgePurPrice\", \"AvgeLargePurPrice\", "
        "\"PurPrice\", \"StockOnHand\", \"OpeningStock\", \"ELargeUnit\", \"ESmallUnit\") "
        "values (:c, :c, :q, 4, :l, 4, :oh, :oh, :lu, 'PCS')");
    // S1 gets the large unit BOX, a large purchase price of 48 and 160 on hand; S2, which has no
    // large unit, gets 40 on hand and an empty large unit.
    for (const Item& i : items)
        db.execute(stock, {{"c", i.code}, {"q", i.perLarge}, {"l", 4 * i.perLarge}, {"oh", 40 + 10 * i.perLarge},
                           {"lu", i.perLarge ? "BOX" : ""}});
    // One active period per month, from its first day to its last.
    for (int month = 1; month <= 12; ++month)
        db.execute(QStringLiteral("insert into \"PERIOD\" (\"Period\", \"StartDate\", \"EndDate\", \"Active\") "
                                  "values (:p, :s, :e, 1)"),
                   {{"p", periodOf(QDate(2026, month, 1))},
                    {"s", QDate(2026, month, 1)},
                    {"e", QDate(2026, month, 1).addMonths(1).addDays(-1)}});

    // The chart through its rules, so that every account has its balance rows "00" to "12".
    dm.taACChart.open();
    dm.taACBal.open();
    QStringList seen;
    for (const auto& [role, account] : roleAccounts) {
        // A repeated account is entered only once, under its first role.
        if (seen.contains(QLatin1String(account)))
            continue;
        seen << QString::fromLatin1(account);
        dm.taACChart.append();
        dm.taACChart.field(u"AccountCode").setString(QString::fromLatin1(account));
        dm.taACChart.field(u"AccountName").setString(QString::fromLatin1(role));
        dm.taACChart.post();
    }
    // The new accounts and the balance rows their rules made are written in one apply.
    dm.dsOndrel.applyUpdates({&dm.taACChart, &dm.taACBal});
    QStringList fields, values;
    for (const auto& [role, account] : roleAccounts) {
        fields << QStringLiteral("\"%1\"").arg(QLatin1StringView(role));
        values << QStringLiteral("'%1'").arg(QLatin1StringView(account));
    }
    // One ACDEF row, setting every role column to its account.
    db.execute(QStringLiteral("insert into \"ACDEF\" (%1) values (%2)").arg(fields.join(','), values.join(',')));
    attach();
}

void RandomDocuments::attach()
{
    setPorts();
    // The apply sets are gathered as they stand with the link on, so whatever the link adds is
    // opened and refreshed even while a step has it off. The setting is then put back.
    const bool link = dm.GLLink;
    dm.GLLink = true;
    for (Doc d : {Doc::Invoice, Doc::SR, Doc::DN, Doc::Purchase, Doc::VR, Doc::GoodsReceipt, Doc::ArPay, Doc::ApPay,
                  Doc::StockAdjustment})
        for (db::DataSet* ds : dm.applySet(d))
            tables_.push_back(ds);
    dm.GLLink = link;
    for (db::DataSet* ds : std::initializer_list<db::DataSet*>{
             &dm.taStock, &dm.taClient, &dm.taVendor, &dm.taCurrency, &dm.taCompany, &dm.taTerms, &dm.taTax, &dm.taPayment,
             &dm.taSystemNo, &dm.taUnpayInv, &dm.taUnPayApInv, &dm.taClientOpening, &dm.taVendorOpening})
        tables_.push_back(ds);
    // The sets overlap, so the pointers are sorted and each is kept once.
    std::sort(tables_.begin(), tables_.end());
    tables_.erase(std::unique(tables_.begin(), tables_.end()), tables_.end());
    for (db::DataSet* ds : tables_)
        if (!ds->active())
            ds->open();
    // Given no master, so the companion's journal rows are appended on their own.
    dm.taJnl.setMaster(nullptr, QString());
    refresh();
    chooseLedgerLink();
}

void RandomDocuments::refresh()
{
    // A dataset in edit or with unapplied changes keeps what it holds.
    for (db::DataSet* ds : tables_)
        if (ds->active() && ds->state() == db::State::Browse && !ds->updatesPending())
            ds->refresh();
}

// The link follows the companion program: mostly on, now and then switched off for a while.
void RandomDocuments::chooseLedgerLink()
{
    // On for three of the four values of pick, off for one.
    dm.GLLink = pick(0, 3) != 0;
}

// after, when set, gets each step's index, counted from 0, and its description.
void RandomDocuments::run(int length, const std::function<void(int, const QString&)>& after)
{
    for (int n = 0; n < length; ++n) {
        const QString done = step();
        if (after)
            after(n, done);
    }
}

QString RandomDocuments::step()
{
    // Each gives the window's name, tables, party and journal fields, number prefixes, table,
    // allocating lines, side and parties, in LineDocument's order.
    static const LineDocument invoice{"invoice", Doc::Invoice, &M::taInvoice, &M::taInvItem, u"ClientCode", u"ARJnlNo",
                                      "I", "AI", "invoice", "ARPAID", true, {"C1", "C2", "C3"}};
    static const LineDocument salesReturn{"sales return", Doc::SR, &M::taSR, &M::taSRItem, u"ClientCode", u"ARJnlNo",
                                          "S", "AS", "SR", "ARPAID", true, {"C1", "C2", "C3"}};
    static const LineDocument purchase{"vendor invoice", Doc::Purchase, &M::taPurchase, &M::taPurItem, u"VendorCode",
                                       u"APJnlNo", "P", "PP", "purchase", "ApPaid", false, {"V1", "V2"}};
    static const LineDocument purchaseReturn{"purchase return", Doc::VR, &M::taVR, &M::taVrItem, u"VendorCode", u"APJnlNo",
                                             "R", "PR", "VR", "ApPaid", false, {"V1", "V2"}};
    // Now and then the link is chosen again before the step.
    if (chance(8))
        chooseLedgerLink();
    QString done;
    try {
        done = randomAction(invoice, salesReturn, purchase, purchaseReturn);
    } catch (const Refused& refused) {
        abandonWork();
        done = refused.what;
    } catch (...) {
        // The failing step is recorded, its work abandoned, and the error passed on.
        history_ << QStringLiteral("step %1 raised an error").arg(history_.size() + 1);
        abandonWork();
        throw;
    }
    refresh();
    if (!dm.GLLink)
        done += QStringLiteral(" (ledger link off)");
    // history_ gets every step's description, refused ones included.
    history_ << done;
    return done;
}

QString RandomDocuments::stepOf(const QString& kind)
{
    QString done;
    try {
        // Any other kind throws, and the catch below records and abandons it like any error.
        if (kind == QLatin1String("stock adjustment"))
            done = stockAdjustment();
        else if (kind == QLatin1String("customer openings") || kind == QLatin1String("vendor openings"))
            done = openings(kind.startsWith(QLatin1String("customer")));
        else
            throw std::invalid_argument(("no such kind: " + kind).toStdString());
    } catch (...) {
        history_ << QStringLiteral("step %1 raised an error").arg(history_.size() + 1);
        abandonWork();
        throw;
    }
    refresh();
    history_ << done;
    return done;
}

// What the windows do when their work fails: every record in edit cancelled, every change log discarded.
void RandomDocuments::abandonWork()
{
    // Each cancel and discard is tried even if an earlier one throws.
    auto quietly = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
        }
    };
    for (db::DataSet* ds : tables_)
        if (ds->active() && ds->isEditing())
            quietly([ds] { ds->cancel(); });
    for (Doc d : {Doc::Invoice, Doc::SR, Doc::DN, Doc::Purchase, Doc::VR, Doc::GoodsReceipt, Doc::ArPay, Doc::ApPay,
                  Doc::StockAdjustment})
        quietly([&] { dm.discardDocument(d); });
    for (Party p : {Party::Client, Party::Vendor})
        quietly([&] { dm.DiscardOpeningBalances(p); });
}

QString RandomDocuments::randomAction(const LineDocument& invoice, const LineDocument& salesReturn,
                                      const LineDocument& purchase, const LineDocument& purchaseReturn)
{
    QString done;
    // Out of 100: invoice 18, sales return 8, vendor invoice 14, purchase return 6, delivery note
    // 3, goods receipt 4, stock adjustment 6, receipt 14, vendor payment 11, customer openings 6,
    // vendor openings 5 and companion voucher 5.
    const int kind = pick(0, 99);
    if (kind < 18)
        done = lineDocument(invoice);
    else if (kind < 26)
        done = lineDocument(salesReturn);
    else if (kind < 40)
        done = lineDocument(purchase);
    else if (kind < 46)
        done = lineDocument(purchaseReturn);
    else if (kind < 49)
        done = deliveryNote();
    else if (kind < 53)
        done = goodsReceipt();
    else if (kind < 59)
        done = stockAdjustment();
    else if (kind < 73)
        done = payment(true);
    else if (kind < 84)
        done = payment(false);
    else if (kind < 90)
        done = openings(true);
    else if (kind < 95)
        done = openings(false);
    else
        done = companionVoucher();
    return done;
}

template <class Write>
void RandomDocuments::save(const char* kind, const char* op, const QString& number, Write&& write)
{
    // watch_ sees each save before it runs, after it when it succeeds, and when it is refused.
    if (watch_.before)
        watch_.before(QString::fromLatin1(kind), QString::fromLatin1(op), number);
    std::optional<QString> refusal;
    try {
        ports_->shown.clear();
        // When the run is shared, the write runs through retry_, as the lock attempts do.
        if (retry_)
            retry_(write);
        else
            write();
    } catch (const db::Abort&) {
        // Only the open items' checks at the apply refuse a save whole, and only for another copy's work.
        static const QStringList meanwhile{QStringLiteral("PaidMeanwhile"), QStringLiteral("MovedMeanwhile"),
                                           QStringLiteral("NoEdit")};
        // An abort counts as a refusal only when the run is shared and only for these message
        // keys; anything else is rethrown.
        if (tag_.isEmpty() || !meanwhile.contains(ports_->shown))
            throw;
        refusal = ports_->shown;
    } catch (const db::DatabaseError& e) {
        // The open item a payment line moves, deleted with its document meanwhile.
        if (tag_.isEmpty() || !e.message().contains(QLatin1String("Record/Key deleted.")))
            throw;
        refusal = e.message();
    }
    if (refusal) {
        ++refused_;
        if (watch_.refused)
            watch_.refused();
        // step catches this, abandons the work and keeps the text, for example "receipt RC0004-1
        // edit refused: PaidMeanwhile".
        throw Refused{QStringLiteral("%1 %2 %3 refused: %4").arg(QLatin1StringView(kind), number, QLatin1StringView(op), *refusal)};
    }
    if (watch_.after)
        watch_.after();
}

// --- invoices, returns, vendor invoices, purchase returns ---

QString RandomDocuments::lineDocument(const LineDocument& kind)
{
    // Documents that no payment has allocated to: the windows edit and delete only these.
    const QStringList free = column(QStringLiteral("select \"InvoiceNo\" from \"%1\" where \"InvoiceNo\" not in "
                                                   "(select \"InvoiceNo\" from \"%2\")%3 order by 1")
                                        .arg(QLatin1StringView(kind.table), QLatin1StringView(kind.allocations), mine("InvoiceNo")));
    // A new document when none is free, or by chance; otherwise one free document is changed.
    if (free.isEmpty() || chance(55))
        return newLineDocument(kind);
    return changeLineDocument(kind, free[pick(0, int(free.size()) - 1)]);
}

void RandomDocuments::setQuantity(db::DataSet& line, const QString& code, double large, double small, bool withUnitQty)
{
    const int perLarge = perLargeOf(code);
    // Items without a large unit never get a large quantity.
    if (perLarge == 0)
        large = 0;
    // A line always has a quantity: both 0 becomes 1 small, so S2 with 2 large and 0 small gets 0
    // large and 1 small.
    if (large == 0 && small == 0)
        small = 1;
    if (withUnitQty) {
        enterLineQuantity(line, perLarge, large, small);
        return;
    }
    // Without UnitQty, as delivery notes are entered.
    line.field(u"LargeQty").setFloat(large);
    line.field(u"SmallQty").setFloat(small);
    line.field(u"Qty").setFloat(large * perLarge + small);
}

void RandomDocuments::writeLine(db::DataSet& line, bool deleting)
{
    auto write = [&] { deleting ? line.remove() : line.post(); };
    // With faultPercent_ at 0 every write is plain; otherwise chance decides whether this write is
    // faulted.
    if (faultPercent_ == 0 || !chance(faultPercent_)) {
        write();
        return;
    }
    // Stock adjustments have no lines and are not listed. The document is found by whose lines
    // this dataset is.
    const std::pair<Doc, const char*> kinds[] = {
        {Doc::Invoice, "invoice"}, {Doc::SR, "sales return"}, {Doc::DN, "delivery note"},
        {Doc::Purchase, "vendor invoice"}, {Doc::VR, "purchase return"}, {Doc::GoodsReceipt, "goods receipt"},
        {Doc::ArPay, "receipt"}, {Doc::ApPay, "vendor payment"}};
    const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                   [&](const auto& k) { return &dm.linesOf(k.first) == &line; });
    // A dataset that is no document's lines cannot be faulted.
    if (kind == std::end(kinds))
        throw std::logic_error("not a document's lines: " + line.name().toStdString());
    const QStringList before = documentState(dm, kind->first);
    {
        // A fault at one of the first six writes of the rules, before or after the write.
        RuleFault fault(pick(1, 6), chance(50) ? RuleFault::When::BeforeWrite : RuleFault::When::AfterWrite);
        fault.onLineRules(dm, kind->first);
        try {
            write();
        } catch (const RuleFault::Failure&) {
        }
        // The rules made fewer writes than the fault waited for, so the line is written and
        // nothing more is needed.
        if (!fault.fired())
            return;   // the rules wrote less: the line went through
    }
    // A fired fault must leave the document as it was in the snapshot; otherwise the run stops
    // with every difference.
    if (const QStringList changed = differences(before, documentState(dm, kind->first)); !changed.isEmpty())
        throw std::logic_error(QStringLiteral("a %1 line's rules failed and left the document changed:\n%2")
                                   .arg(QLatin1StringView(kind->second), changed.join(QLatin1Char('\n')))
                                   .toStdString());
    // The repair is counted by document kind, and the line is then written for real without a
    // fault.
    ++repairedFaults_[QString::fromLatin1(kind->second)];
    write();
}

void RandomDocuments::addDocumentLine(const LineDocument& kind)
{
    db::Table& line = dm.*kind.lines;
    line.append();
    // Some lines get no item, which leaves their item and unit fields unset.
    const QString code = chance(15) ? QString() : QString::fromLatin1(items[pick(0, 2)].code);
    if (!code.isEmpty()) {
        line.field(u"InventoryCode").setString(code);
        line.field(u"InventoryName").setString(code);
        line.field(u"LargeUnit").setValue(dm.taStock.lookup(QStringLiteral("StockCode"), {code}, QStringLiteral("ELargeUnit")));
        line.field(u"SmallUnit").setString(QStringLiteral("PCS"));
    }
    setQuantity(line, code, pick(0, 2), pick(0, 5));
    line.field(u"ForUnitPrice").setFloat(amount(50, 9000));
    // 5, 10 or 15 when a discount is given.
    line.field(u"ItemDiscount").setFloat(chance(25) ? 5.0 * pick(1, 3) : 0.0);
    writeLine(line);
}

void RandomDocuments::changeDocumentLine(const LineDocument& kind)
{
    db::Table& line = dm.*kind.lines;
    const int count = line.recordCount();
    // A document with no lines gets one instead.
    if (count == 0) {
        addDocumentLine(kind);
        return;
    }
    line.first();
    // moveBy counts from the first line, so it lands on any of the count lines.
    line.moveBy(pick(0, count - 1));
    switch (pick(0, 5)) {
    case 0:   // the quantities
        line.edit();
        setQuantity(line, line.field(u"InventoryCode").asString(), pick(0, 2), pick(0, 6));
        writeLine(line);
        break;
    case 1:   // the price
        line.edit();
        line.field(u"ForUnitPrice").setFloat(amount(50, 9000));
        writeLine(line);
        break;
    case 2:   // another line
        addDocumentLine(kind);
        break;
    case 3:   // a line deleted while another stays
        // Only while another line stays, so the document keeps at least one line here.
        if (count > 1)
            writeLine(line, true);
        break;
    case 4:   // a line deleted during its edit, after its quantities or its item changed, while another stays
        if (count > 1) {
            line.edit();
            // The item changes only sometimes, and an empty code is not written back.
            const QString code = chance(30) ? QString::fromLatin1(items[pick(0, 2)].code) : line.field(u"InventoryCode").asString();
            if (!code.isEmpty())
                line.field(u"InventoryCode").setString(code);
            setQuantity(line, code, pick(0, 2), pick(0, 6));
            writeLine(line, true);
        }
        break;
    default:   // an edit started and cancelled
        line.edit();
        line.field(u"ForUnitPrice").setFloat(amount(50, 9000));
        line.cancel();
        break;
    }
}

// Discounts and the deposit as typed after the lines, within what the lines come to.
void RandomDocuments::setHeaderFigures(const LineDocument& kind)
{
    db::Table& h = dm.*kind.header;
    const double total = h.field(u"ForeignItemTotal").asFloat();
    // A total of 1234.56 gives most 12345, so each discount is at most 123.45 and the deposit at
    // most 493.80; a negative total gives 0.
    const int most = std::max(0, int(total * 10));   // a tenth of the total, in cents
    h.field(u"DiscountAmount").setFloat(chance(30) ? pick(0, most) / 100.0 : 0.0);
    h.field(u"DiscountAmount2").setFloat(chance(15) ? pick(0, most) / 100.0 : 0.0);
    h.field(u"Deposit").setFloat(chance(35) ? pick(0, most * 4) / 100.0 : 0.0);
    h.field(u"PaymentMethod").setString(chance(50) ? QStringLiteral("CHEQUE") : QStringLiteral("CASH"));
}

QString RandomDocuments::newLineDocument(const LineDocument& kind)
{
    db::Table& h = dm.*kind.header;
    const QString number = nextNumber(kind.prefix);
    const QDate date = randomDate();
    h.append();
    h.field(u"InvoiceNo").setString(number);
    // The journal number replaces the first letter with the journal prefix: I0003-2 becomes
    // AI0003-2.
    h.field(kind.journalField).setString(QString::fromLatin1(kind.journalPrefix) + number.mid(1));
    h.field(u"InvoiceDate").setDate(date);
    h.field(u"DueDate").setDate(date.addDays(30));
    h.field(u"CurCode").setString(QStringLiteral("HKD"));
    h.field(u"CurRate").setFloat(1);
    h.field(kind.partyField).setString(kind.parties[pick(0, int(kind.parties.size()) - 1)]);
    h.field(u"Period").setString(periodOf(date));
    h.field(u"JnlText").setString(QStringLiteral("Text ") + number);
    for (int n = pick(1, 4); n > 0; --n)
        addDocumentLine(kind);
    // After the lines, since the figures are bounded by the total the lines come to.
    setHeaderFigures(kind);
    if (chance(12)) {
        // Cancelled before any save, so no save hooks run.
        h.cancel();
        return QStringLiteral("%1 %2 entered and cancelled").arg(QLatin1StringView(kind.name), number);
    }
    save(kind.name, "new", number, [&] { h.post(); });
    return QStringLiteral("%1 %2 saved").arg(QLatin1StringView(kind.name), number);
}

QString RandomDocuments::changeLineDocument(const LineDocument& kind, const QString& number)
{
    db::Table& h = dm.*kind.header;
    if (!h.locate(QStringLiteral("InvoiceNo"), {number}))
        return QStringLiteral("%1 %2 not found").arg(QLatin1StringView(kind.name), number);
    // The lock holds to the end of the function and covers the delete or the save.
    const HeldDocument held(h, &(dm.*kind.lines), retry_);
    if (chance(25)) {
        save(kind.name, "delete", number, [&] { h.remove(); });
        return QStringLiteral("%1 %2 deleted").arg(QLatin1StringView(kind.name), number);
    }
    if (chance(10)) {
        // Re-saved as the window's re-save-all does it, unchanged.
        ResaveMode = true;
        // The flag holds only for this edit and save, and it is cleared even if the save throws.
        const auto off = qScopeGuard([] { ResaveMode = false; });
        h.edit();
        save(kind.name, "edit", number, [&] { h.post(); });
        return QStringLiteral("%1 %2 re-saved").arg(QLatin1StringView(kind.name), number);
    }
    h.edit();
    // One to three line changes inside the header's edit.
    for (int n = pick(1, 3); n > 0; --n)
        changeDocumentLine(kind);
    if (chance(30))
        setHeaderFigures(kind);
    if (chance(15))
        h.field(kind.partyField).setString(kind.parties[pick(0, int(kind.parties.size()) - 1)]);
    if (chance(15)) {
        h.cancel();
        return QStringLiteral("%1 %2 edited and cancelled").arg(QLatin1StringView(kind.name), number);
    }
    save(kind.name, "edit", number, [&] { h.post(); });
    return QStringLiteral("%1 %2 edited and saved").arg(QLatin1StringView(kind.name), number);
}

// --- quantities only ---

QString RandomDocuments::deliveryNote()
{
    db::Table& h = dm.taDN;
    // where 1 = 1 gives mine's " and ..." clause something to follow.
    const QStringList notes = column(QStringLiteral("select \"DNNo\" from \"DN\" where 1 = 1%1 order by 1").arg(mine("DNNo")));
    if (!notes.isEmpty() && chance(30)) {
        const QString number = notes[pick(0, int(notes.size()) - 1)];
        // A note no longer there is not deleted; a new one is entered instead.
        if (h.locate(QStringLiteral("DNNo"), {number})) {
            const HeldDocument held(h, &dm.taDNItem, retry_);
            save("delivery note", "delete", number, [&] { h.remove(); });
            return QStringLiteral("delivery note %1 deleted").arg(number);
        }
    }
    const QString number = nextNumber("D");
    h.append();
    h.field(u"DNNo").setString(number);
    // Delivery notes always go to C1.
    h.field(u"ClientCode").setString(QStringLiteral("C1"));
    h.field(u"DNDate").setDate(randomDate());
    for (int n = pick(1, 3); n > 0; --n) {
        dm.taDNItem.append();
        const QString code = QString::fromLatin1(items[pick(0, 2)].code);
        dm.taDNItem.field(u"InventoryCode").setString(code);
        setQuantity(dm.taDNItem, code, pick(0, 2), pick(0, 5), false);
        writeLine(dm.taDNItem);
    }
    if (chance(15)) {
        h.cancel();
        return QStringLiteral("delivery note %1 entered and cancelled").arg(number);
    }
    save("delivery note", "new", number, [&] { h.post(); });
    return QStringLiteral("delivery note %1 saved").arg(number);
}

QString RandomDocuments::goodsReceipt()
{
    db::Table& h = dm.taGoodsReceipt;
    db::Table& line = dm.taGRItem;
    const QStringList receipts = column(QStringLiteral("select \"GoodsReceiptNo\" from \"GR\" where 1 = 1%1 order by 1").arg(mine("GoodsReceiptNo")));
    // A stored receipt is either deleted or has one line changed; a receipt that cannot be found
    // is reported, not replaced.
    if (!receipts.isEmpty() && chance(45)) {
        const QString number = receipts[pick(0, int(receipts.size()) - 1)];
        if (!h.locate(QStringLiteral("GoodsReceiptNo"), {number}))
            return QStringLiteral("goods receipt %1 not found").arg(number);
        if (chance(40)) {
            save("goods receipt", "delete", number, [&] { h.remove(); });
            return QStringLiteral("goods receipt %1 deleted").arg(number);
        }
        h.edit();
        // A receipt without lines saves only its header's edit.
        if (const int count = line.recordCount(); count > 0) {
            line.first();
            line.moveBy(pick(0, count - 1));
            line.edit();
            const QString code = QString::fromLatin1(items[pick(0, 2)].code);
            line.field(u"InventoryCode").setString(code);
            setQuantity(line, code, pick(0, 2), pick(0, 5));
            // Now and then deleted during that edit, while another line stays.
            if (count > 1 && chance(25))
                writeLine(line, true);
            else
                writeLine(line);
        }
        save("goods receipt", "edit", number, [&] { h.post(); });
        return QStringLiteral("goods receipt %1 edited and saved").arg(number);
    }
    const QString number = nextNumber("G");
    h.append();
    h.field(u"GoodsReceiptNo").setString(number);
    h.field(u"GRDate").setDate(randomDate());
    h.field(u"RefNo").setString(QStringLiteral("DEL-") + number);
    for (int n = pick(1, 3); n > 0; --n) {
        line.append();
        const QString code = QString::fromLatin1(items[pick(0, 2)].code);
        line.field(u"InventoryCode").setString(code);
        setQuantity(line, code, pick(0, 2), pick(0, 5));
        line.field(u"UnitPrice").setFloat(amount(100, 2000));
        writeLine(line);
    }
    if (chance(15)) {
        h.cancel();
        return QStringLiteral("goods receipt %1 entered and cancelled").arg(number);
    }
    save("goods receipt", "new", number, [&] { h.post(); });
    return QStringLiteral("goods receipt %1 saved").arg(number);
}

QString RandomDocuments::stockAdjustment()
{
    db::Table& a = dm.taStockAdjustment;
    const auto& reasons = TdmMasterData::stockAdjustmentReasons();
    auto enter = [&] {
        const QString code = QString::fromLatin1(items[pick(0, 2)].code);
        a.field(u"InventoryCode").setString(code);
        a.field(u"InventoryName").setString(code);
        a.field(u"Reason").setString(QString::fromLatin1(reasons[size_t(pick(0, int(reasons.size()) - 1))].reason));
        // A large quantity only for items that have a large unit; the small quantity is 1 to 9,
        // never 0.
        a.field(u"LargeQty").setFloat(perLargeOf(code) ? pick(0, 2) : 0);
        a.field(u"SmallQty").setFloat(pick(1, 9));
    };
    const QStringList stored = column(QStringLiteral("select \"JnlNo\" from \"stockadj\" where 1 = 1%1 order by 1").arg(mine("JnlNo")));
    if (!stored.isEmpty() && chance(45)) {
        const QString number = stored[pick(0, int(stored.size()) - 1)];
        if (!a.findKey({number}))
            return QStringLiteral("stock adjustment %1 not found").arg(number);
        // There are no lines to read again.
        const HeldDocument held(a, nullptr, retry_);
        if (chance(40)) {
            save("stock adjustment", "delete", number, [&] { a.remove(); });
            return QStringLiteral("stock adjustment %1 deleted").arg(number);
        }
        a.edit();
        enter();
        if (chance(15)) {
            a.cancel();
            return QStringLiteral("stock adjustment %1 edited and cancelled").arg(number);
        }
        save("stock adjustment", "edit", number, [&] { a.post(); });
        return QStringLiteral("stock adjustment %1 edited and saved").arg(number);
    }
    const QString number = nextNumber("J");
    a.append();
    a.field(u"JnlNo").setString(number);
    a.field(u"JnlDate").setDate(randomDate());
    a.field(u"RefNo").setString(QStringLiteral("ADJ-") + number);
    enter();
    if (chance(10)) {
        a.cancel();
        return QStringLiteral("stock adjustment %1 entered and cancelled").arg(number);
    }
    save("stock adjustment", "new", number, [&] { a.post(); });
    return QStringLiteral("stock adjustment %1 saved").arg(number);
}

// --- receipts and vendor payments ---

void RandomDocuments::choosePaymentItem(bool customer, const QString& invoice)
{
    // As the window lists them, with what other copies saved since: the item may be another copy's.
    db::DataSet& items = customer ? dm.taArUnpaid : dm.taApUnpaid;
    // Only a list in Browse is refreshed; a list in edit keeps what it holds.
    if (items.state() == db::State::Browse)
        items.refresh();
    chooseOpenItem(customer ? dm.taARPayItem : dm.taApPayItem, items, invoice);
}

// A line on one of the open items: often the whole open amount, else a part or more (the line caps it).
void RandomDocuments::addPaymentLine(bool customer, const QStringList& open)
{
    // No open item, no line.
    if (open.isEmpty())
        return;
    db::Table& line = customer ? dm.taARPayItem : dm.taApPayItem;
    line.append();
    choosePaymentItem(customer, open[pick(0, int(open.size()) - 1)]);
    // Owed is read from the amounts chooseOpenItem copied; an invoice that is not found leaves
    // them as the new line had them.
    const double owed = line.field(u"ItemTotal").asFloat() - line.field(u"Paid").asFloat();
    double pay = owed;
    // Half the time the line pays 10% to 120% of what is owed, to the cent: 250 owed with pick 37
    // pays 92.50.
    if (chance(50))
        pay = std::round(owed * pick(10, 120)) / 100.0;
    line.field(u"Pay").setFloat(pay);
    line.field(u"PaidBy").setString(chance(30) ? QStringLiteral("CHEQUE") : QString());
    writeLine(line);
}

QString RandomDocuments::payment(bool customer)
{
    const char* name = customer ? "receipt" : "vendor payment";
    db::Table& h = customer ? dm.taArPay : dm.taApPay;
    db::Table& lines = customer ? dm.taARPayItem : dm.taApPayItem;
    const char16_t* partyField = customer ? u"ClientCode" : u"VendorCode";
    // All parties, this copy's or not.
    const QStringList parties = customer ? column(QStringLiteral("select \"ClientCode\" from \"client\" order by 1"))
                                         : column(QStringLiteral("select \"VendorCode\" from \"vendor\" order by 1"));
    // Any copy's: what another copy posts, edits and deletes meanwhile is checked at the apply.
    auto openItemsOf = [&](const QString& party) {
        // Open items of any copy whose total and paid amounts differ by more than 0.005.
        return column(QStringLiteral("select \"InvoiceNo\" from \"%1\" where \"%2\" = '%3' and "
                                     "abs(\"ItemTotal\" - \"Paid\") > 0.005 order by 1")
                          .arg(customer ? QStringLiteral("Arunpay") : QStringLiteral("ApUnpay"),
                               QString::fromUtf16(partyField), party));
    };
    auto setPeriod = [&](QDate date) {
        // A receipt keeps its period in the header's DocNo, a vendor payment in the module's
        // PaymentPeriod.
        if (customer)
            h.field(u"DocNo").setString(periodOf(date));
        else
            dm.PaymentPeriod = periodOf(date);
    };
    // Stored payments are the journal rows of voucher type PM, only this copy's when the run is
    // shared.
    const QStringList posted = column(QStringLiteral("select \"JnlNo\" from \"%1\" where \"VoucherType\" = 'PM'%2 order by 1")
                                          .arg(customer ? QStringLiteral("ARJNL") : QStringLiteral("ApJnl"), mine("JnlNo")));
    if (!posted.isEmpty() && chance(35)) {
        const QString number = posted[pick(0, int(posted.size()) - 1)];
        if (!h.locate(QStringLiteral("JnlNo"), {number}))
            return QStringLiteral("%1 %2 not found").arg(QLatin1StringView(name), number);
        const HeldDocument held(h, &lines, retry_);
        if (chance(25)) {
            save(name, "delete", number, [&] { h.remove(); });
            return QStringLiteral("%1 %2 deleted").arg(QLatin1StringView(name), number);
        }
        h.edit();
        setPeriod(h.field(u"JnlDate").asDate());
        if (chance(15)) {
            // Another party: the window takes the lines off first.
            customer ? dm.DeleteArPayItems() : dm.DeleteApPayItems();
            // The new party is picked from all of them and may be the same one.
            h.field(partyField).setString(parties[pick(0, int(parties.size()) - 1)]);
        }
        const QStringList open = openItemsOf(h.field(partyField).asString());
        for (int n = pick(1, 3); n > 0; --n) {
            // 0 adds a line, as does any action on a payment with no lines. 1 deletes the chosen
            // line, 2 moves it to another open item and retypes its pay, and 3 only retypes its
            // pay.
            const int action = pick(0, 3);
            const int count = lines.recordCount();
            if (action == 0 || count == 0) {
                addPaymentLine(customer, open);
                continue;
            }
            lines.first();
            lines.moveBy(pick(0, count - 1));
            if (action == 1) {
                writeLine(lines, true);
            } else {
                lines.edit();
                if (action == 2 && !open.isEmpty())
                    choosePaymentItem(customer, open[pick(0, int(open.size()) - 1)]);
                const double owed = lines.field(u"ItemTotal").asFloat() - lines.field(u"Paid").asFloat();
                // 10% to 100% of what is owed, to the cent.
                lines.field(u"Pay").setFloat(std::round(owed * pick(10, 100)) / 100.0);
                // 1 to 85 posts the line, 86 to 93 cancels it, and 94 to 100 deletes it during the
                // edit.
                if (const int end = pick(1, 100); end <= 85)
                    writeLine(lines);
                else if (end <= 93)
                    lines.cancel();
                else
                    writeLine(lines, true);   // deleted during its edit
            }
        }
        if (chance(15)) {
            h.cancel();
            return QStringLiteral("%1 %2 edited and cancelled").arg(QLatin1StringView(name), number);
        }
        save(name, "edit", number, [&] { h.post(); });
        return QStringLiteral("%1 %2 edited and saved").arg(QLatin1StringView(name), number);
    }
    const QString party = parties[pick(0, int(parties.size()) - 1)];
    const QStringList open = openItemsOf(party);
    // Nothing is appended when the party owes nothing.
    if (open.isEmpty())
        return QStringLiteral("no %1: nothing open for %2").arg(QLatin1StringView(name), party);
    const QString number = nextNumber(customer ? "RC" : "VP");
    const QDate date = randomDate();
    h.append();
    h.field(u"JnlNo").setString(number);
    h.field(u"JnlDate").setDate(date);
    h.field(u"CurCode").setString(QStringLiteral("HKD"));
    h.field(partyField).setString(party);
    setPeriod(date);
    for (int n = pick(1, 3); n > 0; --n)
        addPaymentLine(customer, open);
    if (chance(12)) {
        h.cancel();
        return QStringLiteral("%1 %2 entered and cancelled").arg(QLatin1StringView(name), number);
    }
    save(name, "new", number, [&] { h.post(); });
    return QStringLiteral("%1 %2 saved").arg(QLatin1StringView(name), number);
}

// --- customers and vendors with their opening invoices ---

QString RandomDocuments::openings(bool customer)
{
    const Party side = customer ? Party::Client : Party::Vendor;
    db::Table& party = customer ? dm.taClient : dm.taVendor;
    db::Table& rows = customer ? dm.taClientOpening : dm.taVendorOpening;
    const QString partyField = customer ? QStringLiteral("ClientCode") : QStringLiteral("VendorCode");
    const QStringList codes = column(QStringLiteral("select \"%1\" from \"%2\" where 1 = 1%3 order by 1")
                                         .arg(partyField, customer ? QStringLiteral("client") : QStringLiteral("vendor"),
                                              mine(customer ? "ClientCode" : "VendorCode")));
    QString code;
    QString done;
    // A new party when this copy has none yet, or by chance.
    if (chance(20) || codes.isEmpty()) {
        // A new party, saved with its openings.
        code = nextNumber(customer ? "CN" : "VN");
        // Set before the new row so that the module reads this code through codeText.
        ports_->partyCode = code;
        party.append();
        party.field(partyField).setString(code);
        party.field(u"EName").setString(QStringLiteral("New ") + code);
        party.field(u"CurCode").setString(QStringLiteral("HKD"));
        party.field(u"PayType").setString(QStringLiteral("1"));
        party.field(u"Active").setBoolean(true);
        done = QStringLiteral("new party %1: ").arg(code);
    } else {
        code = codes[pick(0, int(codes.size()) - 1)];
        if (!party.findKey({code}))
            return QStringLiteral("party %1 not found").arg(code);
        ports_->partyCode = code;
        party.edit();
    }
    // Openings no payment has allocated to: the only ones the dialog may change.
    const QStringList free = column(
        QStringLiteral("select \"InvoiceNo\" from \"%1\" where \"%2\" = '%3' and \"InvoiceNo\" not in "
                       "(select \"InvoiceNo\" from \"%4\") order by 1")
            .arg(customer ? QStringLiteral("aropen") : QStringLiteral("ApOpen"), partyField, code,
                 customer ? QStringLiteral("ARPAID") : QStringLiteral("ApPaid")));
    // 0 or 1 adds an opening, 2 changes a free opening's total and 3 deletes it; with none free,
    // it is always an addition.
    const int action = free.isEmpty() ? 0 : pick(0, 3);
    if (action <= 1) {
        static const std::pair<const char*, double> currencies[] = {{"HKD", 1}, {"USD", 7.77}, {"EUR", 8.6543}};
        // The rates match those in the currency table prepare fills.
        const auto& [currency, rate] = currencies[pick(0, 2)];
        const QString number = nextNumber(customer ? "O" : "Q");
        const double total = amount(1000, 90000);
        rows.append();
        rows.field(u"InvoiceNo").setString(number);
        // Dated a year before randomDate's dates, so ahead of every period.
        rows.field(u"InvoiceDate").setDate(QDate(2025, pick(1, 12), pick(1, 28)));
        rows.field(u"CurCode").setString(QString::fromLatin1(currency));
        rows.field(u"CurRate").setFloat(rate);
        rows.field(u"ForeignItemTotal").setFloat(total);
        // Sometimes 0% to 60% is already paid, to the cent.
        rows.field(u"ForPaid").setFloat(chance(30) ? std::round(total * pick(0, 60)) / 100.0 : 0.0);
        rows.post();
        done += QStringLiteral("opening %1 of %2 added").arg(number, code);
    } else {
        const QString number = free[pick(0, int(free.size()) - 1)];
        if (!rows.findKey({number})) {
            // The party's edit is cancelled so that it does not stay open.
            party.cancel();
            return QStringLiteral("opening %1 not found").arg(number);
        }
        if (action == 2) {
            rows.edit();
            rows.field(u"ForeignItemTotal").setFloat(amount(1000, 90000));
            rows.post();
            done += QStringLiteral("opening %1 of %2 changed").arg(number, code);
        } else {
            rows.remove();
            done += QStringLiteral("opening %1 of %2 deleted").arg(number, code);
        }
    }
    // The party window sums the openings into the opening balance, which moves the current balance.
    party.field(u"OpeningBal").setFloat(dm.openingBalanceOf(side, code).toDouble());
    if (chance(12)) {
        party.cancel();
        // The openings' change log is discarded along with the party's edit.
        dm.DiscardOpeningBalances(side);
        return done + QStringLiteral(", cancelled");
    }
    // "new" for a party this step created and "edit" otherwise; the party is posted inside the
    // commit of its openings.
    save(customer ? "customer" : "vendor", done.startsWith(QLatin1String("new party")) ? "new" : "edit", code,
         [&] { dm.CommitOpeningBalances(side, [&] { party.post(); }); });
    return done + QStringLiteral(", saved");
}

// --- the companion program's own voucher ---

// A two-line voucher the companion writes (whether or not this program's link is on): its header and lines,
// and its journal rows posted through the ledger rules, which move the balances.
QString RandomDocuments::companionVoucher()
{
    const QString number = nextNumber("GL");
    const QDate date = randomDate();
    const double value = amount(100, 50000);
    const char* accounts[] = {"1020", "4000", "5010", "1500"};
    const QString debit = QString::fromLatin1(accounts[pick(0, 3)]);
    QString credit = QString::fromLatin1(accounts[pick(0, 3)]);
    // Equal picks make the credit 3800, so the two items never share an account.
    if (credit == debit)
        credit = QStringLiteral("3800");
    db::Table& jnl = dm.taJnl;
    int item = 0;
    for (const QString& account : {debit, credit}) {
        jnl.append();
        jnl.field(u"JnlNo").setString(number);
        jnl.field(u"ItemNo").setInteger(++item);
        jnl.field(u"JnlDate").setDate(date);
        jnl.field(u"AccountCode").setString(account);
        jnl.field(u"Period").setString(periodOf(date));
        // Item 1 debits the value and item 2 credits it.
        jnl.field(u"Dr").setFloat(item == 1 ? value : 0);
        jnl.field(u"Cr").setFloat(item == 1 ? 0 : value);
        jnl.field(u"Remark").setString(QStringLiteral("Companion"));
        jnl.field(u"VoucherType").setString(QStringLiteral("Gl"));
        jnl.field(u"Source").setString(QStringLiteral("GLTr"));
        jnl.post();
    }
    // The voucher, its lines and its journal rows in one transaction: a kill leaves all of it or none.
    dm.dsOndrel.applyUpdatesWith(
        [&] {
            // The voucher's rows go in through plain SQL inside the apply, which also writes the
            // journal, chart and balance changes.
            dm.dsOndrel.execute(QStringLiteral("insert into \"gl\" (\"VoucherNo\", \"VoucherDate\") values (:n, :d)"),
                                {{"n", number}, {"d", date}});
            const QString line = QStringLiteral(
                "insert into \"GLITEM\" (\"VoucherNo\", \"ItemNo\", \"AccountCode\", \"Period\", \"Dr\", \"Cr\", "
                "\"Remark\") values (:n, :i, :a, :p, :dr, :cr, 'Companion')");
            dm.dsOndrel.execute(line, {{"n", number}, {"i", 1}, {"a", debit}, {"p", periodOf(date)}, {"dr", value}, {"cr", 0}});
            dm.dsOndrel.execute(line, {{"n", number}, {"i", 2}, {"a", credit}, {"p", periodOf(date)}, {"dr", 0}, {"cr", value}});
        },
        {&dm.taJnl, &dm.taACChart, &dm.taACBal});
    return QStringLiteral("companion voucher %1 written").arg(number);
}

}  // namespace testsupport
