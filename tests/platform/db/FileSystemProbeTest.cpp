// The embedded store on a network share: which file systems count as remote, and what a folder on one
// opens with (simulated through the layer's probe).
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/FileSystemProbe.h"
#include "platform/db/Query.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using db::EngineConfig;

TEST(FileSystemProbe, NetworkFileSystemsAndRemoteFuseSubtypesAreRemoteTheRestLocal)
{
    constexpr quint64 fuse = 0x65735546;
    const struct {
        quint64 magic;
        const char* subtype;
        bool remote;
    } cases[] = {
        {0x6969, "", true},            // NFS
        {0xFF534D42, "", true},        // CIFS
        {0xFE534D42, "", true},        // SMB2
        {fuse, "sshfs", true},
        {fuse, "rclone", true},
        {fuse, "fuse-overlayfs", false},
        {0x794C7630, "", false},       // overlayfs
        {0x01021994, "", false},       // tmpfs
        {0xEF53, "", false},           // ext4
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::isNetworkFileSystem(c.magic, QString::fromLatin1(c.subtype)), c.remote) << std::hex << c.magic << " " << c.subtype;
}

QString journalMode(db::Database& database)
{
    db::Query q;
    q.setDatabase(&database);
    q.setSql(QStringLiteral("PRAGMA journal_mode"));
    q.open();
    return q.fields()[0]->asString();
}

// A folder on a share opens with a rollback journal and holds the file alone: a second copy is refused
// with a message that names the database server, and gets in once the first has gone. The setting
// forces either mode, wherever the folder lies.
TEST(FileSystemProbe, AFolderOnAShareOpensWithoutWalAndRefusesASecondCopy)
{
    const db::ProbeOverride onShare([](const QString&) { return true; });
    QTemporaryDir dir;
    db::Database first, second;
    first.setPath(dir.path());
    second.setPath(dir.path());
    first.connect();
    EXPECT_EQ(journalMode(first), "delete");
    try {
        second.connect();
        ADD_FAILURE() << "a second copy connected";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.code(), db::DatabaseError::TableLocked);
        EXPECT_TRUE(e.message().contains(QLatin1String("database server"))) << e.message().toStdString();
    }
    first.disconnect();
    second.connect();
    EXPECT_EQ(journalMode(second), "delete");
}

TEST(FileSystemProbe, TheSettingForcesEitherMode)
{
    const struct {
        bool onShare;
        EngineConfig::Journal journal;
        const char* mode;
    } cases[] = {
        {true, EngineConfig::Journal::WriteAhead, "wal"},
        {false, EngineConfig::Journal::Rollback, "delete"},
        {false, EngineConfig::Journal::Auto, "wal"},
    };
    for (const auto& c : cases) {
        const db::ProbeOverride probe([&](const QString&) { return c.onShare; });
        QTemporaryDir dir;
        db::Database database;
        EngineConfig config;
        config.journal = c.journal;
        database.setEngineConfig(config);
        database.setPath(dir.path());
        database.connect();
        EXPECT_EQ(journalMode(database), QString::fromLatin1(c.mode)) << int(c.journal);
    }
}

}  // namespace
