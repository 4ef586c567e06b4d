#include "platform/db/Connection.h"

#include "platform/db/SharedReads.h"
#include "platform/db/SqlValue.h"
#include "platform/sys/GroupShare.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>

#include <csignal>

namespace db {

namespace {

constexpr qsizetype maxCachedStatements = 256;

// Stable across processes (qHash is seeded per process): every copy must agree on a record's byte.
qint64 recordLockOffset(const QString& table, qint64 id)
{
    quint64 h = 1469598103934665603ULL;
    auto mix = [&h](const QByteArray& bytes) {
        for (char c : bytes) {
            h ^= quint8(c);
            h *= 1099511628211ULL;
        }
    };
    mix(table.toLower().toUtf8());
    mix(QByteArray::number(id).prepend('\0'));
    return qint64(h & 0x3fffffffffffffffULL) + 1;
}

// This thread's connections whose reads are held, which a pause ends; and the pauses standing.
thread_local std::vector<Connection*> holdingReads;
thread_local int readPauses = 0;

}  // namespace

// ---------------------------------------------------------------- Statement

Statement::Statement(Connection& connection, const QString& sql, bool cache) : connection_(connection), sql_(sql)
{
    stmt_ = connection_.acquire(sql, cached_, cache);
}

Statement::~Statement() { connection_.giveBack(stmt_, sql_, cached_); }

void Statement::bind(int index, const QVariant& value) { bindValue(stmt_, index, value); }

void Statement::bindNamed(const QVariantMap& params)
{
    const int n = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt_, i);
        if (!raw)
            throw DatabaseError(QStringLiteral("Unnamed parameter %1 in: %2").arg(i).arg(sql_));
        const QString name = QString::fromUtf8(raw + 1);
        auto it = params.constFind(name);
        if (it == params.constEnd()) {
            // parameter names compare without regard to case, as field names do
            for (it = params.constBegin(); it != params.constEnd(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    break;
        }
        if (it == params.constEnd())
            throw DatabaseError(QStringLiteral("Parameter '%1' has no value").arg(name));
        bindValue(stmt_, i, *it);
    }
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(stmt_);
    connection_.raise(rc, sql_);
}

int Statement::execWrite()
{
    connection_.endSharedRead();   // a write from a shared read would fail once another copy wrote since
    connection_.countWrite();
    step();
    connection_.bumpGeneration();
    return sqlite3_changes(connection_.handle());
}

void Statement::reset() { sqlite3_reset(stmt_); }

// ---------------------------------------------------------------- Connection

Connection::Connection(const QString& file, bool readOnly, const QString& folder, const EngineConfig& config,
                       LockFile* heldAlone)
    : readOnly_(readOnly)
{
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
                      | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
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
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, config.busyTimeoutMs);
    // A year of journal rows keeps its index pages in memory (16 MB of page cache by default).
    const QByteArray cacheSize = "PRAGMA cache_size = -" + QByteArray::number(config.cacheSizeKiB);
    sqlite3_exec(db_, cacheSize.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    // Large query results are copied to temporary tables: those must spill to a file, not stay in memory.
    sqlite3_exec(db_, "PRAGMA temp_store = FILE", nullptr, nullptr, nullptr);
    if (readOnly)
        return;
    try {
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        if (!folder.isEmpty()) {
            const QString base = QDir(folder).filePath(QFileInfo(file).fileName());
            const bool held = heldAlone && heldAlone->isOpen();
            if (held)
                users_ = std::move(*heldAlone);
            if ((!held && !users_.open(usersLockFile(folder, file))) || !records_.open(base + QStringLiteral(".locks")))
                throw DatabaseError(QStringLiteral("Cannot create the lock files beside %1").arg(file));
            if (!held && !users_.tryLock(soleUserByte, LockFile::Shared))
                throw DatabaseError(QStringLiteral("The data folder is in use by another user alone"),
                                    DatabaseError::TableLocked);
        }
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Connection::~Connection()
{
    if (readHolds_ > 0)
        std::erase(holdingReads, this);
    for (auto& c : cache_)
        sqlite3_finalize(c.stmt);
    if (depth_ > 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
}

bool Connection::idle() const
{
    if (!sqlite3_get_autocommit(db_))
        return false;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s))
        if (sqlite3_stmt_busy(s))
            return false;
    return true;
}

sqlite3_stmt* Connection::acquire(const QString& sql, bool& cached, bool cache)
{
    auto it = cache ? cache_.find(sql) : cache_.end();
    if (it != cache_.end() && !it->inUse) {
        it->inUse = true;
        cached = true;
        return it->stmt;
    }
    // Kept for reuse unless the caller says it is used once, or a copy of it is in use already.
    const bool keep = cache && it == cache_.end();
    if (keep && cache_.size() >= maxCachedStatements) {
        // Statement texts vary with the callers' queries: keep the cache bounded.
        for (auto c = cache_.begin(); c != cache_.end();) {
            if (c->inUse) {
                ++c;
                continue;
            }
            sqlite3_finalize(c->stmt);
            c = cache_.erase(c);
        }
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), keep ? SQLITE_PREPARE_PERSISTENT : 0,
                                      &stmt, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, sql);
    if (!stmt)
        throw DatabaseError(QStringLiteral("Empty SQL statement"));
    if (keep)
        cache_.insert(sql, CachedStatement{stmt, true});
    cached = keep;
    return stmt;
}

void Connection::giveBack(sqlite3_stmt* stmt, const QString& sql, bool cached)
{
    if (!cached) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    cache_[sql].inUse = false;
}

void Connection::exec(const QString& sql)
{
    endSharedRead();
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        raise(rc, sql);
}

void Connection::raise(int rc, const QString& context) const
{
    const QString engine = QString::fromUtf8(sqlite3_errmsg(db_));
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw DatabaseError(QStringLiteral("Key violation. %1").arg(engine), DatabaseError::KeyViolation);
        throw DatabaseError(engine);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw DatabaseError(QStringLiteral("Table is busy. %1").arg(engine), DatabaseError::TableLocked);
    default:
        throw DatabaseError(context.isEmpty() ? engine : QStringLiteral("%1 (%2)").arg(engine, context));
    }
}

