// Sales returns posted, edited, deleted and cancelled through the data module on an installed folder,
// entered as the return window enters them: stock back in, the journal credited, a negative open item,
// the customer's balance lowered; the line changes that must keep stock equal to opening plus journal
// for invoices and returns alike; failed saves; re-posts that keep a receipt's use of the return.
#include "test_invoice_fixture.h"

#include "platform/money/Cents.h"
#include "tests/support/LineFaults.h"

#include <random>

using invoice_test::InvoiceTest;
using Doc = TdmMasterData::Document;

namespace {

class SalesReturnTest : public InvoiceTest {
protected:
    SalesReturnTest() { document = Doc::SR; }

    // Paper S2 at 5.00: `reams` x 5.00 on one line.
    void newReturnOfPaper(const QString& number, double reams, const QString& client = QStringLiteral("C1"))
    {
        newInvoice(number, client);
        addLine(QStringLiteral("S2"), 0, reams, 5.0);
    }

    QString openItem() { return rows("select \"InvoiceNo\", \"ClientCode\", \"ItemTotal\", \"ForeignItemTotal\", "
                                     "\"Paid\", \"ForPaid\", \"Type\" from \"Arunpay\""); }
};

}  // namespace

TEST_F(SalesReturnTest, ReturnOfSixtyLowersTheBalanceAndItsEditsMoveItByTheDifference)
{
    // A credit limit far below the balance and an item priced under its minimum: a return asks nothing.
    execute("update \"client\" set \"CurrentBal\" = 500, \"CreditLtd\" = 10 where \"ClientCode\" = 'C1'");
    execute("update \"stock\" set \"MinPrice\" = 100, \"SafetyQty\" = 1000 where \"StockCode\" = 'S2'");
    refreshAll();
    newReturnOfPaper(QStringLiteral("R1"), 12);
    dm->taSR.post();
    EXPECT_EQ(balance("C1"), 440.0);
    EXPECT_EQ(openItem(), "R1|C1|-60|-60|0|0|SR|\n");
    EXPECT_EQ(rows("select \"JnlNo\", \"BillNo\", \"TotalDr\", \"ForTotalDr\", \"TotalCr\", \"ForTotalCr\", "
                   "\"VoucherType\", \"Source\" from \"ARJNL\""),
              "ARR1|R1|0|0|60|60|SR|SR|\n");
    EXPECT_EQ(rows("select \"BillNo\", cast(\"ItemNo\" as int), \"Reason\", \"InventoryCode\", \"Qty\", \"UnitQty\", "
                   "\"SmallQty\" from \"stockjnl\""),
              "R1|1|SR|S2|12|12|12|\n");
    EXPECT_EQ(onHand("S2"), 62.0);
    EXPECT_EQ(rows("select \"ItemTotal\", \"TaxAmount\", \"Modifiedby\", \"DueDate\" from \"SR\""),
              "60|0|CLERK|2026-04-09|\n");
    EXPECT_EQ(rows("select \"NetItemAmount\", \"CostPrice\", \"TotalCost\" from \"SRItem\""), "60|3|36|\n");
    EXPECT_EQ(value("select \"LastTradeDate\" from \"client\" where \"ClientCode\" = 'C1'"), "2026-03-10");
    EXPECT_EQ(value("select count(*) from \"lastpric\""), "0") << "a return writes no last price";
    EXPECT_EQ(value("select \"ShipedQty\" from \"soitem\""), "9");
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(',').toStdString();
    EXPECT_TRUE(messages.asked.isEmpty()) << messages.asked.join(',').toStdString();

    dm->taSR.edit();
    changeLine(1, 0, 10);
    dm->taSR.post();
    EXPECT_EQ(balance("C1"), 450.0) << "50.00 below where it was before the return";
    EXPECT_EQ(openItem(), "R1|C1|-50|-50|0|0|SR|\n");
    EXPECT_EQ(number("select \"TotalCr\" from \"ARJNL\""), 50.0);
    EXPECT_EQ(onHand("S2"), 60.0);

    // Moved to the inactive customer, at a new amount: the first gets the 50.00 back, the second loses 40.00.
    dm->taSR.edit();
    dm->taSR.field(u"ClientCode").setString(QStringLiteral("C3"));
    changeLine(1, 0, 8);
    dm->taSR.post();
    EXPECT_EQ(balance("C1"), 500.0);
    EXPECT_EQ(balance("C3"), -40.0);
    EXPECT_EQ(openItem(), "R1|C3|-40|-40|0|0|SR|\n");
    EXPECT_EQ(value("select \"ClientCode\" from \"ARJNL\""), "C3");

    dm->taSR.edit();
    dm->taSRItem.first();
    dm->taSRItem.remove();
    dm->taSR.post();
    EXPECT_EQ(onHand("S2"), 50.0);
    EXPECT_EQ(value("select count(*) from \"stockjnl\""), "0");
    EXPECT_EQ(balance("C3"), 0.0);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(',').toStdString();
    expectNothingPending();
}

