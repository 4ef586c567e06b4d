// The auditor's checks and recalculations on damaged folders: what each step deletes, adds and restates,
// the open items' bases by document, the stop on a rate of 0, the period rows, and a second run that
// finds nothing. Where the invariants cover the damage, they report it before the run and nothing after.
#include "AuditorFixture.h"

#include "platform/db/DatabaseError.h"

namespace {

using admintest::AuditorTest;

TEST_F(AuditorTest, TheJournalCheckDeletesOnlyGlRowsWithoutAVoucherLineAndAddsOneRowPerMissingLine)
{
    insert("GL", {{"VoucherNo", "V1"}, {"VoucherDate", "2026-02-14"}});
    insert("GLITEM", {{"VoucherNo", "V1"}, {"ItemNo", 1}, {"AccountCode", "1001"}, {"Period", "02"}, {"Dr", 50}, {"Cr", 0}, {"Remark", "cash"}});
    insert("GLITEM", {{"VoucherNo", "V1"}, {"ItemNo", 2}, {"AccountCode", "4101"}, {"Period", "02"}, {"Dr", 0}, {"Cr", 50}});
    insert("JNL", {{"JnlNo", "V1"}, {"ItemNo", 2}, {"AccountCode", "4101"}, {"Period", "02"}, {"Cr", 50}, {"VoucherType", "Gl"}, {"Source", "GLTr"}});
    insert("JNL", {{"JnlNo", "V9"}, {"ItemNo", 1}, {"AccountCode", "1101"}, {"Period", "02"}, {"Dr", 5}, {"VoucherType", "Gl"}});
    insert("JNL", {{"JnlNo", "SI1"}, {"ItemNo", 1}, {"AccountCode", "1101"}, {"Period", "02"}, {"Dr", 7}, {"VoucherType", "SI"}});

    // The invariants report rule g before the run and nothing after it.
    EXPECT_EQ(brokenRules(), QStringLiteral("g"));
    audit();
    EXPECT_EQ(invariantFindings(), QStringList());
    // Only V9 is deleted. SI1 survives because its VoucherType is not Gl.
    EXPECT_EQ(findings(), (QStringList{"     Journal line without a voucher line deleted: V9; 1101",
                                       "     Journal line added for voucher line V1; 1001"}));
    EXPECT_EQ(rows("select \"JnlNo\", \"ItemNo\", \"JnlDate\", \"AccountCode\", \"Period\", \"Dr\", \"Cr\", \"Remark\", "
                   "\"VoucherType\", \"Source\" from \"JNL\" order by 1, 2"),
              (QStringList{"SI1 1  1101 02 7   SI ", "V1 1 2026-02-14 1001 02 50 0 cash Gl GLTr", "V1 2  4101 02  50  Gl GLTr"}));

    // The second run repairs nothing, so the first run's result is stable.
    audit();
    EXPECT_EQ(findings(), QStringList());
}

TEST_F(AuditorTest, WithTheJournalCheckClearedTheJournalStaysAndTheAccountsAreStillRecalculated)
{
    insert("JNL", {{"JnlNo", "V9"}, {"ItemNo", 1}, {"AccountCode", "1101"}, {"Period", "02"}, {"Dr", 5}, {"VoucherType", "Gl"}});
    insert("acchart", {{"AccountCode", "1101"}, {"Opening", 100}, {"CurrentBal", 0}});
    // Passing false clears the journal check. The stray V9 row stays and still counts in the
    // recalculation: opening 100 plus Dr 5 gives 105.
    const QStringList lines = audit(false);
    EXPECT_FALSE(lines.contains("Checking the journal against the vouchers"));
    EXPECT_TRUE(lines.contains("Recalculating the account balances"));
    EXPECT_EQ(rows("select \"JnlNo\" from \"JNL\""), QStringList{"V9"});
    EXPECT_EQ(rows("select \"CurrentBal\" from \"acchart\""), QStringList{"105"});
}

TEST_F(AuditorTest, TheStockJournalCheckKeepsRowsWithTheirLineOrAReturnReasonAndDeletesTheRest)
{
    insert("invitem", {{"InvoiceNo", "I1"}, {"ItemNo", 1}, {"InventoryCode", "S1"}});
    insert("PurItem", {{"InvoiceNo", "P1"}, {"ItemNo", 1}, {"InventoryCode", "S1"}});
    insert("GRItem", {{"GoodsReceiptNo", "G1"}, {"ItemNo", 1}, {"InventoryCode", "S1"}});
    insert("stockadj", {{"JnlNo", "A1"}, {"InventoryCode", "S1"}});
    struct Row {
        const char* bill;
        const char* reason;
        bool stays;
    };
    // A row stays when its document line exists in invitem, PurItem, GRItem or stockadj, or when
    // its reason is SR or VR. The other five rows are deleted, including E1 with an empty reason.
    const Row cases[] = {
        {"I1", "Invoice", true},       {"I2", "Invoice", false},     {"P1", "Purchase", true},
        {"P2", "Purchase", false},     {"G1", "GoodsReceipt", true}, {"G2", "GoodsReceipt", false},
        {"A1", "Adjustment", true},    {"A2", "Adjustment", false},  {"R1", "SR", true},
        {"R2", "VR", true},            {"E1", "", false},
    };
    QStringList staying;
    for (const Row& r : cases) {
        insert("stockjnl", {{"BillNo", r.bill}, {"ItemNo", 1}, {"Reason", r.reason}, {"InventoryCode", "S1"}, {"Qty", 1}});
        if (r.stays)
            staying << QString::fromLatin1(r.bill);
    }
    EXPECT_EQ(brokenRules(), QStringLiteral("f"));
    audit();
    EXPECT_EQ(invariantFindings(), QStringList());
    staying.sort();
    EXPECT_EQ(rows("select \"BillNo\" from \"stockjnl\" order by 1"), staying);
    EXPECT_TRUE(findings().contains("     Stock journal row without a document line deleted: E1; S1"));
    // There is one finding for each deleted row: I2, P2, G2, A2 and E1.
    EXPECT_EQ(findings().size(), 5);
}

TEST_F(AuditorTest, TheOpeningChecksAddAndDeleteOpenItemsAndLeaveAnInvoiceOfAnOpeningsNumberAlone)
{
    insert("client", {{"ClientCode", "C1"}});
    insert("vendor", {{"VendorCode", "V1"}});
    insert("aropen", {{"InvoiceNo", "OP1"}, {"ClientCode", "C1"}, {"InvoiceDate", "2025-12-01"}, {"ItemTotal", 300},
                      {"ForeignItemTotal", 300}, {"Paid", 100}, {"ForPaid", 100}, {"CurCode", "HKD"}, {"CurRate", 1}});
    // N1 has an aropen row but its open item is an invoice, not an opening, so the checks leave it
    // alone.
    insert("aropen", {{"InvoiceNo", "N1"}, {"ClientCode", "C1"}, {"ItemTotal", 50}, {"ForeignItemTotal", 50}, {"CurRate", 1}});
    salesDocument("invoice", "N1", 80, 0);
    openItem("N1", "C1", 80, 0, "In");
    openItem("OP9", "C1", 40, 0, "Opening");
    insert("ApOpen", {{"InvoiceNo", "VOP1"}, {"VendorCode", "V1"}, {"ItemTotal", 70}, {"ForeignItemTotal", 70}, {"CurRate", 1}});
    openItem("VOP9", "V1", 20, 0, "Opening", true);

    EXPECT_EQ(brokenRules(), QStringLiteral("be"));
    audit();
    EXPECT_EQ(invariantFindings(), QStringList());
    // OP1 and VOP1 lack their open items, so items are added. OP9 and VOP9 are openings with no
    // opening row behind them, so they are deleted.
    EXPECT_EQ(findings(), (QStringList{"     Open item added for OP1", "     Open item without an opening deleted: OP9",
                                       "     Open item added for VOP1", "     Open item without an opening deleted: VOP9"}));
    EXPECT_EQ(rows("select \"InvoiceNo\", \"ClientCode\", \"InvoiceDate\", \"ItemTotal\", \"Paid\", \"Type\" from \"Arunpay\" order by 1"),
              (QStringList{"N1 C1 2026-03-01 80 0 In", "OP1 C1 2025-12-01 300 100 Opening"}));
    EXPECT_EQ(rows("select \"InvoiceNo\", \"VendorCode\", \"Type\" from \"ApUnpay\""), QStringList{"VOP1 V1 Opening"});
    // The customer balance is OP1's remaining 300 - 100 plus N1's 80, which gives 280.
    EXPECT_EQ(rows("select \"ClientCode\", \"CurrentBal\" from \"client\""), QStringList{"C1 280"});
}

TEST_F(AuditorTest, PaidAmountsAreTheDocumentsBasePlusTheAllocationsCappedInTheDirectionOfTheTotal)
{
    insert("client", {{"ClientCode", "C1"}});
    // Overpaid: deposit 20 and receipts 90 on 100.
    salesDocument("invoice", "I1", 100, 20);
    openItem("I1", "C1", 100, 0, "In");
    allocation("ARPAID", "R1", 1, "I1", 90, 90);
    // An opening item: its opening's 100 plus a receipt of 50 since.
    insert("aropen", {{"InvoiceNo", "OP1"}, {"ClientCode", "C1"}, {"ItemTotal", 300}, {"ForeignItemTotal", 300},
                      {"Paid", 100}, {"ForPaid", 100}, {"CurRate", 1}});
    openItem("OP1", "C1", 300, 0, "Opening");
    allocation("ARPAID", "R1", 2, "OP1", 50, 50);
    // A return of 60 with a deposit of 10 and a receipt allocating -20 keeps its credit of -30.
    salesDocument("SR", "SR1", 60, 10);
    openItem("SR1", "C1", -60, 0, "SR");
    allocation("ARPAID", "R2", 1, "SR1", -20, -20);
    // A foreign invoice at 7.77 with a deposit of 33.33 and a receipt, as posting stored it: the deposit's
    // local part is what the total less the balance's cents leaves, 777.00 - 518.03.
    salesDocument("invoice", "F1", 100, 33.33, 7.77);
    openItem("F1", "C1", 777, 358.97, "In", false, 7.77, 100, 46.2);
    allocation("ARPAID", "R3", 1, "F1", 100, 12.87);
    // No document of that number: the receipts alone.
    openItem("X1", "C1", 40, 40, "In");
    allocation("ARPAID", "R4", 1, "X1", 15, 15);

    // The invariants report rules a and b before the run and nothing after it.
    EXPECT_EQ(brokenRules(), QStringLiteral("ab"));
    audit();
    EXPECT_EQ(invariantFindings(), QStringList());
    // Each Paid is the document's deposit plus the allocations, capped at the total. I1: 20 + 90 =
    // 110, capped to 100. OP1: 100 + 50 = 150. SR1: -10 - 20 = -30. F1: 258.97 + 100 = 358.97
    // local and 33.33 + 12.87 = 46.2 foreign. X1 has no document, so only its 15 counts.
    EXPECT_EQ(rows("select \"InvoiceNo\", \"Paid\", \"ForPaid\", \"ItemTotal\" - \"Paid\" from \"Arunpay\" order by 1"),
              (QStringList{"F1 358.97 46.2 418.03", "I1 100 100 0", "OP1 150 150 150", "SR1 -30 -30 -30", "X1 15 15 25"}));
    // The balance is the sum of the remainders: 0 + 150 - 30 + 418.03 + 25 = 563.03.
    EXPECT_EQ(rows("select \"CurrentBal\" from \"client\""), QStringList{"563.03"});
    const QStringList after = auditedTables();
    audit();
    EXPECT_EQ(auditedTables(), after);
}

TEST_F(AuditorTest, VendorOpenItemsTakeTheirBaseFromTheVendorInvoiceAndThePurchaseReturn)
{
    insert("vendor", {{"VendorCode", "V1"}, {"CurrentBal", 999}});
    insert("purchase", {{"InvoiceNo", "P1"}, {"VendorCode", "V1"}, {"ForeignItemTotal", 200}, {"ItemTotal", 200},
                        {"DiscountAmount", 0}, {"DiscountAmount2", 0}, {"Deposit", 50}, {"CurRate", 1}});
    // P1 is paid the purchase's deposit 50 plus the payment 30, which is 80. VR1 has no deposit
    // and no allocation, so it stays at 0.
    openItem("P1", "V1", 200, 0, "In", true);
    allocation("ApPaid", "PM1", 1, "P1", 30, 30);
    insert("VR", {{"InvoiceNo", "VR1"}, {"VendorCode", "V1"}, {"ForeignItemTotal", 40}, {"ItemTotal", 40},
                  {"DiscountAmount", 0}, {"DiscountAmount2", 0}, {"Deposit", 0}, {"CurRate", 1}});
    openItem("VR1", "V1", -40, 0, "VR", true);
    EXPECT_EQ(brokenRules(), QStringLiteral("ab"));
    audit();
    EXPECT_EQ(invariantFindings(), QStringList());
    EXPECT_EQ(rows("select \"InvoiceNo\", \"Paid\", \"ForPaid\" from \"ApUnpay\" order by 1"), (QStringList{"P1 80 80", "VR1 0 0"}));
    // The balance is (200 - 80) + (-40 - 0) = 80, which replaces the stale 999.
    EXPECT_EQ(rows("select \"CurrentBal\" from \"vendor\""), QStringList{"80"});
}

TEST_F(AuditorTest, ACustomerWhoseItemsAreSettledOrWhoHasNoneEndsAtZero)
{
    insert("client", {{"ClientCode", "C1"}, {"CurrentBal", 75}});
    insert("client", {{"ClientCode", "C2"}, {"CurrentBal", -12.5}});
    salesDocument("invoice", "I1", 100, 0);
    // C1's only item is fully paid and C2 has no items, so both balances are rewritten to 0 with
    // ModifiedBy SUPERVISOR.
    openItem("I1", "C1", 100, 100, "In");
    allocation("ARPAID", "R1", 1, "I1", 100, 100);
    audit();
    EXPECT_EQ(rows("select \"ClientCode\", \"CurrentBal\", \"ModifiedBy\" from \"client\" order by 1"),
              (QStringList{"C1 0 SUPERVISOR", "C2 0 SUPERVISOR"}));
}

TEST_F(AuditorTest, ARateOfZeroOnARowToRepairStopsTheRunAndNothingOfThatStepIsStored)
{
    insert("client", {{"ClientCode", "C1"}, {"CurrentBal", 5}});
    insert("aropen", {{"InvoiceNo", "OP1"}, {"ClientCode", "C1"}, {"ItemTotal", 10}, {"ForeignItemTotal", 10}, {"CurRate", 1}});
    salesDocument("invoice", "A1", 100, 0);
    openItem("A1", "C1", 100, 60, "In");   // repaired first, then rolled back
    // Z1 has a rate of 0 and a foreign allocation to divide. The payment step throws a
    // DatabaseError naming Z1 and rolls back its own repairs, such as A1's.
    openItem("Z1", "C1", 50, 10, "In", false, 0, 50, 10);
    allocation("ARPAID", "R1", 1, "Z1", 5, 5);   // its foreign paid amount must be divided out
    QStringList lines;
    Auditor auditor(dm, {[&](const QString& line) { lines << line; }, {}, {}});
    try {
        auditor.run();
        FAIL() << "the run went through";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Z1"))) << e.message().toStdString();
    }
    // OP1, added by the opening check, stays. The customer balance step never ran, so the balance
    // is still 5.
    EXPECT_EQ(rows("select \"InvoiceNo\", \"Paid\" from \"Arunpay\" order by 1"),
              (QStringList{"A1 60", "OP1 ", "Z1 10"}));   // the opening check's item stays
    EXPECT_EQ(rows("select \"CurrentBal\" from \"client\""), QStringList{"5"});
    // The log still ends with Completed. ArUnpaid is left in cached updates, and the user table is
    // left open.
    EXPECT_EQ(lines.constLast(), QStringLiteral("Completed."));
    EXPECT_FALSE(lines.contains("The customer payments are recalculated."));
    EXPECT_FALSE(lines.contains("Recalculating the customer balances"));
    EXPECT_TRUE(dm.taArUnpaid.cachedUpdates());
    EXPECT_TRUE(dm.taUser.active());
}

TEST_F(AuditorTest, StockOnHandIsTheOpeningStockPlusTheJournalAndOnlyChangedItemsAreWritten)
{
    insert("stock", {{"StockCode", "S1"}, {"OpeningStock", 10}, {"StockOnHand", 3}});
    insert("stock", {{"StockCode", "S2"}, {"OpeningStock", 1.5}, {"StockOnHand", 1.5}, {"ModifiedBy", "CLERK"}});
    // Journal quantities are added to the opening stock. S1 becomes 10 + 4 - 2.25 = 11.75. S3's
    // stored 0.1 + 0.2 reads back as 0.3, the same as 0 + 0.3.
    insert("stock", {{"StockCode", "S3"}, {"OpeningStock", 0}, {"StockOnHand", 0.1 + 0.2}});
    insert("stockjnl", {{"BillNo", "I1"}, {"ItemNo", 1}, {"Reason", "SR"}, {"InventoryCode", "S1"}, {"Qty", 4}});
    insert("stockjnl", {{"BillNo", "I2"}, {"ItemNo", 1}, {"Reason", "VR"}, {"InventoryCode", "S1"}, {"Qty", -2.25}});
    insert("stockjnl", {{"BillNo", "I3"}, {"ItemNo", 1}, {"Reason", "SR"}, {"InventoryCode", "S3"}, {"Qty", 0.3}});
    // Quantities of more than four decimals (a large unit of 0.33333): the posting rules add each one at
    // four decimals, 0.0001 + 0.0001, so S4 stands as they left it and S5 gets the same sum.
    insert("stock", {{"StockCode", "S4"}, {"OpeningStock", 1}, {"StockOnHand", 1.0002}, {"ModifiedBy", "CLERK"}});
    insert("stock", {{"StockCode", "S5"}, {"OpeningStock", 1}, {"StockOnHand", 0}});
    // Each 0.00012 counts as 0.0001 at four decimals. S5 therefore becomes 1 + 0.0001 + 0.0001 =
    // 1.0002, and S4 already holds that figure.
    for (const char* code : {"S4", "S5"})
        for (int item : {1, 2})
            insert("stockjnl", {{"BillNo", QStringLiteral("I") + code}, {"ItemNo", item}, {"Reason", "SR"}, {"InventoryCode", code},
                                {"Qty", 0.00012}});
    EXPECT_EQ(brokenRules(), QStringLiteral("c"));
    audit();
    EXPECT_EQ(invariantFindings(), QStringList());
    EXPECT_EQ(rows("select \"StockCode\", \"StockOnHand\", \"ModifiedBy\" from \"stock\" order by 1"),
              (QStringList{"S1 11.75 ", "S2 1.5 CLERK", "S3 0.3 ", "S4 1.0002 CLERK", "S5 1.0002 "}));
}

TEST_F(AuditorTest, EveryAccountGetsItsPeriodRowsWithRunningBalancesAndTheStockClosingAccountKeepsItsOwn)
{
    // This names 1301 as the stock closing account, whose period rows the recalculation keeps.
    insert("ACDEF", {{"ID", 1}, {"StockClosing1", "1301"}});
    insert("acchart", {{"AccountCode", "1001"}, {"Opening", 100}, {"CurrentBal", 0}});
    insert("acchart", {{"AccountCode", "1301"}, {"Opening", 0}, {"CurrentBal", 400}});
    insert("ACBal", {{"AccountCode", "1001"}, {"Period", "02"}, {"CurrentBal", 999}, {"YTDBal", 999}});
    insert("ACBal", {{"AccountCode", "1301"}, {"Period", "03"}, {"CurrentBal", 400}, {"YTDBal", 400}});
    insert("JNL", {{"JnlNo", "J1"}, {"ItemNo", 1}, {"AccountCode", "1001"}, {"Period", "01"}, {"Dr", 30}, {"Cr", 0}, {"VoucherType", "SI"}});
    insert("JNL", {{"JnlNo", "J1"}, {"ItemNo", 2}, {"AccountCode", "1001"}, {"Period", "03"}, {"Dr", 0}, {"Cr", 12.5}, {"VoucherType", "SI"}});
    insert("JNL", {{"JnlNo", "J1"}, {"ItemNo", 3}, {"AccountCode", "1301"}, {"Period", "03"}, {"Dr", 77}, {"VoucherType", "SI"}});
    EXPECT_EQ(brokenRules(), QStringLiteral("d"));
    audit();
    EXPECT_EQ(invariantFindings(), QStringList());
    const QStringList cash = rows("select \"Period\", \"CurrentBal\", \"YTDBal\" from \"ACBal\" where \"AccountCode\" = '1001' order by 1");
    ASSERT_EQ(cash.size(), 13);
    // There are rows for periods 00 to 12. Period 00 holds the opening 100, and each period's
    // movement accumulates into YTDBal. The stale 02 row of 999 becomes 0 / 130.
    EXPECT_EQ(cash.mid(0, 5), (QStringList{"00 100 100", "01 30 130", "02 0 130", "03 -12.5 117.5", "04 0 117.5"}));
    EXPECT_EQ(cash.constLast(), QStringLiteral("12 0 117.5"));
    EXPECT_EQ(rows("select \"CurrentBal\" from \"acchart\" where \"AccountCode\" = '1001'"), QStringList{"117.5"});
    const QStringList closing = rows("select \"Period\", \"CurrentBal\", \"YTDBal\" from \"ACBal\" where \"AccountCode\" = '1301' order by 1");
    ASSERT_EQ(closing.size(), 13);
    EXPECT_EQ(closing[0], QStringLiteral("00 0 0"));
    // The closing account keeps its own 03 row of 400 and its CurrentBal of 400. The journal's Dr
    // 77 in 03 does not change them.
    EXPECT_EQ(closing[3], QStringLiteral("03 400 400"));
    EXPECT_EQ(rows("select \"CurrentBal\" from \"acchart\" where \"AccountCode\" = '1301'"), QStringList{"400"});

    const QStringList after = auditedTables();
    // A second run leaves every audited table exactly as the first run left it.
    audit();
    EXPECT_EQ(auditedTables(), after);
}

}  // namespace
