// The utilities under faults: a year end, an emptying, a clearing, a restore and a table rebuild, each run
// by a child copy on a small folder filled by the random-document generator and killed with SIGKILL at
// sampled write statements (the restore: at its file steps) and at random moments. After each kill the
// folder must be whole (the engine's check "ok") and equal either a copy taken before the run or the
// result of an undisturbed run of the same utility on a second copy, never something in between. The table
// rebuild repairs table by table, each in its own transaction: there every table must be as before or as
// after on its own.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace reliability {

// The utilities as the child takes them.
inline const QStringList utilityNames{QStringLiteral("year-end"), QStringLiteral("empty"), QStringLiteral("clear"),
                                      QStringLiteral("restore"), QStringLiteral("rebuild")};

struct UtilityCrashOptions {
    QString folder;          // a new or empty folder
    QString program;         // the program that plays the child ("child ..." arguments)
    quint64 seed = 1;
    int points = 10;         // sampled kill points per utility (write statements or file steps)
    int randomKills = 2;     // kills at random moments per utility
    int steps = 30;          // generator steps filling the folder
    QStringList utilities = utilityNames;
};

struct UtilityCrashReport {
    std::map<QString, int> killsByPoint;   // "year-end: statement", "restore: rename", "empty: random"...
    std::map<QString, int> pointsByUtility;   // the kill points each utility's run passes
    std::map<QString, QString> outcomes;   // by utility: how often the kill left the data as before, as after
    int kills = 0;
    QStringList problems;                  // empty: pass
};

UtilityCrashReport runUtilityCrash(const UtilityCrashOptions& options);

// The child's side.
// A folder from the definition script filled by `steps` generator steps from `seed`; halfway, a backup of
// it goes into `archiveFolder` for the restore to bring back, with a template that the later half changes.
int prepareUtilityFolder(const QString& folder, const QString& archiveFolder, const QString& definitionScript,
                         quint64 seed, int steps);
// Damage for the table rebuild to repair: the customers' indexes dropped with one customer stored twice (a
// rebuild of the table), and one secondary index of another table dropped (its indexes made again).
int damageForRebuild(const QString& folder);
// Runs `utility` on the folder; with `killPoint` the copy kills itself at that write statement (the
// restore: at that file step) and returns killPointNotReached when the run ended first. Prints
// "points <n>": the kill points the run passed.
int runUtility(const QString& utility, const QString& folder, const QString& archiveFolder,
               const QString& definitionScript, int killPoint);

}  // namespace reliability
