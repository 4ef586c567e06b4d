// Copying another document into the one being added (a quotation, a sales order or another invoice into
// a new invoice) by the rules every copy shares: only while a new document is being added; the source
// chosen in its lookup dialog and confirmed by its question; the header's fields, then each source line
// appended, filled by name and posted, so the data module's line rules run as for a typed line; the
// window-local source tables closed after a confirmed copy and left open after a cancelled one. Each copy
// states only its source and its field lists. Nothing here writes to the source.
#pragma once

#include "platform/lang/Key.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TdmMasterData;

namespace db {
class DataSet;
class DataSource;
class Table;
}  // namespace db

namespace documents {

// One field copied: this document's field takes the source's (of the same name unless given).
struct CopiedField {
    CopiedField(const char* name) : to(QLatin1String(name)), from(to) {}
    CopiedField(const char* to, const char* from) : to(QLatin1String(to)), from(QLatin1String(from)) {}
    QString to, from;
};
using CopiedFields = std::vector<CopiedField>;

struct CopySource {
    db::DataSource* documents = nullptr;   // the source headers; the dialog leaves them on the chosen one
    db::DataSet* lines = nullptr;          // the chosen document's lines, a detail of `documents`
    QString numberField{};                 // the source's number, the question's argument
    QString dialogName;                    // the lookup dialog's component name
    lang::Key columns{};                   // its column list in the language file
    bool upperCaseSearch = false;          // the search text typed in capitals
    lang::Key question{};                  // Yes/No, with the source's number
    CopiedFields headerFields{};           // in order: the customer first, so its defaults give way
    CopiedFields lineFields{};
    // A line is left out when this answers false; every line is copied when it is unset.
    std::function<bool(const db::DataSet& source)> takesLine{};
    // What a field list cannot say (quantities worked out from the source); runs after lineFields.
    std::function<void(db::DataSet& line, const db::DataSet& source)> fillLine{};
    // Window-local tables of the source: opened for the copy, closed once a copy was confirmed.
    std::vector<db::DataSet*> ownTables{};
};

// The foreign unit price of a copied line: priced again from the source's local price when the new
// document's rate differs from the source's and is not 0, else the source's foreign price.
double copiedForeignUnitPrice(double localPrice, double foreignPrice, double sourceRate, double rate);

// Copies the chosen source into `header` (being added) and `lines`; false when the dialog was cancelled
// or the question answered No, with nothing changed. Outside Add: "CantCopy" and a silent abort.
bool copyDocument(QWidget* window, db::DataSet& header, db::DataSet& lines, const CopySource& source);

// A window-local table on the data module's database, with the fields of its record layout (lookups
// into the data module's datasets); `onCalcFields` is left to the caller.
std::unique_ptr<db::Table> localTable(TdmMasterData& dm, const QString& name, const QString& fileName,
                                      const QString& indexFields);

// A window-local source of copies (quotations, orders, invoices): its documents in `key` order, each one's
// balance worked out from its totals, and their lines as a detail on `key`. Made once, by make().
struct LocalCopySource {
    std::unique_ptr<db::Table> documents;
    std::unique_ptr<db::DataSource> source;
    std::unique_ptr<db::Table> lines;   // goes first: its master is `source`

    void make(TdmMasterData& dm, const QString& table, const QString& file, const QString& key, const QString& linesTable,
              const QString& linesFile, const QString& linesIndex);
};

}  // namespace documents
