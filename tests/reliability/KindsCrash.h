// The crash loop over every document kind the random-document generator enters (invoices and returns,
// delivery notes, vendor invoices and returns, goods receipts, stock adjustments, receipts and payments
// with their allocations, customers and vendors saved with opening invoices): each round a driver fills
// a new data folder, starts posting from the round's seed and is killed at a random moment. Then the
// folder must pass the engine's check, the invariants module must report nothing, every acknowledged
// save must be there exactly once in its acknowledged state and the unfinished one whole or absent, and
// the auditor run on a copy must change nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace reliability {

// The kinds whose every kill point the loop visits: two saves the rules make of several writes outside one
// of the program's transactions.
inline const QStringList systematicKinds{QStringLiteral("customer openings"), QStringLiteral("stock adjustment")};

struct KindsCrashOptions {
    QString folder;        // a new or empty folder; each round works in a subfolder
    QString driver;        // the driver program
    quint64 seed = 1;
    int kills = 20;
    int maxDelayMs = 800;  // a kill falls within this after the driver starts posting
    int auditEvery = 1;    // the auditor on a copy after every systematic kill and every n-th random one (0: never)
};

struct KindsCrashReport {
    std::map<QString, int> killsByPoint;  // "stock adjustment: statement 3", ...
    std::map<QString, int> killsByKind;   // random kills by the save they met ("during receipt edit"), or
                                          // "between saves"
    int kills = 0;
    int audited = 0;                      // auditor runs on a copy, and their time in all
    qint64 auditMs = 0;
    int steps = 0;                        // steps done before the kills, in all
    QStringList problems;                 // empty: pass
};

KindsCrashReport runKindsCrash(const KindsCrashOptions& options);

// The driver's side: a new folder at `folder` from the definition script, filled by the generator, then
// `steps` steps from `seed`; prints "ready" once filled and "step <n> <what it did>" after each step.
// With `kind`, one step of that kind follows, killed at its save's write statement `killPoint`; it returns
// killPointNotReached when the step ended first. Its promises go to generatorAckLog(folder): the folder
// as filled, then an intent and an acknowledgement around every save (AckLog.h).
// With `copy` (the soak): one of several copies on a folder another run filled, with numbers of its own
// (RandomDocuments::share), a locked write retried, and every tenth step an edit of customer C<copy+1>
// (copies 0 to 2); its promises go to generatorAckLog(folder, copy) and it prints
// "documents <n> retries <n> master-edits <n> refused <n>" (saves another copy's work refused whole, logged
// as refused).
struct GeneratorRun {
    QString folder, definitionScript;
    quint64 seed = 1;
    int steps = 0;
    QString kind;
    int killPoint = 0;
    int copy = -1;
};
QString generatorAckLog(const QString& folder, int copy = -1);
int runGenerator(const GeneratorRun& run);

}  // namespace reliability
