// The start-up sequence of the main window's first showing, in its fixed order: language, data folder,
// connection, table install or upgrade, currency formats, logon, first-run set-up, companion-program
// steps, display masks and flags, status line. Runs headless: every window it needs is a hook that the
// main window fills and the tests script. Any failure before the logon ends the start; a cancelled
// logon ends it before anything more is written.
#pragma once

#include "shell/StartSettings.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db {
class Database;
class DataSet;
}

// What the table step of the start-up does with the data folder.
enum class TableStep { Install, Upgrade, None };

// Two tables or fewer: a new folder, installed. Otherwise an old data version (2.90 or lower, empty or
// unreadable) is upgraded.
TableStep tableStepFor(int tableCount, const QString& dataVersion);

// The data folder of a start, and where it came from: the first argument (relative to the caller's
// folder), else the firm's folder of the installation settings (Data/Folder), else the user's default
// (sys::defaultDataFolder). Always absolute; a database server's connection string in either place
// (db::isServerAddress) is taken as it stands. The one place the command line's data argument is read.
struct DataFolderChoice {
    enum class Source { Argument, Installation, Default };
    QString folder;
    Source source = Source::Default;
};
DataFolderChoice dataFolderFor(const QStringList& arguments, const QString& firmFolder, const QString& defaultFolder);

// The start-up's steps, for those who ask (QT_LOGGING_RULES="tolvane.start.info=true"): the folders it
// found, the logon window shown. Never a password.
Q_DECLARE_LOGGING_CATEGORY(startLog)

class StartUp {
public:
    // Terminate: a failure, shown and written to standard error; Cancelled: the logon was cancelled.
    enum class Outcome { Ready, Terminate, Cancelled };

    StartUp(db::Database& database, StartSettings& settings);

    QString programFolder;
    QString binaryFolder;                          // the program file's folder: its Data was the old default
    QStringList arguments;                         // the command line without the program
    std::vector<db::DataSet*> currencyDataSets;    // their currency fields get the display formats

    // --- hooks, in the order the sequence calls them ---
    std::function<void(const QString&)> switchLanguage;    // a known language name
    std::function<void(const QString&)> showError;         // plain box with the text
    std::function<void()> showMoreUser;                    // another copy holds the data folder
    std::function<void()> upgradeData;                     // the table install from Createdb.txt
    std::function<void()> convertTo291;                    // the 2.91 data conversion
    std::function<void()> addMissingTables;                // what the script adds to a current folder
    std::function<void()> openUserTables;                  // taUser and taFunction
    std::function<bool()> logOn;                           // false: cancelled
    std::function<void()> firstRunWalk;                    // company, currency, numbers, tax
    std::function<void()> companionSetUp;                  // periods and chart (companion program present)
    std::function<void(const StartFlags&)> applyFlags;     // masks, designer command, bar codes
    std::function<void()> showStatus;                      // user and data folder

    Outcome run();
    // After a restore, with the sole-user lock held: restored data of 2.90 or older is upgraded and
    // converted through the hooks and stamped 2.91 (an empty company table keeps no version); newer
    // data is left alone. True when it upgraded.
    bool checkRestoredData();

    QString dataFolder() const { return dataFolder_; }
    bool companionPresent() const;

private:
    bool chooseDataFolder();
    bool prepareDataFolder();
    void fail(const QString& text);
    bool installOrUpgrade();
    void addMissingTablesAlone();
    void setCurrencyFormats();
    bool companyIsEmpty();

    db::Database& database_;
    StartSettings& settings_;
    QString dataFolder_;
};
