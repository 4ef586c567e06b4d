/*
 * Builds the engine-independent DDL from the pieces each engine's Dialect supplies (column type,
 * row-id table creation, case folding). createTableSql gives the CREATE TABLE with the columns in
 * field order. indexStatements gives one CREATE INDEX per index that is not an expression index.
 * Each index is named by indexName after its place in the definition's list.
 */
#include "platform/db/Dialect.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/SqlValue.h"

namespace db {

// Names carry the table and the index's position, so two indexes with the same name cannot
// collide. An unnamed index in slot 0 of "client" becomes "client$primary$0"; one named "ByName"
// in slot 2 becomes "client$ByName$2".
QString Dialect::indexName(const QString& table, const IndexDef& index, int position)
{
    const QString name = index.name.isEmpty() ? QStringLiteral("primary") : index.name;
    return table + QLatin1Char('$') + name + QLatin1Char('$') + QString::number(position);
}

QStringList Dialect::indexStatements(const TableDef& def) const
{
    QStringList statements;
    for (int i = 0; i < def.indexes.size(); ++i) {
        const IndexDef& index = def.indexes[i];
        // `i` still advances past skipped indexes, so a later index keeps the position number of
        // its slot in def.indexes.
        if (index.has(IndexDef::Expression))
            continue;   // recorded for the description only
        QStringList parts;
        // Index fields are ';'-separated, empty pieces dropped and each trimmed before lookup:
        // "Name; City" gives two parts. An unknown field throws before any statement is returned.
        for (const QString& fieldName : index.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const FieldDef* f = def.field(fieldName.trimmed());
            if (!f)
                throw DatabaseError(QStringLiteral("Table %1: index field %2 not found").arg(def.name, fieldName));
            QString part = quoted(f->name);
            if (index.has(IndexDef::CaseInsensitive))
                part = noCase(part);
            if (index.has(IndexDef::Descending))
                part += QStringLiteral(" DESC");
            parts << part;
        }
        // A primary index is always created UNIQUE, whether or not its Unique flag is set.
        const bool unique = index.has(IndexDef::Primary) || index.has(IndexDef::Unique);
        statements << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoted(indexName(def.name, index, i)),
                               quoted(def.name), parts.join(QLatin1String(", ")));
    }
    return statements;
}

QString Dialect::createTableSql(const TableDef& def) const
{
    if (def.name.isEmpty() || def.fields.isEmpty())
        throw DatabaseError(QStringLiteral("Cannot create a table without a name or fields"));
    QStringList columns;
    for (const FieldDef& f : def.fields) {
        if (f.name.isEmpty())
            throw DatabaseError(QStringLiteral("Table %1: a field has no name").arg(def.name));
        columns << quoted(f.name) + QLatin1Char(' ') + columnType(f.kind);
    }
    return createTable(quoted(def.name), columns);
}

}  // namespace db
