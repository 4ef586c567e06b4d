// The layer's own side of a Database: one engine's connection with its cached prepared statements,
// transactions, error mapping, write counting for fault injection, the record locks and the sole-user
// lock. Only the dataset layer uses it.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/EngineConfig.h"
#include "platform/db/LockFile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Connection;

// A prepared statement borrowed from the connection's cache; reset and given back on destruction.
// A statement already in use (a handler running inside a walk) is prepared afresh instead, and so is
// one made with `cache` false (texts used once, such as those naming a temporary table).
// Values are read through the statement, so code above the connection never names the engine.
class Statement {
public:
    Statement(Connection& connection, const QString& sql, bool cache = true);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // The SQLite statement, for the embedded engine's own code paths; null on another engine.
    sqlite3_stmt* handle() const;
    void bind(int index, const QVariant& value);   // 1-based, by the value's own type
    void bindField(int index, const QVariant& value, FieldKind kind);   // as a field of `kind` is stored
    void bindNamed(const QVariantMap& params);     // ":Name" parameters; a missing one raises
    QStringList parameterNames() const;            // ":Name" parameters in order, without ':'
    bool step();                                   // true: a row is ready
    int execWrite();                               // steps a write statement, returns rows changed
    // As execWrite, its answer looked at later where the engine can send writes without waiting for
    // each (the server, inside a writing transaction): `done` gets the rows changed and, after an insert,
    // the new row's id, in the order of the writes, before the connection's next read, transaction step
    // or prepare. What `done` throws (and the engine's error of the write) is raised there.
    using WriteDone = std::function<void(int changes, qint64 insertedId)>;
    void execWriteThen(WriteDone done);
    void reset();
    bool readOnly() const;                         // the statement changes nothing stored

    // --- the row the last step() made ready ---
    int columnCount() const;
    QString columnName(int column) const;
    std::optional<FieldKind> columnKind(int column) const;   // the declared kind of a table's column
    QVariant column(int column, FieldKind kind) const;       // as a field of `kind` holds it
    QVariant columnAsIs(int column) const;                   // by the stored type ('' reads null)
    qint64 columnInt64(int column) const;
    qint64 insertedId() const;                     // after execWrite of an insert: the new row's id

private:
    Connection& connection_;
    void* stmt_ = nullptr;
    bool cached_ = false;
    QString sql_;
};

// One engine's connection. The bookkeeping every engine shares (transaction depth, shared reads,
// record-lock counts, the sole-user depth, the statement cache, fault injection) is here; the engine
// implements the virtual part: SqliteConnection (the data folder's file) and PgConnection (a server).
class Connection {
public:
    // `folder`: the data folder whose lock files this copy shares with the others; empty for a lone
    // file. `heldAlone`: the folder's users lock file as this copy already holds it exclusive, taken
    // over instead of opened afresh, so that no other copy can connect meanwhile (trySoleUser keeps
    // it). `address`: a server's connection string, which selects the server engine.
    static std::unique_ptr<Connection> open(const QString& file, bool readOnly, const QString& folder,
                                            const EngineConfig& config, LockFile* heldAlone = nullptr);
    static std::unique_ptr<Connection> openServer(const QString& address, const EngineConfig& config);
    virtual ~Connection();

    virtual const Dialect& dialect() const = 0;
    virtual bool isServer() const { return false; }
    virtual sqlite3* handle() const { return nullptr; }   // the embedded engine's own handle
    bool readOnly() const { return readOnly_; }
    // No transaction or savepoint open and no statement stepping: what is written now is committed
    // at once and no rollback can take it back.
    virtual bool idle() const = 0;
    virtual void exec(const QString& sql) = 0;     // a statement without parameters or rows
    // Large query results may be copied into a temporary table of the connection (Query).
    virtual bool copiesResults() const { return false; }
    // A failed statement ends the whole open transaction (the server's way), not just itself.
    virtual bool failureEndsTransaction() const { return false; }
    // The engine prepares a statement again by itself when a table it names is dropped or made anew.
    virtual bool replansStatements() const { return true; }
    void forgetStatements() noexcept;              // the cached statements no one is using
    void countWrite();                             // fault injection: raises (or kills) at the chosen statement
    void failWriteStatement(int n, WriteFault fault = WriteFault::Raise)
    {
        failCountdown_ = n;
        fault_ = fault;
    }
    quint64 generation() const { return generation_; }   // moves on every write through this connection
    void bumpGeneration() { ++generation_; }

    // Reads that share one state of the data (SharedReads.h): while held, the first read opens a read
    // transaction that the following reads share. A write or a transaction through this connection ends
    // it first; the next read opens a fresh one. None is open while a ReadsPaused lives.
    void holdReads();
    void releaseReads() noexcept;
    void beforeRead();                             // opens the shared read when held and none is open
    void endSharedRead() noexcept;
    // Nonzero while a shared read is open; it names that read, whose rows stay as read until it ends
    // or this connection writes (generation()).
    quint64 snapshot() const { return snapshot_; }

