// The code-table windows on an installed, empty data folder: the data module connected to it, the shipped
// language file in English, the message service and modal windows scripted, and a user with no rights
// besides those a test grants (SUPERVISOR by default).
#pragma once

#include "../platform/ui/InstalledDataTest.h"

#include "data/dmMData.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/lang/Translator.h"

#include <QTemporaryDir>

namespace masterstest {

class CodeTableTest : public uitest::InstalledDataTest {
protected:
    CodeTableTest()
    {
        lang::translator().load(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"), config.path());
        lang::translator().setLanguage(lang::Language::English);
        dm.connectDataFolder(dataFolder());
        dm.now = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 30)); };
        execute(QStringLiteral("insert into \"NUser\" (\"USERID\") values ('CLERK'), ('SUPERVISOR')"));
        CurrentUserID = QStringLiteral("SUPERVISOR");
        BulkUpdate = false;
    }
    ~CodeTableTest() override
    {
        lang::translator().setLanguage(lang::Language::English);
        CurrentUserID.clear();
    }

    void execute(const QString& sql, const QVariantMap& params = {}) { dm.dsOndrel.execute(sql, params); }
    void grant(double fid, bool add, bool edit, bool remove)
    {
        execute(QStringLiteral("insert into \"NRight\" (\"UserID\", \"FID\", \"Read\", \"New\", \"Edit\", \"Delete\", "
                               "\"INV\") values ('CLERK', :f, 1, :n, :e, :d, 1)"),
                {{"f", fid}, {"n", add}, {"e", edit}, {"d", remove}});
    }
    // The first column of each row of a query, joined by '|'.
    QString column(const QString& sql)
    {
        db::Query q;
        q.setDatabase(&dm.dsOndrel);
        q.sql() << sql;
        q.open();
        QStringList values;
        for (q.first(); !q.eof(); q.next())
            values << q.fields()[0]->asString();
        return values.join(QLatin1Char('|'));
    }

    QTemporaryDir config;
    TdmMasterData dm;
};

}  // namespace masterstest
