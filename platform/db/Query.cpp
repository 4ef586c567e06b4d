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
#include <cstring>
#include <string>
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

QStringList Query::paramNames() const
{
    Statement st(connection(), statementText());
    return st.parameterNames();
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
    if (st.readOnly()) {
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

std::vector<QVariant> readStatementRow(const Statement& st, int columns)
{
    std::vector<QVariant> row(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        row[size_t(c)] = st.columnAsIs(c);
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

// Runs the statement and reads its rows; true when they are all in `raw` or in the copy. With `mayStop`,
// a result that may be copied goes on into a copy after wholeResultRows: only a plain read may run
// again should the copy fail, and only a copy made outside a transaction is safe from a rollback.
// Also learns the parameters and the result's columns.
bool Query::readResult(Connection& c, bool mayStop, std::vector<std::vector<QVariant>>& raw)
{
    Statement st(c, statementText());
    paramNames_ = st.parameterNames();
    lastWaited_ = waitsOnSource();
    if (!lastWaited_)
        st.bindNamed(boundValues());
    const bool stops = mayStop && c.copiesResults() && st.readOnly() && c.idle();
    lastSourceValues_ = sourceValues();
    const int columns = st.columnCount();
    if (columns == 0)
        throw DatabaseError(QStringLiteral("%1: The statement returns no rows; use execSql").arg(name()));
    columns_.clear();
    for (int col = 0; col < columns; ++col)
        columns_.push_back(Column{st.columnName(col), st.columnKind(col)});
    raw.clear();
    if (lastWaited_)
        return true;   // the columns without the rows
    while (st.step()) {
        if (stops && qint64(raw.size()) == wholeResultRows)
            return copyResult(c, st, raw);
        raw.push_back(readStatementRow(st, columns));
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
    mapped_.assign(fields().size(), 0);
    for (const int f : fieldOfColumn_)
        if (f >= 0)
            mapped_[size_t(f)] = 1;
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
    if (copied() && column < copiedFirst_.size()) {
        if (first.isNull())
            first = copiedFirst_[column];
        real = real || copiedReal_[column];
    }
    const FieldKind kind = kindOfValue(first);
    return kind == FieldKind::Integer && real ? FieldKind::Float : kind;
}

void Query::appendRow(Page& page, std::vector<QVariant>& raw) const
{
    const size_t at = page.values.size();
    page.values.resize(at + page.width);
    for (size_t c = 0; c < raw.size() && c < fieldOfColumn_.size(); ++c)
        if (const int f = fieldOfColumn_[c]; f >= 0)
            page.values[at + size_t(f)] = fields()[size_t(f)]->convert(raw[c]);
    ++page.rows;
    std::vector<QVariant>().swap(raw);   // one copy of the row at a time
}

// A copied result is kept as one record a page: each row's values one after the other, each a tag for
// its storage class and the value (8 bytes for a number, a length and the bytes for a text or blob).
// A page is read back with one step and turned into its fields' values without the engine's per-column
// calls.
namespace {

enum : char { storedNull, storedInteger, storedReal, storedText, storedBlob };

struct Stored {
    char tag = storedNull;
    qint64 integer = 0;
    double real = 0;
    const char* bytes = nullptr;
    qint32 size = 0;
};

void putNumber(std::string& out, char tag, const void* value)
{
    out.push_back(tag);
    out.append(static_cast<const char*>(value), 8);
}

void putBytes(std::string& out, char tag, const char* bytes, qint64 n)
{
    const qint32 size = qint32(n);
    out.push_back(tag);
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out.append(bytes, size_t(size));
}

// A value as readColumnAsIs gives it (empty text is null).
void putValue(std::string& out, const QVariant& v)
{
    if (v.isNull() && v.typeId() != QMetaType::QByteArray) {
        out.push_back(storedNull);
    } else if (v.typeId() == QMetaType::LongLong) {
        const qint64 i = v.toLongLong();
        putNumber(out, storedInteger, &i);
    } else if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        putNumber(out, storedReal, &d);
    } else if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        putBytes(out, storedBlob, b.constData(), b.size());
    } else {
        const QByteArray t = v.toString().toUtf8();
        putBytes(out, storedText, t.constData(), t.size());
    }
}

// A column of the row the statement stands on, as putValue would store its readColumnAsIs value.
void putColumn(std::string& out, sqlite3_stmt* h, int column, int type)
{
    switch (type) {
    case SQLITE_INTEGER: {
        const qint64 i = sqlite3_column_int64(h, column);
        putNumber(out, storedInteger, &i);
        break;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(h, column);
        putNumber(out, storedReal, &d);
        break;
    }
    case SQLITE_TEXT: {
        // As a blob: the bytes in place, without the copy the engine makes to end them with a zero.
        const char* bytes = static_cast<const char*>(sqlite3_column_blob(h, column));
        const int n = sqlite3_column_bytes(h, column);
        if (n == 0)
            out.push_back(storedNull);
        else
            putBytes(out, storedText, bytes, n);
        break;
    }
    case SQLITE_BLOB: {
        const char* bytes = static_cast<const char*>(sqlite3_column_blob(h, column));
        putBytes(out, storedBlob, bytes ? bytes : "", sqlite3_column_bytes(h, column));
        break;
    }
    default:
        out.push_back(storedNull);
    }
}

// The value at `p`, and where the next one starts; nullptr when the page is damaged.
const char* takeStored(const char* p, const char* end, Stored& s)
{
    if (p >= end)
        return nullptr;
    s.tag = *p++;
    switch (s.tag) {
    case storedNull:
        return p;
    case storedInteger:
    case storedReal:
        if (end - p < 8)
            return nullptr;
        std::memcpy(s.tag == storedInteger ? static_cast<void*>(&s.integer) : static_cast<void*>(&s.real), p, 8);
        return p + 8;
    case storedText:
    case storedBlob:
        if (end - p < qsizetype(sizeof s.size))
            return nullptr;
        std::memcpy(&s.size, p, sizeof s.size);
        p += sizeof s.size;
        if (s.size < 0 || end - p < s.size)
            return nullptr;
        s.bytes = p;
        return p + s.size;
    default:
        return nullptr;
    }
}

QVariant asIs(const Stored& s)
{
    switch (s.tag) {
    case storedInteger: return QVariant(s.integer);
    case storedReal: return QVariant(s.real);
    case storedText: return QString::fromUtf8(s.bytes, s.size);
    case storedBlob: return QByteArray(s.bytes, s.size);
    default: return QVariant();
    }
}

// "YYYY-MM-DD" as stored: the date it names, invalid for any other text.
QDate isoDate(const char* t, int n)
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

// A stored value as its field holds it. A value already in the storage class the field keeps is read
// straight into it; anything else is converted as at open.
QVariant fieldValue(const Stored& s, const Field& field)
{
    const FieldKind kind = field.kind();
    if (s.tag == storedNull)
        return QVariant();
    if (s.tag == storedText && isTextKind(kind)) {
        QString text = QString::fromUtf8(s.bytes, s.size);
        if (kind == FieldKind::String && field.size() > 0 && text.size() > field.size())
            return field.convert(text);   // cut as the field cuts
        return text;
    }
    if (s.tag == storedInteger && isIntegerKind(kind))
        return QVariant(s.integer);
    if ((s.tag == storedReal || s.tag == storedInteger) && isFloatKind(kind)) {
        const double d = s.tag == storedReal ? s.real : double(s.integer);
        if (std::isfinite(d))
            return d;
    }
    if (s.tag == storedText && kind == FieldKind::Date) {
        const QDate d = isoDate(s.bytes, s.size);
        if (d.isValid())
            return d;
    }
    return field.convert(asIs(s));
}

}  // namespace

// Goes on from the row `st` stands on (the first one past `raw`) to the end, copying `raw` and the rest
// into a new temporary table, a page a record; its row ids are the page numbers. The values keep the
// storage classes the statement gave them. False, with nothing left behind, when no copy can be made.
bool Query::copyResult(Connection& c, Statement& st, const std::vector<std::vector<QVariant>>& raw)
{
    const QString table = newTableName();
    try {
        c.exec(QStringLiteral("CREATE TEMP TABLE %1 (page BLOB)").arg(quoted(table)));
    } catch (const DatabaseError&) {
        return false;
    }
    table_ = table;
    const size_t columns = columns_.size();
    copiedFirst_.assign(columns, QVariant());
    copiedReal_.assign(columns, 0);
    std::vector<char> seen(columns, 0);
    bool began = false;
    try {
        // The copy's pages stay in memory up to the page cache the database itself is given (16 MB
        // unless configured), not the engine's default of 2 MB: a walk of 100,000 rows then reads no
        // page back from the file.
        c.exec(QStringLiteral("PRAGMA temp.cache_size = -%1").arg(database()->engineConfig().cacheSizeKiB));
        // The pages go in as one transaction of their own, as one INSERT ... SELECT would: not one
        // commit (and journal file) a page. Nothing else is open: the connection was idle.
        c.exec(QStringLiteral("BEGIN"));
        began = true;
        const QString target = QStringLiteral("temp.") + quoted(table);
        Statement insert(c, QStringLiteral("INSERT INTO %1 (rowid, page) VALUES (?1, ?2)").arg(target), false);
        std::string page;
        qint64 rows = 0, pages = 0;
        const auto flush = [&] {
            sqlite3_bind_int64(insert.handle(), 1, ++pages);
            sqlite3_bind_blob(insert.handle(), 2, page.data(), int(page.size()), SQLITE_STATIC);
            insert.step();
            insert.reset();
            page.clear();   // its room kept
        };
        for (const auto& row : raw) {
            for (const QVariant& v : row)
                putValue(page, v);
            if (++rows % pageRows == 0)
                flush();
        }
        sqlite3_stmt* h = st.handle();
        do {
            for (size_t col = 0; col < columns; ++col) {
                const int type = sqlite3_column_type(h, int(col));
                if (type == SQLITE_FLOAT)
                    copiedReal_[col] = 1;
                if (type != SQLITE_NULL && !seen[col]) {
                    seen[col] = 1;
                    copiedFirst_[col] = readColumnAsIs(h, int(col));
                }
                putColumn(page, h, int(col), type);
            }
            if (++rows % pageRows == 0)
                flush();
        } while (st.step());
        if (rows % pageRows != 0)
            flush();
        c.exec(QStringLiteral("COMMIT"));
        began = false;
        rowCount_ = rows;
        pageRead_ = std::make_unique<Statement>(c, QStringLiteral("SELECT page FROM %1 WHERE rowid = ?1").arg(target), false);
    } catch (const DatabaseError&) {
        if (began)
            sqlite3_exec(c.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        dropTables();   // the statement failed on the way: it runs again, held whole, to say why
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
    if (!readResult(c, true, raw))
        readResult(c, false, raw);   // no copy could be made: held whole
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
    whole->width = fields().size();
    whole->values.reserve(raw.size() * whole->width);
    for (auto& r : raw)
        appendRow(*whole, r);
    rowCount_ = whole->rows;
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
    copiedFirst_.clear();
    copiedReal_.clear();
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
        return whole_->rows;
    qint64 n = 0;
    for (const auto& page : pages_)
        n += page->rows;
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
    page->width = fields().size();
    Statement& st = *pageRead_;
    sqlite3_stmt* h = st.handle();
    sqlite3_bind_int64(h, 1, (first - 1) / pageRows + 1);
    const size_t columns = fieldOfColumn_.size();
    try {
        if (st.step())
            page->stored = QByteArray(static_cast<const char*>(sqlite3_column_blob(h, 0)), sqlite3_column_bytes(h, 0));
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    page->offsets.reserve(size_t(pageRows) * columns);
    const char* base = page->stored.constData();
    const char* end = base + page->stored.size();
    for (const char* p = base; p < end; ++page->rows)
        for (size_t c = 0; c < columns; ++c) {
            Stored value;
            page->offsets.push_back(qint32(p - base));
            p = takeStored(p, end, value);
            if (!p)
                throw DatabaseError(QStringLiteral("%1: The copy of the result is damaged").arg(name()));
        }
    page->textAt.assign(columns, -1);
    page->textValue.assign(columns, QVariant());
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

// The row at `position` of `page`, read into `candidate` (its room kept from row to row), when it is in
// the view and meets the seek and `accept`.
// The values of the row at `position` of `page`, into `into` (its room kept).
void Query::readRow(const Page& page, qint64 position, Row& into) const
{
    into.id = position;
    if (page.stored.isNull()) {
        const QVariant* values = page.values.data() + size_t(position - page.first) * page.width;
        into.values.assign(values, values + page.width);
        return;
    }
    if (into.values.size() != page.width) {
        into.values.clear();
        into.values.resize(page.width);
    }
    const size_t columns = fieldOfColumn_.size();
    const char* base = page.stored.constData();
    const qint32* at = page.offsets.data() + size_t(position - page.first) * columns;
    // Each value is made in its slot: a value moved in through a temporary costs more than reading it.
    const auto put = [](QVariant& slot, auto&& value) {
        slot.~QVariant();
        new (&slot) QVariant(std::forward<decltype(value)>(value));
    };
    for (size_t c = 0; c < columns; ++c) {
        const int f = fieldOfColumn_[c];
        if (f < 0)
            continue;
        QVariant& slot = into.values[size_t(f)];
        const char* p = base + at[c];
        const char tag = *p++;
        const Field& field = *fields()[size_t(f)];
        const FieldKind kind = field.kind();
        if (tag == storedNull) {
            if (!slot.isNull())
                slot = QVariant();
        } else if (tag == storedInteger || tag == storedReal) {
            qint64 integer = 0;
            double real = 0;
            std::memcpy(tag == storedInteger ? static_cast<void*>(&integer) : static_cast<void*>(&real), p, 8);
            const double d = tag == storedReal ? real : double(integer);
            if (tag == storedInteger && isIntegerKind(kind))
                put(slot, integer);
            else if (isFloatKind(kind) && std::isfinite(d))
                put(slot, d);
            else
                slot = field.convert(tag == storedInteger ? QVariant(integer) : QVariant(real));
        } else {
            qint32 size = 0;
            std::memcpy(&size, p, sizeof size);
            p += sizeof size;
            if (tag != storedText) {
                slot = field.convert(QVariant(QByteArray(p, size)));
                continue;
            }
            // A text repeated from the row read before (the customer code of a journal in customer
            // order) shares that row's string.
            if (const qint32 last = page.textAt[c]; last >= 0) {
                qint32 lastSize = 0;
                std::memcpy(&lastSize, base + last + 1, sizeof lastSize);
                if (lastSize == size && std::memcmp(base + last + 1 + sizeof lastSize, p, size_t(size)) == 0) {
                    put(slot, page.textValue[c]);
                    continue;
                }
            }
            if (isTextKind(kind) && (kind != FieldKind::String || field.size() <= 0 || size <= field.size())) {
                put(slot, QString::fromUtf8(p, size));   // no longer in UTF-16 than in bytes: never cut
            } else {
                Stored value;
                value.tag = tag;
                value.bytes = p;
                value.size = size;
                slot = fieldValue(value, field);
            }
            page.textAt[c] = at[c];
            page.textValue[c] = slot;
        }
    }
    for (size_t f = 0; f < page.width; ++f)
        if (!mapped_[f])
            into.values[f] = QVariant();
}

bool Query::rowTaken(const Page& page, qint64 position, const Seek* seek, const RowFilter& accept, Row& candidate)
{
    ++rowsExamined_;
    readRow(page, position, candidate);
    return rowInView(candidate) && (!seek || rowMatches(candidate, *seek)) && (!accept || accept(candidate));
}

bool Query::fetch(const Seek& seek, const RowFilter& accept, Row& out)
{
    if (masterBlocksView())
        return false;
    // An anchor that is a position is passed by starting beyond it: no row needs comparing with it.
    const bool positional = seek.anchor.size() == 1 && sortFields().empty();
    const bool plain = !accept && seek.conditions.empty() && (seek.anchor.empty() || positional) && viewIsWhole();
    const qint64 step = seek.forward ? 1 : -1;
    Row candidate;
    for (qint64 k = std::clamp<qint64>(startOf(seek), 0, rowCount_ + 1); k >= 1 && k <= rowCount_;) {
        const auto page = pageAt(k);
        const qint64 from = k;
        if (plain && k >= page->first && k < page->end()) {
            ++rowsExamined_;
            readRow(*page, k, out);
            return true;
        }
        for (; k >= page->first && k < page->end(); k += step)
            if (rowTaken(*page, k, &seek, accept, candidate)) {
                out = std::move(candidate);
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
    if (id >= page->end())
        return false;
    readRow(*page, id, out);
    return rowInView(out);
}

qint64 Query::countRows(const RowFilter& accept, const Row* before)
{
    const qint64 end = before ? std::clamp<qint64>(before->id - 1, 0, rowCount_) : rowCount_;
    // Nothing narrows the view: the count is a position (record numbers of a grid or a report stay cheap).
    if (!accept && viewIsWhole())
        return end;
    qint64 n = 0;
    Row candidate;
    for (qint64 k = 1; k <= end;) {
        const auto page = pageAt(k);
        const qint64 last = std::min(end, page->end() - 1);
        if (last < k)
            break;
        for (; k <= last; ++k)
            if (rowTaken(*page, k, nullptr, accept, candidate))
                ++n;
    }
    return n;
}

void Query::storeInsert(Row&) { throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name())); }
void Query::storeUpdate(const Row&, Row&) { throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name())); }
void Query::storeDelete(const Row&) { throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name())); }

}  // namespace db
