// A data folder installed once per test program from the shipped Createdb.txt, so that each test can
// start on empty tables by copying its file instead of running the table-definition script again. On
// the test server (TestStore.h) the tables are installed once per server and script into a database
// that every test's database is copied from.
//   dm.connectDataFolder(testsupport::installedDataStore(folder.path()));
#pragma once

#include <QString>

namespace testsupport {

// The folder holding the installed tables; installed on the first call.
QString installedDataTemplate();

// Copies the installed tables into `folder`; false when the copy fails.
bool copyInstalledData(const QString &folder);

// A store with the installed tables, empty: `folder` holding a copy of them, or on the test server the
// address of a new database copied from the installed one. Empty when the copy fails.
QString installedDataStore(const QString &folder);

} // namespace testsupport
