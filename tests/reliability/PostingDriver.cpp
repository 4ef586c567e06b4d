/*
 * Drives invoice posting for the reliability runs and prepares the folders they post into.
 * InvoiceKind enters invoices through the data module's tables step by step, as the entry window
 * would, with the module's message, price and window ports pointed at objects that answer without
 * a user. runDriver connects a module, opens the tables, can probe a record lock, then plans each
 * step, runs it and logs an intent and an ack through SaveHooks; on the first step it can arm a
 * write fault. In shared mode copies take numbers from the counter row and change only invoices
 * they saved. prepareFolder installs an empty store and fills its master tables with SQL.
 */
#include "tests/reliability/PostingDriver.h"

#include "tests/reliability/DocumentStates.h"
#include "tests/reliability/HarnessStore.h"

#include "data/CodeIncrement.h"
#include "data/DataModulePorts.h"
#include "data/SystemNumbers.h"
#include "data/EZDataInstall.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/DataStore.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <stdexcept>

namespace reliability {

namespace {

// No user: questions are answered yes (Save goes on), messages are dropped.
struct SilentMessages : MessagePort {
    void show(Kind, const QString&, const QString&) override {}
    // Every confirmation is answered yes, so a save asking a question goes on.
    bool ask(Kind, const QString&, const QString&) override { return true; }
    QString text(const QString& key) override { return key; }
};

struct TakeLastPrice : UnitPricePort {
    // Any offer to take the last price is accepted.
    bool askTakeLastPrice(db::Field&, db::Field&) override { return true; }
};

// The entry window's currency rate: the document currency's, else the company's at 1.
struct DriverWindow : DocumentWindowPort {
    DriverWindow(TdmMasterData& module, db::Table& header) : dm(module), header(header) {}
    void ApplyCurrencyRate() override
    {
        // The document currency's rate is looked up. An unknown currency resets the header to HKD
        // at rate 1.
        const QVariant rate = dm.taCurrency.lookup(QStringLiteral("CurCode"), {header.field(u"CurCode").value()},
                                                   QStringLiteral("CurRate"));
        if (rate.isNull()) {
            header.field(u"CurCode").setString(QStringLiteral("HKD"));
            header.field(u"CurRate").setFloat(1);
        } else {
            header.field(u"CurRate").setFloat(rate.toDouble());
        }
    }
    void focusPartnerLookup() override {}
    void focusLineGridColumn(int) override {}
    TdmMasterData& dm;
    db::Table& header;
};

class InvoiceKind : public DocumentKind {
public:
    // The ports point at members of this object, so the destructor clears them before those
    // members go.
    InvoiceKind(TdmMasterData& module, Retrier& retry, bool shared)
        : dm(module), window(module, module.taInvoice), retry(retry), shared(shared)
    {
        dm.messages = &messages;
        dm.unitPrice = &unitPrice;
        dm.documentWindow = &window;
    }
    ~InvoiceKind() override
    {
        dm.messages = nullptr;
        dm.unitPrice = nullptr;
        dm.documentWindow = nullptr;
    }

    QString name() const override { return QStringLiteral("invoice"); }

    void openTables() override
    {
        for (db::DataSet* ds : std::initializer_list<db::DataSet*>{
                 &dm.taInvoice, &dm.taInvItem, &dm.taClient, &dm.ClientSearch, &dm.taTerms, &dm.taStock, &dm.StockSearch,
                 &dm.taStockJnl, &dm.taTax, &dm.taCompany, &dm.taCurrency, &dm.taArJnl, &dm.taLastPrice,
                 &dm.taArUnpaid, &dm.taSoItem})
            ds->open();
        // Only takeNumbers uses the counter table, and only in shared mode.
        if (shared)
            dm.taSystemNo.open();
    }

