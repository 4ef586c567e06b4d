#include "platform/db/Table.h"

#include "platform/db/ChangeLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlValue.h"
#include "platform/db/TableDef.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace db {

// What a table needs to build its statements, fixed at open.
struct Table::Sql {
    TableDef def;
    QString table;                       // quoted
    std::vector<int> dataFields;         // stored fields, in select order
    QStringList columns;                 // their quoted columns
    std::vector<QString> sortColumns;    // per sort field, with the index's collation; then "rowid"
    std::vector<bool> sortNeverNull;     // text columns (stored as '') and the rowid
    QString select;                      // SELECT rowid, ... FROM table
    QString selectById;                  // ... WHERE rowid = ?
    QString insert[2];                   // INSERT INTO table ...: [1] with the auto-increment field numbered
    QString orderUp, orderDown;          // " ORDER BY" the sort columns, either way
    // The view's part of a search (link, filter conditions, range) as last built, for the view it was
    // built for: the searches of one view differ only in their own conditions and starting row.
    quint64 viewKey = ~quint64(0);
    QStringList viewParts;
    QVariantList viewBinds;
    int autoIncField = -1;
    QStringList required;
    std::vector<std::pair<int, QVariant>> defaults;
    struct Limit {
        int field;
        QVariant minimum, maximum;
    };
    std::vector<Limit> limits;

    QString columnOf(int field) const
    {
        for (size_t i = 0; i < dataFields.size(); ++i)
            if (dataFields[i] == field)
                return columns[int(i)];
        return {};
    }
};

namespace {

// Builds a WHERE clause and its bound values.
struct Where {
    QStringList parts;
    QVariantList binds;

    void add(const QString& sql, const QVariantList& values = {})
    {
        parts << sql;
        binds << values;
    }
    QString text() const { return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QLatin1String(" AND ")); }
};

// One comparison "col op value" that treats null as the lowest value, as the view's order does.
void addCompare(Where& w, const QString& col, const char* op, const QVariant& v)
{
    const QString o = QLatin1String(op);
    if (!v.isNull()) {
        if (o == QLatin1String("<") || o == QLatin1String("<="))
            w.add(QStringLiteral("(%1 %2 ? OR %1 IS NULL)").arg(col, o), {v});
        else
            w.add(QStringLiteral("%1 %2 ?").arg(col, o), {v});
        return;
    }
    if (o == QLatin1String(">"))
        w.add(QStringLiteral("%1 IS NOT NULL").arg(col));
    else if (o == QLatin1String("<"))
        w.add(QStringLiteral("1 = 0"));
    else if (o == QLatin1String("<="))
        w.add(QStringLiteral("%1 IS NULL").arg(col));
    // ">=" null: every row
}

// Lexicographic comparison of leading sort columns with a tuple, nulls lowest. "(a, b) > (x, y)" lets the
// engine seek in the index, but the engine's row values give NULL for a null column, which loses rows
// that sort before the tuple; so it serves only where that cannot happen: going up with no null in the
// tuple, or over columns that are never null (text is stored as '', the rowid always exists). Elsewhere
// the comparison is spelled out, with a leading bound on a never-null first column for the index walk.
void addTuple(Where& w, const Dialect& d, const std::vector<QString>& cols, const std::vector<bool>& neverNull,
              const std::vector<QVariant>& values, bool greater, bool inclusive)
{
    if (values.empty())
        return;
    const size_t n = values.size();
    bool anyNull = false, allNeverNull = true;
    for (size_t i = 0; i < n; ++i) {
        anyNull = anyNull || values[i].isNull();
        allNeverNull = allNeverNull && neverNull[i];
    }
    const char* op = greater ? (inclusive ? ">=" : ">") : (inclusive ? "<=" : "<");
    if (!anyNull && (greater || allNeverNull)) {
        QStringList lhs, rhs;
        QVariantList binds;
        for (size_t i = 0; i < n; ++i) {
            lhs << cols[i];
            rhs << QStringLiteral("?");
            binds << values[i];
        }
        if (n == 1)
            w.add(QStringLiteral("%1 %2 ?").arg(lhs[0], QLatin1String(op)), binds);
        else
            w.add(QStringLiteral("(%1) %2 (%3)").arg(lhs.join(QLatin1String(", ")), QLatin1String(op), rhs.join(QLatin1String(", "))), binds);
        return;
    }
    if (!values[0].isNull() && (greater || neverNull[0]))
        w.add(QStringLiteral("%1 %2 ?").arg(cols[0], QLatin1String(greater ? ">=" : "<=")), {values[0]});
    QStringList alternatives;
    QVariantList binds;
    for (size_t i = 0; i < n; ++i) {
        Where term;
        for (size_t j = 0; j < i; ++j)
            term.add(d.isSame(cols[j], QStringLiteral("?")), {values[j]});
        const bool last = i + 1 == n;
        addCompare(term, cols[i], last ? op : (greater ? ">" : "<"), values[i]);
        alternatives << QLatin1Char('(') + (term.parts.isEmpty() ? QStringLiteral("1 = 1") : term.parts.join(QLatin1String(" AND "))) + QLatin1Char(')');
        binds << term.binds;
    }
    w.add(QLatin1Char('(') + alternatives.join(QLatin1String(" OR ")) + QLatin1Char(')'), binds);
}

void bindAll(Statement& st, const QVariantList& binds)
{
    for (int i = 0; i < binds.size(); ++i)
        st.bind(i + 1, binds[i]);
}

}  // namespace

Table::Table(const QString& name) : DataSet(name) {}

Table::~Table() { closeWithoutEvents(); }

void Table::setTableName(const QString& fileName)
{
    if (active())
        throw DatabaseError(QStringLiteral("%1: Cannot change the table of an open dataset").arg(name()));
    tableName_ = Database::tableNameOf(fileName);
}

