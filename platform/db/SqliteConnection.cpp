#include "platform/db/SqliteConnection.h"

#include "platform/db/FileSystemProbe.h"
#include "platform/db/SqlValue.h"
#include "platform/money/Scaled.h"
#include "platform/sys/GroupShare.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace db {

namespace {

// SQL fragments for SQLite. Where this engine needs no statement for a step (write lock, numbering
// lock, continuing row ids, reading the inserted id), the method returns an empty string.
class SqliteDialect final : public Dialect {
public:
    QString columnType(FieldKind kind) const override { return columnTypeName(kind); }
    QString createTable(const QString& table, const QStringList& columns) const override
    {
        return QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QLatin1String(", ")));
    }
    QString noCase(const QString& e) const override { return e + QStringLiteral(" COLLATE NOCASE"); }
    QString nameKey(const QString& e) const override { return e; }   // the catalogue's column is NOCASE
    QString isSame(const QString& a, const QString& b) const override { return a + QStringLiteral(" IS ") + b; }
    QString isNotSame(const QString& a, const QString& b) const override { return a + QStringLiteral(" IS NOT ") + b; }
    QString prefixCondition(const QString& column, const QString& param, bool caseInsensitive) const override
    {
        // LIKE is case-insensitive for ASCII letters in SQLite and GLOB is case-sensitive, so the
        // pattern from prefixPattern must be built for the same flag.
        return caseInsensitive ? QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(column, param)
                               : QStringLiteral("%1 GLOB %2").arg(column, param);
    }
    QString prefixPattern(const QString& prefix, bool caseInsensitive) const override
    {
        if (caseInsensitive)
            return likePrefixPattern(prefix);
        // GLOB has no escape character, so each wildcard is wrapped in a bracket class that
        // matches it literally; for example "a*b" becomes "a[*]b*".
        QString p;
        for (QChar c : prefix) {
            if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
                p += QLatin1Char('[') + c + QLatin1Char(']');
            else
                p += c;
        }
        return p + QLatin1Char('*');
    }
    QString round4(const QString& e) const override { return QStringLiteral("ROUND(%1, 4)").arg(e); }
    QString lockForWrite() const override { return {}; }   // BEGIN IMMEDIATE holds the file's write lock
    QString lockNumbering(const QString&) const override { return {}; }
    QString continueRowIds(const QString&) const override { return {}; }   // a new rowid is the highest + 1
    QString returningRowId() const override { return QStringLiteral(" RETURNING rowid"); }
    QString insertedRowId() const override { return {}; }   // sqlite3_last_insert_rowid tells it
    // No conflict target is named, so the update applies to whichever uniqueness conflict occurs.
    // For example, setColumns {a, b} gives " ON CONFLICT DO UPDATE SET a = excluded.a, b =
    // excluded.b", where excluded is the row that was refused.
    QString onConflictUpdate(const QStringList&, const QStringList& setColumns) const override
    {
        QStringList sets;
        for (const QString& column : setColumns)
            sets << QStringLiteral("%1 = excluded.%1").arg(column);
        return QStringLiteral(" ON CONFLICT DO UPDATE SET %1").arg(sets.join(QLatin1String(", ")));
    }
    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString beginRead() const override { return QStringLiteral("BEGIN"); }
    int searchBatch() const override { return 0; }
};

// One column of a stored_as_written() check.
struct StoredColumn {
    // The column's letter: d date, h time, m date and time, s text, i integer, f number, c
    // currency, b logical, x binary; any other letter fails the check.
    char kind = 0;
    // Upper bound in UTF-8 bytes, used only for 's'; zero or a part with no number means no bound.
    int size = 0;
};
using StoredColumns = std::vector<StoredColumn>;

// Splits text such as "s40,i,d" into {s,40}, {i,0}, {d,0}. Empty parts are skipped, and null text
// gives an empty list.
StoredColumns parseStoredColumns(const char* text)
{
    StoredColumns columns;
    for (const QByteArray& part : QByteArray(text ? text : "").split(',')) {
        if (part.isEmpty())
            continue;
        StoredColumn c;
        c.kind = part.at(0);
        c.size = part.size() > 1 ? part.mid(1).toInt() : 0;
        columns.push_back(c);
    }
    return columns;
}

