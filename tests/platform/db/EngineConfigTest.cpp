// The engine configuration: its defaults, the file that overrides them (a bad value counts as absent),
// a connection opened with it, and its save through a session, refused unless persistent and leaving
// the old file whole when it fails.
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

class EngineConfigTest : public ::testing::Test {
protected:
    EngineConfigTest() : path(dir.filePath(QStringLiteral("dbengine.ini")))
    {
        qputenv("TOLVANE_DBENGINE_INI", path.toLocal8Bit());
    }
    ~EngineConfigTest() override { qunsetenv("TOLVANE_DBENGINE_INI"); }

    void writeFile(const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray fileBytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The lock wait a new connection reports back.
    int connectionBusyTimeout(const db::EngineConfig& config)
    {
        db::Database database;
        database.setPath(dir.path());
        database.setEngineConfig(config);
        database.connect();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(database.connection().handle(), "PRAGMA busy_timeout", -1, &stmt, nullptr);
        const int value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        database.disconnect();
        return value;
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(EngineConfigTest, TheFileOverridesTheDefaultsWhereItsValuesAreSound)
{
    EXPECT_EQ(db::EngineConfig::filePath(), path);
    EXPECT_EQ(db::EngineConfig::read(path), db::EngineConfig{}) << "no file: the defaults";
    EXPECT_EQ(db::EngineConfig{}.busyTimeoutMs, 3000);
    EXPECT_EQ(db::EngineConfig{}.cacheSizeKiB, 16384);
    EXPECT_EQ(db::EngineConfig{}.connectTimeoutSeconds, 10);

    struct Case {
        const char* busy;
        const char* cache;
        int expectedBusy;
        int expectedCache;
    };
    const Case cases[] = {
        {"5000", "32768", 5000, 32768},
        {"0", "256", 0, 256},
        {"-1", "255", 3000, 16384},      // out of range
        {"2.5", "lots", 3000, 16384},    // not whole numbers
        {"", "99999999999", 3000, 16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.busy) + " " + c.cache);
        writeFile(QByteArray("[Engine]\nBusyTimeout=") + c.busy + "\nCacheSize=" + c.cache + "\n");
        const db::EngineConfig config = db::EngineConfig::read(path);
        EXPECT_EQ(config.busyTimeoutMs, c.expectedBusy);
        EXPECT_EQ(config.cacheSizeKiB, c.expectedCache);
    }
    // The server's wait, in a section of its own, by the same rule.
    for (const auto& [text, seconds] : {std::pair{"30", 30}, {"3600", 3600}, {"0", 10}, {"3601", 10}, {"soon", 10}}) {
        writeFile(QByteArray("[Engine]\nConnectTimeout=20\n[Server]\nConnectTimeout=") + text + "\n");
        EXPECT_EQ(db::EngineConfig::read(path).connectTimeoutSeconds, seconds) << text;
    }
}

TEST_F(EngineConfigTest, AConnectionOpensWithTheSessionsLockWait)
{
    writeFile("[Engine]\nBusyTimeout=1234\n");
    db::Session session;
    session.setActive(true);
    EXPECT_EQ(session.config().busyTimeoutMs, 1234);
    EXPECT_EQ(connectionBusyTimeout(session.config()), 1234);
    EXPECT_EQ(connectionBusyTimeout(db::EngineConfig{}), 3000);
}

TEST_F(EngineConfigTest, SavingNeedsThePersistentModeAndKeepsTheFilesOtherLines)
{
    writeFile("; written by hand\n[Engine]\nBusyTimeout=4500\nOther=kept\n\n[More]\nA=1\n");
    db::Session session;
    EXPECT_THROW(session.saveConfigFile(true), std::logic_error) << "inactive";
    session.setActive(true);
    EXPECT_THROW(session.saveConfigFile(true), std::logic_error) << "session mode";
    EXPECT_EQ(fileBytes(), QByteArray("; written by hand\n[Engine]\nBusyTimeout=4500\nOther=kept\n\n[More]\nA=1\n"));

    session.setConfigMode(db::Session::ConfigMode::Persistent);
    session.saveConfigFile(true);
    EXPECT_EQ(fileBytes(), QByteArray("; written by hand\n[Engine]\nBusyTimeout=4500\nOther=kept\nCacheSize=16384\nJournal=Auto\n\n"
                                      "[More]\nA=1\n[Server]\nConnectTimeout=10\n"));
}

// A full disk, as a file-size limit gives it (which holds for every user, root included).
TEST_F(EngineConfigTest, AFailedSaveLeavesTheOldFileWhole)
{
    writeFile("[Engine]\nBusyTimeout=4500\n");
    const QByteArray before = fileBytes();
    db::EngineConfig config;
    config.cacheSizeKiB = 1024;
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(config.write(path), std::runtime_error);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("dbengine.ini")}) << "no temporary file left";
}

}  // namespace
