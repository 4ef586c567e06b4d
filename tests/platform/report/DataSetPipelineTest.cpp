// Reports over datasets of the dataset layer: the journal table follows the customer through the
// layer's master link, a query's parameter follows it through its data source, and the run closes
// only the datasets it opened.
#include "ReportTestSupport.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"
#include "platform/report/DataSetPipeline.h"

#include <QTemporaryDir>

using namespace report;

namespace {

// Builds both tables in a temporary database, fills them, links the journal table to the client
// source, and lays out a report grouped by client with a journal detail band.
class DataSetReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using K = db::FieldKind;
        // The database files go into the temporary folder, which QTemporaryDir removes when the
        // fixture is destroyed.
        database.setPath(dir.path());
        database.connect();
        database.createTable(db::TableDef{
            "client",
            {{"ClientCode", K::String, 15, true}, {"EName", K::String, 40}, {"OpeningBal", K::Currency}},
            {{"", "ClientCode", db::IndexDef::Primary | db::IndexDef::Unique}},
            {}});
        // The primary key on ClientCode;JnlNo orders journals by client and then by number, which
        // is the order the detail expects.
        database.createTable(db::TableDef{
            "arjnl",
            {{"ClientCode", K::String, 15}, {"JnlNo", K::String, 20}, {"TotalDr", K::Currency}, {"Memo", K::Memo}},
            {{"", "ClientCode;JnlNo", db::IndexDef::Primary | db::IndexDef::Unique}},
            {}});
        open(taClient, QStringLiteral("client"), QStringLiteral("ClientCode"));
        // Birch gets no journal rows, so it is the empty master the skip test needs.
        for (const auto &[code, name] : {std::pair{"A", "Alder Ltd"}, {"B", "Birch Co"}, {"C", "Cedar Inc"}}) {
            taClient.append();
            taClient.field(u"ClientCode").setString(QString::fromLatin1(code));
            taClient.field(u"EName").setString(QString::fromLatin1(name));
            taClient.post();
        }
        open(taArJnl, QStringLiteral("arjnl"), QStringLiteral("ClientCode;JnlNo"));
        for (const auto &[code, jnl, amount] :
             {std::tuple{"A", "J1", 50.0}, {"A", "J2", 25.5}, {"C", "J3", 12.25}}) {
            taArJnl.append();
            taArJnl.field(u"ClientCode").setString(QString::fromLatin1(code));
            taArJnl.field(u"JnlNo").setString(QString::fromLatin1(jnl));
            taArJnl.field(u"TotalDr").setFloat(amount);
            taArJnl.post();
        }
        // The journal table is closed before the link is set, so the run must open it itself; the
        // client table stays open.
        taArJnl.close();
        // Journal rows are limited to those whose ClientCode matches the current client.
        taArJnl.setMaster(&dsClient, QStringLiteral("ClientCode"));
        quOpening.setDatabase(&database);
        quOpening.setSql(QStringLiteral(
            "select sum(TotalDr) as Opening from arjnl where ClientCode = :ClientCode"));
        quOpening.setDataSource(&dsClient);

        // The journal pipeline also names the client pipeline as its master, so the report steps
        // journals within each client.
        pipelineJnl.master = &pipelineClient;
        for (Pipeline *p : std::initializer_list<Pipeline *>{&pipelineClient, &pipelineJnl, &pipelineOpening})
            report.addPipeline(*p);
        // The detail traverses journals, while the group on the client pipeline's ClientCode
        // starts a header at each change of client.
        report.main.pipeline = pipelineJnl.name();
        Group group(QStringLiteral("ppGroup1"), pipelineClient.name(), QStringLiteral("ClientCode"));
        group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 6);
        group.header.addDBText(QStringLiteral("txtName"), {0, 0, 40, 5}, pipelineClient.name(), QStringLiteral("EName"));
        group.header.addDBText(QStringLiteral("txtOpening"), {50, 0, 30, 5}, pipelineOpening.name(),
                               QStringLiteral("Opening"), QStringLiteral("#,0.00"));
        report.main.groups.push_back(std::move(group));
        report.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
        report.main.detail.addDBText(QStringLiteral("txtDr"), {50, 0, 30, 5}, pipelineJnl.name(),
                                     QStringLiteral("TotalDr"), QStringLiteral("#,0.00"));
    }

    void open(db::Table &table, const QString &name, const QString &index)
    {
        table.setDatabase(&database);
        table.setTableName(name);
        table.setIndexFields(index);
        table.open();
    }

    QTemporaryDir dir;
    db::Database database;
    // Members are declared after the database and datasets they point to, so each is constructed
    // after them and destroyed before them.
    db::Table taClient{QStringLiteral("taClient")};
    db::Table taArJnl{QStringLiteral("taArJnl")};
    db::Query quOpening{QStringLiteral("quOpening")};
    db::DataSource dsClient{&taClient};
    DataSetPipeline pipelineClient{QStringLiteral("ppBDEPipelineCustomer"), taClient};
    DataSetPipeline pipelineJnl{QStringLiteral("ppBDEPipelineArJnl"), taArJnl};
    DataSetPipeline pipelineOpening{QStringLiteral("ppBDEPipelineOpening"), quOpening};
    Report report;
};

