/*
 * Checks the function and chart seeds built into the program folder's programtables.sqlite, then
 * the copy of the chart seed into an installed data folder. The seed tests open taEFunction or
 * taDefACChart from a master data module pointed at that file and compare them with menuCommands()
 * and roleAccounts(). The ChartCopyTest fixture connects a module to a copied installed folder,
 * runs CompanionSetUp with a fixed answer to its question, and compares the acchart, ACBAL and
 * ACDEF tables before and after.
 */
#include "data/dmMData.h"
#include "shell/CompanionSetUp.h"
#include "shell/MenuCommands.h"
#include "platform/db/DatabaseError.h"
#include "platform/lang/Translator.h"
#include "tests/support/InstalledDataFolder.h"
#include "tests/support/QueryText.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

TEST(FunctionSeed, BuiltIntoTheProgramFolderTables) {
    TdmMasterData dm;
    dm.setProgramTablesFile(QStringLiteral(TOLVANE_PROGRAM_FOLDER "/programtables.sqlite"));
    dm.taEFunction.open();
    int rows = 0;
    // Every function row must be flagged INV and not GL, and must carry both Chinese names.
    for (dm.taEFunction.first(); !dm.taEFunction.eof(); dm.taEFunction.next()) {
        ++rows;
        EXPECT_TRUE(dm.taEFunction.field(u"INV").asBoolean());
        EXPECT_FALSE(dm.taEFunction.field(u"GL").asBoolean());
        EXPECT_FALSE(dm.taEFunction.field(u"CName").isNull());
        EXPECT_FALSE(dm.taEFunction.field(u"GName").isNull());
    }
    // Only counts are compared, so a missing or extra seed row shows, but one row swapped for
    // another does not.
    int gated = 0;
    for (const MenuCommand& command : menuCommands()) gated += command.fid != 0;
    EXPECT_EQ(rows, gated);
    // Function 11000 is looked up by key; its English, traditional (CName) and simplified (GName)
    // names are checked exactly.
    ASSERT_TRUE(dm.taEFunction.findKey({11000}));
    EXPECT_EQ(dm.taEFunction.field(u"Name").asString(), QStringLiteral("Sales Invoice Entry"));
    EXPECT_EQ(dm.taEFunction.field(u"CName").asString(), QStringLiteral("銷售發票輸入"));
    EXPECT_EQ(dm.taEFunction.field(u"GName").asString(), QStringLiteral("销售发票输入"));
}

TEST(ChartSeed, HoldsEveryRoleAccountInThreeLanguages) {
    TdmMasterData dm;
    dm.setProgramTablesFile(QStringLiteral(TOLVANE_PROGRAM_FOLDER "/programtables.sqlite"));
    dm.taDefACChart.open();
    for (const RoleAccount& role : roleAccounts()) {
        // The trace names the role field, so a failure shows which role's account is absent or
        // lacks a name or type.
        SCOPED_TRACE(role.field);
        ASSERT_TRUE(dm.taDefACChart.findKey({QString::fromLatin1(role.account)}));
        for (const char16_t* name : {u"AccountName", u"AccountCName", u"AccountGName", u"Type"})
            EXPECT_FALSE(dm.taDefACChart.field(name).isNull()) << QString::fromUtf16(name).toStdString();
    }
}

