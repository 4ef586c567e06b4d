/*
 * Provides the shared fixture for the sales print tests. SetUp loads the shipped language file
 * once for the whole test process and then runs the report dialog base setup. seedDocuments writes
 * a fixed set of company, customer, stock, invoice, return, delivery note and receivables journal
 * rows, whose amounts the document tests check figure by figure. standOn positions a table on a
 * key before a dialog is shown, and matchesGolden compares a page model with the stored golden
 * files.
 */
#include "test_print_fixture.h"

#include "tests/support/GoldenFile.h"

namespace printtest {

void PrintTest::SetUp()
{
    // The shipped language file, read once for every print test.
    static QTemporaryDir config;
    // The function-local statics make the load happen on the first SetUp only; the temporary
    // config folder lives until the process ends, and the load counts as successful when it
    // returns an empty string.
    static const bool loaded =
        lang::translator().load(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"), config.path()).isEmpty();
    // The check is repeated in every test, so a failed load shows up in each print test and not
    // only the first one.
    EXPECT_TRUE(loaded);
    // The base setup runs after the language is loaded, so dialogs built later see the
    // translations.
    ReportDialogTest::SetUp();
}

void PrintTest::standOn(db::Table &table, const QString &number)
{
    table.open();
    // The table must be open before findKey; a missing key stops only this helper, and the message
    // names the number that was sought.
    ASSERT_TRUE(table.findKey({number})) << number.toStdString();
}

// I000001  A001  lines: 2 BOX + 6 PCS of S001 (12 per box) at 24.00 = 60.00; 5 PCS of S002 at 10.50
//          less 10 % = 47.25. Total 107.25, discount 10 % 10.73, discount 5 % 4.83, deposit 20.00,
//          balance 71.69.
// I000002  C001  no lines, deposit 50.00: balance (50.00), no words.
// R000001  A001  2 PCS of S002 at 10.50 = 21.00.
// D000001  A001  the first invoice's 30 and 5 PCS: total quantity 35.
// AR000004 A001  receipt of 100.00 allocated 71.69 to I000001 and 28.31 to I000002.
void PrintTest::seedDocuments()
{
    execute(QStringLiteral("INSERT INTO \"company\" (\"CoCode\", \"EName\", \"EAdd1\", \"CurCode\")"
                           " VALUES ('01', 'Tolvane Sample Trading', '1 Harbour Road, Kowloon', 'HKD')"));
    execute(QStringLiteral("INSERT INTO \"client\" (\"ClientCode\", \"EName\", \"EAdd1\", \"Tel1\", \"Fax1\")"
                           " VALUES ('A001', 'Alder Trading Ltd', '12 Birch Street', '2345 6789', '2345 6790'),"
                           " ('C001', '長江貿易公司', '九龍彌敦道 1 號', '', '')"));
    execute(QStringLiteral("INSERT INTO \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"ELargeUnit\", \"ESmallUnit\")"
                           " VALUES ('S001', 'Teak Chair', 12, 'BOX', 'PCS'), ('S002', 'Oak Table', 1, 'PCS', 'PCS')"));
    execute(QStringLiteral(
        "INSERT INTO \"invoice\" (\"InvoiceNo\", \"InvoiceDate\", \"ClientCode\", \"Contact\", \"CurCode\", \"CurRate\","
        " \"ForeignItemTotal\", \"ItemTotal\", \"DiscountRate\", \"DiscountAmount\", \"DiscountRate2\", \"DiscountAmount2\","
        " \"Deposit\", \"PONo\", \"ShipVia\", \"Saleman\", \"PaymentMethod\", \"PaymentTerm\", \"InvoiceMemo\")"
        " VALUES ('I000001', '2026-03-02', 'A001', 'Mr Chan', 'HKD', 1, 107.25, 107.25, 10, 10.73, 5, 4.83, 20,"
        " 'PO-77', 'Lorry', 'S01', 'CASH', 'C.O.D.', 'Deliver before noon'),"
        " ('I000002', '2026-03-03', 'C001', '', 'HKD', 1, 0, 0, 0, 0, 0, 0, 50, '', '', '', '', '', '')"));
    const QString line = QStringLiteral(
        "INSERT INTO \"%1\" (\"InvoiceNo\", \"ItemNo\", \"Marks\", \"InventoryCode\", \"InventoryName\", \"ForUnitPrice\","
        " \"ItemDiscount\", \"ItemDiscountAmount\", \"LargeQty\", \"SmallQty\", \"Qty\", \"UnitQty\", \"LargeUnit\", \"SmallUnit\")"
        " VALUES (:No, :Item, :Marks, :Code, :Name, :Price, :Disc, :DiscAmt, :Large, :Small, :Qty, :UnitQty, :LU, :SU)");
    // The same insert serves invitem and SRItem by putting in the table name; Marks is the item
    // number as text, and the small unit is always PCS.
    auto addLine = [&](const char *table, const char *no, int item, const char *code, const char *name, double price,
                       double disc, double discAmount, double large, double small, double qty, double unitQty,
                       const char *largeUnit) {
        execute(line.arg(QLatin1String(table)),
                {{QStringLiteral("No"), QLatin1String(no)}, {QStringLiteral("Item"), item},
                 {QStringLiteral("Marks"), QString::number(item)}, {QStringLiteral("Code"), QLatin1String(code)},
                 {QStringLiteral("Name"), QLatin1String(name)}, {QStringLiteral("Price"), price},
                 {QStringLiteral("Disc"), disc}, {QStringLiteral("DiscAmt"), discAmount},
                 {QStringLiteral("Large"), large}, {QStringLiteral("Small"), small}, {QStringLiteral("Qty"), qty},
                 {QStringLiteral("UnitQty"), unitQty}, {QStringLiteral("LU"), QLatin1String(largeUnit)},
                 {QStringLiteral("SU"), QStringLiteral("PCS")}});
    };
    // LargeQty 2 and SmallQty 6 at 12 per box give Qty 30, the figure the delivery note repeats.
    addLine("invitem", "I000001", 1, "S001", "Teak Chair", 24, 0, 0, 2, 6, 30, 2, "BOX");
    // 5 x 10.50 = 52.50 less the 10 % item discount of 5.25 leaves 47.25.
    addLine("invitem", "I000001", 2, "S002", "Oak Table", 10.5, 10, 5.25, 0, 5, 5, 5, "PCS");

    // The return's total of 21.00 is its single line, 2 x 10.50.
    execute(QStringLiteral("INSERT INTO \"SR\" (\"InvoiceNo\", \"InvoiceDate\", \"ClientCode\", \"CurCode\", \"CurRate\","
                           " \"ForeignItemTotal\", \"ItemTotal\") VALUES ('R000001', '2026-03-05', 'A001', 'HKD', 1, 21, 21)"));
    addLine("SRItem", "R000001", 1, "S002", "Oak Table", 10.5, 0, 0, 0, 2, 2, 2, "PCS");

    execute(QStringLiteral("INSERT INTO \"DN\" (\"DNNo\", \"DNDate\", \"InvoiceNo\", \"ClientCode\", \"Driver\","
                           " \"ShipAdd1\", \"Contact\") VALUES ('D000001', '2026-03-06', 'I000001', 'A001', 'D01',"
                           " '12 Birch Street', 'Mr Chan')"));
    // Each delivery note line uses one quantity for Qty, UnitQty and SmallQty.
    for (auto [item, code, name, qty] : {std::tuple{1, "S001", "Teak Chair", 30.0}, std::tuple{2, "S002", "Oak Table", 5.0}})
        execute(QStringLiteral("INSERT INTO \"DNItem\" (\"DNNo\", \"ItemNo\", \"Marks\", \"InventoryCode\", \"InventoryName\","
                               " \"Qty\", \"UnitQty\", \"SmallQty\", \"SmallUnit\") VALUES ('D000001', :I, :M, :C, :N, :Q, :Q, :Q, 'PCS')"),
                {{QStringLiteral("I"), item}, {QStringLiteral("M"), QString::number(item)},
                 {QStringLiteral("C"), QLatin1String(code)}, {QStringLiteral("N"), QLatin1String(name)},
                 {QStringLiteral("Q"), qty}});

    // AR000003 is the invoice's own journal row, of type In, which the receipt print must leave
    // out; AR000004 is the receipt of type PM.
    execute(QStringLiteral("INSERT INTO \"ARJNL\" (\"JnlNo\", \"BillNo\", \"JnlDate\", \"ClientCode\", \"VoucherType\","
                           " \"TotalDr\", \"TotalCr\", \"ForTotalDr\", \"ForTotalCr\", \"CurCode\", \"CurRate\")"
                           " VALUES ('AR000003', 'I000001', '2026-03-02', 'A001', 'In', 71.69, 0, 71.69, 0, 'HKD', 1),"
                           " ('AR000004', 'PM000001', '2026-03-10', 'A001', 'PM', 0, 100, 0, 100, 'HKD', 1)"));
    // The two allocations, 71.69 + 28.31, make up the receipt's 100.00; I000002's ItemTotal is its
    // negative balance.
    for (auto [item, invoice, total, pay] : {std::tuple{1, "I000001", 71.69, 71.69}, std::tuple{2, "I000002", -50.0, 28.31}})
        execute(QStringLiteral("INSERT INTO \"ARPAID\" (\"JnlNo\", \"ItemNo\", \"InvoiceNo\", \"ItemTotal\", \"Pay\", \"JnlDate\")"
                               " VALUES ('AR000004', :N, :I, :T, :P, '2026-03-10')"),
                {{QStringLiteral("N"), item}, {QStringLiteral("I"), QLatin1String(invoice)},
                 {QStringLiteral("T"), total}, {QStringLiteral("P"), pay}});
}

::testing::AssertionResult matchesGolden(const report::PageModel &model, const QString &name)
{
    // Golden files are looked up under the source tree's tests/sales/golden folder, by name.
    return testsupport::matchesGoldenFile(model, QStringLiteral(TOLVANE_SOURCE_DIR "/tests/sales/golden"), name);
}

} // namespace printtest
