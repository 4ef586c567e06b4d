// General-ledger handlers of the data module: the voucher each posted sales invoice, sales return,
// purchase, purchase return, customer receipt and vendor payment writes while the ledger link is on, the
// account balances per period and in the chart that every ledger line moves, and the chart's own rules
// (a new account's zero balances and its balance rows). Everything goes into the cached ledger datasets
// and reaches the tables in the one apply of the document (or of the chart).
//
// A voucher is one document's lines: its journal number with its own voucher type and source. Lines of
// another series or of the companion program under the same number are never touched, so a voucher is
// always found by those three values, never through where a window pointed the ledger lines.
#include "data/dmMData.h"
#include "data/dmMDataInternal.h"

#include "data/InvoiceCalc.h"
#include "data/RuleHelpers.h"
#include "platform/money/Cents.h"

#include <QScopeGuard>

#include <climits>

using Doc = TdmMasterData::Document;
using money::Scaled;
using namespace rules;
using LedgerRoles = QHash<QString, QString>;   // role account by its field name, lower case

// One line of a voucher before it is written: its account, its amount and on which side, and whether it
// carries the document's journal text.
struct TdmMasterData::LedgerLine {
    QString account;
    Scaled amount;
    bool debit;
    bool remark;
};

// The fixed values of a voucher's lines.
struct TdmMasterData::LedgerVoucher {
    Document document;
    QVariant jnlNo, jnlDate, period, remark;
    const char* voucherType;
    const char* source;
};

namespace {

// The ledger lines with their master link lifted while a voucher is found, removed and written; the
// link (and with it what the window shows) comes back afterwards.
class UnlinkedLedger {
public:
    explicit UnlinkedLedger(db::DataSet& ledger) : ledger_(ledger), master_(ledger.master()), fields_(ledger.masterFields())
    {
        ledger_.disableControls();
        if (master_)
            ledger_.setMaster(nullptr, QString());
    }
    ~UnlinkedLedger()
    {
        try {
            if (master_)
                ledger_.setMaster(master_, fields_);
        } catch (...) {
            // The link only selects what a window shows; the voucher is in the cache either way.
        }
        ledger_.enableControls();
    }
    UnlinkedLedger(const UnlinkedLedger&) = delete;
    UnlinkedLedger& operator=(const UnlinkedLedger&) = delete;

private:
    db::DataSet& ledger_;
    db::DataSource* master_;
    QString fields_;
};

// The first value of a one-column query, or null.
QVariant queryValue(db::Database& database, const QString& sql, const QVariantMap& params = {})
{
    db::Query q;
    q.setDatabase(&database);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    const QVariant v = q.isEmpty() || q.fields().empty() ? QVariant() : q.fields().front()->value();
    q.close();
    return v;
}

}  // namespace

// --- role accounts and payment-method accounts ---

LedgerRoles TdmMasterData::ledgerRoles()
{
    // The one row of role accounts, read as stored whether or not a window holds the table open.
    db::Query q;
    q.setDatabase(&dsOndrel);
    q.setSql(QStringLiteral("SELECT * FROM \"ACDEF\" ORDER BY \"ID\" LIMIT 1"));
    q.open();
    LedgerRoles roles;
    if (!q.isEmpty())
        for (const db::Field* f : q.fields())
            roles.insert(f->name().toLower(), f->asString());
    q.close();
    return roles;
}

QString TdmMasterData::paymentMethodAccount(const QString& method)
{
    if (method.isEmpty())
        return {};
    // Read by key without moving the method list a window may show.
    if (taPayment.active())
        return taPayment.lookup(QStringLiteral("PaymentMethodCode"), {method}, QStringLiteral("AccountCode")).toString();
    return queryValue(dsOndrel,
                      QStringLiteral("SELECT \"AccountCode\" FROM \"pmethods\" WHERE \"PaymentMethodCode\" = :Code"),
                      {{QStringLiteral("Code"), method}})
        .toString();
}

// A role account by its field name; an empty or unknown one still gives its line.
static QString role(const LedgerRoles& roles, const char* name)
{
    return roles.value(QString::fromLatin1(name).toLower());
}

// --- vouchers ---

