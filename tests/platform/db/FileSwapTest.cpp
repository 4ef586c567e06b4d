// Files of a data folder replaced by staged ones: a copy killed among the moves leaves its journal, and
// the next connect to the folder finishes them, so the folder holds either every old file or every new one.
#include "DbFixture.h"

#include "platform/db/Connection.h"
#include "platform/db/FileSwap.h"
#include "platform/db/LockFile.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class FileSwapTest : public ::testing::Test {
protected:
    // The old folder: a stock table with one row and a template; staged: the database with another row
    // and another template. The swap as a restore journals it.
    QString prepare(const QString& name)
    {
        const QString folder = QDir(top.path()).filePath(name);
        QDir().mkpath(QDir(folder).filePath("staging"));
        db::Database database(QStringLiteral("prepare"));
        database.setPath(folder);
        database.connect();
        database.createTable(dbtest::stockDef());
        database.execute("insert into stock (StockCode) values ('NEW')");
        database.backupTo(QDir(folder).filePath("staging/" + db::Database::dataFileName()));
        database.execute("update stock set StockCode = 'OLD'");
        database.disconnect();
        write(QDir(folder).filePath("Templates/a.RTM"), "old template");
        write(QDir(folder).filePath("staging/Templates/a.RTM"), "new template");
        return folder;
    }
    static QStringList codes(const QString& folder)
    {
        db::Database database(QStringLiteral("next"));
        database.setPath(folder);
        database.connect();
        db::Query q;
        q.setDatabase(&database);
        q.setSql("select StockCode from stock order by 1");
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.fields()[0]->asString();
        return out;
    }

    QTemporaryDir top;
    const QString db = db::Database::dataFileName();
    const db::FileSwap swap{"staging", "previous", {db + "-wal"}, {db, "Templates/a.RTM"}};
};

}  // namespace

TEST_F(FileSwapTest, AJournaledSwapCutShortAtAnyMoveIsFinishedByTheNextConnect)
{
    // Where a killed copy can stop: after n of its moves (the database aside, the new one in, the
    // template aside, the new one in).
    const std::vector<std::pair<QString, QString>> moves{
        {db, "previous/" + db}, {"staging/" + db, db}, {"Templates/a.RTM", "previous/Templates/a.RTM"},
        {"staging/Templates/a.RTM", "Templates/a.RTM"}};
    for (size_t done = 0; done <= moves.size(); ++done) {
        SCOPED_TRACE(done);
        const QString folder = prepare(QString::number(done));
        const QDir data(folder);
        db::beginFileSwap(folder, swap);
        for (size_t i = 0; i < done; ++i) {
            QDir().mkpath(QFileInfo(data.filePath(moves[i].second)).path());
            ASSERT_TRUE(QFile::rename(data.filePath(moves[i].first), data.filePath(moves[i].second)));
        }
        EXPECT_EQ(codes(folder), QStringList({"NEW"}));
        EXPECT_EQ(contentOf(data.filePath("Templates/a.RTM")), "new template");
        EXPECT_FALSE(QFile::exists(db::fileSwapJournal(folder)));
        EXPECT_FALSE(data.exists("staging"));
        EXPECT_FALSE(data.exists("previous"));
    }
}

TEST_F(FileSwapTest, WithoutAWholeJournalOrWhileAnotherCopyHoldsTheFolderNothingMoves)
{
    const QString folder = prepare("cut");
    // A journal cut short while it was written was never begun.
    write(db::fileSwapJournal(folder), "staging\tstaging\nprevious\tprevious\nin\t" + db.toUtf8());
    EXPECT_EQ(codes(folder), QStringList({"OLD"}));
    EXPECT_FALSE(QFile::exists(db::fileSwapJournal(folder)));

    // A copy still swapping holds the folder alone: its journal is its own business.
    db::beginFileSwap(folder, swap);
    db::LockFile other;
    ASSERT_TRUE(other.open(db::Connection::usersLockFile(folder, db)));
    ASSERT_TRUE(other.tryLock(db::Connection::soleUserByte, db::LockFile::Exclusive));
    EXPECT_FALSE(db::finishFileSwap(folder));
    EXPECT_TRUE(QFile::exists(db::fileSwapJournal(folder)));
    EXPECT_EQ(contentOf(QDir(folder).filePath("Templates/a.RTM")), "old template");
    other.close();
    EXPECT_TRUE(db::finishFileSwap(folder));
    EXPECT_EQ(codes(folder), QStringList({"NEW"}));
    EXPECT_EQ(contentOf(QDir(folder).filePath("Templates/a.RTM")), "new template");
}
