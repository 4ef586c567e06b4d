// A cached document reaches the tables all at once or not at all. The invoice is saved by its own posting
// rules (stock, stock journal, sales-order line, journal, open item, customer balance) and, with the
// ledger link, its voucher: the receivables line on A1 (whose balances move) and the sales line on an
// account the chart does not have.
#include "test_datamodule_fixture.h"

using datamodule_test::DataModuleTest;
using Doc = TdmMasterData::Document;

namespace {

// The tables whose dumps form the before/after snapshot: the invoice set plus the ledger's JNL,
// acchart and ACBAL.
const QStringList invoiceTables = {"invoice", "invitem", "stock", "client", "ARJNL", "stockjnl",
                                   "lastpric", "Arunpay", "soitem", "JNL", "acchart", "ACBAL"};

// Adds amount to a field of the current row through an edit and post. For example, a ShipedQty of
// 0 plus 1 gives 1, held in the dataset's cache until it is applied.
void addTo(db::DataSet& ds, const QString& field, double amount)
{
    ds.edit();
    ds.field(field).setFloat(ds.field(field).asFloat() + amount);
    ds.post();
}

}  // namespace

// The invoice fixture seeds the tables and opens the invoice's datasets, so each test starts from
// the same stock, order and ledger rows.
class InvoiceApplyTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // prepare() is kept apart from SetUp, so the looping tests can call start() and prepare()
        // again for each round.
        prepare();
    }

    void prepare()
    {
        // The seed rows are customer C1 at 0, stock S1 with 10 on hand, and order line O1/1 for 10
        // with none shipped. Account A1 holds 0 overall and for period 01.
        execute(QStringLiteral("insert into \"client\" (\"ClientCode\", \"CurrentBal\") values ('C1', 0)"));
        execute(QStringLiteral("insert into \"stock\" (\"StockCode\", \"StockOnHand\") values ('S1', 10)"));
        execute(QStringLiteral("insert into \"soitem\" (\"OrderNo\", \"ItemNo\", \"InventoryCode\", \"Qty\", \"ShipedQty\") "
                               "values ('O1', 1, 'S1', 10, 0)"));
        execute(QStringLiteral("insert into \"acchart\" (\"AccountCode\", \"CurrentBal\") values ('A1', 0)"));
        execute(QStringLiteral("insert into \"ACBAL\" (\"AccountCode\", \"Period\", \"CurrentBal\") values ('A1', '01', 0)"));
        hookStandInRules();
        for (db::DataSet* ds : dm->applySet(Doc::Invoice))
            ds->open();
        // The ledger datasets and the client table are opened in addition to the invoice's set.
        for (db::DataSet* ds : {&dm->taJnl, &dm->taACChart, &dm->taACBal, &dm->taClient})
            ds->open();
    }

    void hookStandInRules()
    {
        TdmMasterData& m = *dm;
        // The ledger definition names A1 as the receivables account and S as the sales account.
        // The chart holds only A1.
        execute(QStringLiteral("insert into \"ACDEF\" (\"AR\", \"Sale\") values ('A1', 'S')"));
        // Wraps the module's own line-delete rule, captured by value. Each call is counted and
        // then passed on, so the module's rule still runs.
        m.taInvItem.beforeDelete = [this, module = m.taInvItem.beforeDelete](db::DataSet& line) {
            ++linesDeleted;
            module(line);
        };
    }

    // A new invoice of 30.00 with two posted lines of S1 (2 and 3), both from sales-order line O1/1.
    void enterNewInvoice()
    {
        db::Table& h = dm->taInvoice;
        h.append();
        // The header takes total 30 at rate 1. The lines below, 2 and 3 of S1 at 6, add up to 12 +
        // 18 = 30.
        h.field(u"InvoiceNo").setString(QStringLiteral("I1"));
        h.field(u"ARJnlNo").setString(QStringLiteral("AR1"));
        h.field(u"Period").setString(QStringLiteral("01"));
        h.field(u"ClientCode").setString(QStringLiteral("C1"));
        h.field(u"CurRate").setFloat(1);
        h.field(u"ForeignItemTotal").setFloat(30);
        for (double qty : {2.0, 3.0}) {
            dm->taInvItem.append();
            dm->taInvItem.field(u"InventoryCode").setString(QStringLiteral("S1"));
            dm->taInvItem.field(u"Qty").setFloat(qty);
            dm->taInvItem.field(u"UnitQty").setFloat(qty);
            dm->taInvItem.field(u"ForUnitPrice").setFloat(6);
            dm->taInvItem.field(u"OrderNo").setString(QStringLiteral("O1"));
            dm->taInvItem.field(u"OrderItemNo").setInteger(1);
            // Each line's post runs the module's line rules against the cached datasets, while the
            // header stays in insert.
            dm->taInvItem.post();
        }
    }

    // Returns one entry of the form name:dump per table, in a fixed order, so comparing two lists
    // compares the content of every table.
    QStringList tables()
    {
        QStringList rows;
        for (const QString& t : invoiceTables)
            rows << t + QLatin1Char(':') + dump(t);
        return rows;
    }


    // The saved invoice of enterNewInvoice, exactly once.
    void expectWrittenOnce(double total)
    {
        // The expected numbers are: stock 10 - 2 - 3 = 5, two stock-journal rows, and 0 + 2 + 3 =
        // 5 shipped on O1/1. The customer balance, the single ARJNL row's TotalDr and the single
        // open item all follow the total.
        EXPECT_EQ(value(QStringLiteral("select count(*) from \"invoice\"")), QStringLiteral("1"));
        EXPECT_EQ(rows(QStringLiteral("select cast(\"ItemNo\" as integer) from \"invitem\" order by 1")),
                  QStringLiteral("1|\n2|\n"));
        EXPECT_EQ(value(QStringLiteral("select \"StockOnHand\" from \"stock\"")).toDouble(), 5.0);
        EXPECT_EQ(value(QStringLiteral("select count(*) from \"stockjnl\"")), QStringLiteral("2"));
        EXPECT_EQ(value(QStringLiteral("select \"ShipedQty\" from \"soitem\"")).toDouble(), 5.0);
        EXPECT_EQ(value(QStringLiteral("select \"CurrentBal\" from \"client\"")).toDouble(), total);
        // The 'g' format with 15 digits prints 30 as "30", matching the dump's text.
        EXPECT_EQ(rows(QStringLiteral("select count(*), sum(\"TotalDr\") from \"ARJNL\"")),
                  QStringLiteral("1|%1|\n").arg(total, 0, 'g', 15));
        EXPECT_EQ(value(QStringLiteral("select count(*) from \"Arunpay\"")), QStringLiteral("1"));
    }

    // Every dataset of the invoice's set must hold no cached update.
    void expectNothingPending()
    {
        for (db::DataSet* ds : dm->applySet(Doc::Invoice))
            EXPECT_FALSE(ds->updatesPending()) << ds->name().toStdString();
    }

    // Counts the calls to the line-delete rule, bumped by the wrapper in hookStandInRules.
    int linesDeleted = 0;
};

