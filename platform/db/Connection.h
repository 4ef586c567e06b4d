// The layer's own side of a Database: the SQLite handle, cached prepared statements, transactions,
// error mapping, write counting for fault injection, the record locks and the sole-user lock.
// Only the dataset layer uses it.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/EngineConfig.h"
#include "platform/db/LockFile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Connection;

// A prepared statement borrowed from the connection's cache; reset and given back on destruction.
// A statement already in use (a handler running inside a walk) is prepared afresh instead, and so is
// one made with `cache` false (texts used once, such as those naming a temporary table).
class Statement {
public:
    Statement(Connection& connection, const QString& sql, bool cache = true);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* handle() const { return stmt_; }
    void bind(int index, const QVariant& value);   // 1-based
    void bindNamed(const QVariantMap& params);     // ":Name" parameters; a missing one raises
    bool step();                                   // true: a row is ready
    int execWrite();                               // steps a write statement, returns rows changed
    void reset();

private:
    Connection& connection_;
    sqlite3_stmt* stmt_ = nullptr;
    bool cached_ = false;
    QString sql_;
};

class Connection {
public:
    // `folder`: the data folder whose lock files this copy shares with the others; empty for a lone file.
    // `heldAlone`: the folder's users lock file as this copy already holds it exclusive, taken over
    // instead of opened afresh, so that no other copy can connect meanwhile (trySoleUser keeps it).
    Connection(const QString& file, bool readOnly, const QString& folder, const EngineConfig& config,
               LockFile* heldAlone = nullptr);
    ~Connection();

    sqlite3* handle() const { return db_; }
    bool readOnly() const { return readOnly_; }
    // No transaction or savepoint open and no statement stepping: what is written now is committed
    // at once and no rollback can take it back.
    bool idle() const;
    void exec(const QString& sql);                 // a statement without parameters or rows
    [[noreturn]] void raise(int rc, const QString& context = {}) const;
    void countWrite();                             // fault injection: raises (or kills) at the chosen statement
    void failWriteStatement(int n, WriteFault fault = WriteFault::Raise)
    {
        failCountdown_ = n;
        fault_ = fault;
    }
    quint64 generation() const { return generation_; }   // moves on every write through this connection
    void bumpGeneration() { ++generation_; }

    // Reads that share one state of the file (SharedReads.h): while held, the first read opens a read
    // transaction that the following reads share. A write or a transaction through this connection ends
    // it first; the next read opens a fresh one. None is open while a ReadsPaused lives.
    void holdReads();
    void releaseReads() noexcept;
    void beforeRead();                             // opens the shared read when held and none is open
    void endSharedRead() noexcept;
    // Nonzero while a shared read is open; it names that read, whose rows stay as read until it ends
    // or this connection writes (generation()).
    quint64 snapshot() const { return snapshot_; }

    // Transactions: depth 1 is BEGIN IMMEDIATE, deeper ones savepoints.
    void begin();
    void commit();
    void rollback();
    int depth() const { return depth_; }

    // Temporary tables no longer used (copied query results). A drop inside a transaction would come
    // back with its rollback, and the engine refuses one beside a running statement: those wait here,
    // whoever made them, until the connection is next idle (the end of a transaction, the next drop).
    void dropTempTable(const QString& name) noexcept;
    void dropUnusedTempTables() noexcept;

    // Record locks: several datasets of this connection may share one; other copies are refused.
    bool lockRecord(const QString& table, qint64 id);
    void unlockRecord(const QString& table, qint64 id);

    bool trySoleUser();
    void releaseSoleUser();
    // The users lock file as held, handed to whoever closes this connection and connects again alone.
    LockFile takeUsersLock() { return std::move(users_); }
    bool holdsSoleUser() const { return soleUserDepth_ > 0; }
    int soleUserDepth() const { return soleUserDepth_; }
    // The file whose first byte every connected copy holds shared, and a copy alone holds exclusive.
    static QString usersLockFile(const QString& folder, const QString& file);
    static constexpr qint64 soleUserByte = 0;

private:
    friend class Statement;
    sqlite3_stmt* acquire(const QString& sql, bool& cached, bool cache);
    void giveBack(sqlite3_stmt* stmt, const QString& sql, bool cached);

    sqlite3* db_ = nullptr;
    bool readOnly_;
    int depth_ = 0;
    int failCountdown_ = 0;
    WriteFault fault_ = WriteFault::Raise;
    quint64 generation_ = 0;
    int readHolds_ = 0;
    quint64 snapshot_ = 0;
    struct CachedStatement {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    QHash<QString, CachedStatement> cache_;
    LockFile users_, records_;
    std::map<std::pair<QString, qint64>, int> recordLocks_;
    int soleUserDepth_ = 0;
    QStringList unusedTempTables_;
};

}  // namespace db
