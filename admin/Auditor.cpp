/*
 * Runs the auditor's steps on the data module. The optional checks add or remove rows so that open
 * items, the journal and the stock journal match their source rows. The recalculations then
 * rewrite paid amounts, party balances, stock on hand and account balances. Each step builds a
 * StepTables guard, then a Transaction on dsOndrel, walks its rows while reporting status and
 * progress through the sink, and commits. Customer and vendor steps share one body, chosen by a
 * Side that names that side's table members, field, rules and messages. run calls the steps in a
 * fixed order and always ends with finish.
 */
#include "admin/Auditor.h"

#include "admin/Invariants.h"

#include "data/InvoiceCalc.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/lang/Translator.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <exception>
#include <vector>

using money::Scaled;

namespace {

// Prefixes that nest the lines: sections under a heading, findings under a section, and status
// text for the row in work.
const QString findingIndent = QStringLiteral("     ");
const QString sectionIndent = QStringLiteral("   -");
const QString openingStatusIndent = QStringLiteral("    ");
const QString stockStatusIndent = QStringLiteral("     ");

// Reads a stored amount into Scaled, so that stored and recalculated values are compared in the
// same form rather than as raw doubles.
Scaled amount(const db::DataSet& ds, QStringView field)
{
    return Scaled(ds.field(field).asFloat());
}

// Each row of one statement, read before the step's transaction so a large result is paged, not held.
void forEachRow(db::Database& database, const QString& sql, const std::function<void(const db::DataSet&)>& visit)
{
    db::Query q;
    q.setDatabase(&database);
    q.setSql(sql);
    q.open();
    // visit receives the query itself, standing on the current row; it must not keep that
    // reference, because the query is closed once the loop ends.
    for (q.first(); !q.eof(); q.next())
        visit(q);
    q.close();
}

// The datasets of one step: opened for it when closed (and closed again after it), with cached updates
// off while it runs, so what it posts goes to the table in the step's own transaction. Restored also
// when the step fails, after the transaction has rolled back.
class StepTables {
public:
    // For each dataset this records whether cached updates were on and whether it was closed, then
    // turns caching off and opens it. The destructor uses these two flags to undo exactly what was
    // changed here.
    StepTables(std::initializer_list<db::DataSet*> dataSets)
    {
        for (db::DataSet* ds : dataSets) {
            Entry e{ds, ds->cachedUpdates(), !ds->active()};
            entries_.push_back(e);
            if (e.cached)
                ds->setCachedUpdates(false);
            if (e.opened)
                ds->open();
        }
    }
    ~StepTables()
    {
        // Undoes the constructor in reverse order. A pending insert or edit left by a failed step
        // is cancelled first, so that closing or refreshing does not meet an open edit.
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            try {
                if (it->dataSet->active() && it->dataSet->isEditing())
                    it->dataSet->cancel();
                if (it->opened)
                    it->dataSet->close();
                else if (it->dataSet->active())
                    it->dataSet->refresh();   // a rolled-back step must not leave old rows in view
                // Caching goes back on only after the refresh, so the refreshed rows are those the
                // transaction left in the table.
                if (it->cached)
                    it->dataSet->setCachedUpdates(true);
            } catch (...) {
                // The step's own error is the one to report.
            }
        }
    }
    // Not copyable: a copy would restore the same datasets twice.
    StepTables(const StepTables&) = delete;
    StepTables& operator=(const StepTables&) = delete;

private:
    // cached: cached updates were on when the step began. opened: the guard opened the dataset and
    // must close it again.
    struct Entry {
        db::DataSet* dataSet;
        bool cached;
        bool opened;
    };
    std::vector<Entry> entries_;
};

// A table of the auditor's own, on the data module's connection: no posting rule runs on it.
struct OwnTable : db::Table {
    // Binds the table to the data module's connection and physical file and declares its fields
    // through the module. It then sets the index that findKey searches, for example
    // InvoiceNo;ItemNo for invitem.db.
    OwnTable(TdmMasterData& dm, const char* name, const char* file, const char* index) : db::Table(QString::fromLatin1(name))
    {
        setDatabase(&dm.dsOndrel);
        setTableName(QString::fromLatin1(file));
        dm.declareFields(*this, QString::fromLatin1(file));
        setIndexFields(QString::fromLatin1(index));
    }
};

}  // namespace