TEST_F(SalesReturnTest, CustomerCodeTakesAnyCustomerAndBarCodesFindTheItem)
{
    dm->taSR.append();
    EXPECT_THROW(dm->taSR.field(u"ClientCode").setString(QStringLiteral("NOBODY")), std::runtime_error);
    dm->taSR.field(u"InvoiceDate").setDate(QDate(2026, 3, 10));
    dm->taSR.field(u"ClientCode").setString(QStringLiteral("C3"));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(window->partnerFocused, 0);
    EXPECT_EQ(dm->taSR.field(u"ClientEName").asString(), QStringLiteral("Dormant"));
    EXPECT_EQ(dm->taSR.field(u"DueDate").asDate(), QDate(2026, 4, 9));
    dm->taSR.field(u"ClientCode").setString(QStringLiteral("C2"));
    EXPECT_EQ(dm->taSR.field(u"CurRate").asFloat(), 7.8);

    UseBarCodeReader = true;
    dm->taSRItem.append();
    dm->taSRItem.field(u"InventoryCode").setString(QStringLiteral("4890002"));
    EXPECT_TRUE(FoundByBarCode);
    EXPECT_EQ(dm->taSRItem.field(u"InventoryName").asString(), QStringLiteral("Paper"));
    EXPECT_EQ(dm->taSRItem.field(u"SmallUnit").asString(), QStringLiteral("REAM"));
    EXPECT_EQ(window->focusedColumn, 3);
    EXPECT_THROW(dm->taSRItem.field(u"InventoryCode").setString(QStringLiteral("0000")), std::runtime_error);
    UseBarCodeReader = false;
    dm->taSRItem.cancel();
    dm->taSR.cancel();
}

TEST_F(SalesReturnTest, CancellingANewReturnLeavesNothing)
{
    const QStringList before = everyTable();
    newInvoice(QStringLiteral("R1"));
    addLine(QStringLiteral("S1"), 1, 0);
    addLine(QStringLiteral("S2"), 0, 1);
    dm->taSR.cancel();
    EXPECT_EQ(everyTable(), before);
    expectNothingPending();
    EXPECT_EQ(dm->OldLocalBalance, money::Scaled());
}

TEST_F(SalesReturnTest, SaveFailingAtAnyStatementLeavesEveryTableUnchanged)
{
    int failing = 1;
    for (;; ++failing) {
        SCOPED_TRACE(failing);
        ASSERT_LT(failing, 80);
        restart();
        newInvoice(QStringLiteral("R1"));
        addLine(QStringLiteral("S1"), 3, 2);
        addLine(QStringLiteral("S2"), 0, 5);
        const QStringList before = everyTable();
        dm->dsOndrel.failWriteStatement(failing);
        try {
            dm->taSR.post();
            dm->dsOndrel.failWriteStatement(0);
            break;
        } catch (const db::DatabaseError&) {
        }
        dm->dsOndrel.failWriteStatement(0);
        EXPECT_EQ(everyTable(), before);
        EXPECT_EQ(dm->taSR.state(), db::State::Insert);
        EXPECT_FALSE(dm->ClientSearch.updatesPending());
        EXPECT_FALSE(dm->taArJnl.updatesPending());
        EXPECT_FALSE(dm->taArUnpaid.updatesPending());
        if (failing % 2) {
            dm->taSR.post();
            EXPECT_EQ(balance("C1"), -373.33);
            EXPECT_EQ(value("select count(*) from \"stockjnl\""), "2");
            EXPECT_EQ(onHand("S1"), 138.0);
        } else {
            dm->taSR.cancel();
            EXPECT_EQ(everyTable(), before);
        }
        expectNothingPending();
    }
    EXPECT_GT(failing, 6) << "every table of the return was written";
}

