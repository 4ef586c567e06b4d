// Where the tables of a harness folder are. The folder always holds the promises (AckLog.h) and the
// scratch files; by default it holds the tables too (the embedded engine). With TOLVANE_RELIABILITY_SERVER
// set to a database server's key=value address (scripts/reliability --store pg starts one) the tables are
// in a database of that server named after the folder, so the parent and every driver it starts (they
// inherit the variable) find one store from one folder name.
//   database.setPath(storeOf(folder));
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace reliability {

// The server's address; empty for the embedded engine.
QString harnessServer();

QString storeOf(const QString& folder);

// The folder made and a new empty store for it (on the server its database made afresh).
void makeStore(const QString& folder);
// The folder and its store gone.
void removeStore(const QString& folder);

// A copy of the tables of a folder's store for a run that may change them (the auditor), gone with it.
class StoreCopy {
public:
    explicit StoreCopy(const QString& folder);
    ~StoreCopy();
    StoreCopy(const StoreCopy&) = delete;
    StoreCopy& operator=(const StoreCopy&) = delete;
    QString store() const;

private:
    QTemporaryDir dir_;
    QString database_;   // on the server
};

}  // namespace reliability
