// A new stored field is one line in the table-definition script: the fixture is the shipped terms.db block
// with the line GraceRemark=1,30,False, and its header is generated at build time as the shipped script's.
#include "data/NewFieldScriptFields.h"   // generated from tests/data/NewFieldScript.txt
#include "data/DataUpgrade.h"
#include "data/RecordLayouts.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(StoredFields, ANewFieldIsOneLineInTheScript)
{
    ASSERT_EQ(std::size(data::script::storedTables), 1u);
    const data::script::StoredTable& terms = data::script::storedTables[0];
    EXPECT_STREQ(terms.fileName, "terms.db");
    EXPECT_EQ(data::findRecordLayout(u"terms.db")->field(u"GraceRemark"), nullptr) << "no layout names it by hand";

    std::vector<std::string> names;
    for (const data::FieldLayout& f : terms.fields)
        names.emplace_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"TermsCode", "PaymentTerms", "PaymentDays", "GraceRemark",
                                               "ModifiedBy", "ModifiedDate"}));
    const data::FieldLayout& grace = terms.fields[3];
    EXPECT_EQ(grace.kind, db::FieldKind::String);
    EXPECT_EQ(grace.size, 30);
    EXPECT_TRUE(grace.stored());

    // A dataset declared from the generated fields opens on the table the installer made from the script.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    db::Database database;
    database.setPath(folder.path());
    database.connect();
    ASSERT_EQ(data::prepareDataFolder(database, QStringLiteral(TOLVANE_SOURCE_DIR "/tests/data/NewFieldScript.txt"),
                                      nullptr, nullptr),
              data::DataFolderAction::Installed);
    db::Table table;
    table.setDatabase(&database);
    table.setTableName(QString::fromLatin1(terms.fileName));
    for (const data::FieldLayout& f : terms.fields)
        table.addField(QString::fromLatin1(f.name), f.kind, f.size);
    table.open();
    table.append();
    table.field(u"TermsCode").setString(QStringLiteral("30 DAYS"));
    table.field(u"GraceRemark").setString(QStringLiteral("five more days"));
    table.post();
    table.close();
    table.open();
    EXPECT_EQ(table.field(u"GraceRemark").asString(), QStringLiteral("five more days"));
}

}  // namespace