// Every role account stands in the shipped chart with a type in the ranges the year end reads: balance
// sheet below "50", income "50" to "59", costs of goods "60" to "69". The two stock accounts the year end
// and the auditor read are balance-sheet accounts.
TEST(ChartSeed, EveryRoleAccountHasATypeInItsRange) {
    TdmMasterData dm;
    dm.setProgramTablesFile(QStringLiteral(TOLVANE_PROGRAM_FOLDER "/programtables.sqlite"));
    dm.taDefACChart.open();
    // Types are two-character strings compared as text. Sale typed "55" passes because "50" <=
    // "55" <= "59".
    const std::pair<const char*, std::pair<const char*, const char*>> ranges[] = {
        {"Sale", {"50", "59"}},           {"SaleDiscount", {"50", "59"}},   {"RemarkSale", {"50", "59"}},
        {"SalesReturn", {"50", "59"}},    {"Exchange", {"50", "59"}},       {"Purchase", {"60", "69"}},
        {"PurchaseDiscount", {"60", "69"}}, {"RemarkPurchase", {"60", "69"}}, {"PurchaseReturn", {"60", "69"}},
        {"AR", {"00", "49"}},             {"AP", {"00", "49"}},             {"SaleDeposit", {"00", "49"}},
        {"BankReceipt", {"00", "49"}},    {"BankPay", {"00", "49"}},        {"RetainedEarning", {"00", "49"}},
        {"PurchaseDeposit", {"00", "49"}}, {"StockClosing1", {"00", "49"}}, {"Costing1", {"00", "49"}},
        {"SalesTax", {"00", "49"}},       {"PurchaseTax", {"00", "49"}},
    };
    // With the find_if below, this requires each role to have an entry in the table.
    ASSERT_EQ(std::size(ranges), roleAccounts().size());
    for (const RoleAccount& role : roleAccounts()) {
        SCOPED_TRACE(role.field);
        const auto range = std::find_if(std::begin(ranges), std::end(ranges),
                                        [&](const auto& r) { return qstrcmp(r.first, role.field) == 0; });
        ASSERT_NE(range, std::end(ranges));
        ASSERT_TRUE(dm.taDefACChart.findKey({QString::fromLatin1(role.account)}));
        const QString type = dm.taDefACChart.field(u"Type").asString();
        // The length check is needed because text comparison alone would accept "500" for Sale
        // ("50" <= "500" <= "59").
        EXPECT_EQ(type.size(), 2);
        EXPECT_GE(type, QLatin1String(range->second.first));
        EXPECT_LE(type, QLatin1String(range->second.second));
    }
}

// The chart copy of the first start beside a companion program, headless: the shipped seed into an
// installed folder.
class ChartCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(testsupport::copyInstalledData(folder.path()));
        // The data folder is connected before any run, so the set-up writes into the copied
        // installed tables.
        dm.connectDataFolder(folder.path());
        dm.setProgramTablesFile(QStringLiteral(TOLVANE_PROGRAM_FOLDER "/programtables.sqlite"));
    }
    void TearDown() override {
        // PeriodCount and the language are process-wide and changed by the copy, so they are reset
        // for later tests.
        PeriodCount = 0;
        lang::translator().setLanguage(lang::Language::English);
    }
    void run(bool yes) {
        CompanionSetUp setUp(dm);
        // The question is answered by a fixed lambda, so no dialog is shown.
        setUp.askAppendAc = [yes] { return yes; };
        setUp.run();
    }
    QString value(const QString& sql) { return testsupport::firstValue(dm.dsOndrel, sql); }
    // A text snapshot of the three tables the copy writes, for exact before-and-after comparison.
    QStringList tables() {
        return {testsupport::tableText(dm.dsOndrel, QStringLiteral("acchart")),
                testsupport::tableText(dm.dsOndrel, QStringLiteral("ACBAL")),
                testsupport::tableText(dm.dsOndrel, QStringLiteral("ACDEF"))};
    }

    QTemporaryDir folder;
    TdmMasterData dm;
};

