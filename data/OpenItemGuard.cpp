#include "data/OpenItemGuard.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/lang/Key.h"
#include "platform/money/FormatFloat.h"

#include <algorithm>
#include <utility>

namespace data {

using money::Scaled;

Scaled paidBeyondTotal(Scaled itemTotal, Scaled paid)
{
    const Scaled low = std::min(Scaled(), itemTotal), high = std::max(Scaled(), itemTotal);
    return paid > high ? paid - high : paid < low ? low - paid : Scaled();
}

bool carriedBeyondTotal(const std::optional<OpenItemFigures>& before, const OpenItemFigures& after)
{
    static const Scaled halfCent(0.005);
    const Scaled now = paidBeyondTotal(after.itemTotal, after.paid);
    const Scaled was = before ? paidBeyondTotal(before->itemTotal, before->paid) : Scaled();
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

}  // namespace

OpenItemGuard::OpenItemGuard(db::Database& database, Writer writer, std::vector<Items> items)
    : database_(database), writer_(writer), items_(std::move(items))
{
    for (Items& side : items_)
        side.invoices.sort();
}

// The rows of `select` over `table` for one item, its number the one parameter.
void OpenItemGuard::read(db::Query& q, const QString& select, const QString& table, const QString& invoice)
{
    q.setDatabase(&database_);
    q.setSql(QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"InvoiceNo\" = :InvoiceNo").arg(select, table));
    q.setParam(QStringLiteral("InvoiceNo"), invoice);
    q.open();
}

std::optional<OpenItemFigures> OpenItemGuard::stored(const Items& items, const QString& invoice)
{
    db::Query q;
    read(q, QStringLiteral("\"ItemTotal\", \"Paid\""), items.table, invoice);
    if (q.isEmpty())
        return std::nullopt;
    return OpenItemFigures{Scaled(q.fields()[0]->asFloat()), Scaled(q.fields()[1]->asFloat())};
}

bool OpenItemGuard::allocated(const Items& items, const QString& invoice)
{
    db::Query q;
    read(q, QStringLiteral("1"), items.allocations, invoice);
    return !q.isEmpty();
}

void OpenItemGuard::readBefore()
{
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
            const std::optional<OpenItemFigures> after = stored(side, invoice);
            const std::optional<OpenItemFigures>& before = before_.at(i)[invoice];
            if (!after) {
                // Gone with its document: a payment that allocates to it would stand without it.
                if (writer_ == Writer::Document && allocated(side, invoice))
                    throw OpenItemRefusal(keyOf(LANG_KEY("NoEdit")), {});
                continue;
            }
            if (!carriedBeyondTotal(before, *after))
                continue;
            if (writer_ == Writer::Payment) {
                const OpenItemFigures& owing = before ? *before : *after;
                throw OpenItemRefusal(keyOf(LANG_KEY("PaidMeanwhile")),
                                      invoice + QLatin1Char(' ') +
                                          money::formatFloat((owing.itemTotal - owing.paid).toDouble(), QStringLiteral("0.00")));
            }
            if (allocated(side, invoice))
                throw OpenItemRefusal(keyOf(LANG_KEY("NoEdit")), {});
        }
    }
}

}  // namespace data