    void run(const StepPlan& plan, const SaveHooks& hooks) override
    {
        const QStringList stored = storedNumbers();
        Op op = plan.op;
        // An edit or delete with no invoice to pick turns into a new invoice.
        if ((op == Op::Edit || op == Op::Delete) && stored.isEmpty())
            op = Op::New;
        switch (op) {
        case Op::New:
        case Op::Cancel: {
            // A single run numbers from the highest stored invoice, with the journal number "AR"
            // prefixed to it. Shared copies take both numbers from the counters.
            const auto [number, journal] = shared ? takeNumbers() : std::pair{nextNumber(stored), QStringLiteral("AR") + nextNumber(stored)};
            enterNew(plan, number, journal);
            // A Cancel enters the whole invoice and discards it, and is logged as expecting no
            // document.
            if (op == Op::Cancel) {
                hooks.beforeSave(op, number, absentState);
                dm.taInvoice.cancel();
            } else {
                // beforeSave runs before post, so a kill armed there covers all of the post's
                // writes.
                hooks.beforeSave(op, number, currentState());
                retry([&] { dm.taInvoice.post(); });
                if (shared)
                    own << number;
            }
            hooks.afterSave();
            return;
        }
        case Op::Edit:
        case Op::Delete: {
            // The plan's pick selects among the stored invoices. For example, pick 17 with 5
            // stored gives index 2.
            const QString number = stored[qsizetype(plan.pick % quint64(stored.size()))];
            if (!dm.taInvoice.findKey({number}))
                throw std::runtime_error(("invoice " + number + " not found").toStdString());
            // The record lock is held for the whole edit or delete and released only after the
            // write.
            retry([&] { dm.taInvoice.holdRecordLock(); });
            if (op == Op::Delete) {
                hooks.beforeSave(op, number, absentState);
                retry([&] { dm.taInvoice.remove(); });
                // A single run's own list is empty, so this removes nothing there.
                own.removeOne(number);
            } else {
                retry([&] { dm.taInvoice.edit(); });
                enterChanges(plan);
                hooks.beforeSave(op, number, currentState());
                retry([&] { dm.taInvoice.post(); });
            }
            dm.taInvoice.releaseRecordLock();
            hooks.afterSave();
            return;
        }
        }
    }

    // A missing invoice counts as free. A lock still held elsewhere surfaces as a thrown error,
    // which callers catch, not as false.
    bool lockAndRelease(const QString& number) override
    {
        if (!dm.taInvoice.findKey({number}))
            return true;
        dm.taInvoice.holdRecordLock();
        dm.taInvoice.releaseRecordLock();
        return true;
    }

private:
    QStringList storedNumbers()
    {
        // Refreshing first lets the list include invoices committed since the table was opened.
        dm.taInvoice.refresh();
        if (shared)   // the other copies' invoices are theirs to change
            return own;
        QStringList numbers;
        for (dm.taInvoice.first(); !dm.taInvoice.eof(); dm.taInvoice.next())
            numbers << dm.taInvoice.field(u"InvoiceNo").asString();
        return numbers;
    }

    // One copy posts at a time here, so the next number is the highest stored one's successor.
    static QString nextNumber(const QStringList& stored)
    {
        // mid(1) drops the leading letter. For example, "R000041" gives 41, so the next number is
        // "R000042". An empty list gives "R000001".
        int highest = 0;
        for (const QString& n : stored)
            highest = std::max(highest, n.mid(1).toInt());
        return QStringLiteral("R%1").arg(highest + 1, 6, 10, QLatin1Char('0'));
    }

    // The invoice and journal numbers from the counters, taken under the counter row's lock as the entry
    // window takes them: several copies never meet on one number.
    std::pair<QString, QString> takeNumbers()
    {
        db::Table& n = dm.taSystemNo;
        std::pair<QString, QString> taken;
        retry([&] {
            // The counter row is edited, both numbers are read and advanced, and the row is
            // posted. A failed post is cancelled, so a retry begins with a fresh edit of the row.
            data::editCounters(n);
            taken = {n.field(u"InvoiceNo").asString(), n.field(u"ARVoucherNo").asString()};
            n.field(u"InvoiceNo").setString(IncrementCode(taken.first, data::documentNumberLength));
            n.field(u"ARVoucherNo").setString(IncrementCode(taken.second, data::documentNumberLength));
            try {
                n.post();
            } catch (...) {
                n.cancel();
                throw;
            }
        });
        return taken;
    }

