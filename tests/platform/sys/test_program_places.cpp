/*
 * Tests how the program finds its folders and settings. The program folder comes from an override
 * variable, an installed share folder, or the binary's folder. Per-user folders come from XDG
 * variables with home-folder defaults. Also covered: a path-containment check, the layered
 * InstallationSettings lookup, and command-line handling that ends at once for help, version or
 * wrong lines. ScopedEnvironment sets and unsets variables for each test.
 */
#include "platform/sys/CommandLine.h"
#include "platform/sys/InstallationSettings.h"
#include "platform/sys/PrivateProfile.h"
#include "platform/sys/ProgramPlaces.h"
#include "tests/support/ScopedEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace sys;

TEST(ProgramPlaces, ProgramFolderIsTheOverrideTheInstalledShareOrBesideTheBinary)
{
    QTemporaryDir prefix;
    const QString bin = QDir(prefix.path()).filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    testsupport::ScopedEnvironment environment;
    // The override is cleared so that a value from the outer environment cannot mask the first two
    // cases.
    environment.unset("TOLVANE_PROGRAM_DIR");
    // With no share/tolvane beside bin's parent, the binary's own folder is the program folder.
    EXPECT_EQ(programFolderFor(bin), bin);   // a built tree

    const QString share = QDir(prefix.path()).filePath("share/tolvane");
    ASSERT_TRUE(QDir().mkpath(share));
    EXPECT_EQ(programFolderFor(bin), share);   // installed

    environment.set("TOLVANE_PROGRAM_DIR", "/srv/elsewhere/");
    // The override wins over the share folder, and its trailing slash is dropped.
    EXPECT_EQ(programFolderFor(bin), "/srv/elsewhere");
}

TEST(ProgramPlaces, UserPlacesFollowXdgAndTheHomeFolder)
{
    testsupport::ScopedEnvironment environment;
    environment.set("HOME", "/home/clerk");
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "TOLVANE_ETC_DIR"})
        environment.unset(variable);
    EXPECT_EQ(userSettingsFolder(), "/home/clerk/.config/Tolvane");
    EXPECT_EQ(defaultDataFolder(), "/home/clerk/.local/share/Tolvane/Data");
    EXPECT_EQ(windowStateFolder(), "/home/clerk/.local/state/Tolvane");
    EXPECT_EQ(systemSettingsFolder(), "/etc/tolvane");

    environment.set("XDG_CONFIG_HOME", "/cfg");
    // XDG base directory variables must be absolute; a relative value is ignored, and the
    // home-folder default is used instead.
    environment.set("XDG_DATA_HOME", "relative/is/ignored");
    environment.set("XDG_STATE_HOME", "/state");
    environment.set("TOLVANE_ETC_DIR", "/scratch/etc");
    EXPECT_EQ(userSettingsFolder(), "/cfg/Tolvane");
    EXPECT_EQ(defaultDataFolder(), "/home/clerk/.local/share/Tolvane/Data");
    EXPECT_EQ(windowStateFolder(), "/state/Tolvane");
    EXPECT_EQ(systemSettingsFolder(), "/scratch/etc");
}