// A receipt used the return as a credit of 30.00; a re-save (Ctrl+F9) at a new deposit keeps it.
TEST_F(SalesReturnTest, RepostKeepsAReceiptsUseOfTheReturn)
{
    newReturnOfPaper(QStringLiteral("R1"), 20);
    dm->taSR.field(u"Deposit").setFloat(20);
    dm->taSR.post();
    EXPECT_EQ(openItem(), "R1|C1|-100|-100|-20|-20|SR|\n");
    EXPECT_EQ(balance("C1"), -80.0);
    execute("insert into \"ARPAID\" (\"JnlNo\", \"InvoiceNo\", \"Pay\", \"ForPay\") "
            "values ('P1', 'R1', -30, -30)");
    execute("update \"Arunpay\" set \"Paid\" = \"Paid\" - 30, \"ForPaid\" = \"ForPaid\" - 30");
    execute("update \"client\" set \"CurrentBal\" = \"CurrentBal\" + 30");
    refreshAll();
    ResaveMode = true;
    dm->taSR.edit();
    dm->taSR.field(u"Deposit").setFloat(10);
    dm->taSR.post();
    ResaveMode = false;
    EXPECT_EQ(openItem(), "R1|C1|-100|-100|-40|-40|SR|\n");
    EXPECT_EQ(balance("C1"), -60.0) << "the open item and the balance agree";
}

TEST_F(SalesReturnTest, ForeignReturnSavedFiveTimesKeepsTheBalanceOfTheFirstSave)
{
    newInvoice(QStringLiteral("R1"), QStringLiteral("C2"));
    dm->taSR.field(u"CurRate").setFloat(7.7531);
    addLine(QStringLiteral("S2"), 0, 3, 1.37);
    addLine(QString(), 0, 1, 2.03);
    dm->taSR.field(u"Deposit").setFloat(0.77);
    dm->taSR.post();
    const double first = balance("C2");
    EXPECT_EQ(first, -money::cents((4.11 + 2.03 - 0.77) * 7.7531));
    for (int i = 0; i < 5; ++i) {
        dm->taSR.edit();
        dm->taSR.post();
        EXPECT_EQ(balance("C2"), first) << i;
    }
    EXPECT_EQ(number("select \"ItemTotal\" - \"Paid\" from \"Arunpay\""), first);
    EXPECT_EQ(number("select \"ForPaid\" from \"Arunpay\""), -0.77);
}

// Another copy of the program saved a return under the number this new return was given: its journal
// row is neither taken over by a line's post nor removed by a line's delete.
TEST_F(SalesReturnTest, NewReturnLeavesAnotherCopysJournalRowAlone)
{
    execute("insert into \"stockjnl\" (\"BillNo\", \"ItemNo\", \"Reason\", \"InventoryCode\", \"Qty\") "
            "values ('R1', 1, 'SR', 'S1', 7)");
    refreshAll();
    newReturnOfPaper(QStringLiteral("R1"), 2);
    EXPECT_EQ(dm->taStockJnl.field(u"InventoryCode").asString(), QStringLiteral("S2")) << "a row of its own";
    addLine(QStringLiteral("S2"), 0, 3, 5.0);
    ASSERT_TRUE(dm->taSRItem.locate(QStringLiteral("ItemNo"), {1}));
    dm->taSRItem.remove();
    dm->taSR.post();
    EXPECT_EQ(rows("select \"BillNo\", cast(\"ItemNo\" as int), \"InventoryCode\", \"Qty\" from \"stockjnl\" order by 2"),
              "R1|1|S1|7|\n"
              "R1|2|S2|3|\n");
    EXPECT_EQ(onHand("S2"), 53.0);
    expectNothingPending();
}

