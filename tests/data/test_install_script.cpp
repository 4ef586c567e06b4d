// Reading Createdb.txt: line formats, markers, checked names, and the canonical table description.
#include "data/TableScript.h"
#include "tests/support/FuzzReplay.h"
#include "data/ValidityBytes.h"

#include <QDate>
#include <gtest/gtest.h>

// Readable QString output in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct Read {
    std::vector<data::ScriptBlock> blocks;
    QStringList messages;
    QStringList statuses;
};

// Feeds the script line by line to one parser and collects what its three callbacks report. The
// lambdas capture `r` by reference, so the parser must not outlive this call. `finish` runs after
// the last line, so a block still open at the end of the text can be reported, as the last fault
// case expects.
Read readScript(const QString& text)
{
    Read r;
    data::TableScriptParser parser;
    parser.onEndTable = [&](const data::ScriptBlock& b) { r.blocks.push_back(b); };
    parser.onMessage = [&](const QString& m) { r.messages << m; };
    parser.onStatus = [&](const QString& s) { r.statuses << s; };
    for (const QString& line : data::scriptLines(text.toUtf8()))
        parser.feed(line);
    parser.finish();
    return r;
}

// Wraps the given section bodies in a complete invoice.db block. Each body must be empty or end in
// a newline, because the closing marker is appended directly after it.
QString block(const QString& fields, const QString& indexes = {}, const QString& validity = {})
{
    return QStringLiteral("[Table]\nTable Name=invoice.db\n[Fields]\n%1[End Fields]\n[Indexes]\n%2[End Indexes]\n"
                          "[Validity Checks]\n%3[End Validity Checks]\n[End Table]\n")
        .arg(fields, indexes, validity);
}

TEST(TableScript, ReadsFieldsIndexesAndStatus)
{
    // The trailing `[End]` after the block is included so that a finished script is read in full.
    const Read r = readScript(block(QStringLiteral("InvoiceNo=1,20,True\nQty=6,0,true\nMemo=16,10,False\nID=14,0,False\n"),
                                    QStringLiteral("=InvoiceNo,ixPrimary ixUnique \nByDate=InvoiceDate;InvoiceNo,xx ixDescending\n"))
                              + QStringLiteral("[End]\n"));
    ASSERT_EQ(r.blocks.size(), 1u);
    const db::TableDef& def = r.blocks[0].def;
    EXPECT_EQ(r.blocks[0].fileName, QStringLiteral("invoice.db"));
    // The definition's name is the file name without its `.db` extension.
    EXPECT_EQ(def.name, QStringLiteral("invoice"));
    EXPECT_EQ(r.statuses, QStringList{QStringLiteral("Viewing invoice.db")});
    ASSERT_EQ(def.fields.size(), 4);
    EXPECT_EQ(def.fields[0].kind, db::FieldKind::String);
    EXPECT_EQ(def.fields[0].size, 20);
    EXPECT_TRUE(def.fields[0].required);
    EXPECT_FALSE(def.fields[1].required) << "only the exact text True makes a field required";
    EXPECT_EQ(def.fields[2].kind, db::FieldKind::Memo);
    EXPECT_EQ(def.fields[3].kind, db::FieldKind::AutoInc);
    ASSERT_EQ(def.indexes.size(), 2);
    EXPECT_EQ(def.indexes[0].name, QStringLiteral("Inv")) << "an empty name takes three characters of its fields";
    EXPECT_EQ(def.indexes[0].options, db::IndexDef::Primary | db::IndexDef::Unique);
    EXPECT_EQ(def.indexes[1].fields, QStringLiteral("InvoiceDate;InvoiceNo"));
    // The unknown option `xx` adds no flag, so only Descending remains.
    EXPECT_EQ(def.indexes[1].options, db::IndexDef::Descending);
}