void TdmMasterData::removeVoucher(const LedgerVoucher& v)
{
    // A new document owns no stored line: one stored under its number belongs to the copy of the program
    // that took the number meanwhile.
    const bool newDocument = checkpoint_ && checkpoint_->document == v.document && checkpoint_->headerState == db::State::Insert;
    const QString type = QString::fromLatin1(v.voucherType), source = QString::fromLatin1(v.source);
    taJnl.setRange({v.jnlNo}, {v.jnlNo});
    const auto whole = qScopeGuard([this] { taJnl.cancelRange(); });
    taJnl.first();
    while (!taJnl.eof() && !taJnl.isEmpty()) {
        const bool ours = taJnl.field(u"VoucherType").asString() == type && taJnl.field(u"Source").asString() == source &&
                          (!newDocument || taJnl.bookmark().id < 0);
        if (ours)
            taJnl.remove();
        else
            taJnl.next();
    }
}

void TdmMasterData::writeVoucher(const LedgerVoucher& v, const std::vector<LedgerLine>& lines)
{
    UnlinkedLedger unlinked(taJnl);
    removeVoucher(v);
    qint64 itemNo = 0;
    for (const LedgerLine& line : lines) {
        taJnl.append();
        taJnl.field(u"JnlNo").setValue(v.jnlNo);
        taJnl.field(u"ItemNo").setInteger(++itemNo);
        taJnl.field(u"JnlDate").setValue(v.jnlDate);
        taJnl.field(u"AccountCode").setString(line.account);
        taJnl.field(u"Dr").setFloat(line.debit ? line.amount.toDouble() : 0.0);
        taJnl.field(u"Cr").setFloat(line.debit ? 0.0 : line.amount.toDouble());
        taJnl.field(u"Period").setValue(v.period);
        taJnl.field(u"VoucherType").setString(QString::fromLatin1(v.voucherType));
        taJnl.field(u"Source").setString(QString::fromLatin1(v.source));
        if (line.remark)
            taJnl.field(u"Remark").setValue(v.remark);
        taJnl.post();
    }
}

void TdmMasterData::deleteVoucher(const LedgerVoucher& v)
{
    UnlinkedLedger unlinked(taJnl);
    removeVoucher(v);
}

// The voucher of a goods document. The party line is the party's balance move, Cents(Balance x CurRate);
// the discount, deposit and non-stock lines are each the document's own amounts; the goods line takes what
// balances the voucher, so that it balances at any rate (at rate 1 it is the goods total).
struct TdmMasterData::GoodsVoucher {
    Document document;
    db::Table TdmMasterData::*header;
    const char16_t* journalField;
    const char* voucherType;
    const char* source;
    bool partyDebit;              // the party, discount and deposit lines are debits; the rest credits
    const char* party;            // role accounts
    const char* discount;
    const char* deposit;
    const char* nonStock;         // nullptr: no such line
    const char16_t* nonStockField;
    const char* goods;
};

const TdmMasterData::GoodsVoucher& TdmMasterData::goodsVoucher(Document document)
{
    using M = TdmMasterData;
    static const GoodsVoucher invoice{Doc::Invoice, &M::taInvoice, u"ARJnlNo", "AR", "Inv", true, "AR", "SaleDiscount",
                                      "SaleDeposit", "RemarkSale", u"ForTotalCost", "Sale"};
    static const GoodsVoucher salesReturn{Doc::SR, &M::taSR, u"ARJnlNo", "SR", "SR", false, "AR", "SaleDiscount",
                                          "SaleDeposit", nullptr, nullptr, "SalesReturn"};
    static const GoodsVoucher purchase{Doc::Purchase, &M::taPurchase, u"APJnlNo", "AP", "Pur", false, "AP",
                                       "PurchaseDiscount", "PurchaseDeposit", "RemarkPurchase", u"LabourCost", "Purchase"};
    static const GoodsVoucher purchaseReturn{Doc::VR, &M::taVR, u"APJnlNo", "AP", "VR", true, "AP", "PurchaseDiscount",
                                             "PurchaseDeposit", nullptr, nullptr, "PurchaseReturn"};
    switch (document) {
    case Doc::SR: return salesReturn;
    case Doc::Purchase: return purchase;
    case Doc::VR: return purchaseReturn;
    default: return invoice;
    }
}

TdmMasterData::LedgerVoucher TdmMasterData::goodsVoucherOf(const GoodsVoucher& g)
{
    db::DataSet& h = this->*g.header;
    return {g.document,        h.field(g.journalField).value(), h.field(u"InvoiceDate").value(),
            h.field(u"Period").value(), h.field(u"JnlText").value(), g.voucherType, g.source};
}