TEST_F(InvoiceApplyTest, SaveWritesTheDocumentAndEmptiesEveryLog)
{
    // With the ledger link on, the save also posts the voucher.
    dm->GLLink = true;
    enterNewInvoice();
    dm->taInvoice.post();
    EXPECT_EQ(dm->taInvoice.state(), db::State::Browse);
    expectWrittenOnce(30);
    expectNothingPending();
    EXPECT_EQ(value(QStringLiteral("select \"Dr\" from \"JNL\" where \"JnlNo\" = 'AR1' and \"ItemNo\" = 1")).toDouble(), 30.0);
    EXPECT_EQ(value(QStringLiteral("select \"CurrentBal\" from \"acchart\"")).toDouble(), 30.0);
    EXPECT_EQ(value(QStringLiteral("select \"CurrentBal\" from \"ACBAL\"")).toDouble(), 30.0);
}

// Whatever write of the set fails, the tables stay as they were and the document stays in the window in
// insert, with its lines pending; a retry writes it exactly once, and Cancel leaves nothing behind.
TEST_F(InvoiceApplyTest, FailureAtAnyWriteLeavesTablesAndDocumentAsBefore)
{
    // Tries failing write 1, then 2, and so on, until a post gets past the last write and the loop
    // breaks. The limit of 60 stops a loop that never succeeds.
    int failing = 1;
    for (;; ++failing) {
        SCOPED_TRACE(failing);
        ASSERT_LT(failing, 60);
        // Each round repeats start() and prepare() before entering the invoice.
        start();
        prepare();
        dm->GLLink = true;
        enterNewInvoice();
        const QStringList before = tables();
        // Captured after the lines are entered, so a failed post must leave the counter where it
        // was.
        const int nextItemNo = dm->NextItemNo;
        dm->dsOndrel.failWriteStatement(failing);
        try {
            dm->taInvoice.post();
            // The failure is disarmed on both paths, so the retry, the cancel and the later rounds
            // write normally.
            dm->dsOndrel.failWriteStatement(0);
            break;   // past the last write of the set
        } catch (const db::DatabaseError&) {
        }
        dm->dsOndrel.failWriteStatement(0);
        EXPECT_EQ(tables(), before);
        EXPECT_EQ(dm->taInvoice.state(), db::State::Insert);
        EXPECT_EQ(dm->taInvoice.field(u"InvoiceNo").asString(), QStringLiteral("I1"));
        EXPECT_EQ(dm->taInvoice.field(u"ForeignItemTotal").asFloat(), 30.0);
        EXPECT_EQ(dm->taInvItem.recordCount(), 2);
        EXPECT_EQ(dm->NextItemNo, nextItemNo);
        EXPECT_FALSE(dm->ClientSearch.updatesPending()) << "the header's own writes are taken back";

        // Odd rounds retry and even rounds cancel, so both ways out of a failure are tried. A
        // retry writes two JNL lines, receivables and sales.
        if (failing % 2) {
            dm->taInvoice.post();
            expectWrittenOnce(30);
            EXPECT_EQ(value(QStringLiteral("select count(*) from \"JNL\"")), QStringLiteral("2"));
            EXPECT_EQ(value(QStringLiteral("select \"CurrentBal\" from \"ACBAL\"")).toDouble(), 30.0);
        } else {
            dm->taInvoice.cancel();
            EXPECT_EQ(tables(), before);
        }
        expectNothingPending();
        EXPECT_FALSE(dm->taJnl.updatesPending());
    }
    // More than 12 rounds failed before a post went through, one for each table of the set and the
    // ledger.
    EXPECT_GT(failing, 12) << "every table of the set and the ledger were written";
    expectWrittenOnce(30);
}

