// The record layouts of the tables: every stored field with its class and width, as the table-definition
// script Createdb.txt creates it (generated from the script at build time, shell/tools/stored_fields.cpp),
// plus the calculated and lookup fields that datasets add in memory and the read-only tables beside the
// program (data/RecordLayouts.cpp). Every dataset declares its fields from here, so a field's class or
// width is written once, in the script; a new stored field is one line there.
// Linked fields are as wide as the field they hold a key or a copy of (journal numbers 20, order
// numbers 20, line marks 40 like the order lines' remarks, terms 40, staff codes 20, user ids 30),
// so a long value is never cut and a link never silently breaks. A user's password holds a salted hash.
#pragma once

#include "platform/db/FieldKind.h"

#include <QAnyStringView>
#include <span>

namespace data {

enum class TableFolder { Data, Program };   // the data folder, or the read-only tables beside the program

// A lookup field shows resultField of the row of sourceDataSet whose sourceKeyFields equal keyFields.
struct LookupLayout {
    const char* sourceDataSet = nullptr;   // data-module dataset name, e.g. "taStock"
    const char* keyFields = nullptr;
    const char* sourceKeyFields = nullptr;
    const char* resultField = nullptr;
};

struct FieldLayout {
    const char* name;
    db::FieldKind kind;
    int size = 0;                          // characters of a String, bytes kept in the record of a Memo/Blob
    db::FieldRole role = db::FieldRole::Data;
    LookupLayout lookup = {};

    bool stored() const { return role == db::FieldRole::Data; }
};

struct TableLayout {
    const char* fileName;                  // as the program names it, e.g. "invoice.db"
    TableFolder folder;
    std::span<const FieldLayout> fields;   // declaration order

    const FieldLayout* field(QAnyStringView name) const;   // case-insensitive
};

std::span<const TableLayout> recordLayouts();

// By file name with or without extension, case-insensitive ("CLIENT.DB", "client"); nullptr when unknown.
// The data folder's chart of accounts and the program folder's default chart share a name.
// Which table a dataset of the data module reads is the catalogue's to say (TdmMasterData::recordLayoutOf).
const TableLayout* findRecordLayout(QAnyStringView fileName, TableFolder folder = TableFolder::Data);

}  // namespace data