void TdmMasterData::postGoodsVoucher(const GoodsVoucher& g)
{
    db::DataSet& h = this->*g.header;
    const double rate = num(h, u"CurRate");
    const Scaled forDiscount = Scaled(num(h, u"DiscountAmount")) + Scaled(num(h, u"DiscountAmount2"));
    const Scaled forDeposit(num(h, u"Deposit"));
    // The foreign balance as the header calculates it, from its stored amounts.
    const Scaled forBalance = Scaled(num(h, u"ForeignItemTotal")) - forDiscount - forDeposit;
    const Scaled party(data::localBalanceMove(forBalance.toDouble(), rate));
    const Scaled discount(money::cents(rate * forDiscount.toDouble()));
    const Scaled deposit(money::cents(rate * forDeposit.toDouble()));
    const Scaled nonStock = g.nonStock ? Scaled(money::cents(num(h, g.nonStockField))) : Scaled();
    const Scaled goods = party + discount + deposit - nonStock;

    const LedgerRoles roles = ledgerRoles();
    std::vector<LedgerLine> lines;
    if (forBalance != Scaled())
        lines.push_back({role(roles, g.party), party, g.partyDebit, true});
    if (forDiscount != Scaled())
        lines.push_back({role(roles, g.discount), discount, g.partyDebit, true});
    if (forDeposit != Scaled()) {
        // The deposit was paid by the document's payment method: its account, else the role account.
        const QString own = paymentMethodAccount(h.field(u"PaymentMethod").asString());
        lines.push_back({own.isEmpty() ? role(roles, g.deposit) : own, deposit, g.partyDebit, true});
    }
    if (nonStock != Scaled())
        lines.push_back({role(roles, g.nonStock), nonStock, !g.partyDebit, false});
    if (goods != Scaled())
        lines.push_back({role(roles, g.goods), goods, !g.partyDebit, false});
    writeVoucher(goodsVoucherOf(g), lines);
}

void TdmMasterData::deleteGoodsVoucher(const GoodsVoucher& g)
{
    deleteVoucher(goodsVoucherOf(g));
}

void TdmMasterData::PostInvoiceGLJnl() { postGoodsVoucher(goodsVoucher(Doc::Invoice)); }
void TdmMasterData::DeleteInvoiceGLJnl() { deleteGoodsVoucher(goodsVoucher(Doc::Invoice)); }
void TdmMasterData::PostSRGLJnl() { postGoodsVoucher(goodsVoucher(Doc::SR)); }
void TdmMasterData::DeleteSRGLJnl() { deleteGoodsVoucher(goodsVoucher(Doc::SR)); }
void TdmMasterData::PostPurchaseGLJnl() { postGoodsVoucher(goodsVoucher(Doc::Purchase)); }
void TdmMasterData::DeletePurchaseGLJnl() { deleteGoodsVoucher(goodsVoucher(Doc::Purchase)); }
void TdmMasterData::PostVRGLJnl() { postGoodsVoucher(goodsVoucher(Doc::VR)); }
void TdmMasterData::DeleteVRGLJnl() { deleteGoodsVoucher(goodsVoucher(Doc::VR)); }

// The voucher of a receipt or a vendor payment: the party line of the total, then one line per payment
// line, in their order and whatever the amount, on the line's method account or the bank role account.
TdmMasterData::LedgerVoucher TdmMasterData::paymentVoucherOf(Document document)
{
    const bool receipt = document == Doc::ArPay;
    db::DataSet& h = receipt ? static_cast<db::DataSet&>(taArPay) : taApPay;
    // The receipt keeps its period code in DocNo; the vendor payment's is the one its window assigned.
    const QVariant period = receipt ? h.field(u"DocNo").value() : QVariant(PaymentPeriod);
    return {document, h.field(u"JnlNo").value(), h.field(u"JnlDate").value(), period, QVariant(), receipt ? "AR" : "AP",
            "PM"};
}

void TdmMasterData::postPaymentVoucher(Document document)
{
    const bool receipt = document == Doc::ArPay;
    db::DataSet& h = receipt ? static_cast<db::DataSet&>(taArPay) : taApPay;
    db::DataSet& items = receipt ? static_cast<db::DataSet&>(taARPayItem) : taApPayItem;
    const Scaled total(num(h, receipt ? u"TotalCr" : u"TotalDr"));
    const LedgerRoles roles = ledgerRoles();
    std::vector<LedgerLine> lines;
    if (total != Scaled())
        lines.push_back({role(roles, receipt ? "AR" : "AP"), total, !receipt, false});
    const QString bank = role(roles, receipt ? "BankReceipt" : "BankPay");
    items.disableControls();
    const auto enable = qScopeGuard([&] { items.enableControls(); });
    std::vector<std::pair<QString, Scaled>> paid;
    items.readRows({}, INT_MAX, [&](const db::Bookmark&) {
        paid.emplace_back(items.field(u"PaidBy").asString(), Scaled(num(items, u"Pay")));
    });
    for (const auto& [method, pay] : paid) {
        const QString own = paymentMethodAccount(method);
        lines.push_back({own.isEmpty() ? bank : own, pay, receipt, false});
    }
    writeVoucher(paymentVoucherOf(document), lines);
}

