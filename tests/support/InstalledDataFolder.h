// A data folder installed once per test program from the shipped Createdb.txt, so that each test can
// start on empty tables by copying its file instead of running the table-definition script again.
#pragma once

#include <QString>

namespace testsupport {

// The folder holding the installed tables; installed on the first call.
QString installedDataTemplate();

// Copies the installed tables into `folder`; false when the copy fails.
bool copyInstalledData(const QString &folder);

} // namespace testsupport
