// The embedded engine: one SQLite file of a data folder (WAL, synchronous=FULL), or a lone file such
// as the program-folder tables. Record locks and the sole-user lock are byte locks on lock files
// beside it, so a copy that dies releases them.
#pragma once

#include "platform/db/Connection.h"

namespace db {

// Statement handles passed as void* are sqlite3_stmt pointers. sqliteStatement returns them typed,
// and handle() exposes the raw connection.
class SqliteConnection final : public Connection {
public:
    SqliteConnection(const QString& file, bool readOnly, const QString& folder, const EngineConfig& config,
                     LockFile* heldAlone = nullptr);
    ~SqliteConnection() override;

    const Dialect& dialect() const override;
    sqlite3* handle() const override { return db_; }
    bool idle() const override;
    void exec(const QString& sql) override;
    bool copiesResults() const override { return true; }
    // Never returns: it throws a DatabaseError built from rc and the engine's message, with the
    // SQL appended when context is not empty.
    [[noreturn]] void raise(int rc, const QString& context = {}) const;

    QStringList storedTableNames() override;
    std::optional<QString> storedTableName(const QString& table) override;
    QList<std::pair<QString, QString>> storedColumns(const QString& table) override;
    QStringList storedIndexNames(const QString& table) override;
    bool columnsAsCreated(const TableDef& def) override;
    bool indexesAsCreated(const TableDef& def) override;
    bool pagesWhole(const QString& table) override;
    void storeCatalogueRow(const QString& catalogue, const QString& name, const QString& definition) override;
    void createCatalogue(const QString& catalogue) override;
    void checkpoint() override;

protected:
    void* prepare(const QString& sql, bool persistent) override;
    void finalize(void* stmt) noexcept override;
    void resetStatement(void* stmt, bool clearBindings) noexcept override;
    void bindValue(void* stmt, int index, const QVariant& value) override;
    void bindFieldValue(void* stmt, int index, const QVariant& value, FieldKind kind) override;
    QStringList parameterNames(void* stmt) const override;
    bool stepStatement(void* stmt, const QString& sql) override;
    int changes(void* stmt) const override;
    bool statementReadOnly(void* stmt) const override;
    int columnCount(void* stmt) const override;
    QString columnName(void* stmt, int column) const override;
    std::optional<FieldKind> columnKind(void* stmt, int column) const override;
    QVariant column(void* stmt, int column, FieldKind kind) const override;
    QVariant columnAsIs(void* stmt, int column) const override;
    qint64 columnInt64(void* stmt, int column) const override;
    qint64 insertedId(void* stmt) const override;
    sqlite3_stmt* sqliteStatement(void* stmt) const override { return static_cast<sqlite3_stmt*>(stmt); }

    bool engineInTransaction() const override;
    bool tryExec(const QString& sql) noexcept override;
    bool tryLockKey(qint64 key) override;
    void unlockKey(qint64 key) override;
    // True only after the constructor opened the users lock file of a data folder; a lone file has
    // none.
    bool hasUserLocks() const override { return users_.isOpen(); }
    bool takeSoleUser() override;
    void returnToShared() override;
    // Moves the users lock out of this connection. An open lock like it is what the constructor
    // accepts as heldAlone.
    LockFile takeUsersLock() override { return std::move(users_); }

private:
    // Owned by this object: opened in the constructor and closed in the destructor.
    sqlite3* db_ = nullptr;
    // users_ holds the sole-user byte, shared while connected and exclusive after takeSoleUser.
    // records_ is the ".locks" file beside the store, where tryLockKey takes keys exclusively.
    LockFile users_, records_;
};

}  // namespace db
