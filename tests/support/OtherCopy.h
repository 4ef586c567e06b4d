// Another copy of the program on the same data folder, for the several-copies tests: this test binary
// started as "--child other-copy <data folder>", saving through the data module what its windows would
// save, one command a line:
//   receipt <customer> <invoice> <amount>                  a new receipt paying the amount to the open item
//   payment <vendor> <invoice> <amount>                    a new vendor payment, likewise
//   opening <customer|vendor> <party> <number> <amount>    an opening invoice of the party, in HKD
//   move <customer|vendor> <invoice> <party>               the (vendor) invoice edited to another party
//   quit
// Each save answers SAVED, or REFUSED with the key of the message it showed or the error.
#pragma once

#include "tests/support/child/ChildProcess.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Database;
}

namespace testsupport {

inline const QString otherCopyRole = QStringLiteral("other-copy");

// The parent's side: the other copy started on the folder and ready for commands.
std::unique_ptr<ChildProcess> startOtherCopy(const QString& dataFolder);
// The child's side: runs the commands until quit.
int runOtherCopy(const QString& dataFolder);

// What the invariants module reports on the folder, a text a finding: the copies tests end on none.
QStringList invariantFindings(db::Database& database);

}  // namespace testsupport