// The n digits from s as a number, or -1.
int digits(const unsigned char* s, int n)
{
    int x = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        // For example, "0923" with n = 4 gives 923. A non-digit gives -1, which the range checks
        // after it then reject.
        x = x * 10 + (s[i] - '0');
    }
    return x;
}

// "yyyy-MM-dd", a real day of year 1 or later: a date field reads and writes it unchanged.
bool isIsoDate(const unsigned char* s)
{
    const int year = digits(s, 4), month = digits(s + 5, 2), day = digits(s + 8, 2);
    // Month and day are checked by QDate, so a February 29 in a year that is not a leap year
    // fails. Callers check the length before the bytes at offsets 4 to 9 are read.
    return s[4] == '-' && s[7] == '-' && year >= 1 && QDate::isValid(year, month, day);
}

// "HH:mm:ss", or "HH:mm:ss.zzz" with milliseconds, which are written only when there are some.
bool isIsoTime(const unsigned char* s, int size)
{
    // Twelve characters are accepted only with nonzero milliseconds, so ".000" fails because it is
    // never written. A non-digit in the milliseconds gives -1 and fails as well.
    if ((size != 8 && !(size == 12 && s[8] == '.' && digits(s + 9, 3) > 0)) || s[2] != ':' || s[5] != ':')
        return false;
    const int hour = digits(s, 2), minute = digits(s + 3, 2), second = digits(s + 6, 2);
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// Tells whether one value has the storage class and text form the layer writes for its kind. Null
// passes for every kind.
bool storedAsWritten(const StoredColumn& c, sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return true;
    if (c.kind == 'd' || c.kind == 'h' || c.kind == 'm') {
        if (type != SQLITE_TEXT)
            return false;
        const unsigned char* s = sqlite3_value_text(v);
        const int size = sqlite3_value_bytes(v);
        switch (c.kind) {
        case 'd': return size == 10 && isIsoDate(s);
        case 'h': return isIsoTime(s, size);
        // Date and time: a full date, a 'T' at offset 10, then a time checked from offset 11 with
        // the remaining length.
        default: return size >= 19 && isIsoDate(s) && s[10] == 'T' && isIsoTime(s + 11, size - 11);
        }
    }
    switch (c.kind) {
    case 's':
        if (type != SQLITE_TEXT)
            return false;
        sqlite3_value_text(v);   // the size below counts UTF-8 bytes
        // For example, with a bound of 10, a ten-character text holding one two-byte letter is 11
        // bytes and fails.
        return c.size <= 0 || sqlite3_value_bytes(v) <= c.size;
    case 'i': return type == SQLITE_INTEGER;
    // Infinities and NaN fail this comparison.
    case 'f': return type == SQLITE_FLOAT && std::fabs(sqlite3_value_double(v)) <= std::numeric_limits<double>::max();
    case 'c': {   // what a copy through a currency field would store: the value on four decimals
        if (type != SQLITE_FLOAT)
            return false;
        const double x = sqlite3_value_double(v);
        return std::fabs(x) < 9.0e14 && money::Scaled(x).toDouble() == x;
    }
    // A logical must be the integer 0 or 1; 2 or 1.0 fails.
    case 'b': return type == SQLITE_INTEGER && (sqlite3_value_int64(v) == 0 || sqlite3_value_int64(v) == 1);
    // A zero-length blob fails.
    case 'x': return type == SQLITE_BLOB && sqlite3_value_bytes(v) > 0;
    default: return false;
    }
}

// The first argument carries the column letters and each further argument is one value. The
// function returns 1, or raises an SQL error at the first mismatching value, which stops the
// statement that called it.
void sqlStoredAsWritten(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc < 1) {
        sqlite3_result_error(context, "stored_as_written: no column letters", -1);
        return;
    }
    // The letters are the same on every row of a statement: parsed once.
    StoredColumns unkept;
    auto* columns = static_cast<StoredColumns*>(sqlite3_get_auxdata(context, 0));
    if (!columns) {
        const char* letters = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        // If SQLite cannot keep the list, it runs the deleter at once and the next read returns
        // null, which the branch below handles.
        sqlite3_set_auxdata(context, 0, new StoredColumns(parseStoredColumns(letters)),
                            [](void* p) { delete static_cast<StoredColumns*>(p); });
        columns = static_cast<StoredColumns*>(sqlite3_get_auxdata(context, 0));
        if (!columns) {   // not kept (out of memory): this row only
            unkept = parseStoredColumns(letters);
            columns = &unkept;
        }
    }
    // For example, letters "s,i" need three arguments: the letters and two values.
    if (int(columns->size()) + 1 != argc) {
        sqlite3_result_error(context, "stored_as_written: the letters do not match the values", -1);
        return;
    }
    for (size_t i = 0; i < columns->size(); ++i)
        if (!storedAsWritten((*columns)[i], argv[i + 1])) {
            sqlite3_result_error(context, "stored_as_written: a value is not stored as the layer writes it", -1);
            return;
        }
    sqlite3_result_int(context, 1);
}

}  // namespace

