// The SQL that differs between the engines behind the dataset layer, one implementation per engine
// (SqliteConnection.cpp, PgConnection.cpp). Table, Query and Database build their statements with
// these pieces and write everything else once; a statement may use "?N" and ":Name" parameters and
// "quoted" identifiers on either engine (the server engine translates them as it prepares).
//   const Dialect& d = connection.dialect();
//   where << d.noCase(quoted("EName")) + " = " + d.noCase("?1");
#pragma once

#include "platform/db/FieldKind.h"
#include "platform/db/TableDef.h"

#include <QString>
#include <QStringList>

namespace db {

class Dialect {
public:
    virtual ~Dialect() = default;

    // A stored column's type as created; the name also tells a query's column its kind back.
    virtual QString columnType(FieldKind kind) const = 0;
    // The statement that creates a table with these column definitions ("name type"), its row id added.
    virtual QString createTable(const QString& quotedTable, const QStringList& columns) const = 0;
    // One part of an index or a sort: the column as a case-insensitive index compares it.
    virtual QString noCase(const QString& expression) const = 0;
    // A table's name as the catalogue compares it (without regard to ASCII case).
    virtual QString nameKey(const QString& expression) const = 0;
    // Null-safe equality and inequality ("a IS b").
    virtual QString isSame(const QString& a, const QString& b) const = 0;
    virtual QString isNotSame(const QString& a, const QString& b) const = 0;
    // The condition that `column` begins with a prefix, and the pattern bound for it.
    virtual QString prefixCondition(const QString& column, const QString& param, bool caseInsensitive) const = 0;
    virtual QString prefixPattern(const QString& prefix, bool caseInsensitive) const = 0;
    // A real rounded to four decimals, as a money accumulator keeps it.
    virtual QString round4(const QString& expression) const = 0;
    // Appended to a read of one row that the transaction goes on to change: no other copy may change
    // it before the commit.
    virtual QString lockForWrite() const = 0;
    // Run before an insert that numbers its row after the highest one stored (an autoincrement field):
    // no other copy numbers a row of the table before this transaction ends. Empty where the writing
    // transaction already holds every other writer off.
    virtual QString lockNumbering(const QString& quotedTable) const = 0;
    // Appended to an insert: the new row's id comes back as the statement's first column.
    virtual QString returningRowId() const = 0;
    // Appended to a plain insert where the engine tells the new row's id only that way (else empty).
    virtual QString insertedRowId() const = 0;
    // Inserting or overwriting a row keyed by `conflictColumns` (the primary index's).
    virtual QString onConflictUpdate(const QStringList& conflictColumns, const QStringList& setColumns) const = 0;
    // The writing transaction and a reading one that sees one state of the data.
    virtual QString beginWrite() const = 0;
    virtual QString beginRead() const = 0;
    // Rows a key-order search asks for at a time; 0: the engine steps lazily, so no limit is needed.
    virtual int searchBatch() const = 0;

    // Built from the pieces above, the same on every engine:
    QString createTableSql(const TableDef& def) const;     // the table `def` names, without its indexes
    QStringList indexStatements(const TableDef& def) const;
    static QString indexName(const QString& table, const IndexDef& index, int position);
};

}  // namespace db