TEST_F(SalesReturnTest, DeletingAReturnOfAMissingCustomerStillRemovesIt)
{
    newReturnOfPaper(QStringLiteral("R1"), 2);
    dm->taSR.post();
    execute("delete from \"client\" where \"ClientCode\" = 'C1'");
    refreshAll();
    dm->taSR.remove();
    EXPECT_EQ(messages.shown, QStringList{"NoClient"});
    EXPECT_EQ(value("select count(*) from \"SR\""), "0");
    EXPECT_EQ(value("select count(*) from \"Arunpay\""), "0");
    EXPECT_EQ(onHand("S2"), 50.0);
}

// Invoices and returns mixed over random rounds: while posted, stock is opening plus journal and each
// balance is its customer's open items; deleting them all restores every table they reversed.
TEST_F(SalesReturnTest, PostThenDeleteOfInvoicesAndReturnsRestoresEveryReversedTable)
{
    std::mt19937 random(20261216);
    const QStringList items = {QStringLiteral("S1"), QStringLiteral("S2"), QString()};
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        restart();
        const QStringList before = reversibleTables();
        std::vector<std::pair<Doc, QString>> posted;
        const int documents = 2 + int(random() % 3);
        for (int i = 0; i < documents; ++i) {
            document = random() % 2 ? Doc::SR : Doc::Invoice;
            window->header = &header();
            const QString docNo = QStringLiteral("D%1").arg(i);
            newInvoice(docNo, random() % 2 ? QStringLiteral("C2") : QStringLiteral("C1"));
            header().field(u"DiscountRate").setFloat(double(random() % 3) * 5);
            header().field(u"Deposit").setFloat(double(random() % 2) * 3.5);
            const int count = 1 + int(random() % 4);
            for (int l = 0; l < count; ++l) {
                const QString item = items[int(random() % 3)];
                const double large = item == QLatin1String("S1") ? double(random() % 3) : 0.0;
                addLine(item, large, double(1 + random() % 7), double(random() % 2000) / 100.0 + 0.01);
            }
            header().post();
            if (random() % 2) {
                header().edit();
                changeLine(1, 0, double(1 + random() % 5));
                header().field(u"Deposit").setFloat(1.25);
                header().post();
            }
            posted.emplace_back(document, docNo);
        }
        EXPECT_EQ(number("select sum(\"StockOnHand\") from \"stock\""),
                  150.0 + number("select coalesce(sum(\"Qty\"), 0) from \"stockjnl\""));
        for (const char* client : {"C1", "C2"})
            EXPECT_NEAR(balance(client),
                        number(QStringLiteral("select coalesce(sum(\"ItemTotal\" - \"Paid\"), 0) from \"Arunpay\" "
                                              "where \"ClientCode\" = '%1'").arg(client)), 1e-9)
                << client;
        for (auto it = posted.rbegin(); it != posted.rend(); ++it) {
            document = it->first;
            ASSERT_TRUE(header().findKey({it->second}));
            header().remove();
            expectNothingPending();
        }
        EXPECT_EQ(reversibleTables(), before);
    }
}

// The line changes of an edit, for invoices and returns alike: after each, every item's stock on hand is
// its opening stock plus its journal, and the header's discount follows the new total.
class SalesLineChangeTest : public InvoiceTest, public ::testing::WithParamInterface<Doc> {
protected:
    SalesLineChangeTest() { document = GetParam(); }