TEST_F(InvoiceApplyTest, FailedEditSaveRestoresTheEditAndItsSavedBalance)
{
    enterNewInvoice();
    dm->taInvoice.post();
    dm->taInvoice.edit();
    // The saved balance is 30 × rate 1.
    ASSERT_EQ(dm->OldLocalBalance, money::Scaled(30.0));
    dm->taInvoice.field(u"ForeignItemTotal").setFloat(20);
    const QStringList before = tables();
    // Failing the second write after changing the total to 20 must keep the edit, the new value
    // and the saved balance and customer.
    dm->dsOndrel.failWriteStatement(2);
    EXPECT_THROW(dm->taInvoice.post(), db::DatabaseError);
    dm->dsOndrel.failWriteStatement(0);
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(dm->taInvoice.state(), db::State::Edit);
    EXPECT_EQ(dm->taInvoice.field(u"ForeignItemTotal").asFloat(), 20.0);
    EXPECT_EQ(dm->OldLocalBalance, money::Scaled(30.0));
    EXPECT_EQ(dm->OldClientCode, QStringLiteral("C1"));

    dm->taInvoice.post();
    // The retry works from the saved 30, so the customer balance and the journal end at 20, not at
    // 50.
    expectWrittenOnce(20);
    expectNothingPending();
}

