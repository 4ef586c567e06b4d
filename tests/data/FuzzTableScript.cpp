#include "tests/support/Fuzzing.h"

#include "data/EZDataInstall.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"

#include <QDir>

// The table-definition script (Createdb.txt), installed into a database in memory: every table made,
// or the run refused with a message naming the table and the line.
void fuzzing::tableScript(const QByteArray& input)
{
    const QString script = QDir(scratchFolder()).filePath(QStringLiteral("Createdb.txt"));
    if (!writeFile(script, input))
        fail("table_script", QStringLiteral("cannot write ") + script);
    db::Database memory(QStringLiteral("fuzzTableScript"));
    memory.setFile(QStringLiteral(":memory:"), false);
    memory.connect();
    data::TEZDataInstall install;
    install.DatabasePath = QString();   // the connection's own: a file of its own has no folder
    install.DefinitionFile = script;
    install.showProgress = false;
    install.setDatabase(&memory);
    try {
        if (!install.Install())
            fail("table_script", QStringLiteral("the script was not found"));
    } catch (const data::InstallError& e) {
        if (e.message().isEmpty())
            fail("table_script", QStringLiteral("refused without a message"));
        return;
    } catch (const db::DatabaseError& e) {
        if (e.message().isEmpty())
            fail("table_script", QStringLiteral("an engine error without a message"));
        return;
    }
    for (const QString& table : memory.tableNames())
        if (!memory.tableDef(table))
            fail("table_script", QStringLiteral("table %1 made without its catalogue record").arg(table));
}