// Markers must match the whole line, but a trailing carriage return is dropped before comparing.
TEST(TableScript, MarkersAreComparedExactlyAndCrLfIsTolerated)
{
    // " [Fields]" is no marker: the table state reads it as the table's name, which is refused.
    EXPECT_THROW(readScript(QStringLiteral("[Table]\n [Fields]\n")), data::InstallError);
    // Content outside a reading state is ignored; a [Table] after [End] still starts a block.
    const Read r = readScript(QStringLiteral("Some note\r\n[End]\r\nTable Name=ignored.db\r\n")
                              + block(QStringLiteral("InvoiceNo=1,20,False\n")).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    // Only one block is read, even though `[End]` and a stray `Table Name` line come before
    // `[Table]`.
    ASSERT_EQ(r.blocks.size(), 1u);
    EXPECT_EQ(r.blocks[0].def.fields.value(0).name, QStringLiteral("InvoiceNo"));
    // The first stored line is "Some note" without its `\r`, which shows the carriage return is
    // stripped before the line is kept.
    EXPECT_EQ(r.blocks[0].lines.first(), QStringLiteral("Some note")) << "lines between blocks belong to the next";
    EXPECT_EQ(r.blocks[0].lines.last(), QStringLiteral("[End Table]"));
}

TEST(TableScript, FaultsStopTheRunNamingTableAndLine)
{
    struct Case {
        const char* script;
        const char* expected;   // part of the message
    };
    // Line numbers count from 1 at `[Table]`. In the two "no [End Table]" cases, the fault is
    // reported at the `[Table]` or `[End]` line that arrives while invoice.db is still open, and
    // it is charged to that open table.
    const Case cases[] = {
        {"[Table]\nTable Name=../other/invoice.db\n", "line 2"},
        {"[Table]\nTable Name=inv\"oice.db\n", "not a valid table name"},
        {"[Table]\nTable Name=invoice.db\n[Fields]\nQty\"; DROP=6,0,False\n", "line 4, table invoice.db"},
        {"[Table]\nTable Name=invoice.db\n[Fields]\nQty=6,0\n", "Qty=6,0"},
        {"[Table]\nTable Name=invoice.db\n[Fields]\nQty=six,0,False\n", "whole numbers"},
        {"[Table]\nTable Name=invoice.db\n[Fields]\nQty=22,0,False\n", "not a field type"},
        {"[Table]\nTable Name=invoice.db\n[Indexes]\n=Invoice No,ixPrimary\n", "not a valid field name"},
        {"[Table]\nTable Name=invoice.db\n[Validity Checks]\nField Name=Qty]--\n", "not a valid field name"},
        {"[Table]\n[Fields]\nQty=6,0,False\n[End Table]\n", "names no table"},
        {"[Table]\nTable Name=invoice.db\n[Fields]\nQty=6,0,False\n[End Fields]\n[Table]\nTable Name=stock.db\n",
         "line 6, table invoice.db: the table block has no [End Table]"},
        {"[Table]\nTable Name=invoice.db\n[Fields]\nQty=6,0,False\n[End Fields]\n[End]\n",
         "line 6, table invoice.db: the table block has no [End Table]"},
        {"[Table]\nTable Name=invoice.db\n[Fields]\nQty=6,0,False\n[End Fields]\n", "line 5, table invoice.db: the script ends"},
    };
    for (const Case& c : cases) {
        try {
            readScript(QString::fromUtf8(c.script));
            // `ADD_FAILURE` rather than `FAIL` lets the loop go on to the remaining cases after an
            // accepted script.
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const data::InstallError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1StringView(c.expected))) << e.message().toStdString();
        }
    }
}

// A validity group starts at each Field Name line, and the lines after it fill that field's check
// until the next Field Name.
TEST(TableScript, ValidityGroupsBuildByteBuffers)
{
    const Read r = readScript(block(QStringLiteral("Qty=6,0,False\nName=1,10,False\n"), {},
                                    QStringLiteral("Field Name=Qty\nMinimum=\nDefault=0\n"
                                                   "Field Name=Name\nRequired=yes\nMaximum=65,x,66,322\n")));
    ASSERT_EQ(r.blocks.size(), 1u);
    const auto& checks = r.blocks[0].def.checks;
    ASSERT_EQ(checks.size(), 2);
    EXPECT_FALSE(checks[0].minimumBytes) << "an empty list is no check";
    ASSERT_TRUE(checks[0].defaultBytes) << "a list counts as given when its text is not empty";
    // `Default=0` yields a single zero byte, and the buffer is padded with zeros to 256 bytes.
    EXPECT_EQ(*checks[0].defaultBytes, QByteArray(256, '\0'));
    EXPECT_FALSE(checks[0].required);
    EXPECT_TRUE(checks[1].required);
    ASSERT_TRUE(checks[1].maximumBytes);
    // For `65,x,66,322`: 65 gives 'A' and 66 gives 'B'. The `x` is skipped and reported. 322 keeps
    // its low byte, 322 - 256 = 66, which is 0x42. The rest stays zero.
    EXPECT_EQ(checks[1].maximumBytes->left(4), QByteArray("AB\x42\0", 4)) << "the low 8 bits, a bad value skipped";
    // The message for the skipped `x` is delivered through `onMessage`; the read does not stop.
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages[0].startsWith(QStringLiteral("Error occurred in \"addByte\" for field Name")));
}

