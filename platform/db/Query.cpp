#include "platform/db/Query.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlValue.h"

#include <sqlite3.h>

#include <QDate>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace db {

Query::Query(const QString& name) : DataSet(name) { setReadOnly(true); }

Query::~Query()
{
    closeWithoutEvents();
    if (paramSource_ && listenerId_)
        paramSource_->removeListener(listenerId_);
}

void Query::setSql(const QString& text) { sql_ = text.split(QLatin1Char('\n')); }

QString Query::statementText() const { return sql_.join(QLatin1Char('\n')); }

void Query::setParam(const QString& name, const QVariant& value)
{
    params_.insert(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, value);
}

QVariant Query::param(const QString& name) const { return params_.value(name); }

void Query::clearParams() { params_.clear(); }

static QStringList parameterNames(sqlite3_stmt* stmt)
{
    QStringList names;
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
        if (const char* raw = sqlite3_bind_parameter_name(stmt, i))
            names << QString::fromUtf8(raw + 1);
    return names;
}

QStringList Query::paramNames() const
{
    Statement st(connection(), statementText());
    return parameterNames(st.handle());
}

void Query::setDataSource(DataSource* source)
{
    if (paramSource_ && listenerId_)
        paramSource_->removeListener(listenerId_);
    paramSource_ = source;
    listenerId_ = 0;
    if (paramSource_) {
        DataSource::Listener listener;
        listener.dataChanged = [this] { sourceMoved(); };
        listener.fieldChanged = [this](Field*) { sourceMoved(); };
        listener.sourceGone = [this] {
            paramSource_ = nullptr;
            listenerId_ = 0;
        };
        listenerId_ = paramSource_->addListener(std::move(listener));
    }
}

void Query::sourceMoved()
{
    // Re-run only when a parameter the source supplies has another value, or the source gained or
    // lost its row.
    if (!active() || (sourceValues() == lastSourceValues_ && waitsOnSource() == lastWaited_))
        return;
    close();
    open();
}

// The source has no row (closed, empty, or its dataset gone) while a parameter set in no other way
// waits on it: the result is empty, as a detail's is under a master without rows.
bool Query::waitsOnSource() const
{
    if (!paramSource_)
        return false;
    if (const DataSet* source = paramSource_->dataSet(); source && source->active() && !source->isEmpty())
        return false;
    return std::any_of(paramNames_.begin(), paramNames_.end(), [this](const QString& name) {
        return std::none_of(params_.keyBegin(), params_.keyEnd(),
                            [&](const QString& set) { return set.compare(name, Qt::CaseInsensitive) == 0; });
    });
}

QVariantMap Query::sourceValues() const
{
    QVariantMap values;
    if (!paramSource_ || !paramSource_->dataSet() || !paramSource_->dataSet()->active())
        return values;
    for (const QString& name : paramNames_)
        if (!params_.contains(name))
            if (Field* f = paramSource_->dataSet()->findField(name))
                values.insert(name, f->value());
    return values;
}

