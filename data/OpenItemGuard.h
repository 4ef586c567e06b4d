// What an apply may not leave behind in the open items it writes, checked inside its own write transaction
// on the stored rows, so that whatever another copy saved since the document was entered counts:
//   - a payment (customer receipt, vendor payment) may not carry an item's Paid beyond 0 .. ItemTotal
//     (ItemTotal .. 0 for a credit item) by more than half a cent: refused with "PaidMeanwhile", which names
//     the item and what it still owes;
//   - a document that writes open items (invoice, sales return, vendor invoice, purchase return, the
//     openings of a customer or vendor) may not remove an item a payment allocates to, nor leave an item
//     that payments allocate to paid beyond its total that way: refused with "NoEdit".
// A move that does not carry the item further beyond than it already stood is never refused (a Paid that
// a deposit alone puts beyond its total stays the document's own figure). The utilities write outside
// the documents' applies and are not checked. Only plain reads of stored rows: the same on every store.
//   data::OpenItemGuard guard(dsOndrel, OpenItemGuard::Writer::Payment, {{"Arunpay", "ARPAID", invoices}});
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

// How far `paid` stands outside 0 .. itemTotal (itemTotal .. 0 when the total is negative).
money::Scaled paidBeyondTotal(money::Scaled itemTotal, money::Scaled paid);

struct OpenItemFigures {
    money::Scaled itemTotal, paid;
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
    enum class Writer { Payment, Document };
    // The open items of one side an apply writes: their table, the allocations' table, their numbers.
    struct Items {
        QString table, allocations;
        QStringList invoices;
    };

    OpenItemGuard(db::Database& database, Writer writer, std::vector<Items> items);
    void readBefore();   // inside the transaction, before the logs are written
    void check();        // once they are; OpenItemRefusal for the first item refused, in number order

private:
    void read(db::Query& q, const QString& select, const QString& table, const QString& invoice);
    std::optional<OpenItemFigures> stored(const Items& items, const QString& invoice);
    bool allocated(const Items& items, const QString& invoice);

    db::Database& database_;
    Writer writer_;
    std::vector<Items> items_;
    std::vector<std::map<QString, std::optional<OpenItemFigures>>> before_;   // per side, by number
};

}  // namespace data
