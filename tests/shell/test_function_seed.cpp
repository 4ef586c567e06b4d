#include "data/dmMData.h"
#include "shell/CompanionSetUp.h"
#include "shell/MenuCommands.h"

#include <gtest/gtest.h>

TEST(FunctionSeed, BuiltIntoTheProgramFolderTables) {
    TdmMasterData dm;
    dm.setProgramTablesFile(QStringLiteral(TOLVANE_PROGRAM_FOLDER "/programtables.sqlite"));
    dm.taEFunction.open();
    int rows = 0;
    for (dm.taEFunction.first(); !dm.taEFunction.eof(); dm.taEFunction.next()) {
        ++rows;
        EXPECT_TRUE(dm.taEFunction.field(u"INV").asBoolean());
        EXPECT_FALSE(dm.taEFunction.field(u"GL").asBoolean());
        EXPECT_FALSE(dm.taEFunction.field(u"CName").isNull());
        EXPECT_FALSE(dm.taEFunction.field(u"GName").isNull());
    }
    int gated = 0;
    for (const MenuCommand& command : menuCommands()) gated += command.fid != 0;
    EXPECT_EQ(rows, gated);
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
        SCOPED_TRACE(role.field);
        ASSERT_TRUE(dm.taDefACChart.findKey({QString::fromLatin1(role.account)}));
        for (const char16_t* name : {u"AccountName", u"AccountCName", u"AccountGName", u"Type"})
            EXPECT_FALSE(dm.taDefACChart.field(name).isNull()) << QString::fromUtf16(name).toStdString();
    }
}