bool Table::exists() const { return database() && database()->connected() && database()->tableExists(tableName_); }

void Table::create(Database& database, const TableDef& def) { database.createTable(def); }

// ---------------------------------------------------------------- open and close

void Table::openStorage()
{
    if (!database())
        throw DatabaseError(QStringLiteral("%1: No database").arg(name()));
    const std::optional<TableDef> def = database()->tableDef(tableName_);
    if (!def)
        throw DatabaseError(QStringLiteral("Table does not exist: %1").arg(tableName_));
    if (fields().empty())
        for (const FieldDef& f : def->fields)
            makeField(f.name, f.kind, f.size, FieldRole::Data);

    auto sql = std::make_unique<Sql>();
    sql->table = quoted(def->name);
    for (Field* f : fields()) {
        if (!f->isData())
            continue;
        const FieldDef* fd = def->field(f->name());
        if (!fd)
            throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(name().isEmpty() ? tableName_ : name(), f->name()));
        if (fd->kind != f->kind())
            throw DatabaseError(QStringLiteral("%1: Type mismatch for field '%2', expecting: %3 actual: %4")
                                    .arg(name().isEmpty() ? tableName_ : name(), f->name(), fieldKindName(f->kind()), fieldKindName(fd->kind)));
        if (kindHasSize(f->kind()) && fd->size != f->size())
            throw DatabaseError(QStringLiteral("%1: Size mismatch for field '%2', expecting: %3 actual: %4")
                                    .arg(name().isEmpty() ? tableName_ : name(), f->name()).arg(f->size()).arg(fd->size));
        sql->dataFields.push_back(f->index());
        sql->columns << quoted(fd->name);
        if (fd->kind == FieldKind::AutoInc)
            sql->autoIncField = f->index();
        if (fd->required)
            sql->required << f->name();
    }
    for (const ValidityCheck& check : def->checks) {
        Field* f = findField(check.field);
        if (!f || !f->isData())
            continue;
        if (check.required)
            sql->required << f->name();
        if (!check.defaultValue.isNull())
            sql->defaults.emplace_back(f->index(), f->convert(check.defaultValue));
        if (!check.minimum.isNull() || !check.maximum.isNull())
            sql->limits.push_back({f->index(), f->convert(check.minimum), f->convert(check.maximum)});
    }

    sql->def = *def;
    resolveOrder(*sql);
    sql->select = QStringLiteral("SELECT rowid, %1 FROM %2").arg(sql->columns.join(QLatin1String(", ")), sql->table);
    sql->selectById = sql->select + QStringLiteral(" WHERE rowid = ?");

    if (exclusive_ && !holdsExclusive_) {
        if (!database()->trySoleUser())
            throw DatabaseError(QStringLiteral("Table %1 is open by another user").arg(tableName_), DatabaseError::TableLocked);
        holdsExclusive_ = true;
    }
    sql_ = std::move(sql);
    log_ = cached_ ? std::make_unique<ChangeLog>() : nullptr;
    if (log_ && updatesMarked_)
        log_->mark();
}

void Table::resolveOrder(Sql& sql)
{
    // The order: the index the field list names (or is a prefix of), else the primary index, else rowid.
    const QStringList wanted = indexFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList key = wanted;
    bool noCase = false;
    for (const IndexDef& index : sql.def.indexes) {
        if (index.has(IndexDef::Expression))
            continue;
        const QStringList indexFieldsList = index.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        bool prefix = wanted.isEmpty() ? index.has(IndexDef::Primary) : wanted.size() <= indexFieldsList.size();
        for (int i = 0; prefix && i < wanted.size(); ++i)
            prefix = wanted[i].trimmed().compare(indexFieldsList[i].trimmed(), Qt::CaseInsensitive) == 0;
        if (prefix) {
            key = indexFieldsList;
            noCase = index.has(IndexDef::CaseInsensitive);
            break;
        }
    }
    // Key fields past the named list count only while the dataset declares them.
    QStringList declared;
    for (int i = 0; i < key.size(); ++i) {
        if (i >= wanted.size() && !findField(key[i].trimmed()))
            break;
        declared << key[i].trimmed();
    }
    resolveSortFields(declared);
    setSortCaseInsensitive(noCase);
    sql.sortColumns.clear();
    sql.sortNeverNull.clear();
    for (int f : sortFields()) {
        sql.sortNeverNull.push_back(isTextKind(fields()[size_t(f)]->kind()));
        QString col = sql.columnOf(f);
        if (col.isEmpty())
            throw DatabaseError(QStringLiteral("%1: Index field '%2' is not a stored field").arg(name(), fields()[size_t(f)]->name()));
        if (noCase && isTextKind(fields()[size_t(f)]->kind()))
            col = dialect().noCase(col);
        sql.sortColumns.push_back(col);
    }
    sql.sortColumns.push_back(QStringLiteral("rowid"));
    sql.sortNeverNull.push_back(true);
    QStringList up, down;
    for (const QString& col : sql.sortColumns) {
        up << col;
        down << col + QStringLiteral(" DESC");
    }
    sql.orderUp = QStringLiteral(" ORDER BY ") + up.join(QLatin1String(", "));
    sql.orderDown = QStringLiteral(" ORDER BY ") + down.join(QLatin1String(", "));
}

void Table::orderChanged()
{
    page_.reset();
    if (log_)
        log_->ordered = false;
    if (sql_) {
        resolveOrder(*sql_);
        sql_->viewKey = ~quint64(0);   // the range is on the sort columns
    }
}

void Table::closeStorage()
{
    releaseRecordLock();
    page_.reset();
    shared_.reset();
    if (log_)
        log_->clear();
    sql_.reset();
    if (holdsExclusive_ && database()) {
        database()->releaseSoleUser();
        holdsExclusive_ = false;
    }
}

