// The posting driver: a copy of the program without windows that opens a data folder through the data
// module and saves documents as their entry windows drive them, step by step from a seeded sequence.
// Around every save it writes its intent and, once the save is reported as done, its acknowledgement
// (AckLog.h) with the document's state (DocumentStates.h). The invoice is a DocumentKind of its own,
// with plans from DocumentSequence.h; every other kind is saved through the random-document generator
// (runGenerator, KindsCrash.h), whose saves are logged alike.
#pragma once

#include "tests/reliability/AckLog.h"
#include "tests/reliability/DocumentSequence.h"

#include "platform/db/DatabaseError.h"

#include <QDeadlineTimer>
#include <QString>
#include <QThread>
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

// A write refused because another copy holds the row or the file: the user presses Save again after a
// moment, the document still in the window. Nothing is retried where only one copy runs.
struct Retrier {
    bool enabled = false;
    int retries = 0;
    template <class F>
    void operator()(F&& write)
    {
        QDeadlineTimer patience(60000);
        for (;;) {
            try {
                write();
                return;
            } catch (const db::DatabaseError& e) {
                const bool locked = e.code() == db::DatabaseError::RecordLocked || e.code() == db::DatabaseError::TableLocked;
                if (!enabled || !locked || patience.hasExpired())
                    throw;
            }
            ++retries;
            QThread::msleep(5 + retries % 20);
        }
    }
};

// A new data folder with the tables of the definition script and nothing in them.
void installFolder(const QString& folder, const QString& definitionScript);

// A new data folder: the tables of the definition script, the company, currencies, terms, the
// customers (balances nil: they have no opening items) and the items (each with its opening stock) the
// sequence draws from.
void prepareFolder(const QString& folder, const QString& definitionScript);
// The same, made by the driver program `driver` in a process of its own (its "prepare" command).
void prepareWithDriver(const QString& driver, const QString& folder);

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

// A copy's edit of a customer as a user types it in the customers window: the record held, a name and a
// credit limit of the copy and step typed, a moment's pause; the caller saves it.
void typeCustomerEdit(TdmMasterData& module, Retrier& retry, const QString& code, int copy, int step);

// A customer's master fields as the driver acknowledges them.
QString masterState(const QString& name, double creditLimit);

// 0 when every step was done; killPointNotReached when the first step's save ended before its kill
// point; documentLocked when `lockFirst` is still locked. Errors raise.
constexpr int killPointNotReached = 3;
constexpr int documentLocked = 4;
int runDriver(const DriverRun& run);

}  // namespace reliability