QVariantMap Query::boundValues() const
{
    QVariantMap values;
    if (paramSource_ && paramSource_->dataSet()) {
        const DataSet& source = *paramSource_->dataSet();
        if (source.active())
            for (Field* f : source.fields())
                values.insert(f->name(), f->value());
    }
    for (auto it = params_.constBegin(); it != params_.constEnd(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

void Query::prepare()
{
    Statement st(connection(), statementText());
}

void Query::execSql()
{
    Statement st(connection(), statementText());
    st.bindNamed(boundValues());
    if (sqlite3_stmt_readonly(st.handle())) {
        while (st.step()) {
        }
        rowsAffected_ = 0;
        return;
    }
    rowsAffected_ = st.execWrite();
}

// ---------------------------------------------------------------- storage: the result, read once per open

namespace {

constexpr qint64 pageRows = 256;
constexpr size_t cachedPages = 4;
// Up to this many rows a result is held whole: the data module's small queries never copy.
constexpr qint64 wholeResultRows = pageRows * qint64(cachedPages);

std::vector<QVariant> readRow(sqlite3_stmt* h, int columns)
{
    std::vector<QVariant> row(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        row[size_t(c)] = readColumnAsIs(h, c);
    return row;
}

FieldKind kindOfValue(const QVariant& v)
{
    if (v.isNull())
        return FieldKind::Float;
    return v.typeId() == QMetaType::LongLong ? FieldKind::Integer
           : v.typeId() == QMetaType::Double ? FieldKind::Float
           : v.typeId() == QMetaType::QByteArray ? FieldKind::Blob
                                                 : FieldKind::Memo;
}

QString newTableName()
{
    static std::atomic<quint64> serial{0};
    return QStringLiteral("tolvane$result%1").arg(++serial);
}

}  // namespace

Connection& Query::connection() const
{
    if (!database())
        throw DatabaseError(QStringLiteral("%1: No database").arg(name()));
    return database()->connection();
}

// Runs the statement and reads its rows; true when that was all of them. With `mayStop`, a result that
// may be copied stops after wholeResultRows: only a plain read may run twice (once to see its size,
// once to copy it), and only a copy made outside a transaction is safe from a rollback.
// Also learns the parameters and the result's columns.
bool Query::readResult(Connection& c, bool mayStop, std::vector<std::vector<QVariant>>& raw)
{
    Statement st(c, statementText());
    sqlite3_stmt* h = st.handle();
    paramNames_ = parameterNames(h);
    lastWaited_ = waitsOnSource();
    if (!lastWaited_)
        st.bindNamed(boundValues());
    const bool stops = mayStop && sqlite3_stmt_readonly(h) && c.idle();
    lastSourceValues_ = sourceValues();
    const int columns = sqlite3_column_count(h);
    if (columns == 0)
        throw DatabaseError(QStringLiteral("%1: The statement returns no rows; use execSql").arg(name()));
    columns_.clear();
    for (int col = 0; col < columns; ++col) {
        const char* declared = sqlite3_column_decltype(h, col);
        columns_.push_back(Column{QString::fromUtf8(sqlite3_column_name(h, col)),
                                  declared ? kindOfColumnType(QString::fromUtf8(declared)) : std::nullopt});
    }
    raw.clear();
    if (lastWaited_)
        return true;   // the columns without the rows
    while (st.step()) {
        if (stops && qint64(raw.size()) == wholeResultRows)
            return false;
        raw.push_back(readRow(h, columns));
    }
    return true;
}

void Query::declareFields(const std::vector<std::vector<QVariant>>& raw)
{
    // Fields made from the columns last time belong to that statement, not to this one.
    if (autoFields_)
        clearFields();
    const bool declareFields = fields().empty();
    autoFields_ = declareFields;
    fieldOfColumn_.assign(columns_.size(), -1);
    for (size_t c = 0; c < columns_.size(); ++c) {
        const QString& columnName = columns_[c].name;
        if (declareFields) {
            if (findField(columnName))
                continue;   // a repeated column name: the first one wins
            // An expression has no declared type: judge it by its values.
            const FieldKind kind = columns_[c].declared ? *columns_[c].declared : kindOfValues(raw, c);
            fieldOfColumn_[c] = makeField(columnName, kind, kind == FieldKind::String ? 255 : 0, FieldRole::Data)->index();
        } else if (Field* f = findField(columnName)) {
            fieldOfColumn_[c] = f->index();
        }
    }
    for (Field* f : fields()) {
        if (f->isData() && std::find(fieldOfColumn_.begin(), fieldOfColumn_.end(), f->index()) == fieldOfColumn_.end())
            throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(name(), f->name()));
    }
}

// The kind of an undeclared column, from its first value that is not null (in the rows read, else in
// the copy of the rest). A column's storage class may vary per row (COALESCE(x, 0) gives an integer 0
// where x is null): a column holding both whole numbers and reals is a float column, or the reals of
// the later rows would be rounded.
FieldKind Query::kindOfValues(const std::vector<std::vector<QVariant>>& raw, size_t column)
{
    QVariant first;
    bool real = false;
    for (const auto& row : raw) {
        if (first.isNull() && !row[column].isNull())
            first = row[column];
        real = real || row[column].typeId() == QMetaType::Double;
    }
    if (copied()) {
        const auto look = [&](const QString& condition) {
            Statement st(database()->connection(),
                         QStringLiteral("SELECT c%1 FROM temp.%2 WHERE %3 LIMIT 1").arg(column).arg(quoted(table_), condition),
                         false);
            return st.step() ? readColumnAsIs(st.handle(), 0) : QVariant();
        };
        if (first.isNull())
            first = look(QStringLiteral("c%1 IS NOT NULL").arg(column));
        if (!real && first.typeId() == QMetaType::LongLong)
            real = !look(QStringLiteral("typeof(c%1) = 'real'").arg(column)).isNull();
    }
    const FieldKind kind = kindOfValue(first);
    return kind == FieldKind::Integer && real ? FieldKind::Float : kind;
}

DataSet::Row Query::rowOf(std::vector<QVariant>& raw) const
{
    Row row{0, std::vector<QVariant>(fields().size())};
    for (size_t c = 0; c < raw.size() && c < fieldOfColumn_.size(); ++c)
        if (const int f = fieldOfColumn_[c]; f >= 0)
            row.values[size_t(f)] = fields()[size_t(f)]->convert(raw[c]);
    std::vector<QVariant>().swap(raw);   // one copy of the row at a time
    return row;
}

namespace {

// "YYYY-MM-DD" as stored: the date it names, invalid for any other text.
QDate isoDate(const unsigned char* t, int n)
{
    if (n != 10 || t[4] != '-' || t[7] != '-')
        return {};
    int parts[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8}, to[3] = {4, 7, 10};
    for (int p = 0; p < 3; ++p)
        for (int i = from[p]; i < to[p]; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return {};
            parts[p] = parts[p] * 10 + (t[i] - '0');
        }
    return QDate(parts[0], parts[1], parts[2]);
}

}  // namespace

// A value of a copied result's page as its field holds it. A value already in the storage class the
// field keeps is read straight into it; anything else is converted as at open.
QVariant Query::pageValue(sqlite3_stmt* h, int column, const Field& field) const
{
    const int type = sqlite3_column_type(h, column);
    const FieldKind kind = field.kind();
    if (type == SQLITE_NULL)
        return QVariant();
    if (type == SQLITE_TEXT && isTextKind(kind)) {
        const int n = sqlite3_column_bytes(h, column);
        if (n == 0)
            return QVariant();
        QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(h, column)), n);
        if (kind == FieldKind::String && field.size() > 0 && text.size() > field.size())
            return field.convert(text);   // cut as the field cuts
        return text;
    }
    if (type == SQLITE_INTEGER && isIntegerKind(kind))
        return QVariant(qint64(sqlite3_column_int64(h, column)));
    if ((type == SQLITE_FLOAT || type == SQLITE_INTEGER) && isFloatKind(kind)) {
        const double d = sqlite3_column_double(h, column);
        if (std::isfinite(d))
            return d;
    }
    if (type == SQLITE_TEXT && kind == FieldKind::Date) {
        const QDate d = isoDate(sqlite3_column_text(h, column), sqlite3_column_bytes(h, column));
        if (d.isValid())
            return d;
    }
    return field.convert(readColumnAsIs(h, column));
}

// Copies the whole result into a new temporary table whose row ids are the positions. The columns
// have no declared type, so the values keep the storage classes the statement gave them.
bool Query::copyResult(Connection& c)
{
    // The column list also keeps the engine from copying a source table's own row ids.
    QStringList columns;
    for (size_t i = 0; i < columns_.size(); ++i)
        columns << QStringLiteral("c%1").arg(i);
    const QString table = newTableName();
    const QString target = QStringLiteral("temp.") + quoted(table);
    try {
        c.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(quoted(table), columns.join(QLatin1String(", "))));
    } catch (const DatabaseError&) {
        return false;
    }
    table_ = table;
    try {
        Statement insert(c, QStringLiteral("INSERT INTO %1 (%2) ").arg(target, columns.join(QLatin1String(", ")))
                                + statementText(),
                         false);
        insert.bindNamed(boundValues());
        insert.step();
        rowCount_ = qint64(sqlite3_changes64(c.handle()));
        pageRead_ = std::make_unique<Statement>(
            c, QStringLiteral("SELECT * FROM %1 WHERE rowid BETWEEN ?1 AND ?2").arg(target), false);
    } catch (const DatabaseError&) {
        dropTables();   // a statement that cannot feed a table (a pragma, say): held whole instead
        return false;
    }
    return true;
}

