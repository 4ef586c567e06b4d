// The connection to one data folder (dsOndrel), or to the read-only program-folder tables.
//   db::Database dsOndrel;
//   dsOndrel.setPath(dataFolder); dsOndrel.connect();         // <folder>/tolvane.sqlite, WAL, synchronous=FULL
//   db::Database programTables; programTables.setFile(programFolder + "/programtables.sqlite", true);
//   dsOndrel.applyUpdates({&taInvoice, &taInvItem, &StockSearch});   // one transaction, all or nothing
// Several copies of the program may connect to one folder: each holds a shared sole-user lock while
// connected; trySoleUser() upgrades it when no other copy is connected (bulk operations, "MoreUser").
// Record locks of Edit and the sole-user lock are kernel file locks, so a copy that dies releases them.
#pragma once

#include "platform/db/EngineConfig.h"
#include "platform/db/TableDef.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Connection;
class DataSet;
class LockFile;

// What an injected write fault does: raise a DatabaseError, or (the crash tests) end the process with
// SIGKILL before that statement runs; in that mode the outermost commit is two more points, just
// before and just after it.
enum class WriteFault { Raise, Kill };

class Database {
public:
    explicit Database(const QString& name = QStringLiteral("dsOndrel"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static QString dataFileName();                // the database file inside a data folder
    static QString catalogueTableName();          // the table holding every table's definition
    static QString serverFilesTableName();        // the table of a server's files (below)
    QString name() const { return name_; }
    // The data folder (file dataFileName() inside it), or a database server's connection string
    // (DataStore.h), which connects to that server instead.
    void setPath(const QString& dataFolder);
    QString path() const { return folder_; }      // empty for a file set by setFile()
    bool onServer() const { return server_; }     // the tables are on a database server
    void setFile(const QString& filePath, bool readOnly);   // an explicit file, e.g. the program-folder tables
    QString filePath() const { return file_; }
    bool readOnly() const { return readOnly_; }

    void connect();                               // DatabaseError when the file cannot be opened
    // What the next connect opens with: the one set, else the default engine session's.
    void setEngineConfig(const EngineConfig& config) { engineConfig_ = config; }
    EngineConfig engineConfig() const;
    void disconnect();                            // closes every dataset first
    bool connected() const;

    // --- transactions: BEGIN IMMEDIATE; nested calls become savepoints ---
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // Runs `write` so that an error it raises leaves the open transaction as it stood, to go on in (a
    // record refused on its key, say): the embedded engine takes a failed statement back alone; on the
    // server, where it would end the whole transaction, `write` runs in a savepoint.
    void attempt(const std::function<void()>& write);

    // --- tables (names as file names, case-insensitive, with or without ".db") ---
    static QString tableNameOf(const QString& fileName);    // "client.DB" -> "client"
    QStringList tableNames() const;               // user tables, as created, without the catalogue
    bool tableExists(const QString& table) const;
    void createTable(const TableDef& def);        // DatabaseError if it exists
    void dropTable(const QString& table);
    // True when the table stands as createTable(declared) makes it (its columns and indexes, nothing
    // else declared on it) with `record` as its catalogue record.
    bool standsAs(const TableDef& declared, const TableDef& record) const;
    // Gives an existing table the indexes and catalogue record createTable(def) would, keeping its
    // rows and their pages: only when its columns are declared as createTable(def) declares them and
    // the engine finds its pages whole, false with nothing changed otherwise. `unindexed` runs once the
    // old indexes are gone and before the new ones are built. DatabaseError KeyViolation when its rows
    // repeat a key of a unique index.
    bool redefineInPlace(const TableDef& def, const std::function<void()>& unindexed = {});
    void renameTable(const QString& from, const QString& to);
    void emptyTable(const QString& table);
    std::optional<TableDef> tableDef(const QString& table) const;   // the catalogue's record
    // The catalogue as recorded, also for a table the file no longer holds (the table checker's reference).
    QStringList catalogueNames() const;
    QStringList columnNames(const QString& table) const;   // the table's columns in the file, in order
    std::optional<TableDef> catalogueEntry(const QString& table) const;
    // Drops the table's indexes and creates those its catalogue record declares.
    void rebuildIndexes(const QString& table);
    void dropIndexes(const QString& table);        // the table's own indexes, the catalogue's record kept
    void setFieldKind(const QString& table, const QString& field, FieldKind kind);  // e.g. Integer -> AutoInc
    void setValidityChecks(const QString& table, const QList<ValidityCheck>& checks);

    // SQL function of this connection for checks over many columns in one call:
    //   stored_as_written('<letters>', v1, v2, ...)
    // is 1 when every value is stored as the layer writes a field of its class, and an error (which
    // ends the statement) at the first that is not. One letter a value, NULL always passes: 's' text
    // ('s<n>': at most n bytes of UTF-8), 'i' integer, 'f' finite real, 'c' real below 9e14 in size
    // already on four decimals (money::Scaled gives it back unchanged), 'b' integer 0 or 1, 'x' blob
    // of at least one byte, 'd' a date, 'h' a time and 'm' a date and time in the text the layer writes
    // of them. Letters are separated by commas.
    static QString storedAsWrittenFunction() { return QStringLiteral("stored_as_written"); }

    // Reads the rows of `select`, whose first column is a row's number and whose second, when it has
    // one, a condition: whether the numbers read 1, 2, 3, ... in turn (the reading stops at the first that
    // does not), and then how many rows there are and whether the condition held on every row. An error
    // of the query is raised.
    struct Numbering {
        qint64 rows = 0;
        bool inOrder = true;
        bool held = true;
    };
    Numbering numberRows(const QString& select) const;

    // Runs one statement with named parameters (":Name" in the text, "Name" in the map); returns the
    // number of rows changed.
    int execute(const QString& sql, const QVariantMap& params = {});

    // --- a server's files: what a data folder keeps as files beside its tables (the edited layouts,
    // "Templates/EArJnl.RTM"), kept in the database so that every desk shares them. Names compare
    // without regard to case; a file written again keeps the spelling it was first stored under.
    // Only onServer(): a data folder keeps its own files (DatabaseError otherwise).
    QStringList serverFileNames() const;          // in name order
    std::optional<QByteArray> readServerFile(const QString& name) const;
    void writeServerFile(const QString& name, const QByteArray& content);
    void removeServerFile(const QString& name);

    // --- datasets ---
    void closeDataSets();                         // every open dataset on this database
    // The first dataset that closing would lose work of: in edit or insert, or holding cached changes
    // not yet applied; nullptr when there is none.
    DataSet* dataSetWithUnsavedWork() const;
    // One transaction: apply each log in order, commit durably, then forget every log and re-read the
    // views. On any error before the commit the transaction is rolled back, every log is left as it was
    // and the error is raised again. After the commit the save stands: an error while re-reading (a
    // handler) is only logged. Refused inside an open transaction, whose rollback would lose the logs.
    void applyUpdates(const std::vector<DataSet*>& dataSets);
    void applyUpdates(std::initializer_list<DataSet*> dataSets) { applyUpdates(std::vector<DataSet*>(dataSets)); }
    // As applyUpdates, with the caller's own work in the same transaction: `write` runs first (a record
    // posted straight to its table, say), then each log is applied, then `check` reads the stored rows as
    // the transaction leaves them; an error in any of them rolls back all and leaves every log as it was.
    void applyUpdatesWith(const std::function<void()>& write, const std::vector<DataSet*>& dataSets,
                          const std::function<void()>& check = {});
    void flushToDisk();                           // checkpoint of the write-ahead log
    // A consistent copy of the whole database as committed now, written to a new file through SQLite's
    // online backup API; open datasets and other copies of the program may go on working meanwhile.
    void backupTo(const QString& filePath) const;

    // --- several copies of the program ---
    bool trySoleUser();                           // true when no other copy is connected; nests
    void releaseSoleUser();
    bool holdsSoleUser() const;
    // Closes the connection (every dataset first) and runs `work` on the closed files while the data
    // folder stays held for this copy alone, then connects again and takes the sole-user lock as it
    // was held, the folder held throughout; also when `work` raises, which is raised again. Only for a copy holding the sole-user
    // lock (DatabaseError TableLocked otherwise).
    void whileDisconnectedAlone(const std::function<void()>& work);

    // --- test support: the Nth write statement from now fails with DatabaseError (0 switches off) ---
    void failWriteStatement(int n, WriteFault fault = WriteFault::Raise);

    Connection& connection() const;               // the layer's own access; not for callers

private:
    friend class DataSet;
    void connect(LockFile* heldAlone);            // see Connection's constructor
    void registerDataSet(DataSet* ds);
    void unregisterDataSet(DataSet* ds);

    QString name_;
    QString folder_, file_;
    bool readOnly_ = false;
    bool server_ = false;
    std::optional<EngineConfig> engineConfig_;
    std::unique_ptr<Connection> connection_;
    std::vector<DataSet*> dataSets_;
};

// Scoped transaction: rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& database) : database_(database) { database_.startTransaction(); }
    ~Transaction() { if (!done_) try { database_.rollback(); } catch (...) {} }
    void commit() { database_.commit(); done_ = true; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& database_;
    bool done_ = false;
};

}  // namespace db