SqliteConnection::SqliteConnection(const QString& file, bool readOnly, const QString& folder, const EngineConfig& config,
                                   LockFile* heldAlone)
    : Connection(readOnly)
{
    // NOMUTEX leaves the handle unserialized by SQLite, so it must not be used by two threads at
    // once.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
                      | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still gives a handle that carries the message and must be closed.
        // The handle is null only when memory ran out.
        const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(QStringLiteral("Cannot open database %1: %2").arg(file, message));
    }
    if (!readOnly) {
        // The journals SQLite makes beside the file take the file's mode: a group sharing the folder
        // writes them all.
        for (const char* suffix : {"", "-wal", "-shm"})
            sys::shareWithGroup(file + QLatin1String(suffix));
    }
    // Extended codes let raise() tell unique and primary-key violations apart from other
    // constraint failures.
    sqlite3_extended_result_codes(db_, 1);
    // Over a network share the write-ahead log's shared memory and the file locks cannot be trusted:
    // one copy holds the file alone from the start until it disconnects, and another is refused at once.
    const bool rollback = !readOnly && (config.journal == EngineConfig::Journal::Rollback
                                        || (config.journal == EngineConfig::Journal::Auto && !folder.isEmpty()
                                            && folderOnNetwork(folder)));
    // With a zero timeout the exclusive lock attempt below fails at once instead of waiting. The
    // configured timeout is restored once the lock is held.
    sqlite3_busy_timeout(db_, rollback ? 0 : config.busyTimeoutMs);
    // A year of journal rows keeps its index pages in memory (16 MB of page cache by default).
    const QByteArray cacheSize = "PRAGMA cache_size = -" + QByteArray::number(config.cacheSizeKiB);
    sqlite3_exec(db_, cacheSize.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    // Large query results are copied to temporary tables: those must spill to a file, not stay in memory.
    sqlite3_exec(db_, "PRAGMA temp_store = FILE", nullptr, nullptr, nullptr);
    // The function takes any number of arguments. DIRECTONLY keeps it out of triggers and views
    // stored in the file.
    sqlite3_create_function_v2(db_, Database::storedAsWrittenFunction().toUtf8().constData(), -1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                               sqlStoredAsWritten, nullptr, nullptr, nullptr);
    if (readOnly)
        return;
    try {
        if (rollback) {
            // In exclusive locking mode the locks are kept until the handle closes. BEGIN
            // EXCLUSIVE and COMMIT take the exclusive lock now rather than at the first write, so
            // a second copy fails here with TableLocked.
            if (!tryExec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")) || !tryExec(QStringLiteral("PRAGMA journal_mode=DELETE"))
                || !tryExec(QStringLiteral("BEGIN EXCLUSIVE")) || !tryExec(QStringLiteral("COMMIT")))
                throw DatabaseError(QStringLiteral("The data folder %1 lies on a network share and is open at another desk: "
                                                   "there one copy of the program works at a time. For several desks, keep the "
                                                   "books on a shared database server (a PostgreSQL connection string in place "
                                                   "of the data folder).").arg(QDir::toNativeSeparators(folder)),
                                    DatabaseError::TableLocked);
            sqlite3_busy_timeout(db_, config.busyTimeoutMs);
        } else {
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // Only a data folder gets lock files. A lone file has none, so tryLockKey then always
        // succeeds.
        if (!folder.isEmpty()) {
            const QString base = QDir(folder).filePath(QFileInfo(file).fileName());
            // A users lock that is already open is moved in and used as it stands. The shared lock
            // on the sole-user byte is taken only when it is not passed in.
            const bool held = heldAlone && heldAlone->isOpen();
            if (held)
                users_ = std::move(*heldAlone);
            if ((!held && !users_.open(usersLockFile(folder, file))) || !records_.open(base + QStringLiteral(".locks")))
                throw DatabaseError(QStringLiteral("Cannot create the lock files beside %1").arg(file));
            // This fails while another connection holds that byte exclusively through
            // takeSoleUser.
            if (!held && !users_.tryLock(soleUserByte, LockFile::Shared))
                throw DatabaseError(QStringLiteral("The data folder is in use by another user alone"),
                                    DatabaseError::TableLocked);
        }
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the handle is closed here
        // before the error passes on.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection()
{
    // Statements come first, because sqlite3_close refuses and leaves the handle open while
    // prepared statements remain.
    closeStatements();
    sqlite3_close(db_);
}

const Dialect& SqliteConnection::dialect() const
{
    // Holds no state, so one instance serves every connection.
    static const SqliteDialect dialect;
    return dialect;
}

bool SqliteConnection::idle() const
{
    // Not idle while a transaction is open or any statement has been stepped and not yet reset or
    // finished.
    if (!sqlite3_get_autocommit(db_))
        return false;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s))
        if (sqlite3_stmt_busy(s))
            return false;
    return true;
}

void* SqliteConnection::prepare(const QString& sql, bool persistent)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // PERSISTENT tells SQLite that the statement will be kept and reused.
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0,
                                      &stmt, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, sql);
    // SQL that holds only whitespace or comments prepares with no statement.
    if (!stmt)
        throw DatabaseError(QStringLiteral("Empty SQL statement"));
    return stmt;
}