void TdmMasterData::PostArPayGLJnl() { postPaymentVoucher(Doc::ArPay); }
void TdmMasterData::DeleteArPayGLJnl() { deleteVoucher(paymentVoucherOf(Doc::ArPay)); }
void TdmMasterData::PostApPayGLJnl() { postPaymentVoucher(Doc::ApPay); }
void TdmMasterData::DeleteApPayGLJnl() { deleteVoucher(paymentVoucherOf(Doc::ApPay)); }

// --- balances ---

void TdmMasterData::moveLedgerBalances(const db::DataSet& line, int sign)
{
    const Scaled move = Scaled(num(line, u"Dr")) - Scaled(num(line, u"Cr"));
    const Scaled m = sign < 0 ? -move : move;
    const QString account = line.field(u"AccountCode").asString();
    // An account the chart does not know moves nothing; its line stands as written.
    if (m == Scaled() || account.isEmpty() || !taACChart.findKey({account}))
        return;
    const QString period = line.field(u"Period").asString();
    // No period, or no balance row of the account in it: only the chart moves.
    if (!period.isEmpty() && taACBal.findKey({account, period})) {
        taACBal.edit();
        taACBal.field(u"CurrentBal").setFloat((Scaled(num(taACBal, u"CurrentBal")) + m).toDouble());
        taACBal.field(u"YTDBal").setFloat((Scaled(num(taACBal, u"YTDBal")) + m).toDouble());
        taACBal.post();
        // The balance to date of every later period of the account includes the line.
        for (taACBal.next(); !taACBal.eof() && taACBal.field(u"AccountCode").asString() == account; taACBal.next()) {
            taACBal.edit();
            taACBal.field(u"YTDBal").setFloat((Scaled(num(taACBal, u"YTDBal")) + m).toDouble());
            taACBal.post();
        }
    }
    addTo(taACChart, account, u"CurrentBal", m);
}

void TdmMasterData::taJnlAfterPost(db::DataSet& ds)
{
    moveLedgerBalances(ds, 1);
}

void TdmMasterData::taJnlBeforeDelete(db::DataSet& ds)
{
    moveLedgerBalances(ds, -1);
}

// --- the chart of accounts ---

void TdmMasterData::taACChartNewRecord(db::DataSet& ds)
{
    ds.field(u"Opening").setFloat(0);
    ds.field(u"CurrentBal").setFloat(0);
}

// A new account gets its zero balance rows "00" (brought forward) to the last period. They are written
// through the cached balance table, so they reach the tables in the chart's own apply, or not at all.
void TdmMasterData::taACChartBeforePost(db::DataSet& ds)
{
    if (ds.state() != db::State::Insert)
        return;
    if (!taACBal.active())
        taACBal.open();
    const QVariant account = ds.field(u"AccountCode").value();
    for (int n = 0; n <= PeriodCount; ++n) {
        taACBal.append();
        taACBal.field(u"AccountCode").setValue(account);
        taACBal.field(u"Period").setString(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
        taACChartBalNewRecord(taACBal);
        taACBal.post();
    }
}

void TdmMasterData::taACChartBalNewRecord(db::DataSet& ds)
{
    for (const char16_t* name : {u"CurrentBal", u"YTDBal", u"Budget", u"LastYear"})
        ds.field(name).setFloat(0);
}

void TdmMasterData::bindLedgerEvents()
{
    auto bind = [this](void (TdmMasterData::*handler)(db::DataSet&)) {
        return [this, handler](db::DataSet& ds) { (this->*handler)(ds); };
    };
    taJnl.afterPost = bind(&TdmMasterData::taJnlAfterPost);
    taJnl.beforeDelete = bind(&TdmMasterData::taJnlBeforeDelete);
    taACChart.onNewRecord = bind(&TdmMasterData::taACChartNewRecord);
    taACChart.beforePost = bind(&TdmMasterData::taACChartBeforePost);
    taACChartBal.onNewRecord = bind(&TdmMasterData::taACChartBalNewRecord);
}
