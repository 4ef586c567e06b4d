// The structure of a table as the table-definition script gives it: fields, indexes, validity checks.
// Database::createTable() builds a table from it and records it in the catalogue; Database::tableDef()
// gives it back, so the installer can compare a table with its script block.
//   db::TableDef def{"invoice", {{"InvoiceNo", db::FieldKind::String, 20, true}},
//                    {{"", "InvoiceNo", db::IndexDef::Primary | db::IndexDef::Unique}}};
#pragma once

#include "platform/db/FieldKind.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::String;
    int size = 0;              // characters for String, bytes for Bytes, 0 where the kind has none
    bool required = false;
};

struct IndexDef {
    enum Option { Primary = 1, Unique = 2, Descending = 4, CaseInsensitive = 8, Expression = 16 };
    QString name;              // a primary index may have an empty name
    QString fields;            // "JnlNo;BillNo"
    int options = 0;           // Option bits

    bool has(Option o) const { return (options & o) != 0; }
};

// One validity group. The byte lists are kept as the script gave them (present even when all zero);
// the values are what the layer enforces: the default is put into a new record, minimum and maximum
// are checked at post, required refuses a null at post.
struct ValidityCheck {
    QString field;
    bool required = false;
    std::optional<QByteArray> minimumBytes, maximumBytes, defaultBytes;
    QVariant minimum, maximum, defaultValue;
};

struct TableDef {
    QString name;              // table name: the file name without its extension ("invoice")
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
    QList<ValidityCheck> checks;

    const FieldDef* field(const QString& fieldName) const;   // case-insensitive, nullptr when absent
    const IndexDef* primaryIndex() const;
};

}  // namespace db
