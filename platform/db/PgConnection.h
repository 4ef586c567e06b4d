// The server engine: one PostgreSQL database (or one schema of it, named by the address's search_path)
// shared by every desk, through libpq. Statements are written as for the embedded engine and
// translated here as they are prepared ("?N" and ":Name" become "$n"; quoted identifiers fold to
// lower case, as the embedded engine compares them). Record locks are session advisory locks and the
// sole-user lock an advisory lock every copy holds shared, so the server frees them when a copy dies.
#pragma once

#include "platform/db/Connection.h"

#include <QHash>
#include <exception>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db {

class PgConnection final : public Connection {
public:
    PgConnection(const QString& address, const EngineConfig& config);
    ~PgConnection() override;

    const Dialect& dialect() const override;
    bool isServer() const override { return true; }
    bool failureEndsTransaction() const override { return true; }
    bool replansStatements() const override { return false; }   // a table made anew may read otherwise
    bool idle() const override;
    void exec(const QString& sql) override;

    QStringList storedTableNames() override;
    std::optional<QString> storedTableName(const QString& table) override;
    QList<std::pair<QString, QString>> storedColumns(const QString& table) override;
    QStringList storedIndexNames(const QString& table) override;
    bool columnsAsCreated(const TableDef& def) override;
    bool indexesAsCreated(const TableDef& def) override;
    bool pagesWhole(const QString&) override { return true; }   // the server keeps its own pages whole
    void storeCatalogueRow(const QString& catalogue, const QString& name, const QString& definition) override;
    void createCatalogue(const QString& catalogue) override;

    // "?N", "?" and ":Name" as "$n" (`names` gets each number's name, empty for a numbered one; `used`
    // whether the text names it) and "quoted" identifiers in lower case; texts in quotes and comments
    // kept as they stand.
    static QByteArray translate(const QString& sql, QStringList* names, std::vector<bool>* used = nullptr);

protected:
    void* prepare(const QString& sql, bool persistent) override;
    void finalize(void* stmt) noexcept override;
    void resetStatement(void* stmt, bool clearBindings) noexcept override;
    void bindValue(void* stmt, int index, const QVariant& value) override;
    void bindFieldValue(void* stmt, int index, const QVariant& value, FieldKind kind) override;
    QStringList parameterNames(void* stmt) const override;
    bool stepStatement(void* stmt, const QString& sql) override;
    int changes(void* stmt) const override;
    void sendWrite(void* stmt, const QString& sql, Statement::WriteDone done) override;
    bool statementReadOnly(void* stmt) const override;
    int columnCount(void* stmt) const override;
    QString columnName(void* stmt, int column) const override;
    std::optional<FieldKind> columnKind(void* stmt, int column) const override;
    QVariant column(void* stmt, int column, FieldKind kind) const override;
    QVariant columnAsIs(void* stmt, int column) const override;
    qint64 columnInt64(void* stmt, int column) const override;
    qint64 insertedId(void* stmt) const override { return columnInt64(stmt, 0); }

    bool engineInTransaction() const override;
    bool tryExec(const QString& sql) noexcept override;
    bool tryLockKey(qint64 key) override;
    void unlockKey(qint64 key) override;
    bool hasUserLocks() const override { return true; }
    bool takeSoleUser() override;
    void returnToShared() override;

private:
    struct Stmt;
    [[noreturn]] void raise(pg_result* result, const QString& context) const;
    pg_result* run(const QByteArray& sql, const QString& context);   // a statement without parameters
    bool runBoolean(const char* sql, qint64 key);                     // SELECT f($1) of one key
    bool tryLockAgain(const char* sql, qint64 key);
    void describe(Stmt& s) const;
    void ensurePrepared(Stmt& s) const;
    const Stmt& described(void* stmt) const;
    std::optional<FieldKind> kindOf(unsigned table, int column) const;
    void beforeExchange(bool inSnapshot) const;
    pg_result* execAfterBegin(const Stmt& s, const char* const* values, const int* lengths, const int* formats) const;
    void drainWrites() const noexcept;
    void settleWrites() const;

    pg_conn* conn_ = nullptr;
    qint64 lockSpace_ = 0;                        // mixes the schema into every lock key
    mutable quint64 statementSerial_ = 0;
    mutable QHash<unsigned, QHash<int, FieldKind>> kinds_;   // declared kinds by table oid and column
    // A read snapshot's BEGIN waits for its first statement and goes out with it; its COMMIT goes out
    // without waiting, its answer taken before the next exchange.
    enum class Snapshot { None, Pending, Open, Closing };
    mutable Snapshot snapshot_ = Snapshot::None;
    // The writes of a writing transaction sent without waiting (libpq's pipeline mode), their answers
    // taken in order before the next other exchange; the first failure among them (the server's error
    // or what a write's `done` raised), raised at the next step that can raise, or dropped by a rollback.
    struct PendingWrite {
        QString sql;
        Statement::WriteDone done;
    };
    mutable std::vector<PendingWrite> pendingWrites_;
    mutable std::exception_ptr writeFailure_;
};

}  // namespace db
