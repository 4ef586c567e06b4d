// The transaction auditor's engine: up to four checks of the documents against what the posting rules
// wrote from them (customer and vendor openings, journal and voucher lines, the stock journal), then
// the six recalculations of what the rules derive (the paid amounts of open items, customer and vendor
// balances, stock on hand, account balances per period). Each step writes its rows in one transaction
// through the data module, so the written tables' events run; a failing step leaves its own tables as
// they were. Headless: the log, the status line and the bar reach the window through AuditorSink.
#pragma once

#include "platform/money/Scaled.h"

#include <QString>

#include <functional>

class TdmMasterData;

namespace db {
class DataSet;
}

struct AuditorSink {
    std::function<void(const QString&)> log;       // one line of the log
    std::function<void(const QString&)> status;    // the row in work; empty clears it
    // The bar: `position` of `max` rows; (0, 0) clears it. Called between rows, so the window lets its
    // message loop run here for painting.
    std::function<void(int position, int max)> progress;
};

class Auditor {
public:
    explicit Auditor(TdmMasterData& dm, AuditorSink sink = {});

    // The four optional checks; the recalculations always run.
    bool cbClientOpening = true;
    bool cbVendorOpening = true;
    bool cbJnl = false;
    bool cbStockJnl = true;

    // The whole run: the ticked checks, the six recalculations, then the end step, also after a failure,
    // whose error is raised again afterwards. Steps done before a failure stay done.
    void run();

    void AuditClientOpenings();
    void AuditVendorOpenings();
    void AuditJournalGLItems();
    void AuditStockJournal();
    void RecalcInvoicePayments();
    void RecalcClientBalances();
    void RecalcPurchasePayments();
    void RecalcVendorBalances();
    void RecalcStockBalances();
    void RecalcAccountBalances();

private:
    struct Side;
    static const Side& customers();
    static const Side& vendors();
    void auditOpenings(const Side& side);
    void recalcPayments(const Side& side);
    void recalcBalances(const Side& side);
    void finish();

    void log(const QString& line) const;
    void status(const QString& text) const;
    void progress(int position, int max) const;

    TdmMasterData& dm_;
    AuditorSink sink_;
};