// What differs between the customer and the vendor side of a step.
struct Auditor::Side {
    // Pointers to members of TdmMasterData, resolved against dm_ with .* so one body can serve
    // either side.
    db::Table TdmMasterData::*openItems;
    db::Table TdmMasterData::*openings;
    db::Table TdmMasterData::*party;
    // The field that names the party in the open-item, opening and party tables alike.
    const char16_t* partyCode;
    const char* openItemTable;
    const char* allocationTable;
    const char* openingTable;
    const char* documentTable;   // the invoice of type "In"
    const char* returnTable;     // the return, whose type is its table's name
    // Passed to the invariants functions, so they read this side's rows.
    invariants::Side rules;
    lang::Key openingHeading, openingNo, addOpenItem, openingCompleted;
    lang::Key paymentHeading, paymentNo, paymentCompleted;
    lang::Key balanceHeading, balanceCode, balanceCompleted;
};

const Auditor::Side& Auditor::customers()
{
    // Built once on first use. The initializers must follow the order in which Side declares its
    // members.
    static const Side side{&TdmMasterData::taArUnpaid, &TdmMasterData::taClientOpening, &TdmMasterData::taClient,
                           u"ClientCode", "Arunpay", "ARPAID", "aropen", "invoice", "SR", invariants::Side::Customer,
                           LANG_KEY("ClientOpening"), LANG_KEY("ClientOpeningNo"), LANG_KEY("AddClientOpenInvoice"),
                           LANG_KEY("ClientOpeningCompleted"), LANG_KEY("InvPayment"), LANG_KEY("RecalInvPayment"),
                           LANG_KEY("InvPaymentCompleted"), LANG_KEY("ClientBal"), LANG_KEY("RecalClientCode"),
                           LANG_KEY("ClientBalCompleted")};
    return side;
}

const Auditor::Side& Auditor::vendors()
{
    static const Side side{&TdmMasterData::taApUnpaid, &TdmMasterData::taVendorOpening, &TdmMasterData::taVendor,
                           u"VendorCode", "ApUnpay", "ApPaid", "ApOpen", "purchase", "VR", invariants::Side::Vendor,
                           LANG_KEY("VendorOpening"), LANG_KEY("VendorOpeningNo"), LANG_KEY("AddVendorOpenInvoice"),
                           LANG_KEY("VendorOpeningCompleted"), LANG_KEY("PurPayment"), LANG_KEY("RecalPurPayment"),
                           LANG_KEY("PurPaymentCompleted"), LANG_KEY("VendorBal"), LANG_KEY("RecalVendorCode"),
                           LANG_KEY("VendorBalCompleted")};
    return side;
}

// Any callback of the sink may be empty; each of log, status and progress checks its callback
// before calling it.
Auditor::Auditor(TdmMasterData& dm, AuditorSink sink) : dm_(dm), sink_(std::move(sink)) {}

void Auditor::log(const QString& line) const
{
    if (sink_.log)
        sink_.log(line);
}

void Auditor::status(const QString& text) const
{
    if (sink_.status)
        sink_.status(text);
}

void Auditor::progress(int position, int max) const
{
    if (sink_.progress)
        sink_.progress(position, max);
}

// The checks come first because the recalculations read tables the checks may have changed.
void Auditor::run()
{
    // A step's error is held here so that finish still runs. If finish then throws as well, the
    // step's error is the one raised.
    std::exception_ptr error;
    try {
        if (cbClientOpening)
            AuditClientOpenings();
        if (cbVendorOpening)
            AuditVendorOpenings();
        if (cbJnl)
            AuditJournalGLItems();
        if (cbStockJnl)
            AuditStockJournal();
        RecalcInvoicePayments();
        RecalcClientBalances();
        RecalcPurchasePayments();
        RecalcVendorBalances();
        RecalcStockBalances();
        RecalcAccountBalances();
    } catch (...) {
        error = std::current_exception();
    }
    try {
        finish();
    } catch (...) {
        // finish's own error propagates only when every step succeeded.
        if (!error)
            throw;
    }
    if (error)
        std::rethrow_exception(error);
}