TEST_F(InvoiceApplyTest, FailedDeleteKeepsTheDocumentAndARetryRemovesIt)
{
    enterNewInvoice();
    dm->taInvoice.post();
    const QStringList before = tables();
    // A delete that fails at write 3 leaves every table and every cache as it was, and the cursor
    // stays on I1 with both lines.
    dm->dsOndrel.failWriteStatement(3);
    EXPECT_THROW(dm->taInvoice.remove(), db::DatabaseError);
    dm->dsOndrel.failWriteStatement(0);
    EXPECT_EQ(tables(), before);
    expectNothingPending();
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceNo").asString(), QStringLiteral("I1"));
    EXPECT_EQ(dm->taInvItem.recordCount(), 2);

    dm->taInvoice.remove();
    EXPECT_EQ(value(QStringLiteral("select count(*) from \"invoice\"")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from \"invitem\"")), QStringLiteral("0"));
    // The retried delete undoes the posts: stock returns to 10, shipped to 0 and the customer
    // balance to 0. One row carries all three values.
    EXPECT_EQ(rows(QStringLiteral("select \"StockOnHand\", (select \"ShipedQty\" from \"soitem\"), "
                                  "(select \"CurrentBal\" from \"client\") from \"stock\"")),
              QStringLiteral("10|0|0|\n"));
    expectNothingPending();
}

TEST_F(InvoiceApplyTest, CancellingANewInvoiceWithTwoLinesRemovesEveryTrace)
{
    dm->GLLink = true;
    // The snapshot is taken before entering, so the cancel must also undo the lines' cached
    // postings.
    const QStringList before = tables();
    enterNewInvoice();
    // The lines' posts have already moved the order line in the cache.
    ASSERT_TRUE(dm->taSoItem.updatesPending());
    dm->taInvoice.cancel();
    EXPECT_EQ(linesDeleted, 2) << "the lines' delete rules undo what their posts did";
    EXPECT_EQ(tables(), before);
    expectNothingPending();
    EXPECT_FALSE(dm->taJnl.updatesPending());
}

// Editing a saved invoice, changing a line to 7 and cancelling must run no line-delete rule and
// leave every table unchanged.
TEST_F(InvoiceApplyTest, CancellingAnEditKeepsItsLinesAndDiscardsTheChanges)
{
    enterNewInvoice();
    dm->taInvoice.post();
    const QStringList before = tables();
    dm->taInvoice.edit();
    dm->taInvItem.first();
    dm->taInvItem.edit();
    dm->taInvItem.field(u"Qty").setFloat(7);
    dm->taInvItem.post();
    dm->taInvoice.cancel();
    EXPECT_EQ(linesDeleted, 0);
    EXPECT_EQ(tables(), before);
    expectNothingPending();
}

TEST_F(InvoiceApplyTest, WithoutTheLedgerLinkTheLedgerDataSetsAreNeitherAppliedNorDiscarded)
{
    // With the link off, a cached ledger change of 1 on A1 must survive the invoice's post
    // unapplied, with the chart still at 0. It must also survive a new invoice's cancel still
    // pending.
    dm->GLLink = false;
    // A ledger change of the window's own, outside the document.
    dm->taACChart.findKey({"A1"});
    addTo(dm->taACChart, QStringLiteral("CurrentBal"), 1);
    enterNewInvoice();
    dm->taInvoice.post();
    expectWrittenOnce(30);
    EXPECT_TRUE(dm->taACChart.updatesPending());
    EXPECT_EQ(value(QStringLiteral("select \"CurrentBal\" from \"acchart\"")).toDouble(), 0.0);

    dm->taInvoice.append();
    dm->taInvoice.cancel();
    EXPECT_TRUE(dm->taACChart.updatesPending());
}

TEST_F(DataModuleTest, DeliveryNoteAppliesAtPostAndDiscardsAtCancel)
{
    for (db::DataSet* ds : dm->applySet(Doc::DN))
        ds->open();
    // Enters a note with two lines of quantity 1 and 2, left cached under the header in insert.
    auto enter = [&](const QString& number) {
        dm->taDN.append();
        dm->taDN.field(u"DNNo").setString(number);
        for (int i = 0; i < 2; ++i) {
            dm->taDNItem.append();
            dm->taDNItem.field(u"Qty").setFloat(i + 1);
            dm->taDNItem.post();
        }
    };
    enter(QStringLiteral("DN1"));
    dm->taDN.cancel();
    // The cancel leaves no line stored and none pending. The post then stores the header once and
    // both lines.
    EXPECT_TRUE(dump(QStringLiteral("DNItem")).isEmpty());
    EXPECT_FALSE(dm->taDNItem.updatesPending());

    enter(QStringLiteral("DN2"));
    dm->taDN.post();
    EXPECT_EQ(dump(QStringLiteral("DN")).count(QStringLiteral("DN2|")), 1);
    EXPECT_EQ(dump(QStringLiteral("DNItem")).count(QStringLiteral("DN2|")), 2);
    EXPECT_FALSE(dm->taDN.updatesPending());
    EXPECT_FALSE(dm->taDNItem.updatesPending());
}

