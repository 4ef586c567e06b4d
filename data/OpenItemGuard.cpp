/*
 * Guards an apply's open items: readBefore stores each item's figures, party and currency, and
 * check reads them again once the logs are written and throws OpenItemRefusal for the first item
 * that breaks a rule. Both use only parameterised reads of stored rows on the given connection.
 * before_ holds one map per side in the order the sides were given. readBefore must run first,
 * since check uses before_.at(i), which throws when before_ was never filled.
 */
#include "data/OpenItemGuard.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/lang/Key.h"
#include "platform/money/FormatFloat.h"

#include <algorithm>
#include <utility>

namespace data {

using money::Scaled;

Scaled paidBeyondTotal(Scaled itemTotal, Scaled paid, Scaled ownPaid)
{
    // The range always takes in 0, itemTotal and ownPaid whatever their signs; e.g. itemTotal 100,
    // ownPaid 120, paid 130: range 0 .. 120, so 10 beyond; itemTotal -50, paid -60 also gives 10.
    const Scaled low = std::min({Scaled(), itemTotal, ownPaid}), high = std::max({Scaled(), itemTotal, ownPaid});
    return paid > high ? paid - high : paid < low ? low - paid : Scaled();
}

bool carriedBeyondTotal(const std::optional<OpenItemFigures>& before, const OpenItemFigures& after)
{
    // An item already beyond its total is accepted unless the move takes it further out, and then
    // only by more than this.
    static const Scaled halfCent(0.005);
    const Scaled now = paidBeyondTotal(after.itemTotal, after.paid, after.ownPaid);
    // A new item counts as standing 0 beyond.
    const Scaled was = before ? paidBeyondTotal(before->itemTotal, before->paid, before->ownPaid) : Scaled();
    return now > halfCent && now > was;
}

OpenItemRefusal::OpenItemRefusal(QString key_, QString argument_)
    : std::runtime_error((key_ + QLatin1Char(' ') + argument_).toStdString()), key(std::move(key_)),
      argument(std::move(argument_))
{
}

namespace {

QString keyOf(const lang::Key& key)
{
    return QString::fromLatin1(key.name);
}

// What the item still owes, either way.
Scaled owes(const OpenItemFigures& item)
{
    const Scaled open = item.itemTotal - item.paid;
    return open < Scaled() ? -open : open;
}

}  // namespace

OpenItemGuard::OpenItemGuard(db::Database& database, std::vector<Items> items, std::optional<Payment> payment)
    : database_(database), items_(std::move(items)), payment_(std::move(payment))
{
    // Sorted so check visits each side's numbers in order and throws for the lowest refused.
    for (Items& side : items_)
        side.invoices.sort();
}

// The rows of `select` over `table` for one item, its number the one parameter.
void OpenItemGuard::read(db::Query& q, const QString& select, const QString& table, const QString& invoice)
{
    q.setDatabase(&database_);
    // Table and column names are spliced into the text; only the number is a parameter.
    q.setSql(QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"InvoiceNo\" = :InvoiceNo").arg(select, table));
    q.setParam(QStringLiteral("InvoiceNo"), invoice);
    q.open();
}

std::optional<OpenItemGuard::Stored> OpenItemGuard::stored(const Items& items, const QString& invoice)
{
    db::Query q;
    read(q, QStringLiteral("\"ItemTotal\", \"Paid\", \"%1\", \"CurCode\"").arg(items.partyField), items.table, invoice);
    if (q.isEmpty())
        return std::nullopt;
    const std::vector<db::Field*>& f = q.fields();
    // Fields are read by position, in the order of the select list.
    Stored item{{.itemTotal = Scaled(f[0]->asFloat()), .paid = Scaled(f[1]->asFloat()), .ownPaid = {}},
                f[2]->asString(), f[3]->asString()};
    db::Query pays;
    read(pays, QStringLiteral("\"Pay\""), items.allocations, invoice);
    Scaled allocated;
    for (pays.first(); !pays.eof(); pays.next())
        allocated += Scaled(pays.fields()[0]->asFloat());
    // ownPaid is the part of Paid that no allocation row covers.
    item.figures.ownPaid = item.figures.paid - allocated;
    return item;
}

bool OpenItemGuard::allocated(const Items& items, const QString& invoice)
{
    db::Query q;
    read(q, QStringLiteral("1"), items.allocations, invoice);
    return !q.isEmpty();
}

// The currency of the payment's own line on the item once written; none when it has no line on it.
std::optional<QString> OpenItemGuard::paymentCurrency(const Items& items, const QString& invoice)
{
    db::Query q;
    q.setDatabase(&database_);
    // Needs payment_ set: check calls this only when it is.
    q.setSql(QStringLiteral("SELECT \"CurCode\" FROM \"%1\" WHERE \"InvoiceNo\" = :InvoiceNo AND \"JnlNo\" = :JnlNo")
                 .arg(items.allocations));
    q.setParam(QStringLiteral("InvoiceNo"), invoice);
    q.setParam(QStringLiteral("JnlNo"), payment_->number);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.fields()[0]->asString();
}

void OpenItemGuard::readBefore()
{
    // One fresh map per side, so a second call starts over.
    before_.assign(items_.size(), {});
    for (size_t i = 0; i < items_.size(); ++i)
        for (const QString& invoice : std::as_const(items_[i].invoices))
            before_[i][invoice] = stored(items_[i], invoice);
}

void OpenItemGuard::check()
{
    for (size_t i = 0; i < items_.size(); ++i) {
        const Items& side = items_[i];
        for (const QString& invoice : side.invoices) {
            const std::optional<Stored> after = stored(side, invoice);
            const std::optional<Stored>& before = before_.at(i)[invoice];
            // For a document: an item that existed and is now gone or under another party or
            // currency is refused only when allocation rows still point to it.
            if (!payment_ && before && (!after || after->party != before->party || after->currency != before->currency)) {
                // Gone with its document, or moved to where the payments that allocate to it were not made.
                if (allocated(side, invoice))
                    throw OpenItemRefusal(keyOf(LANG_KEY("NoEdit")), {});
            }
            if (!after)
                continue;
            // For a payment: when the item now owes less and the payment has its own line on it,
            // the item's party must be the payment's and its currency that line's.
            if (payment_ && before && owes(after->figures) < owes(before->figures)) {
                // Paid more on an item another copy's edit moved away from what the line was entered against.
                const std::optional<QString> currency = paymentCurrency(side, invoice);
                if (currency && (after->party != payment_->party || after->currency != *currency))
                    throw OpenItemRefusal(keyOf(LANG_KEY("MovedMeanwhile")), invoice);
            }
            const std::optional<OpenItemFigures> was = before ? std::optional(before->figures) : std::nullopt;
            if (!carriedBeyondTotal(was, after->figures))
                continue;
            if (payment_) {
                // The message names what the item owed before the apply, or after it when it is
                // new.
                const OpenItemFigures& owing = before ? before->figures : after->figures;
                throw OpenItemRefusal(keyOf(LANG_KEY("PaidMeanwhile")),
                                      invoice + QLatin1Char(' ') +
                                          money::formatFloat((owing.itemTotal - owing.paid).toDouble(), QStringLiteral("0.00")));
            }
            // Beyond what its own document paid: the payments' part of it no longer fits.
            throw OpenItemRefusal(keyOf(LANG_KEY("NoEdit")), {});
        }
    }
}

}  // namespace data
