// The posting driver: a copy of the program without windows that opens a data folder through the data
// module and saves documents as their entry windows drive them, step by step from a seeded sequence.
// Around every save it writes its intent and, once the save is reported as done, its acknowledgement
// (AckLog.h). A document kind is one DocumentKind; the invoice is the first.
#pragma once

#include "tests/reliability/AckLog.h"
#include "tests/reliability/DocumentSequence.h"

#include <QString>
#include <functional>
#include <memory>

class TdmMasterData;

namespace reliability {

// What a kind calls around its save: just before the header's post or delete, with the number and the
// state the document will have; and right after it returned.
struct SaveHooks {
    std::function<void(Op op, const QString& number, const QString& state)> beforeSave;
    std::function<void()> afterSave;
};

class DocumentKind {
public:
    virtual ~DocumentKind() = default;
    virtual QString name() const = 0;
    virtual void openTables() = 0;
    // Runs one step: Edit and Delete of a kind with nothing stored become a New.
    virtual void run(const StepPlan& plan, const SaveHooks& hooks) = 0;
    // Takes and gives back the record lock of a stored document (false when it is gone): what a user of
    // the next copy does when editing the document a killed copy had in edit.
    virtual bool lockAndRelease(const QString& number) = 0;
};

std::unique_ptr<DocumentKind> invoiceKind(TdmMasterData& module);

// A new data folder: the tables of the definition script, the company, currencies, terms, the
// customers (balances nil: they have no opening items) and the items (each with its opening stock) the
// sequence draws from.
void prepareFolder(const QString& folder, const QString& definitionScript);

struct DriverRun {
    QString folder, ackLog;
    quint64 seed = 1;
    int firstStep = 0, steps = 1;
    std::optional<Op> firstOp;     // forced on the first step
    int killPoint = 0;             // >0: the first step's save kills the driver at that point
    QString lockFirst;             // a document to edit-lock before the first step
    int copy = -1;                 // >=0: one of several copies on the folder (the soak): numbers come
                                   // from the counters, a locked write is retried, only its own invoices
                                   // are edited or deleted, and every tenth step edits its own customer
};

// A customer's master fields as the driver acknowledges them.
QString masterState(const QString& name, double creditLimit);

// 0 when every step was done; killPointNotReached when the first step's save ended before its kill
// point; documentLocked when `lockFirst` is still locked. Errors raise.
constexpr int killPointNotReached = 3;
constexpr int documentLocked = 4;
int runDriver(const DriverRun& run);

}  // namespace reliability