void SqliteConnection::finalize(void* stmt) noexcept { sqlite3_finalize(static_cast<sqlite3_stmt*>(stmt)); }

void SqliteConnection::resetStatement(void* stmt, bool clearBindings) noexcept
{
    sqlite3_reset(static_cast<sqlite3_stmt*>(stmt));
    if (clearBindings)
        sqlite3_clear_bindings(static_cast<sqlite3_stmt*>(stmt));
}

void SqliteConnection::bindValue(void* stmt, int index, const QVariant& value)
{
    db::bindValue(static_cast<sqlite3_stmt*>(stmt), index, value);
}

void SqliteConnection::bindFieldValue(void* stmt, int index, const QVariant& value, FieldKind kind)
{
    db::bindFieldValue(static_cast<sqlite3_stmt*>(stmt), index, value, kind);
}

QStringList SqliteConnection::parameterNames(void* stmt) const
{
    auto* s = static_cast<sqlite3_stmt*>(stmt);
    QStringList names;
    for (int i = 1; i <= sqlite3_bind_parameter_count(s); ++i) {
        const char* raw = sqlite3_bind_parameter_name(s, i);
        // Entry i-1 names parameter i. ":amount" gives "amount", while "?1" or any other prefix
        // gives an empty string.
        names << (raw && raw[0] == ':' ? QString::fromUtf8(raw + 1) : QString());
    }
    return names;
}