void Auditor::finish()
{
    // Per the sink's contract, (0, 0) clears the bar and an empty text clears the status line.
    progress(0, 0);
    status({});
    // The rights checks rely on the user table standing on the logged-on user.
    if (!dm_.taUser.active())
        dm_.taUser.open();
    if (!dm_.taFunction.active())
        dm_.taFunction.open();
    // Skipped when no user is logged on, leaving the user table where it stands.
    if (!CurrentUserID.isEmpty())
        dm_.taUser.locate(QStringLiteral("UserID"), {CurrentUserID}, true);
    log(lang::text(LANG_KEY("Completed")));
}

// --- the opening checks ---

void Auditor::AuditClientOpenings()
{
    auditOpenings(customers());
}

void Auditor::AuditVendorOpenings()
{
    auditOpenings(vendors());
}

// Two passes. The first adds an open item of type Opening for each opening that has no open item
// of its number. The second removes Opening items whose opening is gone. The closing guard is
// declared first, so it runs last, after the tables have been restored.
void Auditor::auditOpenings(const Side& side)
{
    db::Table& openItems = dm_.*side.openItems;
    db::Table& openings = dm_.*side.openings;
    log(lang::text(side.openingHeading));
    const auto closing = qScopeGuard([&] {
        openItems.setFiltered(false);
        openItems.clearFilter();
        progress(0, 0);
        status({});
        log(lang::text(side.openingCompleted));
    });
    StepTables tables{&openItems, &openings};
    // Begun after the StepTables guard, so it commits or rolls back before that guard restores the
    // datasets.
    db::Transaction tx(dm_.dsOndrel);
    // Fields that have the same name in the opening and open-item tables, copied value for value.
    static const QStringList copied{QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceDate"), QStringLiteral("DueDate"),
                                    QStringLiteral("ForeignItemTotal"), QStringLiteral("ItemTotal"), QStringLiteral("Paid"),
                                    QStringLiteral("ForPaid"), QStringLiteral("CurCode"), QStringLiteral("CurRate")};

    log(sectionIndent + lang::text(LANG_KEY("ClientOpening1")));
    // An open item of any type holds the number: one more would break the table's key.
    int row = 0;
    const int openingCount = openings.recordCount();
    for (openings.first(); !openings.eof(); openings.next()) {
        const QString invoice = openings.field(u"InvoiceNo").asString();
        status(openingStatusIndent + lang::format(side.openingNo, invoice));
        if (!openItems.findKey({invoice})) {
            // The new row takes the copied fields and the party code, plus the type that the
            // second pass filters on.
            openItems.append();
            for (const QString& name : copied)
                openItems.field(name).setValue(openings.field(name).value());
            openItems.field(side.partyCode).setValue(openings.field(side.partyCode).value());
            openItems.field(u"Type").setString(QStringLiteral("Opening"));
            openItems.post();
            log(findingIndent + lang::format(side.addOpenItem, invoice));
        }
        // Counted after each opening, so with 3 openings the bar goes 1/3, 2/3, 3/3.
        progress(++row, openingCount);
    }
    log(sectionIndent + lang::text(LANG_KEY("ClientOpening2")));

    log(sectionIndent + lang::text(LANG_KEY("ClientOpening3")));
    // Only Opening items are candidates for removal. The count is taken after filtering, so the
    // bar matches the rows actually visited.
    openItems.setFilterConditions({{QStringLiteral("Type"), db::FieldCompare::Equal, QStringLiteral("Opening")}});
    openItems.setFiltered(true);
    row = 0;
    const int itemCount = openItems.recordCount();
    progress(0, itemCount);
    openItems.first();
    // A while loop rather than a for loop: after remove, the cursor already stands on the next
    // row, so next is called only when the row stays.
    while (!openItems.eof()) {
        const QString invoice = openItems.field(u"InvoiceNo").asString();
        status(openingStatusIndent + lang::format(side.openingNo, invoice));
        progress(++row, itemCount);
        if (!openings.findKey({invoice})) {
            log(findingIndent + lang::format(LANG_KEY("DelArUnPaidInvoice"), invoice));
            openItems.remove();   // the next row takes its place
        } else {
            openItems.next();
        }
    }
    log(sectionIndent + lang::text(LANG_KEY("ClientOpening2")));
    // One commit for both passes, so a failure in either pass leaves neither pass's changes.
    tx.commit();
}

