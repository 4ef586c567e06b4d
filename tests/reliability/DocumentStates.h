// A document's state as the harness compares it between a driver's promise and the tables: the header
// columns the save stores as typed, the count of its lines and sums of their columns, in one word (it is
// one field of an acknowledgement line). One description per kind serves both sides: the driver reads the
// document from the data module's tables just before the save, the parent reads the stored tables after
// a kill. Kinds are named as the random-document generator names them, spaces as dashes ("sales-return");
// a customer or vendor is the party row saved with its opening invoices.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

class TdmMasterData;

namespace db {
class Database;
}

namespace reliability {

// "sales return" -> "sales-return": the form kinds take in the log and in the keys.
QString kindName(const QString& kind);
// Whether a kind has a description here.
bool knownKind(const QString& kind);

// One document's key in the maps the parent compares: "<kind> <number>".
QString documentKey(const QString& kind, const QString& number);

// Every stored document of `kinds` (every kind described when empty), by documentKey. A header stored
// more than once says so in its state.
std::map<QString, QString> documentStates(db::Database& database, const QStringList& kinds = {});

// Takes and gives back the record lock of the stored document of `kind` (false when none is stored): what
// a user of the next copy does when editing the document a killed copy had in edit. A lock still held
// raises RecordLocked.
bool lockAndRelease(TdmMasterData& module, const QString& kind, const QString& number);

// The document of `kind` in work in the module's tables, as the tables will hold it once saved.
QString stateInWork(TdmMasterData& module, const QString& kind, const QString& number);

}  // namespace reliability