bool SqliteConnection::stepStatement(void* stmt, const QString& sql)
{
    auto* s = static_cast<sqlite3_stmt*>(stmt);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Resets the statement so it does not stay mid-run when the error is thrown.
    sqlite3_reset(s);
    raise(rc, sql);
}

// Counts the rows of the connection's latest INSERT, UPDATE or DELETE, whichever statement ran it.
int SqliteConnection::changes(void*) const { return sqlite3_changes(db_); }
bool SqliteConnection::statementReadOnly(void* stmt) const { return sqlite3_stmt_readonly(static_cast<sqlite3_stmt*>(stmt)); }
int SqliteConnection::columnCount(void* stmt) const { return sqlite3_column_count(static_cast<sqlite3_stmt*>(stmt)); }

QString SqliteConnection::columnName(void* stmt, int column) const
{
    return QString::fromUtf8(sqlite3_column_name(static_cast<sqlite3_stmt*>(stmt), column));
}

std::optional<FieldKind> SqliteConnection::columnKind(void* stmt, int column) const
{
    const char* declared = sqlite3_column_decltype(static_cast<sqlite3_stmt*>(stmt), column);
    // Expressions have no declared type and give no kind. Columns declared with names such as
    // "DATE_TEXT" map back to their kind.
    return declared ? kindOfColumnType(QString::fromUtf8(declared)) : std::nullopt;
}

QVariant SqliteConnection::column(void* stmt, int column, FieldKind kind) const
{
    return readColumn(static_cast<sqlite3_stmt*>(stmt), column, kind);
}

QVariant SqliteConnection::columnAsIs(void* stmt, int column) const
{
    return readColumnAsIs(static_cast<sqlite3_stmt*>(stmt), column);
}

qint64 SqliteConnection::insertedId(void* stmt) const
{
    auto* s = static_cast<sqlite3_stmt*>(stmt);
    // A statement with result columns, such as one ending in the dialect's " RETURNING rowid",
    // gives its first column. Otherwise the id comes from the connection's last insert.
    return sqlite3_column_count(s) > 0 ? sqlite3_column_int64(s, 0) : sqlite3_last_insert_rowid(db_);
}

qint64 SqliteConnection::columnInt64(void* stmt, int column) const
{
    return sqlite3_column_int64(static_cast<sqlite3_stmt*>(stmt), column);
}

void SqliteConnection::exec(const QString& sql)
{
    endSharedRead();
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The engine's text is discarded here because raise() reads sqlite3_errmsg.
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        raise(rc, sql);
}

bool SqliteConnection::tryExec(const QString& sql) noexcept
{
    // Reports failure instead of throwing, so the constructor can try each step of taking the
    // exclusive lock.
    return sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteConnection::engineInTransaction() const { return !sqlite3_get_autocommit(db_); }

void SqliteConnection::raise(int rc, const QString& context) const
{
    const QString engine = QString::fromUtf8(sqlite3_errmsg(db_));
    // The low byte is the primary code; for example, SQLITE_CONSTRAINT_UNIQUE masks to
    // SQLITE_CONSTRAINT.
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw DatabaseError(QStringLiteral("Key violation. %1").arg(engine), DatabaseError::KeyViolation);
        // Other constraint failures, such as NOT NULL or CHECK, get no KeyViolation code.
        throw DatabaseError(engine);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw DatabaseError(QStringLiteral("Table is busy. %1").arg(engine), DatabaseError::TableLocked);
    default:
        throw DatabaseError(context.isEmpty() ? engine : QStringLiteral("%1 (%2)").arg(engine, context));
    }
}

bool SqliteConnection::tryLockKey(qint64 key)
{
    return !records_.isOpen() || records_.tryLock(key, LockFile::Exclusive);   // a lone file: nobody shares it
}

void SqliteConnection::unlockKey(qint64 key)
{
    if (records_.isOpen())
        records_.unlock(key);
}