// --- the journal check ---

void Auditor::AuditJournalGLItems()
{
    // Local tables of this step: StepTables opens them because they start closed. The first pass
    // removes Gl journal rows that have no voucher line with the same number and item. The second
    // adds a journal row for each voucher line that has none.
    OwnTable taJnl(dm_, "taJnl", "JNL.DB", "JnlNo;ItemNo");
    OwnTable taGlitem(dm_, "taGlitem", "GLITEM.DB", "VoucherNo;ItemNo");
    OwnTable taGl(dm_, "taGl", "GL.DB", "VoucherNo");
    const auto clear = qScopeGuard([&] {
        progress(0, 0);
        status({});
    });
    StepTables tables{&taJnl, &taGlitem, &taGl};
    db::Transaction tx(dm_.dsOndrel);

    log(lang::text(LANG_KEY("JnlGlItem")));
    int row = 0;
    int count = taJnl.recordCount();
    taJnl.first();
    while (!taJnl.eof()) {
        const QString jnlNo = taJnl.field(u"JnlNo").asString();
        status(lang::format(LANG_KEY("JnlNo"), jnlNo + QStringLiteral("; Item No.:") + taJnl.field(u"ItemNo").asString()));
        progress(++row, count);
        // Only rows of VoucherType Gl are checked; rows of other types always stay. JnlNo is
        // matched against the voucher line's VoucherNo.
        if (taJnl.field(u"VoucherType").asString() == u"Gl"
            && !taGlitem.findKey({taJnl.field(u"JnlNo").value(), taJnl.field(u"ItemNo").value()})) {
            log(findingIndent
                + lang::format(LANG_KEY("DelJnlGlItem"), jnlNo + QStringLiteral("; ") + taJnl.field(u"AccountCode").asString()));
            taJnl.remove();
        } else {
            taJnl.next();
        }
    }
    log(lang::text(LANG_KEY("JnlGlItemCompleted")));

    log(lang::text(LANG_KEY("GlJnlItem")));
    row = 0;
    count = taGlitem.recordCount();
    for (taGlitem.first(); !taGlitem.eof(); taGlitem.next()) {
        const QString voucher = taGlitem.field(u"VoucherNo").asString();
        const QString argument = voucher + QStringLiteral("; ") + taGlitem.field(u"AccountCode").asString();
        status(lang::format(LANG_KEY("JnlNo"), argument));
        if (!taJnl.findKey({taGlitem.field(u"VoucherNo").value(), taGlitem.field(u"ItemNo").value()})) {
            // The voucher header supplies the date; without a header the new journal row gets a
            // null date.
            const QVariant date = taGl.findKey({voucher}) ? taGl.field(u"VoucherDate").value() : QVariant();
            taJnl.append();
            taJnl.field(u"JnlNo").setString(voucher);
            taJnl.field(u"ItemNo").setValue(taGlitem.field(u"ItemNo").value());
            taJnl.field(u"JnlDate").setValue(date);
            // Amounts and descriptive fields carry over unchanged from the voucher line.
            for (const char16_t* name : {u"AccountCode", u"Period", u"Remark", u"Dr", u"Cr"})
                taJnl.field(name).setValue(taGlitem.field(name).value());
            taJnl.field(u"VoucherType").setString(QStringLiteral("Gl"));
            taJnl.field(u"Source").setString(QStringLiteral("GLTr"));
            taJnl.post();
            log(findingIndent + lang::format(LANG_KEY("AddGlItem"), argument));
        }
        progress(++row, count);
    }
    log(lang::text(LANG_KEY("GlItemJnlCompleted")));
    tx.commit();
}

// --- the stock-journal check ---