    // Transactions: depth 1 is the engine's writing transaction, deeper ones savepoints.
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
    // None on a server, whose sole-user lock ends with its session.
    virtual LockFile takeUsersLock() { return {}; }
    bool holdsSoleUser() const { return soleUserDepth_ > 0; }
    int soleUserDepth() const { return soleUserDepth_; }
    // The file whose first byte every connected copy holds shared, and a copy alone holds exclusive.
    static QString usersLockFile(const QString& folder, const QString& file);
    static constexpr qint64 soleUserByte = 0;

    // --- the catalogue of the engine: the user tables as created, their columns and indexes ---
    virtual QStringList storedTableNames() = 0;    // without the engine's own tables
    virtual std::optional<QString> storedTableName(const QString& table) = 0;   // as created, any case
    virtual QList<std::pair<QString, QString>> storedColumns(const QString& table) = 0;   // name, declared type
    virtual QStringList storedIndexNames(const QString& table) = 0;
    // True when the table's columns stand as dialect().createTableSql(def) declares them, and its
    // indexes as dialect().indexStatements(def) makes them, nothing else declared on it.
    virtual bool columnsAsCreated(const TableDef& def) = 0;
    virtual bool indexesAsCreated(const TableDef& def) = 0;
    // True when the table's stored pages read whole (an in-place redefinition keeps them).
    virtual bool pagesWhole(const QString& table) = 0;
    // Writes `definition` as the catalogue row of `name`, replacing one there.
    virtual void storeCatalogueRow(const QString& catalogue, const QString& name, const QString& definition) = 0;
    virtual void createCatalogue(const QString& catalogue) = 0;
    virtual void checkpoint() {}                   // flushes what the engine buffers beside its commits

protected:
    explicit Connection(bool readOnly) : readOnly_(readOnly) {}
    // Ends the constructor of an engine: the statement cache and the locks are the engine's to close.
    void closeStatements() noexcept;

    // --- the engine's statements, as Statement calls them ---
    friend class Statement;
    virtual void* prepare(const QString& sql, bool persistent) = 0;   // raises on error
    virtual void finalize(void* stmt) noexcept = 0;
    virtual void resetStatement(void* stmt, bool clearBindings) noexcept = 0;
    virtual void bindValue(void* stmt, int index, const QVariant& value) = 0;
    virtual void bindFieldValue(void* stmt, int index, const QVariant& value, FieldKind kind) = 0;
    virtual QStringList parameterNames(void* stmt) const = 0;   // one per parameter; empty for unnamed
    virtual bool stepStatement(void* stmt, const QString& sql) = 0;
    virtual int changes(void* stmt) const = 0;
    // execWriteThen: by default the write at once, `done` right after it.
    virtual void sendWrite(void* stmt, const QString& sql, Statement::WriteDone done);
    virtual bool statementReadOnly(void* stmt) const = 0;
    virtual int columnCount(void* stmt) const = 0;
    virtual QString columnName(void* stmt, int column) const = 0;
    virtual std::optional<FieldKind> columnKind(void* stmt, int column) const = 0;
    virtual QVariant column(void* stmt, int column, FieldKind kind) const = 0;
    virtual QVariant columnAsIs(void* stmt, int column) const = 0;
    virtual qint64 columnInt64(void* stmt, int column) const = 0;
    virtual qint64 insertedId(void* stmt) const = 0;
    virtual sqlite3_stmt* sqliteStatement(void*) const { return nullptr; }

    // --- the engine's transactions and locks ---
    virtual bool engineInTransaction() const = 0;  // a transaction is open in the engine, whoever began it
    virtual bool tryExec(const QString& sql) noexcept = 0;   // false on any error
    virtual bool tryLockKey(qint64 key) = 0;       // a record's exclusive lock, without waiting (true where
                                                   // no other copy can share the data)
    virtual void unlockKey(qint64 key) = 0;
    virtual bool hasUserLocks() const = 0;         // the sole-user lock is kept (not a lone file)
    virtual bool takeSoleUser() = 0;               // the shared lock upgraded to exclusive, without waiting
    virtual void returnToShared() = 0;             // back from exclusive to shared

    bool readOnly_;

private:
    void* acquire(const QString& sql, bool& cached, bool cache);
    void giveBack(void* stmt, const QString& sql, bool cached);

    int depth_ = 0;
    int failCountdown_ = 0;
    WriteFault fault_ = WriteFault::Raise;
    quint64 generation_ = 0;
    int readHolds_ = 0;
    quint64 snapshot_ = 0;
    struct CachedStatement {
        void* stmt = nullptr;
        bool inUse = false;
    };
    QHash<QString, CachedStatement> cache_;
    std::map<std::pair<QString, qint64>, int> recordLocks_;
    int soleUserDepth_ = 0;
    QStringList unusedTempTables_;
};

// The lock key of one record: stable across processes (qHash is seeded per process), so every copy
// agrees on it.
qint64 recordLockKey(const QString& table, qint64 id);

}  // namespace db