TEST(TableScript, DescriptionIsTheCanonicalBlock)
{
    db::TableDef def;
    def.fields = {{QStringLiteral("InvoiceNo"), db::FieldKind::String, 20, true},
                  {QStringLiteral("Qty"), db::FieldKind::Float, 0, false}};
    def.indexes = {{QStringLiteral("Inv"), QStringLiteral("InvoiceNo"), db::IndexDef::Primary | db::IndexDef::Unique},
                   {QStringLiteral("ByQty"), QStringLiteral("Qty"), db::IndexDef::CaseInsensitive}};
    db::ValidityCheck qty;
    qty.field = QStringLiteral("Qty");
    qty.minimumBytes = data::validityBytes(db::FieldKind::Float, 1.5);
    qty.defaultBytes = QByteArray(256, '\0');   // listed as a check, but its list is empty
    db::ValidityCheck none;
    none.field = QStringLiteral("InvoiceNo");
    def.checks = {qty, none};

    // The index with the empty name is written as "=InvoiceNo". Each option list ends in a space.
    // For 1.5, the double 0x3FF8000000000000 is written little-endian, so the last two bytes are
    // 248 (0xF8) and 63 (0x3F). The InvoiceNo check has no values, so it writes no Field Name line
    // at all.
    const QStringList expected = {
        "[Table]", "Table Name=invoice.db", "[Fields]", "InvoiceNo=1,20,True", "Qty=6,0,False", "[End Fields]",
        "[Indexes]", "=InvoiceNo,ixPrimary ixUnique ", "ByQty=Qty,ixCaseInsensitive ", "[End Indexes]",
        "[Validity Checks]", "Field Name=Qty", "Minimum=0,0,0,0,0,0,248,63", "[End Validity Checks]", "[End Table]"};
    EXPECT_EQ(data::describeTable(QStringLiteral("invoice.db"), def), expected);

    // A first index that is not primary is left out.
    def.indexes.removeFirst();
    // After the removal, ByQty is the first index. It is not primary, so it disappears from the
    // description.
    EXPECT_FALSE(data::describeTable(QStringLiteral("invoice.db"), def).contains(QStringLiteral("ByQty=Qty,ixCaseInsensitive ")));
}

TEST(ValidityBytes, RoundTripPerFieldClass)
{
    using K = db::FieldKind;
    // One value for each kind, chosen so that the value read back must equal the value written,
    // including dates and times.
    const std::pair<K, QVariant> values[] = {
        {K::Float, -12.75},
        {K::Currency, 1234.5678},
        {K::Integer, qint64(-70000)},
        {K::SmallInt, qint64(300)},
        {K::AutoInc, qint64(7)},
        {K::Boolean, true},
        {K::String, QStringLiteral("HKD")},
        {K::Date, QDate(2024, 2, 29)},
        {K::Time, QTime(23, 59, 58)},
        {K::DateTime, QDateTime(QDate(2001, 1, 2), QTime(3, 4, 5))},
    };
    for (const auto& [kind, value] : values) {
        const QByteArray bytes = data::validityBytes(kind, value);
        // Every encoding is padded to the fixed buffer size, whatever the width of its value.
        EXPECT_EQ(bytes.size(), data::validityBufferSize);
        EXPECT_EQ(data::validityValue(kind, bytes), value) << db::fieldKindName(kind).toStdString();
    }
    // The encodings themselves: little-endian double and 32-bit integer, text bytes.
    EXPECT_EQ(data::validityBytes(K::Float, 1.0).left(8), QByteArray("\0\0\0\0\0\0\xF0\x3F", 8));
    // 258 is 0x0102, so the bytes are 0x02 then 0x01, followed by two zeros.
    EXPECT_EQ(data::validityBytes(K::Integer, 258).left(4), QByteArray("\x02\x01\0\0", 4));
    EXPECT_EQ(data::validityByteList(data::validityBytes(K::String, QStringLiteral("AB"))), QStringLiteral("65,66"));
    // Reading back an all-zero buffer as a Float gives 0.0.
    EXPECT_EQ(data::validityValue(K::Float, QByteArray(256, '\0')), 0.0) << "an all-zero default is zero";
}

}  // namespace

// Every corpus file of the fuzz target over this reader: the shipped files, the seeds and each input
// that once failed.
TEST(FuzzReplay, TableScriptCorpus)
{
    // Every file of the `table_script` corpus is replayed through the fuzz entry point, so any
    // input that once failed is run again on each test run.
    testsupport::replayCorpus("table_script", fuzzing::tableScript);
}