void Auditor::AuditStockJournal()
{
    // Each stock-journal row must still have the document line it came from. Rows whose source is
    // gone are removed, inside one transaction.
    OwnTable taStockJnl(dm_, "taStockJnl", "stockjnl.db", "BillNo;ItemNo;Reason");
    OwnTable taInvItem(dm_, "taInvItem", "invitem.db", "InvoiceNo;ItemNo");
    OwnTable taPurItem(dm_, "taPurItem", "PurItem.db", "InvoiceNo;ItemNo");
    OwnTable taGRitem(dm_, "taGRitem", "GRItem.db", "GoodsReceiptNo;ItemNo");
    OwnTable taStockMove(dm_, "taStockMove", "stockadj.db", "JnlNo");
    log(lang::text(LANG_KEY("StockJnl")));
    const auto closing = qScopeGuard([&] {
        progress(0, 0);
        status({});
        log(lang::text(LANG_KEY("StockJnlCompleted")));
    });
    StepTables tables{&taStockJnl, &taInvItem, &taPurItem, &taGRitem, &taStockMove};
    db::Transaction tx(dm_.dsOndrel);

    // The documents whose lines a row of each reason stands for; other reasons stay unchecked.
    auto hasSource = [&](const QString& reason, const QVariant& bill, const QVariant& item) {
        if (reason.isEmpty())
            return false;
        if (reason == u"Invoice")
            return taInvItem.findKey({bill, item});
        if (reason == u"Purchase")
            return taPurItem.findKey({bill, item});
        if (reason == u"GoodsReceipt")
            return taGRitem.findKey({bill, item});
        if (reason == u"Adjustment")
            return taStockMove.findKey({bill});
        return true;
    };
    int row = 0;
    const int count = taStockJnl.recordCount();
    taStockJnl.first();
    while (!taStockJnl.eof()) {
        const QString stock = taStockJnl.field(u"InventoryCode").asString();
        status(stockStatusIndent + lang::format(LANG_KEY("CheckStockJnl"), stock));
        progress(++row, count);
        if (!hasSource(taStockJnl.field(u"Reason").asString(), taStockJnl.field(u"BillNo").value(),
                       taStockJnl.field(u"ItemNo").value())) {
            log(findingIndent
                + lang::format(LANG_KEY("DelStockJnl"), taStockJnl.field(u"BillNo").asString() + QStringLiteral("; ") + stock));
            taStockJnl.remove();
        } else {
            taStockJnl.next();
        }
    }
    tx.commit();
}

// --- the paid amounts of the open items ---

void Auditor::RecalcInvoicePayments()
{
    recalcPayments(customers());
}

void Auditor::RecalcPurchasePayments()
{
    recalcPayments(vendors());
}

// The definition of each open item is read before the transaction begins. Then each row's stored
// totals and paid amounts replace the matching fields of that definition, so recalculatedPaid
// starts from what the table holds. A row is written only when the paid amounts differ.
void Auditor::recalcPayments(const Side& side)
{
    db::Table& openItems = dm_.*side.openItems;
    log(lang::text(side.paymentHeading));
    const auto clear = qScopeGuard([&] {
        progress(0, 0);
        status({});
    });

    // Each open item with its base and allocations, from the definition of consistent data that the
    // invariants check: what it must hold is what they expect.
    QHash<QString, invariants::OpenItem> items;
    // Keyed by invoice number; QHash::insert keeps only the last item given for a repeated number.
    invariants::forEachOpenItem(dm_.dsOndrel, side.rules,
                                [&](const invariants::OpenItem& item) { items.insert(item.invoiceNo, item); });

    StepTables tables{&openItems};
    db::Transaction tx(dm_.dsOndrel);
    int row = 0;
    const int count = openItems.recordCount();
    for (openItems.first(); !openItems.eof(); openItems.next()) {
        const QString invoice = openItems.field(u"InvoiceNo").asString();
        status(lang::format(side.paymentNo, invoice));
        // An invoice missing from the map starts from a default-constructed OpenItem, with only
        // the stored fields filled in.
        invariants::OpenItem item = items.value(invoice);
        item.itemTotal = amount(openItems, u"ItemTotal");
        item.foreignItemTotal = amount(openItems, u"ForeignItemTotal");
        item.paid = amount(openItems, u"Paid");
        item.forPaid = amount(openItems, u"ForPaid");
        item.curRate = openItems.field(u"CurRate").asFloat();
        invariants::PaidAmounts expected;
        try {
            expected = invariants::recalculatedPaid(item);
        } catch (const data::RateError&) {
            // A rate error becomes a database error naming the invoice. This ends the step, rolls
            // back its changes, and reaches run's caller after finish.
            throw db::DatabaseError(lang::format(LANG_KEY("AuditZeroRate"), invoice));
        }
        if (expected.paid != item.paid || expected.forPaid != item.forPaid) {
            openItems.edit();
            openItems.field(u"Paid").setFloat(expected.paid.toDouble());
            openItems.field(u"ForPaid").setFloat(expected.forPaid.toDouble());
            openItems.post();
        }
        progress(++row, count);
    }
    tx.commit();
    log(lang::text(side.paymentCompleted));
}

