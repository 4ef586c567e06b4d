/*
 * Decides at start-up what the data folder needs and does it. The company row's Ver is read and
 * compared as a version number, and the folder is then installed, upgraded or left alone. An
 * upgrade runs TEZDataInstall over the script, then the 2.91 conversion, then stamps the version,
 * in that order. The conversion reads the TotalDisRate fields that the rebuild may have just
 * added. The stamp comes last, so a run that throws part-way leaves the old version and is tried
 * again on the next start.
 */
#include "data/DataUpgrade.h"

#include "data/EZDataInstall.h"
#include "data/TableScript.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QScopeGuard>
#include <QVersionNumber>

namespace data {
namespace {

// Pairs a document header table with the Reason its rows carry in the stock journal, so one UPDATE
// per pair matches journal rows to their own document.
struct HeaderTable {
    const char* table;
    const char* reason;   // the stock journal's Reason for this document kind
};

// In this order; each row is matched by its own kind, so the order no longer matters.
constexpr HeaderTable stockDocumentHeaders[] = {
    {"invoice", "Invoice"}, {"SR", "SR"}, {"purchase", "Purchase"}, {"VR", "VR"}};

}  // namespace

QString readDataVersion(db::Database& database)
{
    // With no company table there is no version, and an empty result is counted as old by
    // isOldDataVersion.
    if (!database.tableExists(QStringLiteral("company")))
        return {};
    db::Query query(QStringLiteral("quVersion"));
    query.setDatabase(&database);
    query.setSql(QStringLiteral("SELECT \"Ver\" FROM \"company\" LIMIT 1"));
    query.open();
    // Only the first row is read; a company table with no rows also gives an empty version.
    const QString version = query.isEmpty() ? QString() : query.fields().front()->asString();
    query.close();
    return version;
}

// Compared as a version number, not as text: as text "10.0" sorts before "2.90" and a newer data folder
// would be rebuilt by this older program. Anything unreadable is taken as old.
bool isOldDataVersion(const QString& version)
{
    // fromString stops at the first character it cannot parse and reports where in suffixAt. For
    // "2.90b", suffixAt is 4 against a length of 5, so the text counts as unreadable and therefore
    // old.
    qsizetype suffixAt = 0;
    const QVersionNumber number = QVersionNumber::fromString(version.trimmed(), &suffixAt);
    if (number.isNull() || suffixAt != version.trimmed().size())
        return true;
    // Zero or less means 2.90 itself is old; "2.91" compares greater and is left alone.
    return QVersionNumber::compare(number, QVersionNumber(2, 90)) <= 0;
}

void upgradeData(db::Database& database, const QString& definitionFile, InstallProgress* progress)
{
    TEZDataInstall installer(progress);
    installer.DatabasePath = installPathOf(database);
    installer.DefinitionFile = definitionFile;
    installer.setDatabase(&database);
    // Install returns false only when the script file does not exist; a script that exists but
    // cannot be read throws from inside Install.
    if (!installer.Install())
        throw InstallError(QStringLiteral("The table-definition script %1 was not found; the data folder's "
                                          "tables cannot be created.")
                               .arg(definitionFile));
}

bool lacksScriptParts(db::Database& database, const QString& definitionFile)
{
    QFile script(definitionFile);
    // An unreadable script is treated like a missing one: nothing is reported as lacking.
    if (!script.open(QIODevice::ReadOnly))
        return false;
    bool lacks = false;
    TableScriptParser parser;
    parser.onEndTable = [&](const ScriptBlock& block) {
        // Once one table lacks something, the remaining blocks are skipped without reading their
        // definitions.
        if (lacks)
            return;
        const std::optional<db::TableDef> existing = database.tableDef(block.def.name);
        if (!existing) {
            lacks = true;
            return;
        }
        const db::TableDef added = withMissingParts(*existing, block.def);
        // withMissingParts only appends the script's fields and indexes, so any growth in either
        // count means the folder lacks something.
        lacks = added.fields.size() != existing->fields.size() || added.indexes.size() != existing->indexes.size();
    };
    for (const QString& line : scriptLines(script.readAll()))
        parser.feed(line);
    return lacks;
}

void addMissingScriptParts(db::Database& database, const QString& definitionFile, InstallProgress* progress)
{
    TEZDataInstall installer(progress);
    installer.DatabasePath = installPathOf(database);
    installer.DefinitionFile = definitionFile;
    installer.addOnly = true;
    installer.setDatabase(&database);
    // addOnly sends each table block to addMissing inside one transaction. The result is ignored,
    // so a missing script simply adds nothing.
    installer.Install();
}

void copyTotalDiscountToStockJnl(db::Database& database, InstallProgress* progress)
{
    SilentInstallProgress silent;
    // A silent progress stands in for a null one, so the loop below can report without checks.
    InstallProgress& shown = progress ? *progress : silent;
    shown.showWindow();
    const auto hideWindow = qScopeGuard([&shown] { shown.hideWindow(); });
    shown.setMaximum(int(std::size(stockDocumentHeaders)));

    db::Transaction transaction(database);
    int done = 0;
    // A document table that does not exist is skipped but still advances the position, so the bar
    // always reaches its maximum of four.
    for (const HeaderTable& h : stockDocumentHeaders) {
        const QString table = QLatin1StringView(h.table);
        if (database.tableExists(table))
            database.execute(QStringLiteral("UPDATE \"stockjnl\" SET \"TotalDisRate1\" = h.\"DiscountRate\", "
                                            "\"TotalDisRate2\" = h.\"DiscountRate2\" FROM \"%1\" AS h "
                                            "WHERE \"stockjnl\".\"BillNo\" = h.\"InvoiceNo\" "
                                            "AND \"stockjnl\".\"Reason\" = :Reason")
                                 .arg(table),
                             {{QStringLiteral("Reason"), QLatin1StringView(h.reason)}});
        shown.setPosition(++done);
        shown.processEvents();
    }
    database.execute(QStringLiteral("UPDATE \"stock\" SET \"QtyPerLargeUnit\" = 1 "
                                    "WHERE \"QtyPerLargeUnit\" IS NULL OR \"QtyPerLargeUnit\" = 0"));
    transaction.commit();
}

bool stampDataVersion(db::Database& database)
{
    // execute returns the number of rows changed, which is zero when the company table is empty.
    return database.execute(QStringLiteral("UPDATE \"company\" SET \"Ver\" = :Ver"),
                            {{QStringLiteral("Ver"), QLatin1StringView(currentDataVersion)}})
        > 0;
}

bool upgradeOldData(db::Database& database, const QString& definitionFile, InstallProgress* installProgress,
                    InstallProgress* conversionProgress)
{
    if (!isOldDataVersion(readDataVersion(database)))
        return false;
    upgradeData(database, definitionFile, installProgress);
    copyTotalDiscountToStockJnl(database, conversionProgress);
    stampDataVersion(database);
    return true;
}

DataFolderAction prepareDataFolder(db::Database& database, const QString& definitionFile,
                                   InstallProgress* installProgress, InstallProgress* conversionProgress)
{
    if (database.tableNames().size() <= 2) {
        upgradeData(database, definitionFile, installProgress);
        return DataFolderAction::Installed;
    }
    return upgradeOldData(database, definitionFile, installProgress, conversionProgress) ? DataFolderAction::Upgraded
                                                                                         : DataFolderAction::None;
}

}  // namespace data
