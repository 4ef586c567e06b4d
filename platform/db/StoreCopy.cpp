/*
 * Copies every table of one Database into another. copyTables pins one read state of the source
 * and creates each table in the destination inside a single transaction. copyRows then reads the
 * rows in rowid pages and writes them in batched multi-row INSERTs that carry each rowid
 * explicitly, so the copy keeps both the order and the numbering of the original.
 */
#include "platform/db/StoreCopy.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/SqlValue.h"

#include <algorithm>
#include <limits>

namespace db {

namespace {

// Rows a statement inserts at once: few round trips to a server, within both engines' limits on
// the parameters of one statement.
int rowsPerInsert(int columns) { return std::clamp(30000 / columns, 1, 100); }
constexpr int rowsPerRead = 5000;

void copyRows(Connection& from, Connection& to, const TableDef& def)
{
    QStringList columns{QStringLiteral("rowid")};
    for (const FieldDef& f : def.fields)
        columns << quoted(f.name);
    const QString table = quoted(def.name);
    // Read a page at a time in row order: a server hands a statement's rows over whole.
    Statement read(from, QStringLiteral("SELECT %1 FROM %2 WHERE rowid > ?1 ORDER BY rowid LIMIT %3")
                             .arg(columns.join(QLatin1String(", ")), table).arg(rowsPerRead), false);
    const int width = int(columns.size());
    // For example, 10 columns give 30000 / 10 = 3000, clamped to 100 rows; 400 columns give 75.
    const int batch = rowsPerInsert(width);
    const auto insertOf = [&](int rows) {
        QStringList values;
        for (int r = 0; r < rows; ++r) {
            QStringList row;
            for (int c = 0; c < width; ++c)
                row << QStringLiteral("?%1").arg(r * width + c + 1);
            values << QLatin1Char('(') + row.join(QLatin1String(", ")) + QLatin1Char(')');
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
    };
    Statement full(to, insertOf(batch), false);
    std::vector<std::vector<QVariant>> pending;
    const auto bindRow = [&](Statement& st, int r, const std::vector<QVariant>& row) {
        // The rowid is bound by its own type and the fields by their kinds.
        st.bind(r * width + 1, row[0]);
        for (int c = 1; c < width; ++c)
            st.bindField(r * width + c + 1, row[size_t(c)], def.fields[c - 1].kind);
    };
    const auto flush = [&](Statement& st) {
        for (int r = 0; r < int(pending.size()); ++r)
            bindRow(st, r, pending[size_t(r)]);
        st.execWrite();
        // Reset so the full-batch statement can be bound again for the next batch.
        st.reset();
        pending.clear();
    };
    qint64 last = std::numeric_limits<qint64>::min();
    for (int got = rowsPerRead; got == rowsPerRead;) {
        read.bind(1, last);
        for (got = 0; read.step(); ++got) {
            last = read.columnInt64(0);
            std::vector<QVariant> row{QVariant(last)};
            for (int c = 1; c < width; ++c)
                row.push_back(read.column(c, def.fields[c - 1].kind));
            pending.push_back(std::move(row));
            if (int(pending.size()) == batch)
                flush(full);
        }
        read.reset();
    }
    if (!pending.empty()) {
        // Leftover rows need a statement sized to their count, because the full one expects
        // exactly batch rows.
        Statement rest(to, insertOf(int(pending.size())), false);
        flush(rest);
    }
    const QString continued = to.dialect().continueRowIds(def.name);
    // An empty result, as SQLite's dialect gives, means that no statement is needed.
    if (!continued.isEmpty())
        to.exec(continued);
}

}  // namespace

void copyTables(Database& from, Database& to, const std::function<void(int, int)>& progress)
{
    Connection& source = from.connection();
    source.holdReads();
    struct Release {
        Connection& c;
        ~Release() { c.releaseReads(); }
    } release{source};
    // Called after holdReads and before listing the names, so the list and every table's rows come
    // from the same state. Release ends the hold even when a copy throws.
    source.beforeRead();   // one state of the data for every table
    const QStringList names = from.tableNames();
    Transaction transaction(to);
    int done = 0;
    for (const QString& name : names) {
        const std::optional<TableDef> def = from.tableDef(name);
        if (!def)
            throw DatabaseError(QStringLiteral("Table %1 vanished while it was copied").arg(name));
        // As the installer makes it: an autoincrement field is stored as an integer, its kind recorded.
        TableDef created = *def;
        QStringList autoIncFields;
        for (FieldDef& f : created.fields)
            if (f.kind == FieldKind::AutoInc) {
                // Created as a plain integer so the copied values go in as they are. The AutoInc
                // kind is recorded only after the table exists.
                f.kind = FieldKind::Integer;
                autoIncFields << f.name;
            }
        to.createTable(created);
        for (const QString& field : autoIncFields)
            to.setFieldKind(def->name, field, FieldKind::AutoInc);
        copyRows(source, to.connection(), created);
        if (progress)
            progress(++done, int(names.size()));
    }
    transaction.commit();
}

}  // namespace db
