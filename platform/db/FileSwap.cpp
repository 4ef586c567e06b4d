/*
 * Writes, replays and removes the journal of a restore's file moves. beginFileSwap writes the
 * FileSwap as tab-separated lines ending in "end". finishFileSwap, holding the folder's sole-user
 * lock, reads the journal back and makes only the moves not yet made, then removes the journal and
 * the staging and previous folders. endFileSwap only deletes the journal. Every move is a rename,
 * after the target's parent folder has been created.
 */
#include "platform/db/FileSwap.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/LockFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace db {

namespace {

bool move(const QString& from, const QString& to)
{
    // Creates the parent folder first, since a name such as "Templates/y" goes to
    // previous/Templates/y and rename fails without that folder.
    QDir().mkpath(QFileInfo(to).path());
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

QString fileSwapJournal(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(Database::dataFileName()) + QStringLiteral(".swap");
}

void beginFileSwap(const QString& dataFolder, const FileSwap& swap)
{
    // The staging and previous lines come first because finishFileSwap needs both before any aside
    // or in line. For example, staging "R", previous "P" and in {"x"} give
    // "staging\tR\nprevious\tP\nin\tx\nend\n".
    QByteArray text = "staging\t" + swap.staging.toUtf8() + "\nprevious\t" + swap.previous.toUtf8() + '\n';
    for (const QString& name : swap.aside)
        text += "aside\t" + name.toUtf8() + '\n';
    for (const QString& name : swap.in)
        text += "in\t" + name.toUtf8() + '\n';
    text += "end\n";   // a journal without it was never begun
    // QSaveFile writes to a temporary file and renames it on commit, so the journal appears either
    // whole or not at all.
    QSaveFile journal(fileSwapJournal(dataFolder));
    if (!journal.open(QIODevice::WriteOnly) || journal.write(text) != text.size() || !journal.commit())
        throw DatabaseError(QStringLiteral("Cannot write %1").arg(fileSwapJournal(dataFolder)));
}

void endFileSwap(const QString& dataFolder) { QFile::remove(fileSwapJournal(dataFolder)); }

bool finishFileSwap(const QString& dataFolder)
{
    const QString path = fileSwapJournal(dataFolder);
    if (!QFileInfo::exists(path))
        return false;
    // A copy still swapping holds the folder alone; the lock of one that died went with it.
    LockFile hold;
    // Not getting the exclusive byte means another copy still has the folder open, so the journal
    // is left for later.
    if (!hold.open(Connection::usersLockFile(dataFolder, Database::dataFileName())) ||
        !hold.tryLock(Connection::soleUserByte, LockFile::Exclusive))
        return false;
    QFile journal(path);
    if (!journal.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Cannot read %1").arg(path));
    const QList<QByteArray> lines = journal.readAll().split('\n');
    journal.close();
    // A journal without its "end" line is dropped and nothing is moved.
    if (!lines.contains("end")) {
        QFile::remove(path);
        return false;
    }
    const QDir data(dataFolder);
    QString staging, previous;
    for (const QByteArray& line : lines) {
        // Lines without a tab are skipped, including "end" and the empty piece after the last
        // newline.
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        const QByteArray what = line.left(tab);
        const QString name = QString::fromUtf8(line.mid(tab + 1));
        if (what == "staging") {
            staging = data.filePath(name);
        } else if (what == "previous") {
            previous = data.filePath(name);
        } else if (what == "aside" || what == "in") {
            if (staging.isEmpty() || previous.isEmpty())
                throw DatabaseError(QStringLiteral("%1 is damaged").arg(path));
            const QString target = data.filePath(name);
            const QString staged = QDir(staging).filePath(name);
            // Not yet moved in (or, for the journals, not yet moved aside): the old one goes first.
            if ((what == "aside" || QFileInfo::exists(staged)) && QFileInfo::exists(target) &&
                !move(target, QDir(previous).filePath(name)))
                throw DatabaseError(QStringLiteral("Cannot move %1 aside to finish a restore").arg(target));
            if (what == "in" && QFileInfo::exists(staged) && !move(staged, target))
                throw DatabaseError(QStringLiteral("Cannot move %1 in to finish a restore").arg(staged));
        }
    }
    QFile::remove(path);
    // The journal goes before the folders, and failures to remove the folders are ignored.
    QDir(staging).removeRecursively();
    QDir(previous).removeRecursively();
    return true;
}

}  // namespace db
