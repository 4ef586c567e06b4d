// The record layouts and the shipped Createdb.txt describe the same tables.
#include "data/RecordLayouts.h"
#include "data/TableScript.h"
#include "data/dmMData.h"

#include <QFile>
#include <gtest/gtest.h>

// Readable QString output in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

#include <map>

namespace {

// Parses Createdb.txt line by line and collects one block each time the parser closes a table.
std::vector<data::ScriptBlock> shippedBlocks()
{
    QFile file(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder/Createdb.txt"));
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only return from void functions. If
    // the open fails, the read gives no lines and no blocks.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<data::ScriptBlock> blocks;
    data::TableScriptParser parser;
    parser.onEndTable = [&](const data::ScriptBlock& b) { blocks.push_back(b); };
    for (const QString& line : data::scriptLines(file.readAll()))
        parser.feed(line);
    EXPECT_EQ(parser.state(), '#') << "the script ends with [End]";
    return blocks;
}

// The record layout of a dataset of the data module, by its name, as the catalogue relates them.
const data::TableLayout* layoutOfDataSet(const TdmMasterData& module, const char* name)
{
    // An unknown dataset name gives a null layout rather than a lookup on a missing dataset.
    const db::DataSet* dataSet = module.dataSetByName(QString::fromLatin1(name));
    return dataSet ? module.recordLayoutOf(*dataSet) : nullptr;
}

TEST(RecordLayouts, AgreeWithTheShippedScript)
{
    std::map<QString, data::ScriptBlock> byName;
    for (const data::ScriptBlock& b : shippedBlocks()) {
        // Keys are lower-cased, so two blocks whose names differ only in case count as one table
        // twice.
        EXPECT_TRUE(byName.emplace(b.def.name.toLower(), b).second) << "twice: " << b.fileName.toStdString();
    }
    int dataTables = 0;
    for (const data::TableLayout& layout : data::recordLayouts()) {
        // Only data-folder layouts are compared; program-folder tables have no block in this
        // script.
        if (layout.folder != data::TableFolder::Data)
            continue;
        ++dataTables;
        const QString file = QString::fromLatin1(layout.fileName);
        SCOPED_TRACE(file.toStdString());
        // chopped(3) drops the three-character extension, so "invitem.db" looks up "invitem". File
        // names mix cases such as "SO.db" and "ACCHART.DB", hence the lower-casing.
        const auto it = byName.find(file.chopped(3).toLower());
        ASSERT_NE(it, byName.end()) << "no block in Createdb.txt";
        const db::TableDef& def = it->second.def;
        int stored = 0;
        for (const data::FieldLayout& f : layout.fields) {
            const db::FieldDef* column = def.field(QString::fromLatin1(f.name));
            // A field that is not stored must have no script column at all.
            if (!f.stored()) {
                EXPECT_EQ(column, nullptr) << "a computed field is not stored: " << f.name;
                continue;
            }
            ++stored;
            ASSERT_NE(column, nullptr) << f.name;
            EXPECT_EQ(column->name, QString::fromLatin1(f.name));
            EXPECT_EQ(column->kind, f.kind) << f.name;
            EXPECT_EQ(column->size, f.size) << f.name;
        }
        // Every layout field was found in the script, so equal counts also rule out extra script
        // columns.
        EXPECT_EQ(stored, def.fields.size()) << "the script has fields the layout lacks";
        EXPECT_NE(def.primaryIndex(), nullptr);
    }
    // The count covers the other direction, a block with no data layout.
    EXPECT_EQ(dataTables, int(byName.size())) << "the script has tables without a layout";
}

// Written as the installer describes a table, so a run that only rebuilds changed tables finds the
// shipped tables unchanged.
TEST(RecordLayouts, ShippedScriptIsInCanonicalForm)
{
    // The regenerated description must match the script's own lines exactly, text for text.
    for (const data::ScriptBlock& b : shippedBlocks())
        EXPECT_EQ(data::describeTable(b.fileName, b.def), b.lines) << b.fileName.toStdString();
}

// A field that holds another table's key or a copy of another field is at least as wide as that field.
TEST(RecordLayouts, LinkedFieldsAreAsWideAsTheirSource)
{
    struct Link {
        const char *file, *field, *sourceFile, *sourceField;
    };
    // Each entry reads: this file's field holds values of that source file's field.
    const Link links[] = {
        {"invitem.db", "OrderNo", "SO.db", "OrderNo"},
        {"SRItem.db", "OrderNo", "SO.db", "OrderNo"},
        {"invitem.db", "Marks", "soitem.DB", "ItemRemark"},
        {"SRItem.db", "Marks", "soitem.DB", "ItemRemark"},
        {"PurItem.db", "Marks", "poitem.DB", "ItemRemark"},
        {"invitem.db", "Marks", "quotitem.DB", "ItemRemark"},
        {"DNItem.db", "ItemRemark", "invitem.db", "Marks"},
        {"invoice.db", "ARJnlNo", "systemno.DB", "ARVoucherNo"},
        {"SR.db", "ARJnlNo", "systemno.DB", "ARVoucherNo"},
        {"purchase.db", "APJnlNo", "systemno.DB", "APVoucherNo"},
        {"VR.db", "APJnlNo", "systemno.DB", "APVoucherNo"},
        {"GR.db", "APJnlNo", "systemno.DB", "APVoucherNo"},
        {"ARJNL.DB", "JnlNo", "invoice.db", "ARJnlNo"},
        {"ApJnl.db", "JnlNo", "purchase.db", "APJnlNo"},
        {"JNL.DB", "JnlNo", "ARJNL.DB", "JnlNo"},
        {"JNL.DB", "JnlNo", "ApJnl.db", "JnlNo"},
        {"stockjnl.db", "RefNo", "invoice.db", "RefNo"},
        {"stockjnl.db", "RefNo", "purchase.db", "RefNo"},
        {"stockjnl.db", "BillNo", "stockadj.db", "JnlNo"},
        {"stockadj.db", "JnlNo", "systemno.DB", "StockTransferNo"},
        {"ARPAID.DB", "PaidBy", "pmethods.db", "PaymentMethodCode"},
        {"Arunpay.DB", "PaidBy", "pmethods.db", "PaymentMethodCode"},
        {"client.db", "PaymentTerm", "terms.db", "TermsCode"},
        {"vendor.DB", "PaymentTerm", "terms.db", "TermsCode"},
        {"invoice.db", "PaymentTerm", "client.db", "PaymentTerm"},
        {"client.db", "Salesman", "Staff.db", "StaffCode"},
        {"invoice.db", "Saleman", "client.db", "Salesman"},
        {"invoice.db", "QuotationCode", "quot.DB", "QuotNo"},
        {"SR.db", "QuotationCode", "quot.DB", "QuotNo"},
        {"NRight.DB", "UserID", "NUser.db", "USERID"},
        {"NRight.DB", "GName", "Function.DB", "GName"},
    };
    for (const Link& l : links) {
        const data::TableLayout* table = data::findRecordLayout(QLatin1StringView(l.file));
        // Function.DB exists only in the program folder. Every other source is taken from the data
        // folder, where the default lookup goes.
        const bool programSource = QLatin1StringView(l.sourceFile) == u"Function.DB";
        const data::TableLayout* source = data::findRecordLayout(
            QLatin1StringView(l.sourceFile), programSource ? data::TableFolder::Program : data::TableFolder::Data);
        ASSERT_TRUE(table && source) << l.file << " " << l.sourceFile;
        const data::FieldLayout* f = table->field(QLatin1StringView(l.field));
        const data::FieldLayout* s = source->field(QLatin1StringView(l.sourceField));
        ASSERT_TRUE(f && s) << l.field << " " << l.sourceField;
        // Equal widths pass; only a narrower holder fails.
        EXPECT_GE(f->size, s->size) << l.file << "." << l.field << " holds " << l.sourceFile << "." << l.sourceField;
    }
    // Every user stamp holds a whole user id.
    for (const data::TableLayout& t : data::recordLayouts())
        for (const data::FieldLayout& f : t.fields)
            if (QAnyStringView::compare(QLatin1StringView(f.name), u"ModifiedBy", Qt::CaseInsensitive) == 0
                || QAnyStringView::compare(QLatin1StringView(f.name), u"Createdby", Qt::CaseInsensitive) == 0) {
                // Matches either stamp name, whatever its case, in every layout of either folder.
                EXPECT_GE(f.size, 30) << t.fileName << "." << f.name;
            }
}

TEST(RecordLayouts, LookupsShowAStoredFieldOfTheirSource)
{
    // Built once so each lookup's source dataset name can be resolved to its layout.
    const TdmMasterData module;
    for (const data::TableLayout& t : data::recordLayouts())
        for (const data::FieldLayout& f : t.fields) {
            if (f.role != db::FieldRole::Lookup)
                continue;
            SCOPED_TRACE(std::string(t.fileName) + "." + f.name);
            // The lookup names a dataset of the module, not a file, so its layout comes through
            // the module.
            const data::TableLayout* source = layoutOfDataSet(module, f.lookup.sourceDataSet);
            ASSERT_NE(source, nullptr);
            const data::FieldLayout* result = source->field(QLatin1StringView(f.lookup.resultField));
            // The shown field must be stored in its source table, with the same kind and size as
            // the lookup field.
            ASSERT_TRUE(result && result->stored());
            EXPECT_EQ(result->kind, f.kind);
            EXPECT_EQ(result->size, f.size);
            // Each key names a single field; it must exist on this table and, as the source key,
            // on the source.
            EXPECT_NE(t.field(QLatin1StringView(f.lookup.keyFields)), nullptr);
            EXPECT_NE(source->field(QLatin1StringView(f.lookup.sourceKeyFields)), nullptr);
        }
}

TEST(RecordLayouts, LookUpByFileNameAndDataSet)
{
    const TdmMasterData module;
    const data::TableLayout* client = data::findRecordLayout(u"CLIENT.DB");
    ASSERT_NE(client, nullptr);
    // The lookup ignores case and the extension, so "Client" finds the CLIENT.DB layout.
    EXPECT_EQ(data::findRecordLayout(u"Client"), client);
    // A second dataset over the client table shares the same layout object.
    EXPECT_EQ(module.recordLayoutOf(module.taCShipTo), client);
    EXPECT_EQ(module.recordLayoutOf(module.taUnpayInv), data::findRecordLayout(u"Arunpay.DB"));
    EXPECT_EQ(data::findRecordLayout(u"nosuch.db"), nullptr);

    // The data folder's chart and the program folder's default chart share a name, not a layout.
    const data::TableLayout* chart = data::findRecordLayout(u"ACCHART.DB");
    // Without a folder argument the data folder is searched. The program folder has its own chart
    // layout, with an extra AccountGName field.
    const data::TableLayout* defaultChart = data::findRecordLayout(u"ACCHART.DB", data::TableFolder::Program);
    ASSERT_TRUE(chart && defaultChart);
    EXPECT_NE(chart, defaultChart);
    EXPECT_EQ(module.recordLayoutOf(module.taDefACChart), defaultChart);
    EXPECT_NE(defaultChart->field(u"AccountGName"), nullptr);
    EXPECT_EQ(chart->field(u"AccountGName"), nullptr);

    // QtyPerLargeQty is not stored on the purchase line. It is looked up from taStock, matching
    // InventoryCode to StockCode.
    const data::FieldLayout* qpl = data::findRecordLayout(u"PurItem.db")->field(u"QtyPerLargeQty");
    ASSERT_NE(qpl, nullptr);
    EXPECT_EQ(qpl->role, db::FieldRole::Lookup);
    EXPECT_STREQ(qpl->lookup.sourceDataSet, "taStock");
    EXPECT_STREQ(qpl->lookup.keyFields, "InventoryCode");
    EXPECT_STREQ(qpl->lookup.sourceKeyFields, "StockCode");
    EXPECT_STREQ(qpl->lookup.resultField, "QtyPerLargeUnit");
}

}  // namespace
