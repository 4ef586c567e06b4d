// The two bulk wipes of the Database Tools menu, headless: "Empty All Transactions File" removes every
// document, journal and allocation and keeps the masters, the openings and the opening open items, so the
// firm starts again from its openings; "Clear All Data" also removes the masters, the code tables, the
// company row, the chart and the periods, and keeps the users and their rights.
//
// A wipe runs in one transaction: every table it empties, every statement and the balance resets stand
// or fall together, so a failure halfway never leaves documents gone while their open items or ledger
// lines remain. The emptying also keeps what the openings imply: the opening open items get their own
// paid amounts back, the balance rows and the chart agree with the emptied journal, and the items'
// quantities on order and on purchase return to their openings.
//
// Never touched: the users (NUser), their rights (NRight), the goods receipts (GR, GRItem), any table the
// lists below do not name, and the program folder. The caller runs the sole-user frame around it and
// sets BulkUpdate while it works.
#pragma once

#include <QStringList>

#include <functional>

class TdmMasterData;

class Wipe {
public:
    enum class Kind { EmptyTransactions, ClearData };

    Wipe(TdmMasterData& dm, Kind kind) : dm_(dm), kind_(kind) {}

    // The accounting-period window, shown after the commit with the company row in edit (a new row after a
    // clearing); it saves the row and rebuilds the periods. Left empty when no companion program is
    // present: no window, and the periods stay as the wipe left them.
    std::function<void()> openAccountStart;

    // The two warnings; false at No to either.
    bool confirm();

    // The wipe, then the period window when one is set. A database error rolls the whole wipe back and is
    // shown with its text in a plain box; the period window is then skipped. False when anything failed.
    bool run();

    // The tables emptied whole, then the tables the statements name, in their order (as the catalogue
    // names them).
    static QStringList emptiedTables(Kind kind);
    static QStringList statementTables(Kind kind);

private:
    void wipe();
    void emptyTransactions();
    void clearData();
    void keepOpeningsConsistent();
    void setUpPeriods();

    TdmMasterData& dm_;
    Kind kind_;
};