void Table::refresh()
{
    page_.reset();   // rows read ahead do not show what other copies wrote since
    DataSet::refresh();
}

QStringList Table::requiredFields() const { return sql_ ? sql_->required : QStringList(); }

void Table::defaultValues(Row& row)
{
    if (sql_)
        for (const auto& [field, value] : sql_->defaults)
            row.values[size_t(field)] = value;
}

// ---------------------------------------------------------------- reading

void Table::readRow(const Statement& st, Row& row) const
{
    row.id = st.columnInt64(0);
    row.values.assign(fields().size(), QVariant());
    for (size_t i = 0; i < sql_->dataFields.size(); ++i) {
        const int f = sql_->dataFields[i];
        row.values[size_t(f)] = st.column(int(i) + 1, fields()[size_t(f)]->kind());
    }
}

const Dialect& Table::dialect() const { return database()->connection().dialect(); }

QStringList Table::primaryKeyColumns() const
{
    QStringList columns;
    const IndexDef* primary = sql_->def.primaryIndex();
    if (!primary)
        return columns;
    for (const QString& name : primary->fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const FieldDef* f = sql_->def.field(name.trimmed());
        const QString column = quoted(f ? f->name : name.trimmed());
        columns << (primary->has(IndexDef::CaseInsensitive) && f && isTextKind(f->kind) ? dialect().noCase(column) : column);
    }
    return columns;
}

static void addCondition(Where& w, const Dialect& d, const QString& col, DataSet::Match match, const QVariant& v)
{
    using M = DataSet::Match;
    switch (match) {
    case M::Exact:
        if (v.isNull())
            w.add(QStringLiteral("%1 IS NULL").arg(col));
        else
            w.add(QStringLiteral("%1 = ?").arg(col), {v});
        break;
    case M::CaseInsensitive:
        if (v.isNull())
            w.add(QStringLiteral("%1 IS NULL").arg(col));
        else
            w.add(d.noCase(col) + QStringLiteral(" = ") + d.noCase(QStringLiteral("?")), {v});
        break;
    case M::Prefix: w.add(d.prefixCondition(col, QStringLiteral("?"), false), {d.prefixPattern(v.toString(), false)}); break;
    case M::PrefixCaseInsensitive:
        w.add(d.prefixCondition(col, QStringLiteral("?"), true), {d.prefixPattern(v.toString(), true)});
        break;
    case M::NotEqual: w.add(d.isNotSame(col, QStringLiteral("?")), {v}); break;
    case M::Less: addCompare(w, col, "<", v); break;
    case M::LessOrEqual: addCompare(w, col, "<=", v); break;
    case M::Greater: addCompare(w, col, ">", v); break;
    case M::GreaterOrEqual: addCompare(w, col, ">=", v); break;
    }
}

// Rows read ahead while stepping: the stored rows that follow a row of the view in one direction, as
// they were when read. Any write through this connection drops them; another copy's changes show from
// the next page on, as with any buffered read.
struct Table::Page {
    quint64 viewVersion = 0; // the dataset's range, link and conditions when read
    bool forward = true;
    quint64 generation = 0;
    std::vector<Row> rows;
    bool complete = false;   // nothing follows the last row
};

namespace {
constexpr size_t pageRows = 32;
constexpr size_t sharedRowsKept = 256;
constexpr size_t sharedSearchesKept = 16;
}

// Rows read while the connection's shared read is open. The file shows this connection one state until
// that read ends or this connection writes, so a row read again, or a search run again with the same
// values, is answered from here with what the file would give.
struct Table::SharedRead {
    quint64 snapshot = 0, generation = 0;
    std::unordered_map<qint64, Row> rows;
    struct Search {
        QString sql;
        QVariantList binds;
        std::vector<qint64> ids;   // the rows it read, in order
        bool complete;             // nothing followed them
    };
    std::vector<Search> searches;
    quint64 clears = 0;

    void clear()
    {
        rows.clear();
        searches.clear();
        ++clears;
    }
    void keep(const Row& row)
    {
        if (rows.size() >= sharedRowsKept)
            clear();
        rows.insert_or_assign(row.id, row);
    }
};

Table::SharedRead* Table::sharedRead()
{
    Connection& c = database()->connection();
    c.beforeRead();
    if (c.snapshot() == 0)
        return nullptr;
    if (!shared_)
        shared_ = std::make_unique<SharedRead>();
    if (shared_->snapshot != c.snapshot() || shared_->generation != c.generation()) {
        shared_->clear();
        shared_->snapshot = c.snapshot();
        shared_->generation = c.generation();
    }
    return shared_.get();
}