void Connection::countWrite()
{
    if (failCountdown_ > 0 && --failCountdown_ == 0) {
        if (fault_ == WriteFault::Kill)
            std::raise(SIGKILL);   // no handler, no unwinding: what a killed copy leaves behind
        throw DatabaseError(QStringLiteral("Injected write failure"));
    }
}

void Connection::beforeRead()
{
    if (readHolds_ == 0 || readPauses > 0 || snapshot_ != 0 || depth_ > 0 || !sqlite3_get_autocommit(db_))
        return;
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;   // reads go on one by one
    static std::atomic<quint64> serial{0};   // connections of other threads number theirs too
    snapshot_ = ++serial;
}

void Connection::endSharedRead() noexcept
{
    if (snapshot_ == 0)
        return;
    snapshot_ = 0;
    // Ending a transaction that only read cannot lose anything; should it fail, roll it back.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Connection::holdReads()
{
    if (readHolds_++ == 0)
        holdingReads.push_back(this);
}

void Connection::releaseReads() noexcept
{
    if (readHolds_ > 0 && --readHolds_ == 0) {
        std::erase(holdingReads, this);
        endSharedRead();
        dropUnusedTempTables();
    }
}

ReadsShared::ReadsShared(Database* database)
{
    if (!database || !database->connected())
        return;
    connection_ = &database->connection();
    connection_->holdReads();
}

ReadsShared::~ReadsShared()
{
    if (connection_)
        connection_->releaseReads();
}

ReadsPaused::ReadsPaused()
{
    ++readPauses;
    for (Connection* c : holdingReads)
        c->endSharedRead();
}

ReadsPaused::~ReadsPaused() { --readPauses; }

void Connection::begin()
{
    if (depth_ == 0)
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        exec(QStringLiteral("SAVEPOINT sp%1").arg(depth_));
    ++depth_;
}

void Connection::commit()
{
    if (depth_ == 0)
        throw DatabaseError(QStringLiteral("No transaction is active"));
    if (depth_ == 1) {
        // The crash tests also stop a copy just before and just after its commit.
        if (fault_ == WriteFault::Kill)
            countWrite();
        exec(QStringLiteral("COMMIT"));
        if (fault_ == WriteFault::Kill)
            countWrite();
    } else {
        exec(QStringLiteral("RELEASE sp%1").arg(depth_ - 1));
    }
    --depth_;
    if (depth_ == 0)
        dropUnusedTempTables();
}

void Connection::rollback()
{
    if (depth_ == 0)
        throw DatabaseError(QStringLiteral("No transaction is active"));
    --depth_;
    if (depth_ == 0)
        exec(QStringLiteral("ROLLBACK"));
    else
        exec(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(depth_));
    ++generation_;
    if (depth_ == 0)
        dropUnusedTempTables();
}

void Connection::dropTempTable(const QString& name) noexcept
{
    unusedTempTables_ << name;
    dropUnusedTempTables();
}

void Connection::dropUnusedTempTables() noexcept
{
    if (unusedTempTables_.isEmpty() || !idle())
        return;
    for (auto it = unusedTempTables_.begin(); it != unusedTempTables_.end();) {
        const QByteArray sql = QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(quoted(*it)).toUtf8();
        if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
            it = unusedTempTables_.erase(it);
        else
            ++it;
    }
}

bool Connection::lockRecord(const QString& table, qint64 id)
{
    const auto key = std::make_pair(table.toLower(), id);
    auto it = recordLocks_.find(key);
    if (it != recordLocks_.end()) {
        ++it->second;
        return true;
    }
    if (!records_.isOpen())
        return true;   // read-only connections never edit
    if (!records_.tryLock(recordLockOffset(table, id), LockFile::Exclusive))
        return false;
    recordLocks_.emplace(key, 1);
    return true;
}

void Connection::unlockRecord(const QString& table, qint64 id)
{
    auto it = recordLocks_.find(std::make_pair(table.toLower(), id));
    if (it == recordLocks_.end())
        return;
    if (--it->second == 0) {
        records_.unlock(recordLockOffset(table, id));
        recordLocks_.erase(it);
    }
}

QString Connection::usersLockFile(const QString& folder, const QString& file)
{
    return QDir(folder).filePath(QFileInfo(file).fileName()) + QStringLiteral(".users");
}

bool Connection::trySoleUser()
{
    if (soleUserDepth_ == 0 && users_.isOpen() && !users_.tryLock(soleUserByte, LockFile::Exclusive))
        return false;
    ++soleUserDepth_;
    return true;
}

void Connection::releaseSoleUser()
{
    if (soleUserDepth_ == 0)
        return;
    if (--soleUserDepth_ == 0 && users_.isOpen())
        users_.tryLock(soleUserByte, LockFile::Shared);
}

}  // namespace db