// A header rule that has written into a log and then refuses the save (as a "No" to the credit question
// does), or fails half-way through a record, leaves the document in insert with its lines, and nothing of
// its own writes behind.
TEST_F(InvoiceApplyTest, RefusedOrFailedHeaderRuleTakesBackWhatItWrote)
{
    // Runs once with a header rule that refuses after a clean write, and once with a rule that
    // fails half-way through a record.
    for (bool halfWay : {false, true}) {
        SCOPED_TRACE(halfWay);
        start();
        prepare();
        enterNewInvoice();
        dm->now = [this, halfWay]() -> QDateTime {
            dm->ClientSearch.findKey({"C1"});
            dm->ClientSearch.edit();
            dm->ClientSearch.field(u"LastTradeDate").setDate(QDate(2026, 3, 10));
            if (halfWay)
                dm->ClientSearch.field(u"LastTradeDate").setString(QStringLiteral("no date"));
            dm->ClientSearch.post();
            throw db::Abort();
        };
        EXPECT_ANY_THROW(dm->taInvoice.post());
        EXPECT_EQ(dm->taInvoice.state(), db::State::Insert);
        // ClientSearch is back in browse with nothing pending. The lines and their stock changes
        // stay cached for the retry.
        EXPECT_EQ(dm->ClientSearch.state(), db::State::Browse);
        EXPECT_FALSE(dm->ClientSearch.updatesPending());
        EXPECT_TRUE(dm->taInvItem.updatesPending());
        EXPECT_TRUE(dm->StockSearch.updatesPending());

        // A fixed clock lets the second post go through, and it must write the invoice exactly
        // once.
        dm->now = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 30)); };
        dm->taInvoice.post();
        expectWrittenOnce(30);
    }
}

// Every cached document, with its own bindings: a new header with two lines is saved all at once after a
// failed first try, and a second one cancelled leaves nothing.
class EveryDocumentTest : public DataModuleTest, public ::testing::WithParamInterface<Doc> {
protected:
    // The number field of each header. The kinds not listed use InvoiceNo.
    QString key() const
    {
        switch (GetParam()) {
        case Doc::DN: return QStringLiteral("DNNo");
        case Doc::GoodsReceipt: return QStringLiteral("GoodsReceiptNo");
        case Doc::ArPay:
        case Doc::ApPay: return QStringLiteral("JnlNo");
        default: return QStringLiteral("InvoiceNo");
        }
    }
    // Enters a header numbered number with two lines. Payment lines also get invoice I0 or I1 and
    // rate 1.
    void enter(const QString& number)
    {
        db::Table& header = dm->headerOf(GetParam());
        db::Table& lines = dm->linesOf(GetParam());
        header.append();
        header.field(key()).setString(number);
        for (int i = 0; i < 2; ++i) {
            lines.append();
            if (payment()) {
                lines.field(u"InvoiceNo").setString(QStringLiteral("I%1").arg(i));
                lines.field(u"CurRate").setFloat(1);
            }
            lines.post();
        }
    }
    // Declaring rows here hides the fixture's rows for this class. This one dumps the table under
    // a dataset.
    QString rows(db::Table& table) { return dump(table.tableName()); }
    // Counts the stored rows whose number field equals number.
    int stored(db::Table& table, const char* number)
    {
        return value(QStringLiteral("select count(*) from \"%1\" where \"%2\" = '%3'")
                         .arg(table.tableName(), key(), QLatin1StringView(number)))
            .toInt();
    }
    bool payment() const { return GetParam() == Doc::ArPay || GetParam() == Doc::ApPay; }
};

