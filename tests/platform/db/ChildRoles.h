// Roles of the helper process that plays a second copy of the program in the several-users tests,
// and the parent's side of talking to it (one line each way).
#pragma once

#include "tests/support/child/ChildProcess.h"

#include <QString>

namespace dbtest {

int runChild(const char* role, const char* dataFolder);

// Starts this test binary as "--child <role> <folder>".
struct Child : testsupport::ChildProcess {
    Child(const QString& role, const QString& folder) : ChildProcess({role, folder}) {}
};

}  // namespace dbtest