void Query::openStorage()
{
    Connection& c = connection();
    c.endSharedRead();   // a large result is copied only where nothing can roll the copy back
    dropTables();
    rowsExamined_ = 0;
    std::vector<std::vector<QVariant>> raw;
    const bool complete = readResult(c, true, raw);
    if (!complete && !copyResult(c))
        readResult(c, false, raw);
    try {
        declareFields(raw);
    } catch (...) {
        dropTables();
        throw;
    }
    resolveSortFields({});
    if (copied())
        return;
    auto whole = std::make_shared<Page>();
    whole->rows.reserve(raw.size());
    for (auto& r : raw) {
        whole->rows.push_back(rowOf(r));
        whole->rows.back().id = qint64(whole->rows.size());
    }
    rowCount_ = qint64(whole->rows.size());
    whole_ = std::move(whole);
}

void Query::closeStorage()
{
    whole_.reset();
    rowCount_ = 0;
    dropTables();
}

void Query::dropTables() noexcept
{
    pages_.clear();
    pageRead_.reset();
    if (!database() || !database()->connected()) {
        table_.clear();   // temporary tables end with their connection
        return;
    }
    Connection& c = database()->connection();
    if (!table_.isEmpty())
        c.dropTempTable(std::exchange(table_, QString()));
    else
        c.dropUnusedTempTables();
}