bool Table::fetchBase(const Seek& seek, const RowFilter& accept, const Row* limit, Row& out)
{
    // 1: take the row, 0: pass over it, -1: the logged row `limit` comes first.
    auto consider = [&](const Row& row) {
        if (log_ && log_->find(row.id))
            return 0;   // the log holds this row's present version
        if (limit) {
            const int c = compareRows(row, *limit);
            if (seek.forward ? c > 0 : c < 0)
                return -1;
        }
        return accept && !accept(row) ? 0 : 1;
    };

    // Stepping from a row (next, prior) reads ahead a page and answers the following steps from it.
    const bool stepping = seek.conditions.empty() && !seek.inclusive && seek.anchor.size() == sql_->sortColumns.size();
    Connection& connection = database()->connection();
    std::vector<QVariant> anchor = seek.anchor;
    if (stepping) {
        const std::shared_ptr<const Page> page = page_;
        if (page && page->forward == seek.forward && page->generation == connection.generation()
            && page->viewVersion == viewVersion()) {
            const qint64 anchorId = seek.anchor.back().toLongLong();
            size_t i = 0;
            while (i < page->rows.size() && page->rows[i].id != anchorId)
                ++i;
            if (i < page->rows.size() && compareToAnchor(page->rows[i], seek.anchor) == 0) {
                for (size_t j = i + 1; j < page->rows.size(); ++j) {
                    const int verdict = consider(page->rows[j]);
                    if (verdict == 1) {
                        out = page->rows[j];
                        return true;
                    }
                    if (verdict < 0)
                        return false;
                }
                if (page->complete)
                    return false;
                anchor = sortKeyOf(page->rows.back());   // everything up to there was passed over
            }
        }
    }

    if (const quint64 key = viewVersion() * 2 + (filtered() ? 1 : 0); sql_->viewKey != key) {
        Where view;
        for (const Condition& c : viewConditions())
            addCondition(view, dialect(), sql_->columnOf(c.field), c.match, c.value);
        addTuple(view, dialect(), sql_->sortColumns, sql_->sortNeverNull, rangeFrom(), true, true);
        addTuple(view, dialect(), sql_->sortColumns, sql_->sortNeverNull, rangeTo(), false, true);
        sql_->viewParts = std::move(view.parts);
        sql_->viewBinds = std::move(view.binds);
        sql_->viewKey = key;
    }
    Where w{sql_->viewParts, sql_->viewBinds};
    for (const Condition& c : seek.conditions)
        addCondition(w, dialect(), sql_->columnOf(c.field), c.match, c.value);
    addTuple(w, dialect(), sql_->sortColumns, sql_->sortNeverNull, anchor, seek.forward, seek.inclusive);
    // An engine that sends a result whole is asked for a batch of rows at a time, the next one from
    // past the last row read.
    const int batch = dialect().searchBatch();
    const QString order = (seek.forward ? sql_->orderUp : sql_->orderDown)
                          + (batch ? QStringLiteral(" LIMIT %1").arg(batch) : QString());
    const QString text = sql_->select + w.text() + order;
    // A search of a shared read runs once: asked again, its rows are judged again as they were read.
    // (Not with a filter in code, which may read or write meanwhile.)
    SharedRead* shared = stepping || accept ? nullptr : sharedRead();
    if (shared) {
        for (const SharedRead::Search& search : shared->searches) {
            if (search.sql != text || search.binds != w.binds)
                continue;
            for (const qint64 id : search.ids) {
                const Row& row = shared->rows.at(id);
                const int verdict = consider(row);
                if (verdict == 1)
                    out = row;
                if (verdict != 0)
                    return verdict == 1;
            }
            if (search.complete)
                return false;
            break;   // it stopped short of what this one needs: read on below
        }
    }
    std::optional<Statement> st;
    st.emplace(connection, text);
    bindAll(*st, w.binds);
    std::shared_ptr<Page> page;
    if (stepping) {
        page = std::make_shared<Page>();
        page->viewVersion = viewVersion();
        page->forward = seek.forward;
        page->generation = connection.generation();
        page->rows.reserve(pageRows);
    }
    bool decided = false, found = false, more = false;
    Row row;
    SharedRead::Search search{text, w.binds, {}, false};
    const quint64 clears = shared ? shared->clears : 0;
    for (int read = 0;; ++read) {
        more = st->step();
        if (!more && batch && read == batch) {
            Where past{sql_->viewParts, sql_->viewBinds};
            for (const Condition& c : seek.conditions)
                addCondition(past, dialect(), sql_->columnOf(c.field), c.match, c.value);
            addTuple(past, dialect(), sql_->sortColumns, sql_->sortNeverNull, sortKeyOf(row), seek.forward, false);
            st.reset();
            st.emplace(connection, sql_->select + past.text() + order);
            bindAll(*st, past.binds);
            read = 0;
            more = st->step();
        }
        if (!more)
            break;
        readRow(*st, row);
        if (page)
            page->rows.push_back(row);
        if (shared) {
            shared->keep(row);
            search.ids.push_back(row.id);
        }
        if (!decided) {
            const int verdict = consider(row);
            if (verdict != 0) {
                decided = true;
                found = verdict == 1;
                if (found)
                    out = row;
            }
        }
        if (decided && (!page || page->rows.size() >= pageRows))
            break;
    }
    if (page) {
        page->complete = !more;
        if (page->generation == connection.generation())   // an accept handler may have written meanwhile
            page_ = std::move(page);
    }
    if (shared && shared->clears == clears) {   // none of its rows pushed out meanwhile
        search.complete = !more;
        auto same = std::find_if(shared->searches.begin(), shared->searches.end(), [&](const SharedRead::Search& s) {
            return s.sql == search.sql && s.binds == search.binds;
        });
        if (same != shared->searches.end())
            *same = std::move(search);
        else if (shared->searches.size() < sharedSearchesKept)
            shared->searches.push_back(std::move(search));
    }
    return found;
}

namespace {

bool presentInLog(const ChangeLog::Entry& e) { return e.kind == ChangeLog::Inserted || e.kind == ChangeLog::Modified; }

// Where in the log row `id` stands while the log is kept in order and the row is present in it.
bool orderedEntry(const ChangeLog& log, qint64 id, size_t& index)
{
    const ChangeLog::Entry* e = log.ordered ? log.find(id) : nullptr;
    if (!e || !presentInLog(*e))
        return false;
    index = size_t(e - log.entries().data());
    return true;
}

}  // namespace

int Table::compareEntries(size_t a, size_t b) const
{
    const ChangeLog::Entry& x = log_->entries()[a];
    const ChangeLog::Entry& y = log_->entries()[b];
    static const QVariant none;
    for (const int f : sortFields()) {
        const QVariant& u = size_t(f) < x.current.size() ? x.current[size_t(f)] : none;
        const QVariant& v = size_t(f) < y.current.size() ? y.current[size_t(f)] : none;
        if (const int c = compareValues(u, v, sortCaseInsensitive()))
            return c;
    }
    return x.id < y.id ? -1 : (x.id > y.id ? 1 : 0);
}

