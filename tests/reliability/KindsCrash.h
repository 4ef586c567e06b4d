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

// The kinds whose every kill point the loop visits: two saves the rules make of several writes outside one
// of the program's transactions.
inline const QStringList systematicKinds{QStringLiteral("customer openings"), QStringLiteral("stock adjustment")};

struct KindsCrashOptions {
    QString folder;        // a new or empty folder; each round works in a subfolder
    QString driver;        // the driver program
    quint64 seed = 1;
    int kills = 20;
    int maxDelayMs = 800;  // a kill falls within this after the driver starts posting
};

struct KindsCrashReport {
    std::map<QString, int> killsByPoint;  // "stock adjustment: statement 3", ...
    std::map<QString, int> killsByKind;   // the kind of the step under way, "between steps" when none
    int kills = 0;
    int steps = 0;                        // steps done before the kills, in all
    QStringList problems;                 // empty: pass
};

KindsCrashReport runKindsCrash(const KindsCrashOptions& options);

// The driver's side: a new folder at `folder` from the definition script, filled by the generator, then
// `steps` steps from `seed`; prints "ready" once filled and "step <n> <what it did>" after each step.
// With `kind`, one step of that kind follows, killed at its write statement `killPoint`; it returns
// killPointNotReached when the step ended first.
int runGenerator(const QString& folder, const QString& definitionScript, quint64 seed, int steps,
                 const QString& kind = {}, int killPoint = 0);

}  // namespace reliability
