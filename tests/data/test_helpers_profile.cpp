/*
 * Exercises TProfile, which reads and writes one named entry in one section of an INI-style file,
 * against a file kept in a fresh temporary folder. The fixture points the profile at that file and
 * the START section; each test then picks an entry with setEntry and reads it through Text, State
 * or Value, or writes it through setText, setState or setValue. writeFile lays down exact bytes
 * before a reading, and fileBytes returns what the setters produced. The cases fix how text maps
 * to booleans and numbers, the fallback to the default, the names a write needs, and when lastText
 * changes.
 */
#include "data/Profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ProfileTest : public ::testing::Test
{
protected:
    // Every test starts with the file name and section already set, so a test only has to choose
    // the entry before reading or writing.
    void SetUp() override
    {
        profile.setFileName(dir.filePath("ONDREL2.INI"));
        profile.setSection("START");
    }

    void writeFile(const QByteArray& bytes)
    {
        QFile file(dir.filePath("ONDREL2.INI"));
        // An ASSERT inside a void helper returns from the helper only, not from the test, so the
        // test goes on with whatever file is there.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray fileBytes() const
    {
        QFile file(dir.filePath("ONDREL2.INI"));
        // A missing or unreadable file reads as an empty array, so a byte comparison fails cleanly
        // when nothing was written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    TProfile profile;
};

} // namespace

TEST_F(ProfileTest, StateAndValueReadings)
{
    struct Case { const char* text; bool state; int value; };
    // Only the words listed as true and "1" give State true; "2" reads as Value 2 but State false,
    // and text that is not a whole number, such as "1.5" or "abc", reads as Value 0.
    const Case cases[] = {
        {"yes", true, 1},   {"Yes", true, 1},   {"TRUE", true, 1},  {"True", true, 1},
        {"YES", true, 1},   {"1", true, 1},     {"2", false, 2},    {"abc", false, 0},
        {"No", false, 0},   {"0", false, 0},    {"-7", false, -7},  {"1.5", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        // Each case rewrites the whole file, so the profile must read the file again on every call
        // rather than keep an earlier reading.
        writeFile(QByteArray("[START]\nEntry=") + c.text + "\n");
        profile.setEntry("Entry");
        EXPECT_EQ(profile.State(), c.state) << '"' << c.text << '"';
        EXPECT_EQ(profile.Value(), c.value) << '"' << c.text << '"';
    }
}

TEST_F(ProfileTest, MissingFileOrEntryReadsTheDefault)
{
    profile.setEntry("QtyMask");
    profile.setDefaultText("###,##0.00");
    EXPECT_EQ(profile.Text(), "###,##0.00");
    // The file now exists but holds only "New Format", so "QtyMask" still falls back to the
    // default; the next lookup shows that entry names match without regard to case.
    writeFile("[START]\nNew Format=Yes\n");
    EXPECT_EQ(profile.Text(), "###,##0.00");
    profile.setEntry("new format");
    EXPECT_EQ(profile.Text(), "Yes");
    EXPECT_TRUE(profile.State());

    profile.setEntry("");
    EXPECT_EQ(profile.Text(), ""); // an empty name reads nothing, not even the default
}

TEST_F(ProfileTest, WritesTextStateAndValue)
{
    profile.setEntry("BarCodeReader");
    profile.setState(false);
    profile.setEntry("Copies");
    profile.setValue(12);
    profile.setEntry("QtyMask");
    profile.setText("###,##0.00");
    // Entries appear in the order they were first written, one Name=Value line each, with booleans
    // written as False and True.
    EXPECT_EQ(fileBytes(), "[START]\nBarCodeReader=False\nCopies=12\nQtyMask=###,##0.00\n");
    EXPECT_EQ(profile.lastText(), "###,##0.00");
    profile.setEntry("BarCodeReader");
    profile.setState(true);
    EXPECT_TRUE(profile.State());
    EXPECT_EQ(profile.lastText(), "True");
}

TEST_F(ProfileTest, NothingIsWrittenWithoutAllNames)
{
    TProfile unnamed; // as the main window's instance before its entry is set
    unnamed.setFileName(dir.filePath("ONDREL2.INI"));
    unnamed.setSection("START");
    unnamed.setState(false);
    unnamed.setValue(0);
    EXPECT_FALSE(QFile::exists(dir.filePath("ONDREL2.INI")));
}

TEST_F(ProfileTest, AFailedWriteKeepsTheLastText)
{
    writeFile("[START]\nLanguage=GB\n");
    profile.setEntry("Language");
    EXPECT_EQ(profile.Text(), "GB");
    // A folder with the file's name makes the write fail, so lastText must still hold the value
    // read before.
    QFile::remove(dir.filePath("ONDREL2.INI"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("ONDREL2.INI")); // a folder where the file should be
    profile.setText("English");
    EXPECT_EQ(profile.lastText(), "GB");
}

TEST_F(ProfileTest, ABareFileNameGoesToTheConfiguredFile)
{
    // The bare name is resolved through this environment variable, which holds the full path; its
    // earlier value is put back, or the variable removed, before the check so later tests see the
    // environment unchanged.
    const QByteArray saved = qgetenv("TOLVANE_INI");
    qputenv("TOLVANE_INI", dir.filePath("ONDREL2.INI").toUtf8());
    TProfile profile1;
    profile1.setFileName("ONDREL2.INI");
    profile1.setSection("START");
    profile1.setEntry("Language");
    profile1.setText("English");
    saved.isNull() ? qunsetenv("TOLVANE_INI") : qputenv("TOLVANE_INI", saved);
    EXPECT_EQ(fileBytes(), "[START]\nLanguage=English\n");
}

TEST_F(ProfileTest, ReadsAreCutTo255Characters)
{
    // The stored value is 400 characters long, and a read returns only its first 255.
    writeFile("[START]\nLong=" + QByteArray(400, 'x') + "\n");
    profile.setEntry("Long");
    EXPECT_EQ(profile.Text().size(), 255);
}