TEST_F(DataSetReport, DetailFollowsTheMasterThroughTheDataSetLayerAndSkipsOrKeepsEmptyMasters)
{
    // With skip on, Birch, which has no journals, gets no header; with it off, Birch's header
    // prints with no detail lines. The debit lines are the same in both runs.
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip" : "keep");
        pipelineJnl.skipWhenNoRecords = skip;
        const auto pages = report.generate();
        EXPECT_EQ(pages->texts(QStringLiteral("txtName")),
                  skip ? QStringList({"Alder Ltd", "Cedar Inc"}) : QStringList({"Alder Ltd", "Birch Co", "Cedar Inc"}));
        EXPECT_EQ(pages->texts(QStringLiteral("txtDr")), QStringList({"50.00", "25.50", "12.25"}));
        // Birch's sum is null: it prints blank, not 0.00.
        EXPECT_EQ(pages->texts(QStringLiteral("txtOpening")), QStringList({"75.50", "12.25"}));
    }
}

// The reset of a running balance fires after the layer has moved the query that follows the
// customer, so it reads the new customer's figure.
TEST_F(DataSetReport, RunningBalanceResetReadsTheQueryThatFollowsTheNewCustomer)
{
    // The balance resets to the client's opening sum and adds each debit: A gives 75.50 + 50 =
    // 125.50, then + 25.50 = 151.00, and C gives 12.25 + 12.25 = 24.50.
    auto &balance = report.main.detail.add<Variable>(QStringLiteral("ppBalance"), {90, 0, 30, 5});
    balance.displayFormat = QStringLiteral("#,0.00");
    balance.calcPipeline = pipelineJnl.name();
    balance.resetOn = Timing::Traversal;
    balance.resetPipeline = pipelineClient.name();
    balance.onReset = [&](Variable &v) { v.setValue(pipelineOpening.value(QStringLiteral("Opening"))); };
    balance.onCalc = [&](Variable &v) { v.add(pipelineJnl.value(QStringLiteral("TotalDr")).toDouble()); };
    const auto pages = report.generate();
    EXPECT_EQ(pages->texts(QStringLiteral("ppBalance")), QStringList({"125.50", "151.00", "24.50"}));
}

TEST_F(DataSetReport, RunOpensClosedDataSetsAndClosesOnlyThose)
{
    // taClient was opened in SetUp, so the run leaves it open, while the two datasets the run
    // opened are closed again.
    ASSERT_TRUE(taClient.active());
    ASSERT_FALSE(taArJnl.active());
    ASSERT_FALSE(quOpening.active());
    report.generate();
    EXPECT_TRUE(taClient.active());
    EXPECT_FALSE(taArJnl.active());
    EXPECT_FALSE(quOpening.active());
}

TEST_F(DataSetReport, PipelineThatDoesNotOpenItsDataSetPrintsNothingFromIt)
{
    // With opening turned off the query stays closed and txtOpening prints nothing, while the
    // three debit lines still print.
    pipelineOpening.openDataSource = false;
    const auto pages = report.generate();
    EXPECT_FALSE(quOpening.active());
    EXPECT_TRUE(pages->texts(QStringLiteral("txtOpening")).isEmpty());
    EXPECT_EQ(pages->texts(QStringLiteral("txtDr")).size(), 3);
}

// A field read by reference keeps to its name when the dataset makes its fields anew in another
// order, as a query given other SQL does.
TEST_F(DataSetReport, FieldReadByReferenceFollowsItsNameWhenTheFieldsAreMadeAnew)
{
    db::Query query(QStringLiteral("quPair"));
    query.setDatabase(&database);
    DataSetPipeline pipeline(QStringLiteral("ppPair"), query);
    // "second" differs in case from the column alias Second and still finds it, while Third names
    // no column.
    Pipeline::FieldRef second(QStringLiteral("second")), missing(QStringLiteral("Third"));
    query.setSql(QStringLiteral("select 1 as First, 2 as Second"));
    query.open();
    EXPECT_EQ(pipeline.fieldValue(second).toInt(), 2);
    // A second read checks that a repeated lookup gives the same field.
    EXPECT_EQ(pipeline.fieldValue(second).toInt(), 2);
    query.close();
    query.setSql(QStringLiteral("select 3 as Second, 4 as First"));
    query.open();
    // After the fields are made again in swapped order, the reference finds Second at its new
    // position and reads 3.
    EXPECT_EQ(pipeline.fieldValue(second).toInt(), 3);
    EXPECT_FALSE(pipeline.fieldValue(missing).isValid());
    query.close();
    // Once the query is closed, the reference yields an invalid value.
    EXPECT_FALSE(pipeline.fieldValue(second).isValid());
}

} // namespace