qint64 Query::rowsHeld() const
{
    if (whole_)
        return qint64(whole_->rows.size());
    qint64 n = 0;
    for (const auto& page : pages_)
        n += qint64(page->rows.size());
    return n;
}

// The page holding `position` (1 .. rowCount_): read from the table when it is not cached. The
// caller keeps the page it walks even when a later read pushes it out of the cache.
std::shared_ptr<const Query::Page> Query::pageAt(qint64 position)
{
    if (whole_)
        return whole_;
    const qint64 first = (position - 1) / pageRows * pageRows + 1;
    for (auto it = pages_.begin(); it != pages_.end(); ++it)
        if ((*it)->first == first) {
            std::rotate(pages_.begin(), it, it + 1);
            return pages_.front();
        }
    auto page = std::make_shared<Page>();
    page->first = first;
    page->rows.reserve(size_t(pageRows));
    Statement& st = *pageRead_;
    st.bind(1, first);
    st.bind(2, first + pageRows - 1);
    sqlite3_stmt* h = st.handle();
    const int columns = sqlite3_column_count(h);
    try {
        while (st.step()) {
            Row row{first + qint64(page->rows.size()), std::vector<QVariant>(fields().size())};
            for (int c = 0; c < columns && size_t(c) < fieldOfColumn_.size(); ++c)
                if (const int f = fieldOfColumn_[size_t(c)]; f >= 0)
                    row.values[size_t(f)] = pageValue(h, c, *fields()[size_t(f)]);
            page->rows.push_back(std::move(row));
        }
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    if (pages_.size() == cachedPages)
        pages_.pop_back();
    pages_.insert(pages_.begin(), page);
    return page;
}

// A query's view is in id order (its statement's own order; sort fields never reorder it), so an
// anchor, which then holds only a row id, is a position to start from: a walk costs one look per
// step, not one per row before it.
qint64 Query::startOf(const Seek& seek) const
{
    if (seek.anchor.size() != 1 || !sortFields().empty())
        return seek.forward ? 1 : rowCount_;
    const qint64 id = seek.anchor.front().toLongLong();
    if (seek.forward)
        return seek.inclusive ? id : id + 1;
    return seek.inclusive ? id : id - 1;
}

bool Query::viewIsWhole() const
{
    return !masterBlocksView() && rangeFrom().empty() && rangeTo().empty() && viewConditions().empty();
}

bool Query::fetch(const Seek& seek, const RowFilter& accept, Row& out)
{
    if (masterBlocksView())
        return false;
    const qint64 step = seek.forward ? 1 : -1;
    for (qint64 k = std::clamp<qint64>(startOf(seek), 0, rowCount_ + 1); k >= 1 && k <= rowCount_;) {
        const auto page = pageAt(k);
        const qint64 end = page->first + qint64(page->rows.size());
        const qint64 from = k;
        for (; k >= page->first && k < end; k += step) {
            const Row& row = page->rows[size_t(k - page->first)];
            ++rowsExamined_;
            if (!rowInView(row) || !rowMatches(row, seek))
                continue;
            if (accept && !accept(row))
                continue;
            out = row;
            return true;
        }
        if (k == from)
            break;   // the table lost rows it should have: never spin
    }
    return false;
}

bool Query::fetchById(qint64 id, Row& out)
{
    if (id < 1 || id > rowCount_)
        return false;
    const auto page = pageAt(id);
    const qint64 at = id - page->first;
    if (at >= qint64(page->rows.size()))
        return false;
    out = page->rows[size_t(at)];
    return rowInView(out);
}

qint64 Query::countRows(const RowFilter& accept, const Row* before)
{
    const qint64 end = before ? std::clamp<qint64>(before->id - 1, 0, rowCount_) : rowCount_;
    // Nothing narrows the view: the count is a position (record numbers of a grid or a report stay cheap).
    if (!accept && viewIsWhole())
        return end;
    qint64 n = 0;
    for (qint64 k = 1; k <= end;) {
        const auto page = pageAt(k);
        const qint64 last = std::min(end, page->first + qint64(page->rows.size()) - 1);
        if (last < k)
            break;
        for (; k <= last; ++k) {
            const Row& row = page->rows[size_t(k - page->first)];
            ++rowsExamined_;
            if (rowInView(row) && (!accept || accept(row)))
                ++n;
        }
    }
    return n;
}

void Query::storeInsert(Row&) { throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name())); }
void Query::storeUpdate(const Row&, Row&) { throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name())); }
void Query::storeDelete(const Row&) { throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name())); }

}  // namespace db
