// The record layouts of the tables: every stored field with its class and width, as the table-definition
// script Createdb.txt creates it, plus the calculated and lookup fields that datasets add in memory.
// Every dataset declares its fields from here, so a field's class or width is written in one place;
// a test holds this list and the shipped script to each other.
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
    std::span<const char* const> dataSets; // the datasets over this table that declare these fields

    const FieldLayout* field(QAnyStringView name) const;   // case-insensitive
};

std::span<const TableLayout> recordLayouts();

// By file name with or without extension, case-insensitive ("CLIENT.DB", "client"); nullptr when unknown.
// The data folder's chart of accounts and the program folder's default chart share a name.
const TableLayout* findRecordLayout(QAnyStringView fileName, TableFolder folder = TableFolder::Data);
const TableLayout* findRecordLayoutOfDataSet(QAnyStringView dataSetName);

}  // namespace data
