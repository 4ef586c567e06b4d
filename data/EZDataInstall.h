// TEZDataInstall: creates the data folder's tables from the table-definition script, or rebuilds an
// existing table to its block while keeping its records. Each table is created or rebuilt in one
// transaction, so an error at any point leaves the old table whole and no temporary table behind.
// Runs headless: what it shows goes through an InstallProgress.
#pragma once

#include "data/InstallProgress.h"
#include "data/TableScript.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace db {
class Database;
}

namespace data {

// The existing table with what the script's definition of it adds: its missing fields and indexes,
// appended; nothing of the table is dropped or changed.
db::TableDef withMissingParts(const db::TableDef& existing, const db::TableDef& script);

// The DatabasePath that names the store of `database`: its data folder ending with "/", or its
// server's address as it stands.
QString installPathOf(const db::Database& database);

class TEZDataInstall {
public:
    explicit TEZDataInstall(InstallProgress* progress = nullptr);
    ~TEZDataInstall();

    QString DatabasePath;          // the data folder, ending with "/", or a database server's address
    QString DefinitionFile;        // full path of Createdb.txt
    bool showProgress = true;      // window and status texts during a run
    bool alwaysOverwrite = true;   // false: rebuild only missing tables and those whose description differs
    // Only what the folder lacks: missing tables are created, existing ones gain the script's missing
    // fields and indexes with every record kept; nothing is dropped or changed. One transaction.
    bool addOnly = false;

    // The connection to use when it is on DatabasePath; without one (or on another folder) a run opens
    // its own connection to DatabasePath.
    void setDatabase(db::Database* database) { database_ = database; }

    // False when DefinitionFile does not exist (nothing changes); true when the script was read to
    // its end. Script faults raise InstallError, engine faults db::DatabaseError.
    bool Install();

    // A record a rebuild could not store in the rebuilt table: a record copied before it holds its unique
    // key, or one of its values cannot be converted to its new field (a number beyond any, say). With a
    // handler set such a record is left out and the copy goes on; without one the rebuild fails whole, as
    // it does on any other error. A record that cannot be read at all fails the rebuild: the engine
    // takes no further write in that transaction, so the caller must leave such records out beforehand.
    struct RejectedRecord {
        enum class Reason { KeyViolation, Unconvertible };
        Reason reason = Reason::KeyViolation;
        int number = 0;          // 1-based position in the copy
        QVariantMap values;      // the old record's fields by name
        QString message;
    };
    std::function<void(const RejectedRecord&)> onRejectedRecord;

    // Rebuilds one table of the connection set by setDatabase() to `def` in one transaction, keeping every
    // record it can read (a missing table is created). The old table's own columns are read, whatever
    // its catalogue record says of them.
    void rebuildTable(const QString& fileName, const db::TableDef& def);

private:
    void installTable(const ScriptBlock& block);
    void addMissing(const ScriptBlock& block);
    void rebuild(const QString& fileName, const db::TableDef& def, const QList<db::ValidityCheck>& checks);
    bool tableChanged(const ScriptBlock& block) const;
    QList<db::ValidityCheck> validityChecks(const ScriptBlock& block) const;
    QString freeTemporaryName(const QString& table) const;
    void copyRecords(const QString& fromTable, const QString& toTable, const QString& fileName);
    bool rebuildAsStored(const db::TableDef& def, const QStringList& autoIncFields,
                         const QList<db::ValidityCheck>& checks, const QString& fileName);
    // Runs `part(done, last)` over rows done + 1 .. last of n, in the parts of the copy record by record
    // and with its status texts between them.
    void inParts(qint64 n, const QString& fileName, const std::function<void(qint64, qint64)>& part);
    void status(const QString& text);

    InstallProgress* progress_;
    std::unique_ptr<InstallProgress> silent_;
    db::Database* database_ = nullptr;
    db::Database* db_ = nullptr;   // the connection of the run in progress
};

}  // namespace data
