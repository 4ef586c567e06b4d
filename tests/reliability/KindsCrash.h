// The crash loop over every document kind the random-document generator enters (invoices and returns,
// delivery notes, vendor invoices and returns, goods receipts, stock adjustments, receipts and payments
// with their allocations, customers and vendors saved with opening invoices): each round a driver fills
// a new data folder, starts posting from the round's seed and is killed at a random moment; the folder
// must then pass the engine's check and the invariants module must report nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace reliability {

struct KindsCrashOptions {
    QString folder;        // a new or empty folder; each round works in a subfolder
    QString driver;        // the driver program
    quint64 seed = 1;
    int kills = 20;
    int maxDelayMs = 800;  // a kill falls within this after the driver starts posting
};

struct KindsCrashReport {
    std::map<QString, int> killsByKind;   // the kind of the step under way, "between steps" when none
    int kills = 0;
    int steps = 0;                        // steps done before the kills, in all
    QStringList problems;                 // empty: pass
};

KindsCrashReport runKindsCrash(const KindsCrashOptions& options);

// The driver's side: a new folder at `folder` from the definition script, filled by the generator, then
// `steps` steps from `seed`; prints "ready" once filled and "step <n> <what it did>" after each step.
int runGenerator(const QString& folder, const QString& definitionScript, quint64 seed, int steps);

}  // namespace reliability
