#include "shell/StartUp.h"

#include "platform/ui/ExceptionHandler.h"

#include "data/DataUpgrade.h"
#include "data/dmMDataGlobals.h"
#include "shell/ExceptionText.h"
#include "shell/Main.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataStore.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/lang/Translator.h"
#include "platform/report/PrintChoices.h"
#include "platform/sys/ProgramPlaces.h"
#include "shell/InstallationSettings.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <exception>

namespace {

// Releases the sole-user lock however the guarded step ends.
class SoleUserScope {
public:
    explicit SoleUserScope(db::Database& database) : database_(database), held_(database.trySoleUser()) {}
    ~SoleUserScope() {
        if (held_) database_.releaseSoleUser();
    }
    bool held() const { return held_; }

private:
    db::Database& database_;
    bool held_;
};

// Sets the bulk-update flag for one write and clears it also when the write raises.
class BulkUpdateScope {
public:
    BulkUpdateScope() { BulkUpdate = true; }
    ~BulkUpdateScope() { BulkUpdate = false; }
};

}  // namespace

TableStep tableStepFor(int tableCount, const QString& dataVersion) {
    if (tableCount <= 2) return TableStep::Install;
    return data::isOldDataVersion(dataVersion) ? TableStep::Upgrade : TableStep::None;
}

Q_LOGGING_CATEGORY(startLog, "tolvane.start", QtWarningMsg)

DataFolderChoice dataFolderFor(const QStringList& arguments, const QString& firmFolder, const QString& defaultFolder) {
    using Source = DataFolderChoice::Source;
    const auto absolute = [](const QString& folder) {
        return db::isServerAddress(folder) ? folder.trimmed() : QDir::cleanPath(QDir(folder).absolutePath());
    };
    if (!arguments.isEmpty()) return {absolute(arguments.first()), Source::Argument};
    if (!firmFolder.trimmed().isEmpty()) return {absolute(firmFolder.trimmed()), Source::Installation};
    return {absolute(defaultFolder), Source::Default};
}

StartUp::StartUp(db::Database& database, StartSettings& settings) : database_(database), settings_(settings) {}

bool StartUp::companionPresent() const {
    const QDir folder(programFolder);
    return QFileInfo::exists(folder.filePath(QStringLiteral("Corsal.exe"))) ||
           QFileInfo::exists(folder.filePath(QStringLiteral("Drummel.exe")));
}

StartUp::Outcome StartUp::run() {
    const QString language = settings_.language();
    if (!language.isEmpty() && switchLanguage) switchLanguage(language);

    if (!chooseDataFolder() || !prepareDataFolder()) return Outcome::Terminate;
    if (!installOrUpgrade()) return Outcome::Terminate;
    setCurrencyFormats();

    if (openUserTables) openUserTables();
    if (!logOn || !logOn()) return Outcome::Cancelled;

    // Logged on, the program runs whatever one step does: a failing step reaches the exception handler
    // and the steps after it still run.
    const auto step = [](const std::function<void()>& run) { ui::guarded(nullptr, run); };
    step([this] {
        if (companyIsEmpty() && firstRunWalk) firstRunWalk();
    });
    step([this] {
        if (companionPresent() && companionSetUp) companionSetUp();
    });
    step([this] {
        if (openUserTables) openUserTables();
    });
    step([this] {
        const StartFlags flags = settings_.readFlags();
        NewFormat = flags.newFormat;
        UseBarCodeReader = flags.useBarCodeReader;
        if (applyFlags) applyFlags(flags);
    });
    step([this] {
        if (showStatus) showStatus();
    });
    return Outcome::Ready;
}

bool StartUp::checkRestoredData() {
    if (!upgradeData || !convertTo291 || !data::isOldDataVersion(data::readDataVersion(database_))) return false;
    upgradeData();
    convertTo291();
    BulkUpdateScope bulk;
    data::stampDataVersion(database_);
    return true;
}

void StartUp::fail(const QString& text) {
    std::fprintf(stderr, "tolvane: %s\n", text.toLocal8Bit().constData());
    if (showError) showError(text);
}