void Table::orderLog() const
{
    if (log_->ordered)
        return;
    std::vector<size_t>& order = log_->order;
    order.clear();
    const auto& entries = log_->entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (presentInLog(entries[i]))
            order.push_back(i);
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return compareEntries(a, b) < 0; });
    log_->ordered = true;
}

// Takes the entry of row `id` out of the order before its values change or it leaves the log's view.
void Table::unorderEntry(qint64 id)
{
    size_t index;
    if (!orderedEntry(*log_, id, index))
        return;
    std::vector<size_t>& order = log_->order;
    const auto at = std::lower_bound(order.begin(), order.end(), index,
                                     [this](size_t a, size_t b) { return compareEntries(a, b) < 0; });
    if (at != order.end() && *at == index)
        order.erase(at);
    else
        log_->ordered = false;   // not where it should be: sort again when next needed
}

void Table::orderEntry(qint64 id)
{
    size_t index;
    if (!orderedEntry(*log_, id, index))
        return;
    std::vector<size_t>& order = log_->order;
    order.insert(std::upper_bound(order.begin(), order.end(), index,
                                  [this](size_t a, size_t b) { return compareEntries(a, b) < 0; }),
                 index);
}

bool Table::fetchLogged(const Seek& seek, const RowFilter& accept, Row& out) const
{
    viewConditions();   // may raise: before any values are lent
    orderLog();
    auto& entries = log_->entries();
    const std::vector<size_t>& order = log_->order;
    // The stretch of the order that can hold the row: the leading key fields that the view or the search
    // fix to one value, the range, and the anchor. Every entry in it is still tested in full.
    auto firstWhere = [&](const std::vector<QVariant>& key, bool past) {
        return size_t(std::partition_point(order.begin(), order.end(), [&](size_t i) {
                          const int c = compareToAnchor(entries[i].current, entries[i].id, key);
                          return past ? c <= 0 : c < 0;
                      }) - order.begin());
    };
    size_t lo = 0, hi = order.size();
    auto narrow = [&](const std::vector<QVariant>& from, bool fromInclusive, const std::vector<QVariant>& to,
                      bool toInclusive) {
        if (!from.empty())
            lo = std::max(lo, firstWhere(from, !fromInclusive));
        if (!to.empty())
            hi = std::min(hi, firstWhere(to, toInclusive));
    };
    std::vector<QVariant> fixed;
    for (const int f : sortFields()) {
        const Condition* equal = nullptr;
        for (const auto* list : {&viewConditions(), &seek.conditions})
            for (const Condition& c : *list)
                if (c.field == f && (c.match == Match::Exact || (c.match == Match::CaseInsensitive && sortCaseInsensitive())))
                    equal = &c;
        if (!equal)
            break;
        fixed.push_back(equal->value);
    }
    narrow(fixed, true, fixed, true);
    narrow(rangeFrom(), true, rangeTo(), true);
    if (seek.forward)
        narrow(seek.anchor, seek.inclusive, {}, false);
    else
        narrow({}, false, seek.anchor, seek.inclusive);

    // Each entry is tested in place (its values lent to `probe`), so a search copies only the row it takes.
    Row probe;
    for (size_t n = lo; n < hi; ++n) {
        ChangeLog::Entry& e = entries[seek.forward ? order[n] : order[hi - 1 - (n - lo)]];
        if (e.current.size() < fields().size())
            e.current.resize(fields().size());
        probe.id = e.id;
        probe.values.swap(e.current);
        const bool candidate = rowInView(probe) && rowMatches(probe, seek);
        probe.values.swap(e.current);
        if (!candidate)
            continue;
        Row row{e.id, e.current};
        if (accept && !accept(row))
            continue;
        out = std::move(row);
        return true;
    }
    return false;
}

bool Table::fetch(const Seek& seek, const RowFilter& accept, Row& out)
{
    if (!sql_ || masterBlocksView())
        return false;
    if (!log_ || log_->empty())
        return fetchBase(seek, accept, nullptr, out);
    Row logged;
    const bool haveLogged = fetchLogged(seek, accept, logged);
    if (fetchBase(seek, accept, haveLogged ? &logged : nullptr, out))
        return true;
    if (haveLogged)
        out = std::move(logged);
    return haveLogged;
}

bool Table::fetchById(qint64 id, Row& out)
{
    if (!sql_ || masterBlocksView() || id == 0)
        return false;
    if (log_) {
        if (const ChangeLog::Entry* e = log_->find(id)) {
            if (e->kind != ChangeLog::Inserted && e->kind != ChangeLog::Modified)
                return false;
            out = Row{id, e->current};
            out.values.resize(fields().size());
            return rowInView(out);
        }
    }
    if (id < 0)
        return false;
    SharedRead* shared = sharedRead();
    if (shared) {
        const auto it = shared->rows.find(id);
        if (it != shared->rows.end()) {
            out = it->second;
            return rowInView(out);
        }
    }
    Statement st(database()->connection(), sql_->selectById);
    st.bind(1, id);
    if (!st.step())
        return false;
    readRow(st, out);
    if (shared)
        shared->keep(out);
    return rowInView(out);
}

