// The reader of the table-definition script Createdb.txt, and its canonical text of a table.
// One statement per line, compared exactly (a trailing CR is dropped, nothing else is trimmed):
//   [Table] / Table Name=invoice.db / [Fields] Name=Type,Size,Required [End Fields]
//   [Indexes] Name=Fields,Options [End Indexes] / [Validity Checks] ... [End Validity Checks] / [End Table]
// ending with [End]. The reader only parses: at each [End Table] it hands the block to its owner.
// Every name it hands on has been checked, so nothing read from the script can reach outside the
// data folder or into SQL.
#pragma once

#include "platform/db/TableDef.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace data {

// A script or installer fault that ends the run; the message names the table and the line.
class InstallError : public std::runtime_error {
public:
    explicit InstallError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// One [Table] ... [End Table] block as read.
struct ScriptBlock {
    QString fileName;          // as written after "Table Name=", e.g. "invoice.db"
    db::TableDef def;          // def.name is the file name without ".db"; checks carry bytes only
    QStringList lines;         // every line since the previous block ended, "[End Table]" included
    int endLine = 0;           // 1-based line number of "[End Table]"
};

class TableScriptParser {
public:
    std::function<void(const ScriptBlock&)> onEndTable;   // install the block
    std::function<void(const QString&)> onStatus;         // "Viewing " + file name
    std::function<void(const QString&)> onMessage;        // non-fatal faults (a byte that is no number)

    void reset();                                         // state "-", empty block
    void feed(QString line);                              // raises InstallError on a fatal fault
    void finish();                                        // after the last line: a block left open raises
    char state() const { return state_; }
    const ScriptBlock& block() const { return block_; }

    static bool isValidTableName(const QString& fileName);  // [A-Za-z0-9_]+ with an optional ".db"
    static bool isValidFieldName(const QString& name);      // [A-Za-z_][A-Za-z0-9_]*

private:
    void readTableLine(const QString& line);
    void readFieldLine(const QString& line);
    void readIndexLine(const QString& line);
    void readValidityLine(const QString& line);
    QByteArray byteBuffer(const QString& list, const QString& field, const QString& check);
    [[noreturn]] void fail(const QString& what) const;

    char state_ = '-';
    int lineNo_ = 0;
    bool inTable_ = false;   // after [Table], before its [End Table]
    ScriptBlock block_;
};

// The canonical text of a table, line by line, as a script block that would rebuild it exactly.
QStringList describeTable(const QString& fileName, const db::TableDef& def);

// Splits a script into lines, dropping one trailing CR per line.
QStringList scriptLines(const QByteArray& text);

}  // namespace data
