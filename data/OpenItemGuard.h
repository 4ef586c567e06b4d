// What an apply may not leave behind in the open items it writes, checked inside its own write transaction
// on the stored rows, so that whatever another copy saved since the document was entered counts:
//   - a payment (customer receipt, vendor payment) may not carry an item's Paid beyond 0 .. ItemTotal
//     (ItemTotal .. 0 for a credit item) by more than half a cent: refused with "PaidMeanwhile", which names
//     the item and what it still owes; nor pay more on an item that stands under another party than the
//     payment's, or in another currency than its line: refused with "MovedMeanwhile", naming the item;
//   - a document that writes open items (invoice, sales return, vendor invoice, purchase return, the
//     openings of a customer or vendor) may not remove an item a payment allocates to, nor leave an item
//     that payments allocate to paid beyond its total that way, nor move it to another party or currency
//     than the payments were made in: refused with "NoEdit".
// A move that does not carry the item further beyond than it already stood is never refused, nor one that
// leaves it where its own document put it (a deposit beyond the total, a cent that the currency's rate
// puts outside it: a payment deleted gives the item back to that). The utilities write outside
// the documents' applies and are not checked. Only plain reads of stored rows: the same on every store.
//   data::OpenItemGuard guard(dsOndrel, {{"Arunpay", "ClientCode", "ARPAID", invoices}}, {{"RC0001", "C1"}});
//   dsOndrel.applyUpdatesWith([&] { guard.readBefore(); }, set, [&] { guard.check(); });
#pragma once

#include "platform/money/Scaled.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace db {
class Database;
class Query;
}

namespace data {

// How far `paid` stands outside 0 .. itemTotal (itemTotal .. 0 when the total is negative), the range
// stretched to take in `ownPaid`, what the item's own document paid (its deposit, to the cent as the
// currency's rate gives it).
money::Scaled paidBeyondTotal(money::Scaled itemTotal, money::Scaled paid, money::Scaled ownPaid = {});

struct OpenItemFigures {
    money::Scaled itemTotal, paid;
    money::Scaled ownPaid;   // Paid less what the payments allocate to the item
};
// Whether an item whose stored figures move from `before` (none: a new item) to `after` is carried more
// than half a cent beyond its total, and further than it stood.
bool carriedBeyondTotal(const std::optional<OpenItemFigures>& before, const OpenItemFigures& after);

// A refused apply: the key of the message to show once the transaction is rolled back, and its argument.
class OpenItemRefusal : public std::runtime_error {
public:
    OpenItemRefusal(QString key, QString argument);
    const QString key, argument;
};

class OpenItemGuard {
public:
    // The open items of one side an apply writes: their table, its party's field, the allocations'
    // table, their numbers.
    struct Items {
        QString table, partyField, allocations;
        QStringList invoices;
    };

    // The payment an apply saves: its number, its party. Without one the apply is a document's.
    struct Payment {
        QString number, party;
    };

    OpenItemGuard(db::Database& database, std::vector<Items> items, std::optional<Payment> payment = std::nullopt);
    void readBefore();   // inside the transaction, before the logs are written
    void check();        // once they are; OpenItemRefusal for the first item refused, in number order

private:
    struct Stored {
        OpenItemFigures figures;
        QString party, currency;
    };
    void read(db::Query& q, const QString& select, const QString& table, const QString& invoice);
    std::optional<Stored> stored(const Items& items, const QString& invoice);
    bool allocated(const Items& items, const QString& invoice);
    std::optional<QString> paymentCurrency(const Items& items, const QString& invoice);

    db::Database& database_;
    std::vector<Items> items_;
    std::optional<Payment> payment_;
    std::vector<std::map<QString, std::optional<Stored>>> before_;   // per side, by number
};

}  // namespace data
