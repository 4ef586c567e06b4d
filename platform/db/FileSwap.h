// Files of a data folder replaced by staged ones (a restore) in a way a killed copy cannot leave half
// done: the moves are written to a journal beside the database before the first of them, and whichever
// copy next connects to the folder does those not yet done. Every move is a rename within the folder.
#pragma once

#include <QString>
#include <QStringList>

namespace db {

struct FileSwap {
    QString staging;     // the folder holding the new files, relative to the data folder
    QString previous;    // where the files replaced go until the swap is done, likewise
    QStringList aside;   // moved to `previous` when present, none in their place (the database's journals)
    QStringList in;      // moved from `staging` over their namesakes ("x", "Templates/y"), the old to `previous`
};

// <data folder>/<database file>.swap
QString fileSwapJournal(const QString& dataFolder);

// Writes the journal; from then on the swap counts as done even if this copy dies. DatabaseError when it
// cannot be written.
void beginFileSwap(const QString& dataFolder, const FileSwap& swap);
// Every move made (or taken back by the caller): the journal goes.
void endFileSwap(const QString& dataFolder);

// The moves of a journal a dead copy left: each one not yet made is made, the journal goes and the
// staging and previous folders are removed. Database::connect runs it first. False when there was no
// journal, or another copy holds the folder; DatabaseError when a move fails (the journal then stays).
bool finishFileSwap(const QString& dataFolder);

}  // namespace db