TEST_P(EveryDocumentTest, SavesOnceAfterAFailedTryAndCancelLeavesNothing)
{
    // Only the document's own two tables are open: the closed datasets of its set take no part.
    dm->GLLink = true;
    db::Table& header = dm->headerOf(GetParam());
    db::Table& lines = dm->linesOf(GetParam());
    header.open();
    lines.open();
    // For these documents the whole set is opened. For the rest, only the header and lines stay
    // open.
    if (GetParam() == Doc::Invoice || GetParam() == Doc::SR || GetParam() == Doc::Purchase || GetParam() == Doc::VR ||
        payment())   // their rules write the whole set
        for (db::DataSet* ds : dm->applySet(GetParam()))
            ds->open();
    // The sales- and purchase-order lines whose shipped quantities the lines move belong to the document.
    db::Table* orderLines = GetParam() == Doc::Invoice ? &dm->taSoItem : GetParam() == Doc::Purchase ? &dm->taPOItem : nullptr;
    if (orderLines) {
        execute(QStringLiteral("insert into \"%1\" (\"OrderNo\", \"ItemNo\", \"Qty\", \"ShipedQty\") values ('O1', 1, 10, 0)")
                    .arg(orderLines->tableName()));
        orderLines->open();
        // Chains a rule onto the module's after-post for lines, which adds 1 to O1/1's shipped
        // quantity. Two lines therefore give 2.
        lines.afterPost = [orderLines, module = lines.afterPost](db::DataSet& line) {
            orderLines->first();
            addTo(*orderLines, QStringLiteral("ShipedQty"), 1);
            module(line);
        };
    }
    auto shipped = [&] {
        return orderLines ? value(QStringLiteral("select \"ShipedQty\" from \"%1\"").arg(orderLines->tableName())).toDouble() : 0.0;
    };

    enter(QStringLiteral("D1"));
    // The second write fails. Afterwards the header stays in insert, nothing is stored, and no
    // shipment reaches the table.
    dm->dsOndrel.failWriteStatement(2);
    EXPECT_THROW(header.post(), db::DatabaseError);
    dm->dsOndrel.failWriteStatement(0);
    EXPECT_EQ(header.state(), db::State::Insert);
    EXPECT_TRUE(rows(header).isEmpty());
    EXPECT_TRUE(rows(lines).isEmpty());
    EXPECT_EQ(shipped(), 0.0);
    header.post();
    EXPECT_EQ(stored(header, "D1"), 1);
    EXPECT_EQ(stored(lines, "D1"), 2);
    // The retry stores D1 once with its two lines. For the two order documents it also stores a
    // shipped quantity of 2.
    EXPECT_EQ(shipped(), orderLines ? 2.0 : 0.0);

    enter(QStringLiteral("D2"));
    // Cancelling D2 stores nothing and leaves the shipped quantity at 2, with no dataset of the
    // set pending.
    header.cancel();
    EXPECT_EQ(stored(header, "D2"), 0);
    EXPECT_EQ(stored(lines, "D2"), 0);
    EXPECT_EQ(shipped(), orderLines ? 2.0 : 0.0);
    for (db::DataSet* ds : dm->applySet(GetParam()))
        EXPECT_FALSE(ds->updatesPending()) << ds->name().toStdString();
}

// The eight document kinds run through the same test.
INSTANTIATE_TEST_SUITE_P(DataModule, EveryDocumentTest,
                         ::testing::Values(Doc::Invoice, Doc::SR, Doc::DN, Doc::Purchase, Doc::VR,
                                           Doc::GoodsReceipt, Doc::ArPay, Doc::ApPay));

// Each document is described by name, whatever the order of Document: one descriptor each, whose lines
// and their table come together.
TEST(DataModuleDocuments, EveryDocumentHasItsOwnDescriptor)
{
    // Covers every value from 0 through StockAdjustment. Each descriptor must name its own
    // document and have a header, header source and number field.
    for (int i = 0; i <= static_cast<int>(Doc::StockAdjustment); ++i) {
        const auto document = static_cast<Doc>(i);
        const TdmMasterData::DocumentDescriptor& d = TdmMasterData::describe(document);
        EXPECT_EQ(d.document, document) << i;
        EXPECT_TRUE(d.header && d.headerSource && d.numberField) << i;
        // Lines and their table are both set or both absent. StockAdjustment is the only kind
        // without lines, and every descriptor lists datasets to apply.
        EXPECT_EQ(d.lines == nullptr, d.linesTable == nullptr) << i;
        EXPECT_EQ(d.lines == nullptr, document == Doc::StockAdjustment) << i;
        EXPECT_FALSE(d.applied.empty()) << i;
    }
}