    void enterNew(const StepPlan& plan, const QString& number, const QString& journal)
    {
        db::Table& h = dm.taInvoice;
        h.append();
        h.field(u"InvoiceNo").setString(number);
        h.field(u"ARJnlNo").setString(journal);
        // Every driver invoice carries one fixed date.
        h.field(u"InvoiceDate").setDate(QDate(2026, 3, 10));
        h.field(u"CurCode").setString(QStringLiteral("HKD"));
        h.field(u"CurRate").setFloat(1);
        h.field(u"ClientCode").setString(plan.client);
        enterHeader(plan);
        for (const LinePlan& line : plan.lines)
            addLine(line);
    }

    void enterChanges(const StepPlan& plan)
    {
        enterHeader(plan);
        db::Table& lines = dm.taInvItem;
        // The comma expression moves to the first line and tests that one exists.
        if (plan.firstLineQuantity && (lines.first(), !lines.eof())) {
            lines.edit();
            // A line already in large units gets 1 large unit plus the planned small quantity.
            // Otherwise it keeps small units only.
            const bool large = lines.field(u"LargeQty").asFloat() != 0;
            enterQuantity(large ? 1 : 0, *plan.firstLineQuantity);
            retry([&] { lines.post(); });
        }
        // The last line is removed only while more than one remains, so an edited invoice keeps at
        // least one line.
        if (plan.removeLastLine && lines.recordCount() > 1) {
            lines.last();
            retry([&] { lines.remove(); });
        }
        for (const LinePlan& line : plan.lines)
            addLine(line);
    }

    void enterHeader(const StepPlan& plan)
    {
        db::Table& h = dm.taInvoice;
        if (plan.rate)
            h.field(u"CurRate").setFloat(*plan.rate);
        h.field(u"DiscountRate").setFloat(plan.discountRate);
        h.field(u"Deposit").setFloat(plan.deposit);
    }

    // As the quantity dialog fills a line: a large quantity prices it per large unit.
    void enterQuantity(double large, double small)
    {
        db::Table& line = dm.taInvItem;
        line.field(u"LargeQty").setFloat(large);
        line.field(u"SmallQty").setFloat(small);
        // Qty is counted in small units. For example, 1 BOX at 12 per box plus 3 gives 15, with
        // UnitQty 1 and Unit BOX.
        line.field(u"Qty").setFloat(large * line.field(u"QtyPerLargeUnit").asFloat() + small);
        line.field(u"UnitQty").setFloat(large != 0 ? large : small);
        line.field(u"Unit").setValue(line.field(large != 0 ? u"LargeUnit" : u"SmallUnit").value());
    }

    void addLine(const LinePlan& plan)
    {
        db::Table& line = dm.taInvItem;
        line.append();
        line.field(u"InventoryCode").setString(plan.item);
        // A line without an item gets no name or unit lookups.
        if (!plan.item.isEmpty()) {
            const auto ofItem = [&](const char* field) {
                return dm.taStock.lookup(QStringLiteral("StockCode"), {plan.item}, QString::fromLatin1(field));
            };
            line.field(u"InventoryName").setValue(ofItem("EName"));
            line.field(u"LargeUnit").setValue(ofItem("ELargeUnit"));
            line.field(u"SmallUnit").setValue(ofItem("ESmallUnit"));
        }
        enterQuantity(plan.large, plan.small);
        // Without a planned price, the module's last-price rule fills the price. Any question it
        // asks through the price port is answered yes.
        if (!plan.item.isEmpty() && !plan.price)
            dm.GetInvoiceLastPrice();
        if (plan.price)
            line.field(u"ForUnitPrice").setFloat(*plan.price);
        retry([&] { line.post(); });
    }

    // The document as the tables will hold it once saved.
    QString currentState() { return stateInWork(dm, name(), dm.taInvoice.field(u"InvoiceNo").asString()); }