// --- customer and vendor balances ---

void Auditor::RecalcClientBalances()
{
    recalcBalances(customers());
}

void Auditor::RecalcVendorBalances()
{
    recalcBalances(vendors());
}

void Auditor::recalcBalances(const Side& side)
{
    db::Table& party = dm_.*side.party;
    log(lang::text(side.balanceHeading));
    const auto clear = qScopeGuard([&] {
        progress(0, 0);
        status({});
    });
    // Read before the transaction, keyed by party code.
    const std::map<QString, Scaled> outstanding = invariants::outstandingByParty(dm_.dsOndrel, side.rules);

    StepTables tables{&party};
    db::Transaction tx(dm_.dsOndrel);
    int row = 0;
    const int count = party.recordCount();
    for (party.first(); !party.eof(); party.next()) {
        const QString partyCode = party.field(side.partyCode).asString();
        status(lang::format(side.balanceCode, partyCode));
        const auto found = outstanding.find(partyCode);
        // A party with no outstanding items counts as zero. For example, a stored CurrentBal of
        // 150 with nothing open is rewritten to 0.
        const Scaled balance = found == outstanding.end() ? Scaled() : found->second;
        if (balance != amount(party, u"CurrentBal")) {
            party.edit();
            party.field(u"CurrentBal").setFloat(balance.toDouble());
            party.post();
        }
        progress(++row, count);
    }
    tx.commit();
    log(lang::text(side.balanceCompleted));
}

// --- stock on hand ---

void Auditor::RecalcStockBalances()
{
    // Stock on hand becomes OpeningStock plus the journal movement. Example: an opening of 10 and
    // a movement of -3 give 7; an item with no movement keeps its opening stock.
    OwnTable taStock(dm_, "taStock", "stock.db", "StockCode");
    log(lang::text(LANG_KEY("CalStockBal")));
    const auto closing = qScopeGuard([&] {
        progress(0, 0);
        status({});
        log(lang::text(LANG_KEY("CalStockBalCompleted")));
    });
    // Each quantity in the scaled form, as the posting rules add them: a journal whose quantities have
    // more than four decimals gives the stock on hand the documents gave it.
    const std::map<QString, Scaled> moved = invariants::stockMovement(dm_.dsOndrel);

    StepTables tables{&taStock};
    db::Transaction tx(dm_.dsOndrel);
    int row = 0;
    const int count = taStock.recordCount();
    for (taStock.first(); !taStock.eof(); taStock.next()) {
        const QString stock = taStock.field(u"StockCode").asString();
        status(lang::format(LANG_KEY("RecalStockCode"), stock));
        const auto found = moved.find(stock);
        const Scaled onHand = Scaled(taStock.field(u"OpeningStock").asFloat()) + (found == moved.end() ? Scaled() : found->second);
        // Only a change is written: a post stamps the item as changed by whoever ran the auditor.
        if (Scaled(taStock.field(u"StockOnHand").asFloat()) != onHand || taStock.field(u"StockOnHand").isNull()) {
            taStock.edit();
            taStock.field(u"StockOnHand").setFloat(onHand.toDouble());
            taStock.post();
        }
        progress(++row, count);
    }
    tx.commit();
}

// --- account balances per period ---