TEST(ProgramPlaces, InsideAFolderMeansTheFolderOrBelowIt)
{
    struct Case {
        const char* path;
        const char* folder;
        bool inside;
    } cases[] = {
        {"/usr/share/tolvane", "/usr/share/tolvane", true},   {"/usr/share/tolvane/Data", "/usr/share/tolvane/", true},
        {"/usr/share/tolvane/../x", "/usr/share/tolvane", false}, {"/usr/share/tolvane2", "/usr/share/tolvane", false},
        {"/usr/share", "/usr/share/tolvane", false},          {"/srv/books", "/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isInsideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

// Each entry comes from the first file that holds it: the system's, the user's, then the program folder's
// shipped defaults. An entry commented out or missing in one file falls through to the next.
TEST(InstallationSettings, EachEntryFromTheFirstFileThatHoldsIt)
{
    // Three folders stand for the system layer (TOLVANE_ETC_DIR), the user layer (XDG_CONFIG_HOME)
    // and the program folder.
    QTemporaryDir etc, config, program;
    testsupport::ScopedEnvironment environment;
    environment.set("TOLVANE_ETC_DIR", etc.path().toLocal8Bit());
    environment.set("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // The ASSERT inside the lambda returns only from the lambda on failure.
    const auto write = [](const QString& file, const QString& text) {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    const InstallationSettings settings(program.path());
    const QStringList files = settings.files();
    ASSERT_EQ(files, (QStringList{etc.filePath("Tolvane.ini"), config.filePath("Tolvane/Tolvane.ini"),
                                  program.filePath("Tolvane.ini")}));
    // Program file: both passwords set, Folder commented out. User file: "[security]" in lower
    // case, which still overrides ArchivePassword. System file: Folder set to empty.
    write(files[2], "[Security]\nInitialPassword=SHIPPED\nArchivePassword=SHIP\n[Data]\n;Folder=/srv/x\n");
    write(files[1], "[security]\nArchivePassword=MINE\n[Data]\nFolder=/home/u/books\n");
    write(files[0], "[Data]\nFolder=\n");

    EXPECT_EQ(settings.read("Security", "InitialPassword"), "SHIPPED");
    EXPECT_EQ(settings.read("Security", "ArchivePassword"), "MINE");
    EXPECT_EQ(settings.read("Data", "Folder"), "") << "an entry set empty by the administrator wins";
    EXPECT_EQ(settings.read("Data", "Missing"), "");

    // The file to edit is the first layer that holds the entry. An entry held nowhere goes to the
    // system file.
    EXPECT_EQ(settings.fileToEdit("Security", "ArchivePassword"), files[1]);
    EXPECT_EQ(settings.fileToEdit("Security", "InitialPassword"), files[2]) << "a built tree's own file";
    EXPECT_EQ(settings.fileToEdit("Security", "Nowhere"), files[0]);
    // Root ignores file permissions, so the read-only program file cannot be tested there.
    if (geteuid() != 0) {   // root writes everything
        // Once the program's own file is read-only, the edit moves to the system file.
        QFile(files[2]).setPermissions(QFileDevice::ReadOwner);
        EXPECT_EQ(settings.fileToEdit("Security", "InitialPassword"), files[0]) << "an installed program's file";
    }
}

TEST(CommandLine, HelpVersionAndWrongLinesEndAtOnce)
{
    struct Case {
        QStringList arguments;
        std::optional<int> status;
    } cases[] = {
        {{"tolvane"}, std::nullopt},
        {{"tolvane", "books"}, std::nullopt},
        {{"tolvane", "--help"}, 0},
        {{"tolvane", "-h"}, 0},
        {{"tolvane", "--version"}, 0},
        {{"tolvane", "books", "--version"}, 0},
        {{"tolvane", "--no-such-option"}, 3},
        {{"tolvane", "a", "b"}, 3},
        {{"tolvane", "--", "--help"}, std::nullopt},   // a folder named --help, asked for plainly
    };
    for (const Case& c : cases) {
        CommandLine commandLine(QStringLiteral("test"));
        commandLine.addPositional("datafolder", "the books", "[datafolder]");
        // Each capture must be collected with its Get call before the next capture starts; the
        // captured text is discarded.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(commandLine.process(c.arguments, 0, 1, 3), c.status) << c.arguments.join(' ').toStdString();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }
    CommandLine quillon(QStringLiteral("test"));
    testing::internal::CaptureStderr();
    // With no positional declared, this command line ends with status 2 and reports "Missing
    // argument" on stderr.
    EXPECT_EQ(quillon.process({"quillon", "English"}, 2, 2, 2), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Missing argument"), std::string::npos);
}

TEST(CommandLine, OnlyHelpAndVersionNeedNoWindow)
{
    struct Case {
        std::vector<const char*> argv;
        bool textOnly;
    } cases[] = {
        {{"tolvane"}, false},           {{"tolvane", "books"}, false},      {{"tolvane", "--help"}, true},
        {{"tolvane", "-v"}, true},      {{"tolvane", "x", "--version"}, true}, {{"tolvane", "--", "--help"}, false},
    };
    for (Case& c : cases)
        EXPECT_EQ(asksOnlyForText(int(c.argv.size()), const_cast<char**>(c.argv.data())), c.textOnly) << c.argv.back();
}
