/*
 * Tests sys::PrivateProfile against settings files in a temporary folder. Section and key lookups
 * ignore case and surrounding spaces, and the first copy of a repeated key wins. Reads are cut to
 * 255 characters, and each write replaces or appends one line while keeping every other byte.
 * Writes that would break the file's structure are refused. Files are located through environment
 * variables, and the fuzz corpus is replayed. The fixture gives each test a fresh folder plus
 * helpers that write and read back the raw file.
 */
#include "platform/sys/PrivateProfile.h"
#include "tests/support/FuzzReplay.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using sys::PrivateProfile;

namespace {

class PrivateProfileTest : public ::testing::Test
{
protected:
    // Every test uses the same file name, inside its own temporary folder.
    QString path() const { return dir.filePath("ONDREL2.INI"); }

    void writeFile(const QByteArray& bytes) const
    {
        QFile file(path());
        // An ASSERT failing inside a void helper returns only from the helper; the test goes on,
        // with the failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray fileBytes() const
    {
        QFile file(path());
        // Gives an empty array when the file cannot be opened, so a missing file compares as
        // empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// The sample covers a comment line, CRLF endings, trailing spaces after a value, a key containing
// a space, a later duplicate key that differs only in case, a blank line, and the same key in a
// second section.
const QByteArray sample = "; written by hand\r\n"
                          "[START]\r\n"
                          "Language = English  \r\n"
                          "QtyMask=###,##0.00\r\n"
                          "New Format=Yes\r\n"
                          "language=second copy\r\n"
                          "\r\n"
                          "[Other]\r\n"
                          "QtyMask=#0\r\n";

} // namespace

TEST_F(PrivateProfileTest, ReadsEntriesAsWritten)
{
    writeFile(sample);
    const PrivateProfile profile(path());
    EXPECT_EQ(profile.readString("START", "QtyMask", "x"), "###,##0.00");
    EXPECT_EQ(profile.readString("start", "new format", "x"), "Yes");
    // " Start " and "LANGUAGE" match after trimming and case folding. "English  " loses its
    // trailing spaces, and the later "language=second copy" is ignored.
    EXPECT_EQ(profile.readString(" Start ", "LANGUAGE", "x"), "English"); // the first entry of a name counts
    EXPECT_EQ(profile.readString("other", "QtyMask", "x"), "#0");
    EXPECT_EQ(profile.readString("START", "Missing", "fallback"), "fallback");
    EXPECT_EQ(profile.readString("Nowhere", "QtyMask", "fallback"), "fallback");
    // A comment line is not an entry, even when its full text is asked for as a key.
    EXPECT_EQ(profile.readString("START", "; written by hand", "none"), "none");
    EXPECT_EQ(PrivateProfile(dir.filePath("absent.ini")).readString("START", "QtyMask", "d"), "d");
}

TEST_F(PrivateProfileTest, ReadsAreCutTo255Characters)
{
    const QString longValue = QString(u'x').repeated(300);
    writeFile("[S]\nK=" + longValue.toUtf8() + "\n");
    const PrivateProfile profile(path());
    EXPECT_EQ(profile.readString("S", "K", ""), longValue.left(255));
    // The 255-character cut also applies to the default, not only to stored values.
    EXPECT_EQ(profile.readString("S", "None", longValue), longValue.left(255));
}

TEST_F(PrivateProfileTest, WritesKeepEveryOtherLine)
{
    writeFile(sample);
    PrivateProfile profile(path());
    ASSERT_TRUE(profile.writeString("start", "qtymask", "#,##0.000"));
    ASSERT_TRUE(profile.writeString("START", "UnitPriceMask", "###,##0.00"));
    ASSERT_TRUE(profile.writeString("Third", "BarCodeReader", "No"));
    // An existing key is replaced in place and keeps its spelling from the file. A new key goes
    // after the last entry of its section, before the blank line. A new section goes at the end.
    // Every added line uses the file's CRLF and has no spaces around '='.
    EXPECT_EQ(fileBytes(), "; written by hand\r\n"
                           "[START]\r\n"
                           "Language = English  \r\n"
                           "QtyMask=#,##0.000\r\n"
                           "New Format=Yes\r\n"
                           "language=second copy\r\n"
                           "UnitPriceMask=###,##0.00\r\n"
                           "\r\n"
                           "[Other]\r\n"
                           "QtyMask=#0\r\n"
                           "[Third]\r\n"
                           "BarCodeReader=No\r\n");
    EXPECT_EQ(profile.readString("START", "QtyMask", ""), "#,##0.000");
}

TEST_F(PrivateProfileTest, WritingCreatesTheFileAndItsFolder)
{
    PrivateProfile profile(dir.filePath("config/Tolvane/ONDREL2.INI"));
    ASSERT_TRUE(profile.writeString("START", "Language", "GB"));
    EXPECT_EQ(profile.readString("START", "Language", ""), "GB");
    ASSERT_TRUE(profile.writeString("START", "Language", "\u7e41\u9ad4 "));
    // The written value's trailing space is not read back, and non-ASCII text round-trips.
    EXPECT_EQ(profile.readString("START", "Language", ""), "\u7e41\u9ad4");
}

TEST_F(PrivateProfileTest, RefusedWritesChangeNothing)
{
    writeFile(sample);
    PrivateProfile profile(path());
    // Each of these is refused: a newline in the value, '=' in the key, ']' in the section, an
    // empty section, and a blank key. None of them touches the file.
    EXPECT_FALSE(profile.writeString("START", "QtyMask", "0\n[Evil]\nK=V"));
    EXPECT_FALSE(profile.writeString("START", "a=b", "v"));
    EXPECT_FALSE(profile.writeString("ST]ART", "K", "v"));
    EXPECT_FALSE(profile.writeString("", "K", "v"));
    EXPECT_FALSE(profile.writeString("START", " ", "v"));
    EXPECT_EQ(fileBytes(), sample);

    // A folder in the way of the file: the write fails and reports it.
    ASSERT_TRUE(QDir(dir.path()).mkdir("blocked.ini"));
    EXPECT_FALSE(PrivateProfile(dir.filePath("blocked.ini")).writeString("S", "K", "v"));
}

TEST(PrivateProfileLocation, ConfigFolderOrTheTestOverride)
{
    // The test uses only EXPECT checks, so it always reaches the restore at its end, which puts
    // back or unsets both variables.
    const QByteArray savedIni = qgetenv("TOLVANE_INI");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("TOLVANE_INI");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg-home");
    EXPECT_EQ(PrivateProfile::locate("ONDREL2.INI"), "/tmp/cfg-home/Tolvane/ONDREL2.INI");
    qputenv("TOLVANE_INI", "/tmp/test-run/settings.ini");
    // TOLVANE_INI replaces any relative name, while an absolute path is returned unchanged even
    // with the override set.
    EXPECT_EQ(PrivateProfile::locate("ONDREL2.INI"), "/tmp/test-run/settings.ini");
    EXPECT_EQ(PrivateProfile::locate("/etc/other.ini"), "/etc/other.ini");
    savedIni.isNull() ? qunsetenv("TOLVANE_INI") : qputenv("TOLVANE_INI", savedIni);
    savedConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", savedConfig);
}

// Every corpus file of the fuzz target over this reader: the shipped files, the seeds and each input
// that once failed.
TEST(FuzzReplay, PrivateProfileCorpus)
{
    testsupport::replayCorpus("private_profile", fuzzing::privateProfile);
}
