// The table checker behind "Check and Correct Database Error": every table the catalogue records is
// verified against its record in four phases (header: the columns; index: each declared index present
// with its fields and agreeing with its table; data: SQLite's integrity check of the table; integrity:
// no two rows share a declared unique key, read past the indexes), then the whole file is checked once.
// A damaged table is repaired on request: its indexes made again when only they are wrong, else the
// table rebuilt from its catalogue record through the installer, keeping every record it can read and
// convert (the others are kept in the result file).
// Verifying reads the database through a read-only connection and never writes into it; the result
// tables live in the file `<database>.check` beside it. Table names come from the catalogue only.
// On a database server, which keeps its pages whole itself, the checks are the layer's own against each
// table's record: the columns, each index present by its name, unique as declared and usable, the
// validity checks (required fields, limits) in the data phase, and the unique keys; there is no
// whole-file check, and the result file is the desk's own, among the user's program data.
// Runs headless: progress and messages go through TableCheckEvents.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
struct TableDef;
}

enum class CheckPhase { Header, Index, Data, Integrity };
enum class UtilityPhase { Verify, Rebuild };

struct TableFinding {
    QString table;     // the table's file name as listed; the database file's name for the whole-file check
    QString phase;     // "Header", "Index", "Data", "Integrity" or "File"
    QString message;
    bool indexDefinition = false;   // an index missing or unlike its definition (made again, not refilled)
};

struct TableStats {
    qint64 records = 0;
    int fields = 0;
    int recordSize = 0;   // the sum of the declared field sizes
    bool password = false;
    int auxPasswords = 0;
};

struct TableCheckEvents {
    // A phase's gauge at `percent`; for the index phase also the index in work, `index` of `count`.
    std::function<void(CheckPhase phase, int percent, int index, int count)> verifyProgress;
    // The rebuild line: a text, or (text empty) the gauge at `percent`.
    std::function<void(const QString& text, int percent)> rebuildProgress;
    // A message of a verify-and-rebuild run and the phase it belongs to.
    std::function<void(const QString& message, UtilityPhase phase)> verReb;
};

class TableReader;   // what the checks read of the stored tables, per store

class TableCheck {
public:
    static constexpr const char* verifyErrorTable = "__VERERR";
    static constexpr const char* rebuildErrorTable = "__TUERR";
    static constexpr const char* keyViolationTable = "KEYVIOL";
    static constexpr const char* problemTable = "PROBLEMS";

    // `definitionFile` (Createdb.txt) gives the tables' names as they are spelled there.
    TableCheck(db::Database& database, const QString& definitionFile);
    ~TableCheck();
    TableCheck(const TableCheck&) = delete;
    TableCheck& operator=(const TableCheck&) = delete;

    static QString checkFileOf(const db::Database& database);   // <database>.check

    QStringList tables() const;   // the catalogue's tables, with extension
    TableStats stats(const QString& table) const;

    // Verifies one table. Its findings go into `errorTable` of the check file, after that table's rows
    // were emptied unless `append`. The error level is the number of findings.
    QList<TableFinding> verify(const QString& table, const QString& errorTable, bool append,
                               const TableCheckEvents& events = {});
    // The whole file's integrity check (free pages belong to no table), into `errorTable` likewise.
    QList<TableFinding> verifyWholeFile(const QString& errorTable, bool append);

    // Verifies the table into the rebuild error table and, when it finds damage, repairs it all or
    // nothing: records that would break a unique key go into KEYVIOL, records that cannot be read or
    // converted into PROBLEMS (both with the table, the record's place and its fields or key), and the
    // rest make the rebuilt table. Returns the error level found. Messages arrive through `events.verReb`.
    int verifyAndRebuild(const QString& table, bool append, const TableCheckEvents& events = {});

    void removeErrorTable(const QString& errorTable);
    // The rows of a result table as "table|phase|message" or "table|record|values|message".
    QStringList resultRows(const QString& resultTable) const;

private:
    struct ResultFile;
    // A record the engine cannot read whole.
    struct DamagedRecord {
        qint64 id = 0;         // its row number in the file
        int number = 0;        // its place in the table's order
        QVariantMap key;       // its key, as far as that reads
        QString message;
    };
    std::vector<DamagedRecord> damagedRecords(const db::TableDef& def) const;
    QString tableNameOf(const QString& table) const;
    void record(const QString& errorTable, bool append, const QList<TableFinding>& findings);
    void repair(const QString& table, const QList<TableFinding>& findings, const TableCheckEvents& events);

    db::Database& database_;
    QStringList scriptNames_;
    std::unique_ptr<TableReader> reader_;
    std::unique_ptr<ResultFile> results_;
};