// Books never live among the program's files, which a rebuild or an update replaces; and books found
// where earlier versions kept them by default are named, never silently left behind for a new empty folder.
bool StartUp::chooseDataFolder() {
    const DataFolderChoice choice = dataFolderFor(arguments, firmDataFolder(programFolder), sys::defaultDataFolder());
    dataFolder_ = choice.folder;
    DataFolder = dataFolder_;
    if (db::isServerAddress(dataFolder_)) {
        qCInfo(startLog).noquote() << "program folder" << programFolder << "database server" << db::displayedStore(dataFolder_);
        // A password belongs in the server library's own places, never on a command line or in a
        // settings file that others read.
        if (db::addressHasPassword(dataFolder_)) {
            fail(lang::text(LANG_KEY("PasswordInAddress")));
            return false;
        }
        return true;
    }
    report::printChoices().avoidedFolder = dataFolder_;   // a backup would pack the PDFs
    qCInfo(startLog).noquote() << "program folder" << programFolder << "data folder" << dataFolder_;
    for (const QString& programFiles : {programFolder, binaryFolder})
        if (!programFiles.isEmpty() && sys::isInsideFolder(dataFolder_, programFiles)) {
            fail(lang::format(LANG_KEY("DataFolderInProgramFolder"), QDir::toNativeSeparators(dataFolder_)));
            return false;
        }
    const QString oldDefault = binaryFolder.isEmpty() ? QString() : QDir(binaryFolder).filePath(QStringLiteral("Data"));
    const auto holdsBooks = [](const QString& folder) {
        return QFileInfo::exists(QDir(folder).filePath(db::Database::dataFileName()));
    };
    if (choice.source == DataFolderChoice::Source::Default && !holdsBooks(dataFolder_) && !oldDefault.isEmpty() &&
        holdsBooks(oldDefault)) {
        fail(lang::text(LANG_KEY("OldDataFolderFound")) + QStringLiteral("\n\n") + QDir::toNativeSeparators(oldDefault) +
             QStringLiteral("\n") + QDir::toNativeSeparators(dataFolder_));
        return false;
    }
    return true;
}

bool StartUp::prepareDataFolder() {
    const bool server = db::isServerAddress(dataFolder_);
    // SQLite cannot create its file in a missing folder, and the voucher export writes to the current folder.
    if (!server && !QDir().mkpath(dataFolder_)) {
        fail(QStringLiteral("The data folder %1 cannot be created.").arg(QDir::toNativeSeparators(dataFolder_)));
        return false;
    }
    try {
        database_.disconnect();
        database_.setPath(dataFolder_);
        database_.connect();
    } catch (const std::exception& error) {
        fail(QString::fromStdString(error.what()));
        return false;
    }
    if (!server)
        QDir::setCurrent(dataFolder_);
    return true;
}

bool StartUp::companyIsEmpty() {
    if (!database_.tableExists(QStringLiteral("company"))) return true;
    db::Query query(QStringLiteral("quCompany"));
    query.setDatabase(&database_);
    query.setSql(QStringLiteral("SELECT 1 FROM \"company\" LIMIT 1"));
    query.open();
    const bool empty = query.isEmpty();
    query.close();
    return empty;
}

bool StartUp::installOrUpgrade() {
    try {
        const TableStep step = tableStepFor(database_.tableNames().size(), data::readDataVersion(database_));
        if (step == TableStep::None) {
            addMissingTablesAlone();
            return true;
        }
        // Tables are rebuilt: never under another copy's feet.
        SoleUserScope sole(database_);
        if (!sole.held()) {
            std::fprintf(stderr, "tolvane: %s\n", lang::text(LANG_KEY("MoreUser")).toLocal8Bit().constData());
            showMoreUser();
            return false;
        }
        upgradeData();
        if (step == TableStep::Upgrade) {
            convertTo291();
            // An empty company table keeps its old version, so the first-run set-up still runs next time.
            BulkUpdateScope bulk;
            data::stampDataVersion(database_);
        }
        return true;
    } catch (const std::exception& error) {
        fail(exceptionText(error));   // the handler's texts: "Table locked by someone else, ..."
        return false;
    }
}

// A folder of the current version still gains the tables, fields and indexes a newer script defines.
// Only alone on the folder; otherwise the program works with the folder as it is, and a failed add
// leaves it so.
void StartUp::addMissingTablesAlone() {
    if (!addMissingTables) return;
    try {
        if (!data::lacksScriptParts(database_, QDir(programFolder).filePath(QStringLiteral("Createdb.txt")))) return;
        SoleUserScope sole(database_);
        if (!sole.held()) {
            showMoreUser();
            return;
        }
        addMissingTables();
    } catch (const std::exception& error) {
        showError(exceptionText(error));
    }
}

void StartUp::setCurrencyFormats() {
    for (db::DataSet* ds : currencyDataSets)
        for (db::Field* field : ds->fields())
            if (field->currency) {
                field->displayFormat = QStringLiteral("#,##0.00");
                field->editFormat = QStringLiteral("#0.00");
            }
}