qint64 Table::countRows(const RowFilter& accept, const Row* before)
{
    if (!sql_ || masterBlocksView())
        return 0;
    if (accept) {
        // A filter in code: count by walking the view.
        qint64 n = 0;
        Seek seek;
        Row row;
        while (fetch(seek, accept, row)) {
            if (before && compareRows(row, *before) >= 0)
                break;
            ++n;
            seek.anchor = sortKeyOf(row);
        }
        return n;
    }
    Where w;
    for (const Condition& c : viewConditions())
        addCondition(w, dialect(), sql_->columnOf(c.field), c.match, c.value);
    addTuple(w, dialect(), sql_->sortColumns, sql_->sortNeverNull, rangeFrom(), true, true);
    addTuple(w, dialect(), sql_->sortColumns, sql_->sortNeverNull, rangeTo(), false, true);
    if (before)
        addTuple(w, dialect(), sql_->sortColumns, sql_->sortNeverNull, sortKeyOf(*before), false, false);
    Statement st(database()->connection(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(sql_->table) + w.text());
    bindAll(st, w.binds);
    st.step();
    qint64 n = st.columnInt64(0);
    if (log_) {
        auto counts = [&](const Row& row) { return rowInView(row) && (!before || compareRows(row, *before) < 0); };
        for (const ChangeLog::Entry& e : log_->entries()) {
            if ((e.kind == ChangeLog::Modified || e.kind == ChangeLog::Deleted) && counts(Row{e.id, e.original}))
                --n;
            if ((e.kind == ChangeLog::Modified || e.kind == ChangeLog::Inserted) && counts(Row{e.id, e.current}))
                ++n;
        }
    }
    return n;
}

// ---------------------------------------------------------------- writing

void Table::writeInsert(Row& row, const std::function<void(qint64 id)>& stored)
{
    database()->connection().endSharedRead();
    const bool numbered = sql_->autoIncField >= 0 && row.values[size_t(sql_->autoIncField)].isNull();
    QString& text = sql_->insert[numbered ? 1 : 0];
    if (text.isEmpty()) {
        QStringList values;
        for (size_t i = 0; i < sql_->dataFields.size(); ++i) {
            const int f = sql_->dataFields[i];
            if (f == sql_->autoIncField && numbered)
                values << QStringLiteral("(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2)").arg(sql_->columns[int(i)], sql_->table);
            else
                values << QStringLiteral("?%1").arg(i + 1);
        }
        text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(sql_->table, sql_->columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
        // A row whose columns the rules simply overwrite may have been inserted by another copy since
        // this one looked for it: the newer values go into that row (its rowid kept for whoever holds it)
        // rather than failing on its key.
        if (lastWriterWins_)
            text += dialect().onConflictUpdate(primaryKeyColumns(), sql_->columns) + dialect().returningRowId();
        else
            text += dialect().insertedRowId();
    }
    Connection& c = database()->connection();
    // Where two copies could read the same highest number at once, the number is taken under a lock
    // held to the commit.
    const QString lock = numbered ? dialect().lockNumbering(sql_->table) : QString();
    std::optional<Transaction> numbering;
    if (!lock.isEmpty()) {
        numbering.emplace(*database());
        c.exec(lock);
    }
    Statement st(c, text);
    for (size_t i = 0; i < sql_->dataFields.size(); ++i) {
        const int f = sql_->dataFields[i];
        if (f == sql_->autoIncField && row.values[size_t(f)].isNull())
            continue;
        st.bindField(int(i) + 1, row.values[size_t(f)], fields()[size_t(f)]->kind());
    }
    if (stored) {
        st.execWriteThen([stored](int, qint64 id) { stored(id); });
    } else {
        st.execWrite();
        row.id = st.insertedId();
    }
    if (numbering)
        numbering->commit();
}

// A write based on what this copy read must not undo what another copy wrote since: a row gone is
// "Record/Key deleted.", a column another copy set to something else is a changed record. Accumulators
// move by deltas and averages over them are weighed at apply, so neither conflicts; nor does a column
// both copies set to the same value. `wanted` is the update's new row (only the columns it writes are
// compared), null for a delete (all of them are).
void Table::checkUnchanged(const Row& original, const Row* wanted) const
{
    Statement st(database()->connection(), sql_->selectById + dialect().lockForWrite());
    st.bind(1, QVariant(original.id));
    if (!st.step())
        throw DatabaseError(QStringLiteral("%1: Record/Key deleted.").arg(tableName_));
    if (lastWriterWins_ || original.values.empty())   // no values: only whether the row is there
        return;
    Row now;
    readRow(st, now);
    for (const int f : sql_->dataFields) {
        const Field& field = *fields()[size_t(f)];
        if ((field.accumulator && isNumericKind(field.kind())) || field.averageOver)
            continue;   // moved by a delta, or weighed against what the other copy applied
        if (size_t(f) >= original.values.size() || (wanted && size_t(f) >= wanted->values.size()))
            continue;
        const QVariant& before = original.values[size_t(f)];
        const QVariant& stored = now.values[size_t(f)];
        if (wanted && compareValues(before, wanted->values[size_t(f)], false) == 0)
            continue;   // not written by this update
        if (compareValues(before, stored, false) == 0 ||
            (wanted && compareValues(wanted->values[size_t(f)], stored, false) == 0))
            continue;
        throw DatabaseError(QStringLiteral("%1: Couldn't perform the edit because another user changed the record.")
                                .arg(tableName_));
    }
}

void Table::writeUpdate(const Row& original, const Row& row, bool batched)
{
    database()->connection().endSharedRead();   // what another copy wrote is checked as it is now
    QStringList sets;
    std::vector<std::pair<int, QVariant>> binds;   // field, value (kind of the field)
    auto bindRaw = [&binds](const QVariant& value) {
        binds.emplace_back(-1, value);
        return QStringLiteral("?%1").arg(binds.size());
    };
    // (quantity x average as the row stands + this change's quantity x average) / (quantity + this
    // change's quantity); the value as set where the row is as read, or where that weighting has no
    // stock to spread over or would come out negative.
    auto weightedAverage = [&](const Field& average, int f) {
        const int q = average.averageOver->index();
        const QString qty = QStringLiteral("COALESCE(%1, 0)").arg(sql_->columnOf(q));
        const QString avg = QStringLiteral("COALESCE(%1, 0)").arg(sql_->columnOf(f));
        const double q0 = original.values[size_t(q)].toDouble(), q1 = row.values[size_t(q)].toDouble();
        const double a0 = original.values[size_t(f)].toDouble(), a1 = row.values[size_t(f)].toDouble();
        const QString asSet = bindRaw(a1);
        const QString newQty = QStringLiteral("(%1 + %2)").arg(qty, bindRaw(std::round((q1 - q0) * 10000.0) / 10000.0));
        const QString weighted = QStringLiteral("((%1 * %2 + %3) / %4)").arg(qty, avg, bindRaw(q1 * a1 - q0 * a0), newQty);
        return QStringLiteral("CASE WHEN %1 = %2 AND %3 = %4 THEN %5 WHEN %6 = 0 OR %7 < 0 THEN %5 ELSE %7 END")
            .arg(qty, bindRaw(q0), avg, bindRaw(a0), asSet, newQty, weighted);
    };
    bool overwrites = false;   // a column another copy's change to would conflict
    for (size_t i = 0; i < sql_->dataFields.size(); ++i) {
        const int f = sql_->dataFields[i];
        const QVariant& before = original.values[size_t(f)];
        const QVariant& after = row.values[size_t(f)];
        if (compareValues(before, after, false) == 0)
            continue;
        const Field& field = *fields()[size_t(f)];
        overwrites = overwrites || !((field.accumulator && isNumericKind(field.kind())) || field.averageOver);
        if (field.averageOver) {
            sets << QStringLiteral("%1 = %2").arg(sql_->columns[int(i)], weightedAverage(field, f));
        } else if (field.accumulator && isNumericKind(field.kind())) {
            // Move by the difference so that another copy's concurrent postings are kept.
            if (isIntegerKind(field.kind())) {
                sets << QStringLiteral("%1 = COALESCE(%1, 0) + ?%2").arg(sql_->columns[int(i)]).arg(binds.size() + 1);
                binds.emplace_back(-1, QVariant(after.toLongLong() - before.toLongLong()));
            } else {
                const double delta = std::round((after.toDouble() - before.toDouble()) * 10000.0) / 10000.0;
                sets << QStringLiteral("%1 = %2").arg(sql_->columns[int(i)], dialect().round4(QStringLiteral("COALESCE(%1, 0) + ?%2").arg(sql_->columns[int(i)]).arg(binds.size() + 1)));
                binds.emplace_back(-1, QVariant(delta));
            }
        } else {
            sets << QStringLiteral("%1 = ?%2").arg(sql_->columns[int(i)]).arg(binds.size() + 1);
            binds.emplace_back(f, after);
        }
    }
    if (sets.isEmpty())
        return;
    // With only deltas to write, the update itself tells whether the row is still there.
    if (overwrites && !lastWriterWins_)
        checkUnchanged(original, &row);
    Statement st(database()->connection(), QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                               .arg(sql_->table, sets.join(QLatin1String(", "))).arg(binds.size() + 1));
    for (size_t i = 0; i < binds.size(); ++i) {
        if (binds[i].first < 0)
            st.bind(int(i) + 1, binds[i].second);
        else
            st.bindField(int(i) + 1, binds[i].second, fields()[size_t(binds[i].first)]->kind());
    }
    st.bind(int(binds.size()) + 1, QVariant(original.id));
    const auto stillThere = [table = tableName_](int changed, qint64) {
        if (changed == 0)
            throw DatabaseError(QStringLiteral("%1: Record/Key deleted.").arg(table));
    };
    if (batched)
        st.execWriteThen(stillThere);
    else
        stillThere(st.execWrite(), 0);
}

void Table::writeDelete(const Row& original, bool batched)
{
    database()->connection().endSharedRead();
    // A row another copy removed or changed meanwhile: the reversal this copy built on it would count twice.
    checkUnchanged(original, nullptr);
    Statement st(database()->connection(), QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(sql_->table));
    st.bind(1, QVariant(original.id));
    if (batched)
        st.execWriteThen([](int, qint64) {});
    else
        st.execWrite();
}

void Table::checkLimits(const Row& row) const
{
    for (const Sql::Limit& limit : sql_->limits) {
        const QVariant& v = row.values[size_t(limit.field)];
        if (v.isNull())
            continue;
        const QString name = fields()[size_t(limit.field)]->name();
        if (!limit.minimum.isNull() && compareValues(v, limit.minimum, false) < 0)
            throw DatabaseError(QStringLiteral("Field '%1': value below its minimum %2").arg(name, limit.minimum.toString()));
        if (!limit.maximum.isNull() && compareValues(v, limit.maximum, false) > 0)
            throw DatabaseError(QStringLiteral("Field '%1': value above its maximum %2").arg(name, limit.maximum.toString()));
    }
}

void Table::storeInsert(Row& row)
{
    checkLimits(row);
    if (log_) {
        row.id = log_->insert(row.values);
        orderEntry(row.id);
        return;
    }
    writeInsert(row);
}

void Table::storeUpdate(const Row& original, Row& row)
{
    checkLimits(row);
    if (log_) {
        unorderEntry(original.id);
        log_->update(original.id, original.values, row.values);
        orderEntry(original.id);
        return;
    }
    writeUpdate(original, row);
}

void Table::storeDelete(const Row& row)
{
    if (log_) {
        unorderEntry(row.id);
        log_->remove(row.id, row.values);
        return;
    }
    // A record another copy has in Edit cannot be deleted either.
    beginRowEdit(row);
    try {
        writeDelete(Row{row.id, {}});   // under the lock: only a row already gone is refused
    } catch (...) {
        endRowEdit(row);
        throw;
    }
    endRowEdit(row);
}

void Table::holdRecordLock()
{
    const qint64 id = bookmark().id;
    if (id <= 0 || id == heldLock_)
        return;   // a row only in this copy's log: nobody else sees it
    releaseRecordLock();
    database()->connection().endSharedRead();   // the record is read again as it is now
    if (!database()->connection().lockRecord(tableName_, id))
        throw DatabaseError(QStringLiteral("Record locked by another user. Table: %1").arg(tableName_), DatabaseError::RecordLocked);
    heldLock_ = id;
    try {
        Row stored;
        const bool gone = !fetchById(id, stored);
        refresh();   // shows what is stored now; a record gone leaves the view
        if (gone)
            throw DatabaseError(QStringLiteral("%1: Record/Key deleted.").arg(tableName_));
    } catch (...) {
        releaseRecordLock();
        throw;
    }
}

void Table::releaseRecordLock() noexcept
{
    if (heldLock_ == 0)
        return;
    if (database())
        database()->connection().unlockRecord(tableName_, heldLock_);
    heldLock_ = 0;
}

// Cached datasets take no record lock of their own: their changes reach the table only at apply, as
// changed columns and deltas, checked against what another copy wrote meanwhile.
void Table::beginRowEdit(const Row& row)
{
    // A record edited straight in its table is read again as it is now, not as a shared read saw it.
    if (!cached_ && row.id > 0)
        database()->connection().endSharedRead();
    if (!cached_ && row.id > 0 && !database()->connection().lockRecord(tableName_, row.id))
        throw DatabaseError(QStringLiteral("Record locked by another user. Table: %1").arg(tableName_), DatabaseError::RecordLocked);
}

void Table::endRowEdit(const Row& row)
{
    if (!cached_ && row.id > 0 && database())
        database()->connection().unlockRecord(tableName_, row.id);
}

// ---------------------------------------------------------------- cached updates

void Table::setCachedUpdates(bool on)
{
    if (on == cached_)
        return;
    if (updatesPending())
        throw DatabaseError(QStringLiteral("%1: Cannot switch cached updates while changes are pending").arg(name()));
    if (state() == State::Edit || state() == State::Insert)
        throw DatabaseError(QStringLiteral("%1: Cannot switch cached updates while a record is being edited").arg(name()));
    cached_ = on;
    log_ = (cached_ && active()) ? std::make_unique<ChangeLog>() : nullptr;
}

bool Table::updatesPending() const { return log_ && log_->pending(); }

void Table::applyUpdates()
{
    if (!log_ || !log_->pending())
        return;
    Connection& c = database()->connection();
    const bool own = c.depth() == 0;
    if (own)
        c.begin();
    try {
        auto& entries = log_->entries();
        for (ChangeLog::Entry& e : entries)
            e.storedId = 0;
        for (const ChangeLog::Entry& e : entries)
            if (e.kind == ChangeLog::Deleted)
                writeDelete(Row{e.id, e.original}, true);
        for (const ChangeLog::Entry& e : entries)
            if (e.kind == ChangeLog::Modified)
                writeUpdate(Row{e.id, e.original}, Row{e.id, e.current}, true);
        for (ChangeLog::Entry& e : entries) {
            if (e.kind != ChangeLog::Inserted)
                continue;
            Row row{0, e.current};
            writeInsert(row, [&e](qint64 id) { e.storedId = id; });
        }
        if (own)
            c.commit();
    } catch (...) {
        if (own) {
            try {
                c.rollback();
            } catch (...) {
            }
        }
        throw;
    }
}

QVariantList Table::loggedValues(QStringView name) const
{
    QVariantList values;
    if (!log_)
        return values;
    const size_t f = size_t(field(name).index());
    for (const ChangeLog::Entry& e : log_->entries()) {
        if (e.kind == ChangeLog::Dropped)
            continue;   // inserted and deleted again: nothing of it is written
        for (const std::vector<QVariant>* row : {&e.original, &e.current})
            if (f < row->size() && !(*row)[f].isNull() && !values.contains((*row)[f]))
                values << (*row)[f];
    }
    return values;
}

bool Table::forgetUpdates() noexcept
{
    if (!log_ || log_->empty())
        return false;
    contentChanged();   // logged rows took their stored ids
    for (const ChangeLog::Entry& e : log_->entries())
        if (e.kind == ChangeLog::Inserted && e.storedId)
            renumberRow(e.id, e.storedId);
    log_->clear();
    updatesMarked_ = false;
    return true;
}

void Table::commitUpdates()
{
    if (forgetUpdates())
        resync();
}

void Table::cancelUpdates()
{
    if (!log_)
        return;
    if (state() == State::Edit || state() == State::Insert)
        cancel();
    log_->clear();
    updatesMarked_ = false;
    contentChanged();
    resync();
}

void Table::markUpdates()
{
    updatesMarked_ = true;
    if (log_)
        log_->mark();
}

void Table::rollBackUpdates()
{
    if (!std::exchange(updatesMarked_, false) || !log_ || !log_->rollBack())
        return;
    contentChanged();
    resync();
}

void Table::dropUpdatesMark() noexcept
{
    updatesMarked_ = false;
    if (log_)
        log_->dropMark();
}

void Table::flushToDisk()
{
    // Every commit is durable already (synchronous=FULL); nothing is buffered per table.
}

void Table::emptyTable()
{
    if (!database())
        throw DatabaseError(QStringLiteral("%1: No database").arg(name()));
    if (active() && (state() == State::Edit || state() == State::Insert))
        cancel();
    database()->emptyTable(tableName_);
    contentChanged();
    if (active()) {
        if (log_)
            log_->clear();
        first();
    }
}

}  // namespace db
