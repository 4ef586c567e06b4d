/*
 * Tests the language file reader and writer: text round trips through formatLanguageFile and
 * parseLanguageFile, and files on disk through readLanguageFile and writeLanguageFile. Every read
 * returns a table and a list of errors; an error begins with the file name and, for a faulty line,
 * a colon and that line's number counted from 1. A bad line is skipped while the entries around it
 * are kept, and text not in UTF-8 is reported line by line, except UTF-16, which refuses the whole
 * file. The last test replays the fuzz corpus through the same function the fuzzer runs.
 */
#include "platform/lang/LanguageFile.h"
#include "tests/support/FuzzReplay.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lang;

namespace {

// One error per line in failure output.
QString join(const QStringList &list)
{
    return list.join(u'\n');
}

} // namespace

TEST(LanguageFile, WrittenTextsReadBackUnchanged)
{
    TextTable table;
    // entry creates the section and key when absent and gives a reference into the table, so
    // assigning through it fills the table being compared below.
    Texts &right = table.entry("Messages", "NoRight");
    right[Language::English] = "You have no right to use this function.";
    right[Language::TraditionalChinese] = "您沒有使用此功能的權限。";
    right[Language::SimplifiedChinese] = "您没有使用此功能的权限。";
    // Quotes, backslashes, line breaks, tabs, a trailing blank and a "#" survive the round trip.
    table.entry("TfmInvoice", "wwDBGrid1.Columns")[Language::English] =
        "InventoryCode\t15\t\"Stock\" Code\nPath C:\\Data\\ #1 ";
    // Another trailing blank, here on a short text in the same section.
    table.entry("Messages", "User")[Language::English] = "User: ";

    // The header text passed to formatLanguageFile is written with the file but, as the equality
    // shows, does not come back as an entry.
    const LanguageFileContents read = parseLanguageFile(formatLanguageFile(table, "header\nlines"), "t.Lan");
    EXPECT_TRUE(read.errors.isEmpty()) << join(read.errors).toStdString();
    EXPECT_EQ(read.table, table);
}

TEST(LanguageFile, ReadsCrLfAndByteOrderMarkAndComments)
{
    // A byte order mark, CRLF line ends and two comment lines, one indented; GB fills Simplified
    // Chinese, and a language not given stays empty.
    const QString text = QStringLiteral("\xFEFF# shipped\r\n[Messages]\r\nTitle\r\n    English = \"Pelmark\"\r\n"
                                        "  # a note\r\n    GB = \"发票\"\r\n");
    const LanguageFileContents read = parseLanguageFile(text, "t.Lan");
    EXPECT_TRUE(read.errors.isEmpty()) << join(read.errors).toStdString();
    const Texts *title = read.table.find("Messages", "Title");
    ASSERT_TRUE(title);
    EXPECT_EQ((*title)[Language::English], "Pelmark");
    EXPECT_EQ((*title)[Language::SimplifiedChinese], "发票");
    EXPECT_TRUE((*title)[Language::TraditionalChinese].isEmpty());
}

