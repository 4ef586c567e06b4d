// Random documents entered through the data module as the entry windows enter them: from a seed, each
// step posts, edits, deletes or cancels one document of a kind the posting rules know (sales invoices and
// returns, delivery notes, vendor invoices and purchase returns, goods receipts, stock adjustments,
// customer receipts and vendor payments allocated to invoices, returns and openings, customers and vendors
// saved with opening invoices), at rate 1 and at foreign rates, with the general-ledger link switched off
// and on and every document dated in an open period. The windows' ports are scripted here: message boxes
// answer Yes, the currency rate comes from the currency table, a price proposal takes the last price.
//
// Built for property tests: whatever the sequence, the derived data the rules keep must agree with the
// documents. A step that the windows would refuse (editing a document that a payment has allocated to) is
// not taken. The same seed gives the same sequence.
#pragma once

#include "data/DataModulePorts.h"
#include "data/dmMData.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <random>

namespace testsupport {

// A line's quantities as the quantity dialog sets them: a large quantity prices the line per large unit.
void enterLineQuantity(db::DataSet& line, double perLarge, double large, double small);
// Choosing an open item on a receipt's or payment's line copies the item's figures, as the window's lookup
// does; an unknown number copies nothing.
void chooseOpenItem(db::DataSet& line, db::DataSet& openItems, const QString& invoice);

class RandomDocuments {
public:
    // A generator over a data module connected to an empty installed folder; prepare() fills it.
    RandomDocuments(TdmMasterData& module, unsigned seed);
    ~RandomDocuments();
    RandomDocuments(const RandomDocuments&) = delete;
    RandomDocuments& operator=(const RandomDocuments&) = delete;

    // The company, currencies (HKD 1, USD 7.77, EUR 8.6543), customers, vendors, stock items with opening
    // stock, twelve open periods of 2026, a chart of accounts with its role accounts; the ports set and
    // the tables opened. PeriodCount becomes 12.
    void prepare();

    // The ports set and the tables opened on a folder that another generator prepared.
    void attach();
    // One of several copies on one folder: its numbers end in "-<copy>", and it edits and deletes only its
    // own documents and gives openings only to its own parties; the prepared customers, vendors and items
    // are everyone's, and its payments allocate to every copy's open items. A save refused because another
    // copy holds the file goes through `retry`; one that another copy's work refuses whole (an item paid or
    // a document deleted meanwhile) is given up, as a clerk cancels it.
    void share(int copy, std::function<void(const std::function<void()>&)> retry);

    // One random action; returns what it did ("invoice I0003 edited and saved"). An error of the rules is
    // raised again after the work in hand is cancelled, as a window would leave it.
    QString step();
    // One action of the kind named ("stock adjustment", "customer openings", "vendor openings"), taken
    // as step() takes its actions.
    QString stepOf(const QString& kind);
    // `length` steps; `after` (when set) runs after each with the step's number and text.
    void run(int length, const std::function<void(int, const QString&)>& after = {});

    // Around every save of a document: `before` just ahead of its header's post or delete, with the kind
    // ("invoice", "stock adjustment", "customer" for a customer saved with its openings...), "new", "edit"
    // or "delete" and its number; `after` once the save returned, `refused` when it was refused whole. A
    // crash harness logs its promises here.
    struct SaveWatch {
        std::function<void(const QString& kind, const QString& op, const QString& number)> before;
        std::function<void()> after;
        std::function<void()> refused;
    };
    void watchSaves(SaveWatch watch) { watch_ = std::move(watch); }

    // Every step taken so far, one line each.
    const QStringList& history() const { return history_; }
    int refusedSaves() const { return refused_; }

    // From now on, `percent` of the line posts and deletes first fail at a random write of their rules
    // (a testsupport::RuleFault); the document must then stand as before (else step() raises
    // std::logic_error saying what changed), and the line is written again. Off (0) by default, when
    // the sequence of a seed is as it always was.
    void failLineRules(int percent) { faultPercent_ = percent; }
    // The line faults that fired and were repaired, by document kind ("invoice", "goods receipt"...).
    const std::map<QString, int>& repairedLineFaults() const { return repairedFaults_; }

    // TOLVANE_RANDOM_SEED and TOLVANE_RANDOM_LENGTH, else the fallbacks: a long run from the shell.
    static unsigned seedFromEnvironment(unsigned fallback);
    static int lengthFromEnvironment(int fallback);

    // The role account whose balances no document moves (ACDEF's StockClosing1).
    static QString stockClosingAccount() { return QStringLiteral("1700"); }

private:
    struct Ports;
    struct LineDocument;
    struct Refused;

    void setPorts();
    int pick(int from, int to);   // inclusive
    bool chance(int percent) { return pick(1, 100) <= percent; }
    double amount(int fromCents, int toCents) { return pick(fromCents, toCents) / 100.0; }
    QDate randomDate();
    static QString periodOf(QDate date);
    QString nextNumber(const char* prefix);
    QString mine(const char* column) const;   // "and <column> is one of this copy's" when shared
    QStringList column(const QString& sql);
    void refresh();
    void chooseLedgerLink();

    QString randomAction(const LineDocument& invoice, const LineDocument& salesReturn, const LineDocument& purchase,
                         const LineDocument& purchaseReturn);
    void abandonWork();
    QString lineDocument(const LineDocument& kind);
    QString newLineDocument(const LineDocument& kind);
    QString changeLineDocument(const LineDocument& kind, const QString& number);
    void addDocumentLine(const LineDocument& kind);
    void changeDocumentLine(const LineDocument& kind);
    void setHeaderFigures(const LineDocument& kind);

    QString deliveryNote();
    QString goodsReceipt();
    QString stockAdjustment();
    QString payment(bool customer);
    void addPaymentLine(bool customer, const QStringList& open);
    void choosePaymentItem(bool customer, const QString& invoice);
    QString openings(bool customer);
    QString companionVoucher();

    template <class Write>
    void save(const char* kind, const char* op, const QString& number, Write&& write);

    void setQuantity(db::DataSet& line, const QString& code, double large, double small, bool withUnitQty = true);
    // Posts the line (deletes it when `deleting`), first through a fault now and then (failLineRules).
    void writeLine(db::DataSet& line, bool deleting = false);

    TdmMasterData& dm;
    std::mt19937 random_;
    std::unique_ptr<Ports> ports_;
    QStringList history_;
    std::map<QString, int> counters_;
    std::vector<db::DataSet*> tables_;   // every dataset the windows hold open
    SaveWatch watch_;
    QString tag_;                                                  // shared: "-<copy>"
    std::function<void(const std::function<void()>&)> retry_;
    int faultPercent_ = 0;
    std::map<QString, int> repairedFaults_;
    int refused_ = 0;
};

}  // namespace testsupport