TEST_F(ChartCopyTest, YesCopiesEverySeedRowInTheLanguageWithThirteenBalanceRowsAndTheRoles) {
    const std::pair<lang::Language, const char16_t*> languages[] = {{lang::Language::TraditionalChinese, u"AccountCName"},
                                                                   {lang::Language::SimplifiedChinese, u"AccountGName"},
                                                                   {lang::Language::English, u"AccountName"}};
    for (const auto& [language, nameField] : languages) {
        SCOPED_TRACE(int(language));
        // The tables are emptied each round, so every language starts from an empty chart.
        dm.dsOndrel.execute(QStringLiteral("delete from \"acchart\""));
        dm.dsOndrel.execute(QStringLiteral("delete from \"ACBAL\""));
        dm.dsOndrel.execute(QStringLiteral("delete from \"ACDEF\""));
        lang::translator().setLanguage(language);
        run(true);
        EXPECT_EQ(PeriodCount, 12);
        db::Table& seed = dm.taDefACChart;
        seed.open();
        int rows = 0;
        for (seed.first(); !seed.eof(); seed.next(), ++rows) {
            const QString code = seed.field(u"AccountCode").asString();
            SCOPED_TRACE(code.toStdString());
            // The chosen language's name goes into AccountCName, while AccountName keeps the
            // English name and Type is copied as is.
            EXPECT_EQ(value(QStringLiteral("select \"AccountCName\" || '|' || \"AccountName\" || '|' || \"Type\" from \"acchart\" "
                                           "where \"AccountCode\" = '%1'").arg(code)),
                      seed.field(nameField).asString() + QLatin1Char('|') + seed.field(u"AccountName").asString() +
                          QLatin1Char('|') + seed.field(u"Type").asString());
            // Each account needs thirteen ACBAL rows with both balances zero.
            EXPECT_EQ(value(QStringLiteral("select count(*) from \"ACBAL\" where \"AccountCode\" = '%1' and "
                                           "\"CurrentBal\" = 0 and \"YTDBal\" = 0").arg(code)),
                      QStringLiteral("13"));
        }
        seed.close();
        // The chart holds exactly the seed's rows and nothing more.
        EXPECT_EQ(value(QStringLiteral("select count(*) from \"acchart\"")), QString::number(rows));
        // The copy writes a single ACDEF row whose Sale, BankPay and PurchaseTax are the seed's
        // role accounts.
        EXPECT_EQ(value(QStringLiteral("select count(*) || ' ' || \"Sale\" || ' ' || \"BankPay\" || ' ' || \"PurchaseTax\" "
                                       "from \"ACDEF\"")),
                  QStringLiteral("1 4000 1020 1510"));
        // After the copy, the module holds no cached updates on ACDEF and leaves the chart and
        // balance tables closed.
        EXPECT_FALSE(dm.taACDef.cachedUpdates());
        EXPECT_FALSE(dm.taACChart.active());
        EXPECT_FALSE(dm.taACBal.active());
    }
}

TEST_F(ChartCopyTest, NoLeavesTheChartAndTheRolesAsTheyWere) {
    // An existing ACDEF row makes a changed role account visible in the snapshot.
    dm.dsOndrel.execute(QStringLiteral("insert into \"ACDEF\" (\"Sale\") values ('S')"));
    const QStringList before = tables();
    run(false);
    EXPECT_EQ(tables(), before);
}

// A copy that fails anywhere, the role accounts' write included, leaves no account, no balance row and the
// role accounts as they were; the question comes again at the next start.
TEST_F(ChartCopyTest, ACopyThatFailsLeavesNothing) {
    dm.dsOndrel.execute(QStringLiteral("insert into \"ACDEF\" (\"Sale\") values ('S')"));
    const QStringList before = tables();
    // Each pass makes the copy fail at a different write statement; passing 0 afterwards stops the
    // failures before the check.
    for (int failing : {1, 2, 33, 200, 448, 449}) {
        SCOPED_TRACE(failing);
        dm.dsOndrel.failWriteStatement(failing);
        EXPECT_THROW(run(true), db::DatabaseError);
        dm.dsOndrel.failWriteStatement(0);
        EXPECT_EQ(tables(), before);
        // A failed copy must also leave the module out of cached updates and the chart table
        // closed.
        EXPECT_FALSE(dm.taACDef.cachedUpdates());
        EXPECT_FALSE(dm.taACChart.active());
    }
    // After the failures, a normal run still succeeds and replaces the role row's Sale with the
    // seed's 4000.
    run(true);
    EXPECT_EQ(value(QStringLiteral("select count(*) || ' ' || \"Sale\" from \"ACDEF\"")), QStringLiteral("1 4000"));
}