    void editLine(int itemNo, const std::function<void(db::Table&)>& change)
    {
        db::Table& line = lines();
        ASSERT_TRUE(line.locate(QStringLiteral("ItemNo"), {itemNo}));
        line.edit();
        change(line);
        line.post();
    }
    void expectStockFollowsTheJournal()
    {
        for (const auto& [item, opening] : {std::pair{"S1", 100.0}, {"S2", 50.0}})
            EXPECT_EQ(onHand(item),
                      opening + number(QStringLiteral("select coalesce(sum(\"Qty\"), 0) from \"stockjnl\" "
                                                      "where \"InventoryCode\" = '%1'").arg(item)))
                << item;
        EXPECT_EQ(value("select count(*) from \"stockjnl\""),
                  value(QStringLiteral("select count(*) from \"%1\" where coalesce(\"InventoryCode\", '') <> ''")
                            .arg(isReturn() ? "SRItem" : "invitem")));
    }
    void setItem(db::Table& line, const QString& code)
    {
        if (code.isEmpty()) {
            line.field(u"InventoryCode").clear();
            return;
        }
        line.field(u"InventoryCode").setString(code);
        line.field(u"SmallUnit").setValue(dm->taStock.lookup("StockCode", {code}, "ESmallUnit"));
    }
};

TEST_P(SalesLineChangeTest, StockStaysOpeningPlusJournal)
{
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"insert", [&] { addLine(QStringLiteral("S1"), 0, 4, 2.0); }},
        {"quantity", [&] { editLine(2, [&](db::Table&) { enterQuantity(0, 9); }); }},
        {"item changed", [&] { editLine(2, [&](db::Table& l) { setItem(l, QStringLiteral("S1")); enterQuantity(0, 6); }); }},
        {"code cleared", [&] { editLine(2, [&](db::Table& l) { setItem(l, QString()); }); }},
        {"first code", [&] { editLine(3, [&](db::Table& l) { setItem(l, QStringLiteral("S2")); }); }},
        {"delete", [&] { ASSERT_TRUE(lines().locate(QStringLiteral("ItemNo"), {2})); lines().remove(); }},
        // Deleted during its edit: the line gives back what it posted, not what the edit holds.
        {"quantity edited, then delete",
         [&] {
             ASSERT_TRUE(lines().locate(QStringLiteral("ItemNo"), {2}));
             lines().edit();
             enterQuantity(0, 15);
             lines().remove();
         }},
        {"item changed, then delete",
         [&] {
             ASSERT_TRUE(lines().locate(QStringLiteral("ItemNo"), {2}));
             lines().edit();
             setItem(lines(), QStringLiteral("S1"));
             enterQuantity(0, 6);
             lines().remove();
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        restart();
        newInvoice(QStringLiteral("D1"));
        header().field(u"DiscountRate").setFloat(10);
        addLine(QStringLiteral("S1"), 1, 0, 100.0);
        addLine(QStringLiteral("S2"), 0, 5, 5.0);
        addLine(QString(), 0, 2, 3.0);
        header().post();
        header().edit();
        change();
        EXPECT_EQ(header().field(u"DiscountAmount").asFloat(),
                  money::cents(header().field(u"ForeignItemTotal").asFloat() * 0.1));
        header().post();
        expectStockFollowsTheJournal();
        expectNothingPending();
    }
}

