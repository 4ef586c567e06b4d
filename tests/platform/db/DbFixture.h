// A fresh data folder with a connected database, and the small tables the dataset tests share.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"
#include "tests/support/TestStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dbtest {

inline db::TableDef stockDef()
{
    using K = db::FieldKind;
    return db::TableDef{"stock",
                        {{"StockCode", K::String, 15, true}, {"EName", K::String, 10},
                         {"StockOnHand", K::Float}, {"SellPrice", K::Currency}, {"CreateDate", K::Date},
                         {"Active", K::Boolean}},
                        {{"", "StockCode", db::IndexDef::Primary | db::IndexDef::Unique}},
                        {}};
}

// Lines of a document: key InvoiceNo;ItemNo, as the line tables are.
inline db::TableDef itemDef()
{
    using K = db::FieldKind;
    return db::TableDef{"invitem",
                        {{"InvoiceNo", K::String, 20}, {"ItemNo", K::Float}, {"InventoryCode", K::String, 15},
                         {"Qty", K::Float}},
                        {{"", "InvoiceNo;ItemNo", db::IndexDef::Primary | db::IndexDef::Unique}},
                        {}};
}

inline db::TableDef invoiceDef()
{
    using K = db::FieldKind;
    return db::TableDef{"invoice",
                        {{"InvoiceNo", K::String, 20}, {"ClientCode", K::String, 15}, {"ItemTotal", K::Currency}},
                        {{"", "InvoiceNo", db::IndexDef::Primary | db::IndexDef::Unique}},
                        {}};
}

class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        database.setPath(testsupport::testStore(dir.path()));
        database.connect();
    }

    // A table dataset over `table` with every column as a field.
    void openTable(db::Table& t, const QString& table, const QString& index = {})
    {
        t.setDatabase(&database);
        t.setTableName(table);
        if (!index.isEmpty())
            t.setIndexFields(index);
        t.open();
    }

    void addStock(db::Table& t, const QString& code, double onHand, const QString& name = {})
    {
        t.append();
        t.field(u"StockCode").setString(code);
        t.field(u"StockOnHand").setFloat(onHand);
        if (!name.isEmpty())
            t.field(u"EName").setString(name);
        t.post();
    }

    int rowCount(const QString& table)
    {
        db::Table t;
        openTable(t, table);
        return t.recordCount();
    }

    QTemporaryDir dir;
    db::Database database;
};

}  // namespace dbtest
