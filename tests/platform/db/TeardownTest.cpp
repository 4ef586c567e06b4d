// A module of datasets torn down in any state: whatever is being edited, whichever member goes first,
// destruction runs no handler (they belong to members already gone), writes nothing and frees nothing twice.
#include "DbFixture.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/RunningTotals.h"

#include <functional>
#include <memory>

using namespace dbtest;
using db::FieldKind;

namespace {

// Laid out as the data module is: the database first, then the datasets, their sources, and what the
// handlers use last, so that it is destroyed first.
struct DatabaseFirst {
    db::Database database{"dsTest"};
    db::Table header{"taInvoice"}, lines{"taInvItem"}, stock{"taStock"};
    db::Query items{"quItems"};
    db::DataSource dsHeader{&header}, dsLines{&lines}, dsStock{&stock};
    db::RunningTotals totals;
    std::vector<QString> log;
};

// The database last, so that it goes first and closes the datasets still open on it; the sources go
// before their datasets.
struct DatabaseLast {
    std::vector<QString> log;
    db::RunningTotals totals;
    db::Query items{"quItems"};
    db::Table header{"taInvoice"}, lines{"taInvItem"}, stock{"taStock"};
    db::DataSource dsHeader{&header}, dsLines{&lines}, dsStock{&stock};
    db::Database database{"dsTest"};
};

enum class Editing { Nothing, NewHeader, NewLine, ChangedLine, ChangedHeaderAndLine, PendingLines };

template <typename Module>
void setUp(Module& m, const QString& folder, Editing editing, int& handlersRun)
{
    m.database.setPath(folder);
    m.database.connect();
    for (db::Table* t : {&m.header, &m.lines, &m.stock})
        t->setDatabase(&m.database);
    m.header.setTableName("invoice");
    m.lines.setTableName("invitem");
    m.stock.setTableName("stock");
    m.lines.setMaster(&m.dsHeader, "InvoiceNo");
    m.lines.setIndexFields("InvoiceNo;ItemNo");
    for (db::Table* t : {&m.header, &m.lines})
        t->setCachedUpdates(editing == Editing::PendingLines);
    m.stock.open();
    for (const char* f : {"InvoiceNo", "ItemNo", "InventoryCode", "Qty"})
        m.lines.addField(f, f == QString("InvoiceNo") || f == QString("InventoryCode") ? FieldKind::String : FieldKind::Float,
                         f == QString("InvoiceNo") ? 20 : f == QString("InventoryCode") ? 15 : 0);
    m.lines.addField("StockName", FieldKind::String, 10, db::FieldRole::Lookup).lookup = {&m.stock, "InventoryCode", "StockCode", "EName"};
    m.header.open();
    m.lines.open();
    m.items.setDatabase(&m.database);
    m.items.setSql("SELECT ItemNo FROM invitem WHERE InvoiceNo = :InvoiceNo");
    m.items.setDataSource(&m.dsHeader);
    m.items.open();

    // Handlers as the module's rules are: they use its members.
    const db::Handler rule = [&m, &handlersRun](db::DataSet& ds) {
        ++handlersRun;
        m.log.push_back(ds.name());
        m.totals.over(m.lines, 1, [&m](std::vector<money::Scaled>& part) { part[0] = money::Scaled(m.lines.field(u"Qty").asFloat()); });
    };
    for (db::DataSet* ds : std::initializer_list<db::DataSet*>{&m.header, &m.lines, &m.stock, &m.items}) {
        ds->beforePost = ds->afterPost = ds->beforeCancel = ds->afterCancel = rule;
        ds->beforeScroll = ds->afterScroll = ds->beforeClose = ds->afterClose = rule;
    }

    m.header.first();
    switch (editing) {
    case Editing::Nothing:
        break;
    case Editing::NewHeader:
        m.header.append();
        m.header.field(u"InvoiceNo").setString("I003");
        break;
    case Editing::ChangedHeaderAndLine:
        m.header.edit();
        m.header.field(u"ClientCode").setString("C1");
        [[fallthrough]];
    case Editing::ChangedLine:
        m.lines.first();
        m.lines.edit();
        m.lines.field(u"Qty").setFloat(5);
        break;
    case Editing::PendingLines:
        m.lines.append();
        m.lines.field(u"ItemNo").setInteger(9);
        m.lines.post();
        [[fallthrough]];
    case Editing::NewLine:
        m.lines.append();
        m.lines.field(u"ItemNo").setInteger(3);
        m.lines.field(u"InventoryCode").setString("A001");
        break;
    }
    handlersRun = 0;
}

class TeardownTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        database.createTable(invoiceDef());
        database.createTable(itemDef());
        database.createTable(stockDef());
        db::Table t;
        openTable(t, "invoice");
        for (const char* no : {"I001", "I002"}) {
            t.append();
            t.field(u"InvoiceNo").setString(no);
            t.post();
        }
        db::Table l;
        openTable(l, "invitem");
        for (auto [no, item] : {std::pair{"I001", 1}, {"I001", 2}, {"I002", 1}}) {
            l.append();
            l.field(u"InvoiceNo").setString(no);
            l.field(u"ItemNo").setInteger(item);
            l.post();
        }
        db::Table s;
        openTable(s, "stock");
        addStock(s, "A001", 10, "apple");
    }

    template <typename Module>
    void tearDownIn(Editing editing)
    {
        int handlersRun = 0;
        auto m = std::make_unique<Module>();
        setUp(*m, dir.path(), editing, handlersRun);
        m.reset();
        EXPECT_EQ(handlersRun, 0);
        EXPECT_EQ(rowCount("invitem"), 3);   // nothing posted on the way out
        EXPECT_EQ(rowCount("invoice"), 2);
    }
};

}  // namespace

TEST_F(TeardownTest, AModuleGoesInAnyStateWithoutRunningItsHandlers)
{
    for (Editing editing : {Editing::Nothing, Editing::NewHeader, Editing::NewLine, Editing::ChangedLine,
                            Editing::ChangedHeaderAndLine, Editing::PendingLines}) {
        SCOPED_TRACE(int(editing));
        tearDownIn<DatabaseFirst>(editing);
        tearDownIn<DatabaseLast>(editing);
    }
}

// A detail that outlives its master's source is unlinked quietly: it keeps its rows, its record is
// neither posted nor dropped, and it shows the whole table once it re-opens.
TEST_F(TeardownTest, ADetailOutlivingItsMastersSourceKeepsItsRowsUntilItReopens)
{
    db::Table header{"taInvoice"}, lines{"taInvItem"};
    openTable(header, "invoice");
    auto dsHeader = std::make_unique<db::DataSource>(&header);
    lines.setMaster(dsHeader.get(), "InvoiceNo");
    openTable(lines, "invitem", "InvoiceNo;ItemNo");
    header.first();
    lines.edit();
    lines.field(u"Qty").setFloat(5);
    int handlersRun = 0;
    lines.beforePost = lines.beforeCancel = lines.afterScroll = [&](db::DataSet&) { ++handlersRun; };
    dsHeader.reset();
    EXPECT_EQ(handlersRun, 0);
    EXPECT_EQ(lines.state(), db::State::Edit);
    lines.post();
    EXPECT_EQ(lines.recordCount(), 2);
    lines.close();
    lines.open();
    EXPECT_EQ(lines.recordCount(), 3);
}
