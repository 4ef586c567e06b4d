// Storage: the data file, the catalogue, table management, transactions and fault injection.
#include "DbFixture.h"

#include "platform/db/Query.h"

#include <QDir>
#include <QFile>

using namespace dbtest;
using db::DatabaseError;
using db::FieldKind;

TEST_F(DbTest, DataFileIsNotADbFileAndTablesListWithoutTheCatalogue)
{
    EXPECT_FALSE(db::Database::dataFileName().endsWith(".db", Qt::CaseInsensitive));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(db::Database::dataFileName())));
    database.createTable(stockDef());
    database.createTable(invoiceDef());
    EXPECT_EQ(database.tableNames(), QStringList({"invoice", "stock"}));
    EXPECT_TRUE(database.tableExists("STOCK.DB"));
    EXPECT_TRUE(database.tableExists("stock"));
    EXPECT_FALSE(database.tableExists("client.db"));
    EXPECT_THROW(database.createTable(stockDef()), DatabaseError);
}

TEST_F(DbTest, CatalogueKeepsTheDefinitionAndFollowsRenames)
{
    db::TableDef def = stockDef();
    db::ValidityCheck check;
    check.field = "StockOnHand";
    check.defaultBytes = QByteArray(1, '\0');   // given, though all zero
    check.defaultValue = 0.0;
    def.checks = {check};
    def.indexes.append({"Nam", "EName", db::IndexDef::CaseInsensitive});
    database.createTable(def);

    std::optional<db::TableDef> back = database.tableDef("Stock.db");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->fields.size(), def.fields.size());
    EXPECT_EQ(back->fields[0].name, "StockCode");
    EXPECT_EQ(back->fields[0].size, 15);
    EXPECT_TRUE(back->fields[0].required);
    EXPECT_EQ(back->fields[3].kind, FieldKind::Currency);
    ASSERT_EQ(back->indexes.size(), 2);
    EXPECT_EQ(back->indexes[1].options, int(db::IndexDef::CaseInsensitive));
    ASSERT_EQ(back->checks.size(), 1);
    EXPECT_EQ(back->checks[0].defaultBytes, QByteArray(1, '\0'));
    EXPECT_FALSE(back->checks[0].minimumBytes.has_value());

    // The installer's rebuild: a temporary table, then drop and rename.
    db::TableDef temp = def;
    temp.name = "412stock";
    database.createTable(temp);
    database.dropTable("stock.db");
    database.renameTable("412stock", "stock");
    EXPECT_EQ(database.tableNames(), QStringList({"stock"}));
    EXPECT_EQ(database.tableDef("stock")->name, "stock");
    database.createTable({"412stock", def.fields, def.indexes, {}});   // the old index names are free again
    EXPECT_THROW(database.setValidityChecks("stock", {db::ValidityCheck{"NoField", false, {}, {}, {}, {}, {}, {}}}), DatabaseError);
}

TEST_F(DbTest, AutoIncrementContinuesAfterTheHighestValue)
{
    database.createTable({"acdef", {{"ID", FieldKind::Integer}, {"Sale", FieldKind::String, 15}}, {}, {}});
    for (int id : {1, 2, 5})
        database.execute("INSERT INTO acdef (ID, Sale) VALUES (:id, 'x')", {{"id", id}});
    database.setFieldKind("acdef", "ID", FieldKind::AutoInc);
    db::Table t;
    openTable(t, "acdef");
    t.append();
    t.field(u"Sale").setString("new");
    t.post();
    EXPECT_EQ(t.field(u"ID").asInteger(), 6);
}

// Another copy numbering a row in a transaction not yet committed holds the next number: this copy's
// insert waits for it (refused as locked when it waits too long) and never takes the same number.
TEST_F(DbTest, AnAutoIncrementNumberAnotherCopyIsTakingIsNotTakenTwice)
{
    database.createTable({"acdef", {{"ID", FieldKind::Integer}, {"Sale", FieldKind::String, 15}}, {}, {}});
    database.setFieldKind("acdef", "ID", FieldKind::AutoInc);
    database.disconnect();
    database.setEngineConfig(db::EngineConfig{.busyTimeoutMs = 200});
    database.connect();
    db::Database other(QStringLiteral("other"));
    other.setPath(database.path());
    other.connect();
    db::Table mine, theirs;
    openTable(mine, "acdef");
    theirs.setDatabase(&other);
    theirs.setTableName("acdef");
    theirs.open();
    const auto add = [](db::Table& t, const char* sale) {
        t.append();
        t.field(u"Sale").setString(sale);
        t.post();
    };

    other.startTransaction();
    add(theirs, "theirs");
    try {
        add(mine, "mine");
        ADD_FAILURE() << "numbered beside the other copy's open insert";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), DatabaseError::TableLocked);
        mine.cancel();
    }
    other.commit();
    add(mine, "mine");
    EXPECT_EQ(theirs.field(u"ID").asInteger(), 1);
    EXPECT_EQ(mine.field(u"ID").asInteger(), 2);
}

