/*
 * Reads StartDate from the first company row through a new query on each call, so nothing is
 * cached.
 */
#include "data/ClosedYear.h"

#include "platform/db/Query.h"

namespace data {

QDate closedYearStart(db::Database& database, const QDate& date)
{
    if (!date.isValid())
        return {};
    db::Query q;
    q.setDatabase(&database);
    q.setSql(QStringLiteral("SELECT \"StartDate\" FROM \"company\" LIMIT 1"));
    q.open();
    const QDate start = q.isEmpty() ? QDate() : q.field(u"StartDate").asDate();
    q.close();
    // A date equal to the start is still open.
    return start.isValid() && date < start ? start : QDate();
}

}  // namespace data