    TdmMasterData& dm;
    SilentMessages messages;
    TakeLastPrice unitPrice;
    DriverWindow window;
    Retrier& retry;
    const bool shared;
    // Shared copies edit and delete only from this list, so they never touch another copy's
    // invoice.
    QStringList own;   // shared: the invoices this copy saved and still holds
};

}  // namespace

void installFolder(const QString& folder, const QString& definitionScript)
{
    // makeStore runs first, so on the server the database exists, empty, before the install runs.
    makeStore(folder);
    data::TEZDataInstall install;
    const QString store = storeOf(folder);
    // A server address is passed as it stands. The embedded folder is passed as an absolute path
    // ending in '/'.
    install.DatabasePath = db::isServerAddress(store) ? store : QDir(store).absolutePath() + QLatin1Char('/');
    install.DefinitionFile = definitionScript;
    install.showProgress = false;
    if (!install.Install())
        throw std::runtime_error(("no definition script at " + definitionScript).toStdString());
}

// A timeout of two minutes, a crash or a nonzero exit code are all treated as failure.
void prepareWithDriver(const QString& driver, const QString& folder)
{
    QProcess prepare;
    prepare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    prepare.start(driver, {QStringLiteral("prepare"), folder});
    if (!prepare.waitForFinished(120000) || prepare.exitStatus() != QProcess::NormalExit || prepare.exitCode() != 0)
        throw std::runtime_error("the data folder could not be prepared");
}

void prepareFolder(const QString& folder, const QString& definitionScript)
{
    installFolder(folder, definitionScript);
    db::Database database;
    database.setPath(storeOf(folder));
    database.connect();
    // Master rows are written with plain SQL, not through the module, to give a known starting
    // folder.
    database.execute(QStringLiteral("insert into \"company\" (\"CoCode\", \"CurCode\", \"TaxType\") values ('CO', 'HKD', 'N')"));
    database.execute(QStringLiteral("insert into \"currency\" (\"CurCode\", \"CurRate\") values ('HKD', 1), ('USD', 7.8)"));
    database.execute(QStringLiteral("insert into \"terms\" (\"TermsCode\", \"PaymentDays\") values ('30 DAYS', 30)"));
    const QStringList clients = sequenceClients();
    for (qsizetype i = 0; i < clients.size(); ++i)
        database.execute(QStringLiteral("insert into \"client\" (\"ClientCode\", \"EName\", \"CurCode\", \"PaymentTerm\", "
                                        "\"PayType\", \"Active\", \"OpeningBal\", \"CurrentBal\", \"CreditLtd\") "
                                        "values (:c, :n, :cur, '30 DAYS', '1', 1, :bal, :bal, 0)"),
                         {{"c", clients[i]}, {"n", QStringLiteral("Customer %1").arg(i + 1)},
                          {"cur", i % 2 ? QStringLiteral("USD") : QStringLiteral("HKD")}, {"bal", 0.0}});
    const QStringList items = sequenceItems();
    for (qsizetype i = 0; i < items.size(); ++i)
        database.execute(QStringLiteral("insert into \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"SellPrice\", "
                                        "\"LargeSellPrice\", \"AvgePurPrice\", \"AvgeLargePurPrice\", \"OpeningStock\", "
                                        "\"StockOnHand\", \"ELargeUnit\", \"ESmallUnit\") "
                                        "values (:c, :n, :q, :sp, :lsp, :ap, :alp, :oh, :oh, :lu, 'PCS')"),
                         {{"c", items[i]}, {"n", QStringLiteral("Item %1").arg(i + 1)}, {"q", i == 0 ? 12 : 0},
                          {"sp", 2.5 * double(i + 1)}, {"lsp", i == 0 ? 28.0 : 0.0}, {"ap", 1.5 * double(i + 1)},
                          {"alp", i == 0 ? 17.0 : 0.0}, {"oh", 1000000.0}, {"lu", i == 0 ? QStringLiteral("BOX") : QString()}});
}

namespace {

// A customer's name and credit limit, typed in the customers window and saved beside the balance moves
// of the other copies' invoices.
void editMaster(TdmMasterData& dm, Retrier& retry, AckLogWriter& log, int copy, int step)
{
    // copy must be below the client count, which runDriver checks before calling.
    const QString code = sequenceClients()[copy];
    db::Table& c = dm.taClient;
    typeCustomerEdit(dm, retry, code, copy, step);
    const QString name = c.field(u"EName").asString();
    const double limit = c.field(u"CreditLtd").asFloat();
    // The expected state is the name and the limit to two decimals, for example
    // "Customer-1-15|1015.00".
    const QString state = masterState(name, limit);
    log.intent(step, QStringLiteral("client"), opName(Op::Edit), code, state);
    retry([&] { c.post(); });
    log.ack(step, QStringLiteral("client"), opName(Op::Edit), code, state);
}

}  // namespace

void typeCustomerEdit(TdmMasterData& dm, Retrier& retry, const QString& code, int copy, int step)
{
    db::Table& c = dm.taClient;
    // Refresh, find and edit are retried together, so a retry after a lock clash starts from fresh
    // data.
    retry([&] {
        c.refresh();
        if (!c.findKey({code}))
            throw std::runtime_error(("customer " + code + " not found").toStdString());
        c.edit();
    });
    // For example, copy 1 at step 15 gives the name "Customer-1-15" and a limit of 1015.
    c.field(u"EName").setString(QStringLiteral("Customer-%1-%2").arg(copy).arg(step));
    c.field(u"CreditLtd").setFloat(1000.0 + step);
    QThread::msleep(20);   // the user types: the record stays locked meanwhile
}

QString masterState(const QString& name, double creditLimit)
{
    return name + QLatin1Char('|') + QString::number(creditLimit, 'f', 2);
}

int runDriver(const DriverRun& run)
{
    CurrentUserID = QStringLiteral("RELIABILITY");
    ResaveMode = false;
    TdmMasterData dm;
    dm.connectDataFolder(storeOf(run.folder));
    const bool shared = run.copy >= 0;
    Retrier retry;
    // Only shared copies retry locked writes. A single run lets the error end it.
    retry.enabled = shared;
    std::unique_ptr<DocumentKind> kind = std::make_unique<InvoiceKind>(dm, retry, shared);
    kind->openTables();
    // This probes whether a document left by a killed run is still locked, and returns
    // documentLocked if it is.
    if (!run.lockFirst.isEmpty()) {
        try {
            kind->lockAndRelease(run.lockFirst);
        } catch (const db::DatabaseError& e) {
            if (e.code() == db::DatabaseError::RecordLocked)
                return documentLocked;
            throw;
        }
    }
    AckLogWriter log(run.ackLog);
    int documents = 0;
    for (int step = run.firstStep; step < run.firstStep + run.steps; ++step) {
        const bool first = step == run.firstStep;
        if (shared && run.copy < sequenceClients().size() && step % 10 == 5)
            editMaster(dm, retry, log, run.copy, step);
        // A forced first operation applies only to the first step. Later steps take the planned
        // operation.
        const StepPlan plan = planStep(run.seed + quint64(std::max(run.copy, 0)), step, first ? run.firstOp : std::nullopt);
        Op op = plan.op;
        QString number, state;
        SaveHooks hooks;
        hooks.beforeSave = [&](Op done, const QString& n, const QString& s) {
            op = done;
            number = n;
            state = s;
            log.intent(step, kind->name(), opName(op), number, state);
            // The kill is armed only for the first step's save.
            if (first && run.killPoint > 0)
                dm.dsOndrel.failWriteStatement(run.killPoint, db::WriteFault::Kill);
        };
        hooks.afterSave = [&] {
            // The write fault is disarmed before the ack is logged, so later writes run normally.
            dm.dsOndrel.failWriteStatement(0);
            log.ack(step, kind->name(), opName(op), number, state);
        };
        kind->run(plan, hooks);
        ++documents;
        // Reaching here on an armed first step means the save ended before its kill point fired.
        if (first && run.killPoint > 0)
            return killPointNotReached;
    }
    if (shared)
        std::printf("documents %d retries %d\n", documents, retry.retries);
    return 0;
}

}  // namespace reliability