TEST_F(DbTest, NestedTransactionsRollBackToTheirSavepoint)
{
    database.createTable(stockDef());
    db::Table t;
    openTable(t, "stock");
    database.startTransaction();
    addStock(t, "OUTER", 1);
    database.startTransaction();
    addStock(t, "INNER", 1);
    database.rollback();
    database.commit();
    EXPECT_FALSE(database.inTransaction());
    t.refresh();
    EXPECT_TRUE(t.findKey({"OUTER"}));
    EXPECT_FALSE(t.findKey({"INNER"}));
}

TEST_F(DbTest, InjectedWriteFailureHitsTheNthWriteOnly)
{
    database.createTable(stockDef());
    db::Table t;
    openTable(t, "stock");
    database.failWriteStatement(2);
    addStock(t, "ONE", 1);
    EXPECT_THROW(addStock(t, "TWO", 1), DatabaseError);
    t.cancel();
    addStock(t, "THREE", 1);
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(DbTest, ProgramFolderDatabaseIsReadOnly)
{
    database.createTable(stockDef());
    db::Table t;
    openTable(t, "stock");
    addStock(t, "A", 1);
    t.close();
    database.disconnect();

    db::Database programTables("programTables");
    programTables.setFile(QDir(dir.path()).filePath(db::Database::dataFileName()), true);
    programTables.connect();
    db::Table seed;
    seed.setDatabase(&programTables);
    seed.setTableName("stock.DB");
    seed.open();
    EXPECT_EQ(seed.recordCount(), 1);
    seed.edit();
    seed.field(u"EName").setString("no");
    EXPECT_THROW(seed.post(), DatabaseError);
}

// Expressions without a name are each a field, in their places, as the invariants module reads them: the
// server would name both "coalesce", the embedded engine names each by its text.
TEST_F(DbTest, UnnamedExpressionsAreFieldsOfTheirOwn)
{
    database.createTable(stockDef());
    db::Table t;
    openTable(t, "stock");
    addStock(t, "A", 1);
    db::Query q;
    q.setDatabase(&database);
    q.setSql("SELECT StockCode, COALESCE(StockOnHand, 0), COALESCE(NULL, 7), CASE WHEN 1 = 1 THEN 'x' END, "
             "CASE WHEN 1 = 0 THEN 'x' ELSE 'y' END FROM stock");
    q.open();
    ASSERT_EQ(q.fields().size(), 5u);
    EXPECT_EQ(q.fields()[0]->asString(), "A");
    EXPECT_EQ(q.fields()[1]->asFloat(), 1.0);
    EXPECT_EQ(q.fields()[2]->asInteger(), 7);
    EXPECT_EQ(q.fields()[3]->asString(), "x");
    EXPECT_EQ(q.fields()[4]->asString(), "y");
}

TEST_F(DbTest, QueryBindsNamedParametersAndMakesFieldsFromColumns)
{
    database.createTable(stockDef());
    db::Table t;
    openTable(t, "stock");
    addStock(t, "A", 1);
    addStock(t, "B", 2);
    db::Query q;
    q.setDatabase(&database);
    q.sql() << "SELECT StockCode, StockOnHand, CreateDate, Active, MAX(StockOnHand) AS Top FROM stock"
            << "WHERE StockCode >= :From";
    q.setParam("From", "B");
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(u"StockCode").kind(), FieldKind::String);
    EXPECT_EQ(q.field(u"CreateDate").kind(), FieldKind::Date);    // a column keeps its table's kind
    EXPECT_EQ(q.field(u"Active").kind(), FieldKind::Boolean);
    EXPECT_EQ(q.field(u"StockCode").asString(), "B");
    EXPECT_EQ(q.field(u"Top").asFloat(), 2.0);
    q.close();

    q.sql().clear();
    q.sql() << "SELECT MAX(StockOnHand) FROM stock WHERE StockCode = :Code";
    q.setParam("Code", "none");
    q.open();
    EXPECT_TRUE(q.fields()[0]->isNull());   // Max over no rows is null
    q.close();

    q.sql().clear();
    q.sql() << "UPDATE stock SET StockOnHand = StockOnHand + :Qty WHERE StockCode = :Code";
    q.setParam("Qty", 5);
    q.setParam("Code", "A");
    q.execSql();
    EXPECT_EQ(q.rowsAffected(), 1);
    q.clearParams();
    EXPECT_THROW(q.execSql(), DatabaseError);   // unbound parameter
}

TEST_F(DbTest, DisconnectClosesDatasetsAndReconnectWorks)
{
    database.createTable(stockDef());
    db::Table t;
    openTable(t, "stock");
    addStock(t, "A", 1);
    database.disconnect();
    EXPECT_FALSE(t.active());
    EXPECT_THROW(t.open(), DatabaseError);
    database.connect();
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
    {
        db::Database shortLived;
        shortLived.setPath(database.path());
        shortLived.connect();
        db::Table u;
        u.setDatabase(&shortLived);
        u.setTableName("stock");
        u.open();
        u.edit();   // holds a record lock until the database goes
    }
    t.edit();
    t.cancel();
}
