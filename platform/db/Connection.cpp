/*
 * Implements the engine-independent side of a connection. Statement borrows prepared handles from
 * a cache keyed by SQL text and forwards every call to the engine's virtual methods. Transactions
 * nest by depth, with each deeper level opening a savepoint named sp plus its depth. A held shared
 * read opens one read transaction lazily in beforeRead and ends it on any write, transaction or
 * pause. Temporary tables are dropped only while the connection is idle. Record locks are counted
 * per table and id, and only the first lock of a pair asks the engine for a key lock.
 */
#include "platform/db/Connection.h"

#include "platform/db/SharedReads.h"
#include "platform/db/SqlValue.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>

#include <csignal>

namespace db {

namespace {

// Once the cache holds this many texts, the next new cacheable statement first finalizes every
// idle cached statement.
constexpr qsizetype maxCachedStatements = 256;

// This thread's connections whose reads are held, which a pause ends; and the pauses standing.
thread_local std::vector<Connection*> holdingReads;
thread_local int readPauses = 0;

}  // namespace

// Hashes the UTF-8 bytes of the lower-cased table name, then a zero byte and the id's decimal
// digits, mixing each byte by xor and then multiply. Every process therefore gets the same key for
// a given table, in any case, and id. The zero byte keeps table a1 with id 2 apart from table a
// with id 12. The mask keeps 62 bits and the +1 gives a key from 1 to 2^62, never zero or
// negative.
qint64 recordLockKey(const QString& table, qint64 id)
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

// ---------------------------------------------------------------- Statement

Statement::Statement(Connection& connection, const QString& sql, bool cache) : connection_(connection), sql_(sql)
{
    stmt_ = connection_.acquire(sql, cached_, cache);
}

// cached_ tells giveBack whether to reset the handle and return it to the cache, or to finalize
// it.
Statement::~Statement() { connection_.giveBack(stmt_, sql_, cached_); }

sqlite3_stmt* Statement::handle() const { return connection_.sqliteStatement(stmt_); }

void Statement::bind(int index, const QVariant& value) { connection_.bindValue(stmt_, index, value); }

void Statement::bindField(int index, const QVariant& value, FieldKind kind)
{
    connection_.bindFieldValue(stmt_, index, value, kind);
}

QStringList Statement::parameterNames() const
{
    QStringList names;
    for (const QString& name : connection_.parameterNames(stmt_))
        if (!name.isEmpty())
            names << name;
    return names;
}

void Statement::bindNamed(const QVariantMap& params)
{
    const QStringList names = connection_.parameterNames(stmt_);
    // Position i is bound as parameter i + 1. An exact name match is tried before the scan that
    // ignores case, and map entries that match no parameter are ignored.
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (name.isEmpty())
            throw DatabaseError(QStringLiteral("Unnamed parameter %1 in: %2").arg(i + 1).arg(sql_));
        auto it = params.constFind(name);
        if (it == params.constEnd()) {
            // parameter names compare without regard to case, as field names do
            for (it = params.constBegin(); it != params.constEnd(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    break;
        }
        if (it == params.constEnd())
            throw DatabaseError(QStringLiteral("Parameter '%1' has no value").arg(name));
        connection_.bindValue(stmt_, i + 1, *it);
    }
}

bool Statement::step() { return connection_.stepStatement(stmt_, sql_); }

int Statement::execWrite()
{
    connection_.endSharedRead();   // a write from a shared read would fail once another copy wrote since
    // The write is counted before the step, so an injected failure stops it before it reaches the
    // engine.
    connection_.countWrite();
    step();
    // The generation moves only after a step that returned; a step that throws leaves it
    // unchanged.
    connection_.bumpGeneration();
    return connection_.changes(stmt_);
}

void Statement::execWriteThen(WriteDone done)
{
    connection_.endSharedRead();
    connection_.countWrite();
    connection_.sendWrite(stmt_, sql_, std::move(done));
    connection_.bumpGeneration();
}

void Statement::reset() { connection_.resetStatement(stmt_, false); }
bool Statement::readOnly() const { return connection_.statementReadOnly(stmt_); }
int Statement::columnCount() const { return connection_.columnCount(stmt_); }
QString Statement::columnName(int column) const { return connection_.columnName(stmt_, column); }
std::optional<FieldKind> Statement::columnKind(int column) const { return connection_.columnKind(stmt_, column); }
QVariant Statement::column(int column, FieldKind kind) const { return connection_.column(stmt_, column, kind); }
QVariant Statement::columnAsIs(int column) const { return connection_.columnAsIs(stmt_, column); }
qint64 Statement::columnInt64(int column) const { return connection_.columnInt64(stmt_, column); }
qint64 Statement::insertedId() const { return connection_.insertedId(stmt_); }

// ---------------------------------------------------------------- Connection

void Connection::sendWrite(void* stmt, const QString& sql, Statement::WriteDone done)
{
    // Runs the write at once, so done receives the change count and inserted id before
    // execWriteThen returns.
    stepStatement(stmt, sql);
    done(changes(stmt), insertedId(stmt));
}

Connection::~Connection()
{
    // Removes the connection from this thread's list, so a later ReadsPaused never reaches a
    // connection that no longer exists.
    if (readHolds_ > 0)
        std::erase(holdingReads, this);
}

void Connection::closeStatements() noexcept
{
    for (auto& c : cache_)
        finalize(c.stmt);
    cache_.clear();
    // An open transaction or savepoint is rolled back and the depth reset to zero.
    if (depth_ > 0)
        tryExec(QStringLiteral("ROLLBACK"));
    depth_ = 0;
}

void Connection::forgetStatements() noexcept
{
    for (auto c = cache_.begin(); c != cache_.end();) {
        // Statements currently borrowed are kept, because finalizing them would pull the handle
        // out from under a live Statement.
        if (c->inUse) {
            ++c;
            continue;
        }
        finalize(c->stmt);
        c = cache_.erase(c);
    }
}

void* Connection::acquire(const QString& sql, bool& cached, bool cache)
{
    auto it = cache ? cache_.find(sql) : cache_.end();
    // If the same text is already borrowed, for example by a nested walk, the caller gets a fresh
    // handle that is not cached and is finalized when given back.
    if (it != cache_.end() && !it->inUse) {
        it->inUse = true;
        cached = true;
        return it->stmt;
    }
    // Kept for reuse unless the caller says it is used once, or a copy of it is in use already.
    const bool keep = cache && it == cache_.end();
    if (keep && cache_.size() >= maxCachedStatements)
        forgetStatements();   // statement texts vary with the callers' queries: keep the cache bounded
    void* stmt = prepare(sql, keep);
    if (keep)
        cache_.insert(sql, CachedStatement{stmt, true});
    cached = keep;
    return stmt;
}

void Connection::giveBack(void* stmt, const QString& sql, bool cached)
{
    if (!cached) {
        finalize(stmt);
        return;
    }
    // Bindings are cleared on reset, so the next borrower starts with no parameters bound.
    resetStatement(stmt, true);
    cache_[sql].inUse = false;
}

void Connection::countWrite()
{
    // Counts down the writes armed by failWriteStatement. With n = 3, the third write fails. Zero
    // means disarmed, and after firing the count stays at zero.
    if (failCountdown_ > 0 && --failCountdown_ == 0) {
        if (fault_ == WriteFault::Kill)
            std::raise(SIGKILL);   // no handler, no unwinding: what a killed copy leaves behind
        throw DatabaseError(QStringLiteral("Injected write failure"));
    }
}

void Connection::beforeRead()
{
    // A shared read opens only while reads are held, no pause stands, none is open yet, and no
    // transaction runs here or in the engine.
    if (readHolds_ == 0 || readPauses > 0 || snapshot_ != 0 || depth_ > 0 || engineInTransaction())
        return;
    if (!tryExec(dialect().beginRead()))
        return;   // reads go on one by one
    // The counter is shared across threads and starts at 0, so every snapshot number is distinct
    // and nonzero; zero means none is open.
    static std::atomic<quint64> serial{0};   // connections of other threads number theirs too
    snapshot_ = ++serial;
}

void Connection::endSharedRead() noexcept
{
    if (snapshot_ == 0)
        return;
    // snapshot_ is cleared first, so even if COMMIT fails no read is recorded as open.
    snapshot_ = 0;
    // Ending a transaction that only read cannot lose anything; should it fail, roll it back.
    if (!tryExec(QStringLiteral("COMMIT")) && engineInTransaction())
        tryExec(QStringLiteral("ROLLBACK"));
}

void Connection::holdReads()
{
    // Only the first hold registers the connection with this thread; nested holds just count.
    if (readHolds_++ == 0)
        holdingReads.push_back(this);
}

void Connection::releaseReads() noexcept
{
    // The last release unregisters the connection, ends any shared read and retries the temporary
    // tables waiting to be dropped.
    if (readHolds_ > 0 && --readHolds_ == 0) {
        std::erase(holdingReads, this);
        endSharedRead();
        dropUnusedTempTables();
    }
}

ReadsShared::ReadsShared(Database* database)
{
    // Without a connected database the guard holds nothing, and its destructor releases nothing.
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
    // While the count is above zero, beforeRead opens no shared read on this thread; reads already
    // open on held connections end now.
    ++readPauses;
    for (Connection* c : holdingReads)
        c->endSharedRead();
}

ReadsPaused::~ReadsPaused() { --readPauses; }

void Connection::begin()
{
    // Depth 0 opens the engine's writing transaction. Deeper calls name the savepoint by the
    // current depth, so the second begin makes sp1 and the third sp2.
    if (depth_ == 0)
        exec(dialect().beginWrite());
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
        // At depth 2 this releases sp1, the savepoint the second begin made.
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
    // The depth drops first, so a rollback at depth 2 rolls back to and releases sp1.
    --depth_;
    if (depth_ == 0)
        exec(QStringLiteral("ROLLBACK"));
    else
        exec(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(depth_));
    // Moving the generation lets anything that compares generation() see that the data changed
    // back.
    ++generation_;
    if (depth_ == 0)
        dropUnusedTempTables();
}

void Connection::dropTempTable(const QString& name) noexcept
{
    // The name is queued first and then tried at once. If the connection is not idle, it waits for
    // the end of a transaction or a release of reads.
    unusedTempTables_ << name;
    dropUnusedTempTables();
}

void Connection::dropUnusedTempTables() noexcept
{
    if (unusedTempTables_.isEmpty() || !idle())
        return;
    for (auto it = unusedTempTables_.begin(); it != unusedTempTables_.end();) {
        // A drop that fails stays queued for the next attempt.
        if (tryExec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(quoted(*it))))
            it = unusedTempTables_.erase(it);
        else
            ++it;
    }
}

bool Connection::lockRecord(const QString& table, qint64 id)
{
    // Keys are lower-cased, so Stock and stock share one count, and only the first lock of a pair
    // asks the engine.
    const auto key = std::make_pair(table.toLower(), id);
    auto it = recordLocks_.find(key);
    if (it != recordLocks_.end()) {
        ++it->second;
        return true;
    }
    // When the engine refuses, nothing is recorded, so no unlock is owed.
    if (!tryLockKey(recordLockKey(table, id)))
        return false;
    recordLocks_.emplace(key, 1);
    return true;
}

void Connection::unlockRecord(const QString& table, qint64 id)
{
    auto it = recordLocks_.find(std::make_pair(table.toLower(), id));
    // Unlocking a record that was not locked here does nothing.
    if (it == recordLocks_.end())
        return;
    // The engine's key lock is released only when the last holder unlocks.
    if (--it->second == 0) {
        unlockKey(recordLockKey(table, id));
        recordLocks_.erase(it);
    }
}

QString Connection::usersLockFile(const QString& folder, const QString& file)
{
    // For example, folder /data and file x/stock.db give /data/stock.db.users, since only the file
    // name of file is kept.
    return QDir(folder).filePath(QFileInfo(file).fileName()) + QStringLiteral(".users");
}

bool Connection::trySoleUser()
{
    // Only the outermost call upgrades to exclusive, and only where user locks are kept. Nested
    // calls just count, and a failed upgrade leaves the depth at zero.
    if (soleUserDepth_ == 0 && hasUserLocks() && !takeSoleUser())
        return false;
    ++soleUserDepth_;
    return true;
}

void Connection::releaseSoleUser()
{
    // Releasing with no hold does nothing, and the last release goes back to the shared lock.
    if (soleUserDepth_ == 0)
        return;
    if (--soleUserDepth_ == 0 && hasUserLocks())
        returnToShared();
}

}  // namespace db
