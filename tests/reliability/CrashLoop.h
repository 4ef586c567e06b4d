// The crash loop: the posting driver runs on one data folder and is killed with SIGKILL, started
// again on the same folder, and killed again. Kill points are each write statement of one save, its
// commit and the moment after the commit (the driver kills itself there), and random moments (the
// loop kills it). After every kill the folder is checked on a fresh connection (FolderChecks.h,
// AckLog.h), the invariants must report nothing and the auditor run on a copy must change nothing; the
// next copy first edit-locks the document the killed one had in edit.
#pragma once

#include "tests/reliability/DocumentSequence.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace reliability {

struct CrashOptions {
    QString folder;                // a new or empty folder
    QString driver;                // the driver program
    quint64 seed = 1;
    int kills = 0;                 // at least this many kills in all: rounds are repeated until reached
    int randomKills = 20;          // per round, after the systematic saves
    std::vector<Op> systematic{Op::New, Op::Edit, Op::Delete};   // one save of each per round
    int maxDelayMs = 600;          // a random kill falls within this after the start
};

struct CrashReport {
    std::map<QString, int> killsByPoint;   // "new: statement 3", "edit: commit", "random: during a save"...
    int kills = 0;
    int acknowledged = 0;                  // saves reported as done
    int stored = 0;                        // invoices in the folder at the end
    qint64 auditMs = 0;                    // the auditor's runs on a copy after the kills, in all
    QStringList problems;                  // empty: pass
};

CrashReport runCrashLoop(const CrashOptions& options);

}  // namespace reliability