// A line's post or delete that fails at any write of its rules, before or after it, leaves the document
// as it stood: the line in its state with what was typed, the header, every log of the apply set and the
// saved values as before (testsupport::writeThroughEveryFault). Written again, it goes through, and the
// saved document keeps stock equal to opening plus journal.
TEST_P(SalesLineChangeTest, ALineWhoseRulesFailLeavesTheDocumentAsItWas)
{
    auto atLine = [&](int itemNo) { ASSERT_TRUE(lines().locate(QStringLiteral("ItemNo"), {itemNo})); };
    const std::vector<std::tuple<const char*, bool, std::function<void()>>> writes = {
        {"first line of a new document", false,
         [&] { header().cancel(); newInvoice("D2"); typeLine("S2", 0, 3, 2.0); }},
        {"new line", false, [&] { typeLine("S1", 1, 2); }},
        {"new line without an item", false, [&] { typeLine(QString(), 0, 2, 3.0); }},
        {"quantity edited", false, [&] { atLine(2); lines().edit(); enterQuantity(0, 9); }},
        {"item changed", false, [&] { atLine(2); lines().edit(); setItem(lines(), "S1"); enterQuantity(1, 6); }},
        {"line deleted", true, [&] { atLine(1); }},
        {"line deleted during its edit", true, [&] { atLine(2); lines().edit(); enterQuantity(0, 15); }},
    };
    for (const auto& [name, deleting, enter] : writes) {
        SCOPED_TRACE(name);
        restart();
        newInvoice(QStringLiteral("D1"));
        header().field(u"DiscountRate").setFloat(10);
        addLine(QStringLiteral("S1"), 1, 0, 100.0);
        addLine(QStringLiteral("S2"), 0, 5, 5.0);
        header().post();
        header().edit();
        enter();
        const testsupport::FaultedWrites written = testsupport::writeThroughEveryFault(*dm, document, deleting);
        EXPECT_TRUE(written.problems.isEmpty()) << written.problems.join('\n').toStdString();
        EXPECT_GE(written.faults, 4);
        EXPECT_EQ(lines().state(), db::State::Browse);
        header().post();
        expectStockFollowsTheJournal();
        expectNothingPending();
    }
}

// A line whose figures leave the fixed-point range (here a 13-digit bar code taken as its quantity at
// 250.00: 1.2 x 10^15) is refused at its post with "LineOutOfRange", before any rule runs: it stays as
// typed and nothing moves. A line just inside (9.0 x 10^14) posts and saves. One more such line would
// take the document's sums out of the range: its post fails in the sums and leaves the document as it
// stood.
TEST_P(SalesLineChangeTest, ALineBeyondTheFixedPointRangeIsRefusedAndOneInsidePosts)
{
    newInvoice(QStringLiteral("D1"));
    const QStringList empty = testsupport::documentState(*dm, document);
    typeLine(QStringLiteral("S2"), 0, 4891234567890, 250.0);
    const QStringList typed = testsupport::documentState(*dm, document);
    try {
        lines().post();
        ADD_FAILURE() << "posted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "LineOutOfRange");
    }
    EXPECT_TRUE(testsupport::differences(typed, testsupport::documentState(*dm, document)).isEmpty());
    lines().cancel();
    EXPECT_TRUE(testsupport::differences(empty, testsupport::documentState(*dm, document)).isEmpty());

    typeLine(QStringLiteral("S2"), 0, 3.6e12, 250.0);
    lines().post();
    EXPECT_EQ(header().field(u"ItemTotal").asFloat(), 9e14);
    const QStringList onePosted = testsupport::documentState(*dm, document);
    typeLine(QStringLiteral("S2"), 0, 3.6e12, 250.0);
    EXPECT_THROW(lines().post(), std::range_error);
    EXPECT_EQ(lines().state(), db::State::Insert);
    // All but the line as before.
    EXPECT_TRUE(testsupport::differences(onePosted.mid(1), testsupport::documentState(*dm, document).mid(1)).isEmpty());
    lines().cancel();
    EXPECT_TRUE(testsupport::differences(onePosted, testsupport::documentState(*dm, document)).isEmpty());
    header().post();
    EXPECT_EQ(onHand(QStringLiteral("S2")), isReturn() ? 50 + 3.6e12 : 50 - 3.6e12);
    EXPECT_EQ(number(QStringLiteral("select \"ItemTotal\" from \"%1\"").arg(isReturn() ? "SR" : "invoice")), 9e14);
    expectNothingPending();
}

INSTANTIATE_TEST_SUITE_P(InvoicesAndReturns, SalesLineChangeTest, ::testing::Values(Doc::Invoice, Doc::SR),
                         [](const auto& info) { return info.param == Doc::SR ? "Return" : "Invoice"; });
