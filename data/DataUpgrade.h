// Bringing a data folder's tables up to this program: install them from Createdb.txt when the folder
// is new, rebuild them when the data is older than version 2.91 and convert the old data, then stamp
// the version. Runs headless; the shell shows the windows through InstallProgress.
#pragma once

#include "data/InstallProgress.h"

#include <QString>

namespace db {
class Database;
}

namespace data {

inline constexpr char currentDataVersion[] = "2.91";

// The company row's Ver; empty when there is no company row.
QString readDataVersion(db::Database& database);

// True for "2.90" and lower, compared as a version number ("10.0" is newer); an empty or unreadable
// version counts as old.
bool isOldDataVersion(const QString& version);

// Runs the installer over every table of the script with records kept. A missing script is an
// InstallError: a folder that needs its tables must not start without them.
void upgradeData(db::Database& database, const QString& definitionFile, InstallProgress* progress);

// True when the script defines a table, field or index that the folder lacks. A missing script lacks
// nothing.
bool lacksScriptParts(db::Database& database, const QString& definitionFile);

// Creates what the script has and the folder lacks, in one transaction, every record kept: tables,
// fields and indexes are added, never dropped or changed. The caller holds the sole-user lock.
void addMissingScriptParts(db::Database& database, const QString& definitionFile, InstallProgress* progress);

// The version 2.91 conversion: every stock-journal row takes the two total-discount rates of its own
// document (matched by number and by its Reason, so a vendor invoice numbered like a sales invoice
// keeps its own rates), and stock items without a quantity per large unit get 1. One transaction.
void copyTotalDiscountToStockJnl(db::Database& database, InstallProgress* progress);

// Writes currentDataVersion into the company row; false (nothing written) when there is none, so the
// first-run set-up still runs on the next start.
bool stampDataVersion(db::Database& database);

// Old data (isOldDataVersion) is rebuilt, converted and stamped; newer data is left alone. True when it
// upgraded. Also the step after a restore.
bool upgradeOldData(db::Database& database, const QString& definitionFile, InstallProgress* installProgress,
                    InstallProgress* conversionProgress);

// The start-up step: a folder holding two tables or fewer gets its tables installed; otherwise
// upgradeOldData.
enum class DataFolderAction { None, Installed, Upgraded };
DataFolderAction prepareDataFolder(db::Database& database, const QString& definitionFile,
                                   InstallProgress* installProgress, InstallProgress* conversionProgress);

}  // namespace data