// The byte every connection on the folder holds shared; taking it exclusively succeeds only when
// no other holder remains.
bool SqliteConnection::takeSoleUser() { return users_.tryLock(soleUserByte, LockFile::Exclusive); }
// The result is not checked.
void SqliteConnection::returnToShared() { users_.tryLock(soleUserByte, LockFile::Shared); }

// ---------------------------------------------------------------- the catalogue

QStringList SqliteConnection::storedTableNames()
{
    // The ESCAPE makes '_' literal, so only names beginning "sqlite_" are left out, along with the
    // catalogue table itself.
    Statement st(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                       "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' AND name <> ?1 ORDER BY name"));
    st.bind(1, Database::catalogueTableName());
    QStringList names;
    while (st.step())
        names << st.columnAsIs(0).toString();
    return names;
}

std::optional<QString> SqliteConnection::storedTableName(const QString& table)
{
    // Returns the name as it is stored; for example, asking for "accounts" finds "Accounts".
    Statement st(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
    st.bind(1, table);
    if (!st.step())
        return std::nullopt;
    return st.columnAsIs(0).toString();
}

QList<std::pair<QString, QString>> SqliteConnection::storedColumns(const QString& table)
{
    Statement info(*this, QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
    info.bind(1, table);
    QList<std::pair<QString, QString>> columns;
    while (info.step())
        columns.append({info.columnAsIs(0).toString(), info.columnAsIs(1).toString()});
    return columns;
}

QStringList SqliteConnection::storedIndexNames(const QString& table)
{
    // Indexes made automatically for PRIMARY KEY or UNIQUE constraints have no SQL and are left
    // out.
    Statement list(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL"));
    list.bind(1, table);
    QStringList indexes;
    while (list.step())
        indexes << list.columnAsIs(0).toString();
    return indexes;
}

bool SqliteConnection::columnsAsCreated(const TableDef& def)
{
    Statement st(*this, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
    st.bind(1, def.name);
    // Compared as text, so any difference from the dialect's CREATE TABLE, including spacing,
    // counts as a change.
    return st.step() && st.columnAsIs(0).toString() == dialect().createTableSql(def);
}

bool SqliteConnection::indexesAsCreated(const TableDef& def)
{
    QStringList stored;
    Statement st(*this, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL"));
    st.bind(1, def.name);
    while (st.step())
        stored << st.columnAsIs(0).toString();
    QStringList expected = dialect().indexStatements(def);
    expected.sort();
    // Both lists are sorted so their order does not matter; a duplicate on one side still makes
    // them differ.
    stored.sort();
    return stored == expected;
}

bool SqliteConnection::pagesWhole(const QString& table)
{
    Statement check(*this, QStringLiteral("SELECT quick_check FROM pragma_quick_check(?1)"));
    check.bind(1, table);
    // A sound table gives exactly one row, "ok". Any other row describes a problem.
    return check.step() && check.columnAsIs(0).toString() == QLatin1String("ok") && !check.step();
}

void SqliteConnection::storeCatalogueRow(const QString& catalogue, const QString& name, const QString& definition)
{
    // Replaces a row whose name differs only in case, because the key column compares without
    // case.
    Statement st(*this, QStringLiteral("INSERT OR REPLACE INTO %1 (name, definition) VALUES (?1, ?2)").arg(quoted(catalogue)));
    st.bind(1, name);
    st.bind(2, definition);
    st.execWrite();
}

void SqliteConnection::createCatalogue(const QString& catalogue)
{
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (name TEXT PRIMARY KEY COLLATE NOCASE, definition TEXT)")
             .arg(quoted(catalogue)));
}

void SqliteConnection::checkpoint()
{
    // Skipped while the base class counts an open transaction. PASSIVE copies what it can without
    // waiting on readers.
    if (!readOnly_ && depth() == 0)
        exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

std::unique_ptr<Connection> Connection::open(const QString& file, bool readOnly, const QString& folder,
                                             const EngineConfig& config, LockFile* heldAlone)
{
    return std::make_unique<SqliteConnection>(file, readOnly, folder, config, heldAlone);
}

}  // namespace db
