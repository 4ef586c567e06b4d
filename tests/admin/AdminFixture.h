// The utilities on an installed data folder: the data module connected to it, the shipped language file
// in English, the settings file in a temporary folder, the clock pinned, message boxes and modal windows scripted, and SUPERVISOR logged on.
#pragma once

#include "../platform/ui/InstalledDataTest.h"

#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/Query.h"
#include "platform/lang/Translator.h"
#include "platform/sys/Clock.h"
#include "tests/support/QStringPrinter.h"

#include <QStringList>
#include <QTemporaryDir>

namespace admintest {

class AdminTest : public uitest::InstalledDataTest {
protected:
    AdminTest() : clock(QDateTime(QDate(2026, 3, 10), QTime(9, 30)))
    {
        qputenv("TOLVANE_INI", QDir(config.path()).filePath(QStringLiteral("ONDREL2.INI")).toLocal8Bit());
        lang::translator().load(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"), config.path());
        lang::translator().setLanguage(lang::Language::English);
        dm.connectDataFolder(dataStore());
        execute(QStringLiteral("insert into \"NUser\" (\"USERID\") values ('CLERK'), ('SUPERVISOR')"));
        CurrentUserID = QStringLiteral("SUPERVISOR");
        BulkUpdate = false;
    }
    ~AdminTest() override
    {
        lang::translator().setLanguage(lang::Language::English);
        CurrentUserID.clear();
        qunsetenv("TOLVANE_INI");
    }

    void execute(const QString& sql, const QVariantMap& params = {}) { dm.dsOndrel.execute(sql, params); }

    // Each row of a query as its columns joined by ' ', in the query's order.
    QStringList rows(const QString& sql)
    {
        db::Query q;
        q.setDatabase(&dm.dsOndrel);
        q.sql() << sql;
        q.open();
        QStringList result;
        for (q.first(); !q.eof(); q.next()) {
            QStringList columns;
            for (const db::Field* field : q.fields())
                columns << field->asString();
            result << columns.join(QLatin1Char(' '));
        }
        return result;
    }

    QTemporaryDir config;
    sys::FixedClock clock;
    TdmMasterData dm;
};

}  // namespace admintest