// Each malformed line is reported by number and skipped; the good texts around it are all kept.
TEST(LanguageFile, MalformedLinesAreReportedByNumberAndTheRestIsKept)
{
    struct Case {
        QByteArray badLine;
        const char *expected;
    };
    const Case cases[] = {
        {"    English \"no equals sign\"", "expected Language = \"text\""},
        {"    French = \"Bonjour\"", "unknown language \"French\""},
        {"    BIG5 = unquoted", "double quotes"},
        {"    BIG5 = \"no end", "closing quote is missing"},
        {"    BIG5 = \"a\" b", "after the closing quote"},
        {"    BIG5 = \"bad \\q escape\"", "unknown escape \\q"},
        {"    English = \"second English\"", "second English text"},
        {"[Broken", "[Name]"},
        // A zero byte near the start is a damaged line, not a UTF-16 file.
        {QByteArray("    BIG5 = \"a\0b\"", 15), "not UTF-8 text"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        // A second [Messages] header follows, and MoreUser after it must still be found.
        const QByteArray bytes = "[Messages]\n"
                                 "NoRight\n"
                                 "    English = \"No right\"\n" +
                                 c.badLine +
                                 "\n"
                                 "    GB = \"没有权限\"\n"
                                 "[Messages]\n"
                                 "MoreUser\n"
                                 "    English = \"Other users\"\n";
        QFile file(dir.filePath("ondrel.Lan"));
        // Truncate, since each case rewrites the same file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const LanguageFileContents read = readLanguageFile(file.fileName());
        const QString line = QString::fromUtf8(c.badLine);
        // A broken section header also leaves the GB line after it without a key, giving a second
        // error; every other bad line gives exactly one.
        ASSERT_EQ(read.errors.size(), c.badLine[0] == '[' ? 2 : 1) << line.toStdString();
        EXPECT_TRUE(read.errors.first().startsWith("ondrel.Lan:4: ")) << read.errors.first().toStdString();
        EXPECT_TRUE(read.errors.first().contains(QString::fromUtf8(c.expected))) << read.errors.first().toStdString();
        // Texts before and after the bad line both survive.
        const Texts *noRight = read.table.find("Messages", "NoRight");
        ASSERT_TRUE(noRight) << line.toStdString();
        EXPECT_EQ((*noRight)[Language::English], "No right") << line.toStdString();
        const Texts *moreUser = read.table.find("Messages", "MoreUser");
        ASSERT_TRUE(moreUser) << line.toStdString();
        EXPECT_EQ((*moreUser)[Language::English], "Other users") << line.toStdString();
    }
}

TEST(LanguageFile, StructuralErrorsNameTheirLines)
{
    const LanguageFileContents read = parseLanguageFile("Orphan\n"               // 1: no section
                                                        "    English = \"x\"\n"  // 2: no usable key
                                                        "[Messages]\n"
                                                        "Title\n"
                                                        "Title\n"                // 5: twice
                                                        "    English = \"y\"\n", // 6: belongs to no key
                                                        "f.Lan");
    ASSERT_EQ(read.errors.size(), 4) << join(read.errors).toStdString();
    EXPECT_TRUE(read.errors[0].startsWith("f.Lan:1: key \"Orphan\" stands outside a section"));
    EXPECT_TRUE(read.errors[1].startsWith("f.Lan:2: "));
    EXPECT_TRUE(read.errors[2].startsWith("f.Lan:5: key \"Title\" appears twice"));
    EXPECT_TRUE(read.errors[3].startsWith("f.Lan:6: "));
}

TEST(LanguageFile, MissingFileIsAnErrorAndWritingCreatesTheFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config/Tolvane/ondrel.Lan");
    // A missing file gives exactly one error and an empty table.
    const LanguageFileContents missing = readLanguageFile(path);
    EXPECT_EQ(missing.errors.size(), 1);
    EXPECT_TRUE(missing.table.isEmpty());

    TextTable table;
    table.entry("Messages", "Title")[Language::TraditionalChinese] = "發票";
    // An empty string means success; the config folders under the temporary folder do not exist
    // before this write.
    ASSERT_EQ(writeLanguageFile(path, table), QString());
    EXPECT_EQ(readLanguageFile(path).table, table);
}

// A translator's editor may save the file in Big5 or as UTF-16: the bad lines are named, never read
// as replacement characters, so the texts fall back to another language.
TEST(LanguageFile, TextNotInUtf8IsReportedByLineAndSkipped)
{
    QTemporaryDir dir;
    // Returns the full path; the file is flushed and closed when it goes out of scope.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // Big5 bytes of 你好 in a text line, and a key line in Big5 whose texts must not join "Hello".
    const LanguageFileContents big5 = readLanguageFile(write(
        "big5.Lan", "[Messages]\nHello\n    English = \"Hello\"\n    BIG5 = \"\xA7\x41\xA6\x6E\"\n"
                    "\xA7\x41\n    English = \"misfiled\"\nBye\n    GB = \"再见\"\n"));
    ASSERT_EQ(big5.errors.size(), 3) << join(big5.errors).toStdString();
    EXPECT_EQ(big5.errors[0], "big5.Lan:4: not UTF-8 text (the file must be saved as UTF-8)");
    EXPECT_TRUE(big5.errors[1].startsWith("big5.Lan:5: not UTF-8 text"));
    EXPECT_TRUE(big5.errors[2].startsWith("big5.Lan:6: ")) << "the broken key's text is not filed anywhere";
    const Texts *hello = big5.table.find("Messages", "Hello");
    ASSERT_TRUE(hello);
    EXPECT_EQ((*hello)[Language::English], "Hello");
    // The skipped BIG5 text leaves Traditional Chinese empty instead of holding replacement
    // characters.
    EXPECT_TRUE((*hello)[Language::TraditionalChinese].isEmpty());
    ASSERT_TRUE(big5.table.find("Messages", "Bye"));
    EXPECT_EQ((*big5.table.find("Messages", "Bye"))[Language::SimplifiedChinese], "再见");

    const QString text = QStringLiteral("[Messages]\r\nHello\r\n    English = \"Hello\"\r\n");
    // The QString's UTF-16 code units as raw bytes, in the machine's byte order; the file is read
    // with and without a byte order mark.
    QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    for (const QByteArray &bytes : {QByteArray("\xFF\xFE") + utf16, utf16}) {
        const LanguageFileContents read = readLanguageFile(write("u16.Lan", bytes));
        ASSERT_EQ(read.errors.size(), 1);
        // One error for the whole file, with no line number, and nothing read.
        EXPECT_EQ(read.errors[0], "u16.Lan: the file is UTF-16 text; it must be saved as UTF-8");
        EXPECT_TRUE(read.table.isEmpty());
    }
}

// Every corpus file of the fuzz target over this reader: the shipped files, the seeds and each input
// that once failed.
TEST(FuzzReplay, LanguageFileCorpus)
{
    // Each corpus file of the language_file target is passed to fuzzing::languageFile, which fails
    // on any problem it finds.
    testsupport::replayCorpus("language_file", fuzzing::languageFile);
}
