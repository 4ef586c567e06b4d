// The soak: several copies of the posting driver save invoices on one data folder at once, on the same
// customers and items, retrying what another copy holds locked. Afterwards the folder must hold every
// acknowledged document exactly once, numbers unshared, stock and balances in step with what was
// acknowledged, nothing for the invariants module to report, and each copy's last master edit.
// Then as many copies of the random-document generator post every kind on a second folder ("kinds"
// inside it), on shared customers, vendors and items: every acknowledged document, customer edit and
// opening there exactly once as acknowledged, no number shared, each item's stock what the documents of
// every kind give, each document's open item its total (so balances follow the documents, with the
// invariants' paid amounts and balances), and nothing for the invariants module to report.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace reliability {

struct SoakOptions {
    QString folder;       // a new or empty folder
    QString driver;       // the driver program
    quint64 seed = 1;
    int copies = 4;
    int documents = 100;  // per copy
};

struct SoakCopy {
    int documents = 0, retries = 0, masterEdits = 0;
    int refused = 0;      // saves another copy's work refused whole (paid or deleted meanwhile)
    bool kinds = false;   // a copy of the run over every kind
};

struct SoakReport {
    std::vector<SoakCopy> copies;
    int stored = 0;        // invoices in the folder at the end
    int storedOfEveryKind = 0;   // documents, customers and vendors in the folder of every kind
    QStringList problems;  // empty: pass
};

SoakReport runSoak(const SoakOptions& options);

}  // namespace reliability