void Auditor::RecalcAccountBalances()
{
    // The first pass adds each missing balance row, for periods 0 through PeriodCount, for every
    // account. The second pass recomputes CurrentBal and YTDBal per period and the chart's
    // CurrentBal. The original index is put back by the guard; that call is wrapped in try because
    // the guard may run while an error is unwinding.
    db::Table& chart = dm_.taACChart;
    db::Table& balances = dm_.taACChartBal;
    log(lang::text(LANG_KEY("CalAccountCode")));
    const QString balanceIndex = balances.indexFields();
    const auto closing = qScopeGuard([&] {
        try {
            balances.setIndexFields(balanceIndex);
        } catch (...) {
        }
        progress(0, 0);
        status({});
        log(lang::text(LANG_KEY("CalAccountCodeCompleted")));
    });

    const QString stockClosing = invariants::stockClosingAccount(dm_.dsOndrel);
    const std::map<std::pair<QString, QString>, Scaled> movement = invariants::journalMovement(dm_.dsOndrel);
    // The 0x1f separator keeps pairs apart that would otherwise join to the same text, such as A1
    // with 10 and A11 with 0.
    auto periodKey = [](const QString& account, const QString& period) { return account + QChar(0x1f) + period; };
    QSet<QString> existing;
    // Existing pairs are read before the transaction through a paged query, so the first pass
    // never appends a duplicate key.
    forEachRow(dm_.dsOndrel, QStringLiteral("SELECT \"AccountCode\", \"Period\" FROM \"ACBal\""), [&](const db::DataSet& q) {
        existing.insert(periodKey(q.field(u"AccountCode").asString(), q.field(u"Period").asString()));
    });

    StepTables tables{&chart, &balances};
    // Set after the guard has opened the table. The running sum below relies on this index order,
    // AccountCode then Period.
    balances.setIndexFields(QStringLiteral("AccountCode;Period"));
    db::Transaction tx(dm_.dsOndrel);
    const int count = chart.recordCount();
    int row = 0;
    for (chart.first(); !chart.eof(); chart.next()) {
        const QString account = chart.field(u"AccountCode").asString();
        status(lang::format(LANG_KEY("RecalAccountCode"), account));
        // Inclusive bound: PeriodCount + 1 periods per account.
        for (int n = 0; n <= PeriodCount; ++n) {
            const QString period = invariants::periodName(n);
            if (existing.contains(periodKey(account, period)))
                continue;
            balances.append();
            balances.field(u"AccountCode").setString(account);
            balances.field(u"Period").setString(period);
            balances.post();
        }
        progress(++row, count);
    }

    row = 0;
    for (chart.first(); !chart.eof(); chart.next()) {
        const QString account = chart.field(u"AccountCode").asString();
        status(lang::format(LANG_KEY("RecalAccountCode"), account));
        progress(++row, count);
        // The stock closing account still gets its rows in the first pass; only its amounts are
        // left alone.
        if (account == stockClosing)
            continue;   // its balances come from the closing stock, not the journal
        const Scaled opening = amount(chart, u"Opening");
        Scaled running;
        for (balances.first(); !balances.eof(); balances.next()) {
            const QString period = balances.field(u"Period").asString();
            const auto moved = movement.find({account, period});
            // Period 00 takes the chart's opening; every other period takes its journal movement,
            // or zero when there is none. Example: an opening of 100, 20 in period 01 and nothing
            // in 02 give CurrentBal 100, 20, 0 and YTDBal 100, 120, 120.
            const Scaled current = period == u"00" ? opening : moved == movement.end() ? Scaled() : moved->second;
            running += current;
            if (current != amount(balances, u"CurrentBal") || running != amount(balances, u"YTDBal")) {
                balances.edit();
                balances.field(u"CurrentBal").setFloat(current.toDouble());
                balances.field(u"YTDBal").setFloat(running.toDouble());
                balances.post();
            }
        }
        // The chart's balance is the last running sum, written only when it differs.
        if (running != amount(chart, u"CurrentBal")) {
            chart.edit();
            chart.field(u"CurrentBal").setFloat(running.toDouble());
            chart.post();
        }
    }
    tx.commit();
}
