// A data folder filled by random document sequences: an installed folder, the data module on it, the
// generator prepared from a seed, and every table of the folder as text for before-and-after comparisons.
//
// TOLVANE_RANDOM_SEED and TOLVANE_RANDOM_LENGTH run the tests built on it over another seed or a longer
// sequence; a failure names the seed and length that replay it.
#pragma once

#include "admin/Auditor.h"
#include "admin/Invariants.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/InstalledDataFolder.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RandomDocuments.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace admintest {

class RandomFolderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        generator.reset();
        dm.reset();
        CurrentUserID.clear();
        PeriodCount = 0;
        BulkUpdate = false;
    }

    // A fresh store and a generator on it, prepared from `s`: the test's store (TestStore.h), or with
    // `onFolder` a data folder whichever store the test runs on.
    void start(unsigned s, bool onFolder = false)
    {
        generator.reset();
        dm.reset();
        folder = std::make_unique<QTemporaryDir>();
        const QString store = onFolder ? (testsupport::copyInstalledData(folder->path()) ? folder->path() : QString())
                                       : testsupport::installedDataStore(folder->path());
        ASSERT_FALSE(store.isEmpty());
        connect(store);
        CurrentUserID = QStringLiteral("CLERK");
        ResaveMode = false;
        BulkUpdate = false;
        seedInUse = s;
        generator = std::make_unique<testsupport::RandomDocuments>(*dm, s);
        generator->prepare();
    }

    // The data module on `store` in place of the one before, and so without the generator made on that one.
    void connect(const QString& store)
    {
        generator.reset();
        dm.reset();
        dm = std::make_unique<TdmMasterData>();
        dm->connectDataFolder(store);
        dm->now = [] { return QDateTime(QDate(2026, 12, 17), QTime(9, 0)); };
    }

    // `length` steps; the first error fails the test with what replays it.
    void generate(int length)
    {
        for (int step = 0; step < length; ++step) {
            try {
                generator->step();
            } catch (const std::exception& e) {
                FAIL() << replay() << "\nerror: " << e.what();
            }
        }
    }

    // What reproduces the current sequence, with its last steps.
    std::string replay() const
    {
        const QStringList& history = generator->history();
        return "TOLVANE_RANDOM_SEED=" + std::to_string(seedInUse) + " TOLVANE_RANDOM_LENGTH=" +
               std::to_string(history.size()) + "\nlast steps:\n" +
               history.mid(std::max(0, int(history.size()) - 8)).join('\n').toStdString();
    }

    QString findings()
    {
        QStringList lines;
        for (const invariants::Finding& f : invariants::check(dm->dsOndrel, PeriodCount))
            lines << f.text();
        return lines.join(QLatin1Char('\n'));
    }

    // Every table of the folder, row by row and every column.
    QString snapshot()
    {
        QString text;
        for (const QString& table : dm->dsOndrel.tableNames()) {
            text += table + QLatin1Char('\n');
            db::Query q;
            q.setDatabase(&dm->dsOndrel);
            q.setSql(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
            q.open();
            for (; !q.eof(); q.next()) {
                QStringList columns;
                for (const db::Field* field : q.fields())
                    columns << (field->isNull() ? QStringLiteral("<null>") : field->asString());
                text += columns.join(QLatin1Char('|')) + QLatin1Char('\n');
            }
            q.close();
        }
        return text;
    }

    // An auditor run with every check ticked: the findings it logged and the lines of the tables it
    // changed ("now: ", "was: "), empty when it found and changed nothing.
    QString auditorFindsAndChanges()
    {
        const QString before = snapshot();
        QStringList logged;
        Auditor auditor(*dm, {[&](const QString& line) {
                                  if (line.startsWith(QStringLiteral("     ")))
                                      logged << line;
                              },
                              {}, {}});
        auditor.cbJnl = true;
        try {
            auditor.run();
        } catch (const std::exception& e) {
            return QStringLiteral("the auditor failed: ") + QString::fromUtf8(e.what());
        }
        // Only the lines that differ: the whole store would bury them.
        const QStringList was = before.split(QLatin1Char('\n')), is = snapshot().split(QLatin1Char('\n'));
        QStringList changed = logged;
        for (const QString& line : is)
            if (!was.contains(line))
                changed << QStringLiteral("now: ") + line;
        for (const QString& line : was)
            if (!is.contains(line))
                changed << QStringLiteral("was: ") + line;
        return changed.mid(0, 20).join(QLatin1Char('\n'));
    }

    QString value(const QString& sql)
    {
        db::Query q;
        q.setDatabase(&dm->dsOndrel);
        q.setSql(sql);
        q.open();
        return q.eof() ? QString() : q.fields()[0]->asString();
    }

    static constexpr unsigned fixedSeed = 20261217;
    unsigned seedInUse = 0;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TdmMasterData> dm;
    std::unique_ptr<testsupport::RandomDocuments> generator;
};

}  // namespace admintest
