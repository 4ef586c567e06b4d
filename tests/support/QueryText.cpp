/*
 * Runs SQL through a fresh db::Query on the given database and renders the result as text.
 */
#include "QueryText.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace testsupport {

namespace {

void open(db::Query &query, db::Database &database, const QString &sql)
{
    query.setDatabase(&database);
    query.setSql(sql);
    query.open();
}

} // namespace

QString firstValue(db::Database &database, const QString &sql)
{
    db::Query q;
    open(q, database, sql);
    // No rows gives a null QString.
    return q.isEmpty() ? QString() : q.fields()[0]->asString();
}

QString rowsText(db::Database &database, const QString &sql)
{
    db::Query q;
    open(q, database, sql);
    QString text;
    for (q.first(); !q.eof(); q.next()) {
        for (db::Field *f : q.fields())
            text += f->asString() + QLatin1Char('|');
        text += QLatin1Char('\n');
    }
    return text;
}

QString tableText(db::Database &database, const QString &table)
{
    // The table name is double-quoted as an identifier.
    return rowsText(database, QStringLiteral("select * from \"%1\" order by rowid").arg(table));
}

} // namespace testsupport
