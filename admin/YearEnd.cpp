/*
 * Closes the year as direct SQL over the open database. `run` checks the end date, asks once, then
 * runs every writing step inside one transaction. The order matters: balances are rolled and the
 * profit is read from ACBAL before anything is emptied; the transaction tables are emptied before
 * the open items are carried; the chart's balances are final before ACBAL is rebuilt from them.
 * `emptyingGroups` drives both the date check and the emptying, so a table added there is both
 * checked and emptied. The bar is re-ranged by each step, and two scope guards in `run` restore
 * caching, status and bar however it ends.
 */
#include "admin/YearEnd.h"

#include "admin/PeriodPlan.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/lang/Translator.h"
#include "platform/sys/Clock.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DateText.h"
#include "platform/ui/MessageService.h"

#include <QVariantMap>

#include <optional>

#include <vector>

namespace {

// The profit-and-loss types as an SQL condition on the chart's "Type"; the same ranges as the sums.
const QString kIncomeTypes = QStringLiteral("c.\"Type\" between '50' and '59'");
const QString kCogsTypes = QStringLiteral("c.\"Type\" between '60' and '69'");
// Compared as text, like `isProfitAndLossType`; the two must keep the same bounds or the carried
// balances and the profit would disagree.
const QString kOtherExpenseTypes = QStringLiteral("c.\"Type\" between '70' and '99'");

// A table the run empties, with the date field that places its rows in a year ("" for lines, which
// follow their headers, and for the opening tables, which hold the year's carried items).
struct EmptiedTable {
    const char* table;
    // An empty string here makes `CheckEndDate` skip the table.
    const char* dateField;
};

// The emptying in its groups, each with the bar's position after it.
struct EmptyingGroup {
    std::vector<EmptiedTable> tables;
    // Out of 100, set once the group's tables are emptied; the last group ends at 80, where
    // `carryOpenItems` takes over.
    int position;
};

const std::vector<EmptyingGroup>& emptyingGroups()
{
    // Built once, on first use. aropen and ApOpen come last and are emptied before
    // `carryOpenItems` refills them, so its update normally matches nothing and each carried item
    // is inserted.
    static const std::vector<EmptyingGroup> groups = {
        {{{"invoice", "InvoiceDate"}, {"invitem", ""}}, 10},
        {{{"ARPAID", "JnlDate"}, {"ApPaid", "JnlDate"}}, 20},
        {{{"GL", "VoucherDate"}, {"GLITEM", ""}}, 30},
        {{{"EVItem", ""}, {"EV", "VoucherDate"}}, 35},
        {{{"IVItem", ""}, {"IV", "VoucherDate"}}, 40},
        {{{"purchase", "InvoiceDate"}, {"PurItem", ""}}, 45},
        {{{"stockjnl", "JnlDate"}}, 50},
        {{{"stockadj", "JnlDate"}, {"SR", "InvoiceDate"}, {"SRItem", ""}}, 55},
        {{{"ARJNL", "JnlDate"}}, 60},
        {{{"ApJnl", "JnlDate"}}, 65},
        {{{"JNL", "JnlDate"}}, 70},
        {{{"DN", "DNDate"}, {"DNItem", ""}, {"VR", "InvoiceDate"}, {"VRItem", ""}}, 75},
        {{{"aropen", ""}, {"ApOpen", ""}}, 80},
    };
    return groups;
}

QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// The first column of the first row; nothing without a row.
std::optional<QVariant> firstValue(db::Database& database, const QString& sql, const QVariantMap& params = {})
{
    db::Query query;
    query.setDatabase(&database);
    query.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
    // Only "no row" gives nullopt; a row whose value is NULL gives a null QVariant inside the
    // optional, and `CheckEndDate` counts that as a row.
    if (query.isEmpty())
        return std::nullopt;
    return query.fields()[0]->value();
}

// A null value or no row reads 0.
money::Scaled scaledValue(db::Database& database, const QString& sql, const QVariantMap& params)
{
    return money::Scaled(firstValue(database, sql, params).value_or(QVariant()).toDouble());
}

// A role account of the first row of ACDEF ("" without one).
QVariant roleAccount(db::Database& database, const char* role)
{
    // The role is used as a quoted column name of ACDEF; only the row with the lowest "ID" is
    // read.
    return firstValue(database, QStringLiteral("select %1 from \"ACDEF\" order by \"ID\"").arg(quoted(QString::fromLatin1(role))))
        .value_or(QVariant());
}

// The fields an open item keeps in its opening copy.
const char* const kOpeningFields[] = {"InvoiceDate", "DueDate", "ItemTotal", "ForeignItemTotal", "CurCode", "CurRate",
                                      "PaidBy", "Paid", "ForPaid", "Pay", "JnlCurCode", "JnlCurRate"};

// BulkUpdate for the scope, also when it is left by an error.
struct BulkUpdateScope {
    BulkUpdateScope() { BulkUpdate = true; }
    // Sets the flag false on leaving, not back to what it was before.
    ~BulkUpdateScope() { BulkUpdate = false; }
};

}  // namespace

bool isProfitAndLossType(const QString& type)
{
    auto between = [&](const char* low, const char* high) {
        return type >= QLatin1String(low) && type <= QLatin1String(high);
    };
    // Text comparison: "500" falls between "50" and "59" and is profit and loss, while "5" sorts
    // below "50" and is not.
    return between("50", "59") || between("60", "69") || between("70", "99");
}

YearEnd::YearEnd(TdmMasterData& dm, int& periodCount, YearEndProgress& progress)
    : dm_(dm), periodCount_(periodCount), progress_(progress)
{
}

void YearEnd::status(const QString& text)
{
    progress_.showStatus(text);
}

YearEnd::Outcome YearEnd::run(const QDate& endDate)
{
    // Checked before any question, so a refused date asks nothing.
    if (!CheckEndDate(endDate)) {
        ui::messages().warning(LANG_KEY("NotEndDate"));
        return Outcome::NotEndDate;
    }
    // A year that has not ended yet closes days still to come: the one question says so.
    const bool ahead = endDate > sys::today();
    if (!ui::messages().ask(ui::MessageKind::Warning, ahead ? LANG_KEY("ConfirmYearEndAhead") : LANG_KEY("ConfirmYearEnd"),
                            ahead ? ui::formatShortDate(endDate) : QString()))
        return Outcome::Declined;

    BulkUpdateScope bulk;
    // Proposed year: the day after `endDate`; the window may change both fields, and the count is
    // passed through `effectivePeriodCount` again afterwards.
    NewYear year{endDate.addDays(1), effectivePeriodCount(periodCount_)};
    if (confirmNewYear)
        year = confirmNewYear(year);
    year.periodCount = effectivePeriodCount(year.periodCount);

    db::Database& database = dm_.dsOndrel;
    // The open items are written straight to their tables for the run, inside its transaction.
    const bool arCached = dm_.taArUnpaid.cachedUpdates();
    // `carryOpenItems` turns caching off on both tables; the remembered states go back in
    // `Restore`, which lives past the catch so that it also runs after a failure.
    const bool apCached = dm_.taApUnpaid.cachedUpdates();
    struct Restore {
        YearEnd& run;
        bool ar, ap;
        ~Restore()
        {
            try {
                // Errors are swallowed because this runs during unwinding, where a second
                // exception would terminate the program.
                run.dm_.dsOndrel.closeDataSets();
            } catch (...) {
            }
            run.dm_.taArUnpaid.setCachedUpdates(ar);
            run.dm_.taApUnpaid.setCachedUpdates(ap);
            run.progress_.setPosition(0);
        }
    } restore{*this, arCached, apCached};

    struct ClearStatus {
        YearEnd& run;
        ~ClearStatus() { run.status({}); }
    };
    try {
        // Destroyed first when the block ends, so a failing step's status text does not stay on
        // screen.
        ClearStatus clear{*this};   // the step under way, once it has failed
        ui::CursorScope busy;
        database.closeDataSets();
        db::Transaction transaction(database);
        // The three rolls copy each master's current figure into its opening while the documents
        // behind them still exist.
        RollClientBalances();
        RollVendorBalances();
        RollStockBalances();
        // The profit is read from ACBAL here, before `RebuildAccountBalances` empties that table.
        PostNetProfit(CalcNetProfit());
        emptyTransactions();
        carryOpenItems();
        setNewYear(year);
        // Reads the chart's "CurrentBal", which `PostNetProfit` has already set for the
        // retained-earnings and opening-stock accounts.
        RebuildAccountBalances(year.periodCount);
        transaction.commit();
    } catch (const db::DatabaseError& error) {
        ui::messages().showFixed(ui::MessageKind::Plain, error.message());
        return Outcome::Failed;
    }
    // Changed only after the commit, so a failed run leaves the shell's count untouched.
    periodCount_ = year.periodCount;
    try {
        database.flushToDisk();
    } catch (const db::DatabaseError&) {
        // Committed durably already; the checkpoint is only housekeeping.
    }
    status(lang::text(LANG_KEY("YearEndCompleted")));
    ui::messages().information(LANG_KEY("YearEndCompleted"));
    return Outcome::Completed;
}

bool YearEnd::CheckEndDate(const QDate& endDate)
{
    db::Database& database = dm_.dsOndrel;
    for (const EmptyingGroup& group : emptyingGroups())
        for (const EmptiedTable& t : group.tables) {
            if (!*t.dateField)
                continue;
            const QString sql = QStringLiteral("select 1 from %1 where %2 > :EndDate")
                                    .arg(quoted(QString::fromLatin1(t.table)), quoted(QString::fromLatin1(t.dateField)));
            if (firstValue(database, sql, {{QStringLiteral("EndDate"), endDate}}))
                return false;
        }
    return true;
}

void YearEnd::rollBalances(const QString& table, const QString& keyField, const lang::Key& statusKey,
                           const QString& target, const QString& source, bool stamped)
{
    db::Database& database = dm_.dsOndrel;
    db::Query rows;
    rows.setDatabase(&database);
    // Only the keys are read; every row is then updated by its own statement so the status can
    // name each code.
    rows.setSql(QStringLiteral("select %1 from %2 order by %1").arg(quoted(keyField), quoted(table)));
    rows.open();
    progress_.setMaximum(rows.recordCount());
    const QString label = lang::text(statusKey);
    // The field events of the masters are not run: the current value stays and nothing else moves.
    QString update = QStringLiteral("update %1 set %2 = %3").arg(quoted(table), quoted(target), quoted(source));
    // Client and vendor rows get the user and time stamps; stock rows are left unstamped.
    if (stamped)
        update += QStringLiteral(", \"ModifiedBy\" = :By, \"ModifiedDate\" = :At");
    update += QStringLiteral(" where %1 = :Code").arg(quoted(keyField));
    int row = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QVariant code = rows.fields()[0]->value();
        status(label + code.toString());
        QVariantMap params{{QStringLiteral("Code"), code}};
        if (stamped) {
            params.insert(QStringLiteral("By"), CurrentUserID);
            params.insert(QStringLiteral("At"), dm_.now());
        }
        database.execute(update, params);
        // The bar counts rows against the maximum of `recordCount()`.
        progress_.setPosition(++row);
    }
    rows.close();
    status({});
}

void YearEnd::RollClientBalances()
{
    rollBalances(QStringLiteral("client"), QStringLiteral("ClientCode"), LANG_KEY("Client"), QStringLiteral("OpeningBal"),
                 QStringLiteral("CurrentBal"), true);
}

void YearEnd::RollVendorBalances()
{
    rollBalances(QStringLiteral("vendor"), QStringLiteral("VendorCode"), LANG_KEY("Vendor"), QStringLiteral("OpeningBal"),
                 QStringLiteral("CurrentBal"), true);
}

void YearEnd::RollStockBalances()
{
    rollBalances(QStringLiteral("stock"), QStringLiteral("StockCode"), LANG_KEY("Stock"), QStringLiteral("OpeningStock"),
                 QStringLiteral("StockOnHand"), false);
}

NetProfit YearEnd::CalcNetProfit()
{
    db::Database& database = dm_.dsOndrel;
    status(lang::text(LANG_KEY("CalNetProfit")));
    progress_.setMaximum(100);
    progress_.setPosition(0);
    // The highest period as text, e.g. "12"; with no periods it is null, and every sum below then
    // reads 0.
    const QVariant period = firstValue(database, QStringLiteral("select max(\"Period\") from \"PERIOD\"")).value_or(QVariant());
    const QVariant costing = roleAccount(database, "Costing1");
    const QVariant closing = roleAccount(database, "StockClosing1");
    progress_.setPosition(10);

    // Example: income sum -1000 gives 1000; COGS 400 with opening stock 100 and closing stock 150
    // gives net COGS 350 and gross profit 650; other expenses of 200 leave a net profit of 450.
    NetProfit profit;
    const QString stockValue =
        QStringLiteral("select \"YTDBal\" from \"ACBAL\" where \"AccountCode\" = :Account and \"Period\" = :Period");
    profit.openingStock = scaledValue(database, stockValue, {{"Account", costing}, {"Period", period}});
    progress_.setPosition(20);
    profit.closingStock = scaledValue(database, stockValue, {{"Account", closing}, {"Period", period}});
    progress_.setPosition(40);

    auto sum = [&](const QString& types) {
        return scaledValue(database,
                           QStringLiteral("select sum(b.\"YTDBal\") from \"ACBAL\" b join \"acchart\" c on "
                                          "c.\"AccountCode\" = b.\"AccountCode\" where b.\"Period\" = :Period and %1")
                               .arg(types),
                           {{"Period", period}});
    };
    // Balances are debit minus credit, so income sits negative and is negated here.
    profit.totalYTDIncome = -sum(kIncomeTypes);
    progress_.setPosition(60);
    profit.totalYTDCOGS = sum(kCogsTypes);
    progress_.setPosition(80);
    profit.totalYTDOtherExp = sum(kOtherExpenseTypes);
    progress_.setPosition(100);
    status({});
    return profit;
}

void YearEnd::PostNetProfit(const NetProfit& profit)
{
    db::Database& database = dm_.dsOndrel;
    const QString opening = QStringLiteral("select \"Opening\" from \"acchart\" where \"AccountCode\" = :Account");
    const QString update =
        QStringLiteral("update \"acchart\" set \"Opening\" = :Amount, \"CurrentBal\" = :Amount where \"AccountCode\" = :Account");
    auto setOpening = [&](const QVariant& account, const std::function<money::Scaled(money::Scaled)>& amount) {
        // No role account configured: the step is skipped.
        if (account.toString().isEmpty())
            return;
        const std::optional<QVariant> old = firstValue(database, opening, {{"Account", account}});
        if (!old)
            return;   // no such account: nothing to book
        // Both "Opening" and "CurrentBal" are set, so the carry in `RebuildAccountBalances` sees
        // the new amount.
        database.execute(update, {{"Amount", amount(money::Scaled(old->toDouble())).toDouble()}, {"Account", account}});
    };
    // The profit is a credit: an old opening of -5000 with a profit of 450 becomes -5450.
    setOpening(roleAccount(database, "RetainedEarning"), [&](money::Scaled old) { return old - profit.YTDNetProfit(); });
    // The old opening is ignored; the opening-stock account starts the year at the closing stock.
    setOpening(roleAccount(database, "Costing1"), [&](money::Scaled) { return profit.closingStock; });
}

void YearEnd::emptyTransactions()
{
    db::Database& database = dm_.dsOndrel;
    status(lang::text(LANG_KEY("DelTransaction")));
    progress_.setMaximum(100);
    for (const EmptyingGroup& group : emptyingGroups()) {
        for (const EmptiedTable& t : group.tables)
            database.emptyTable(QString::fromLatin1(t.table));
        progress_.setPosition(group.position);
    }
}

void YearEnd::carryOpenItems()
{
    carryOpenItems(true, 80, 90);
    // Customers fill the bar from 80 to 90, vendors from 90 to 95.
    carryOpenItems(false, 90, 95);
}

void YearEnd::carryOpenItems(bool customers, int from, int to)
{
    db::Database& database = dm_.dsOndrel;
    db::Table& items = customers ? dm_.taArUnpaid : dm_.taApUnpaid;
    const QString opening = customers ? QStringLiteral("aropen") : QStringLiteral("ApOpen");
    const QString party = customers ? QStringLiteral("ClientCode") : QStringLiteral("VendorCode");

    // "InvoiceNo" is the key of the opening row, so the loop below leaves it out of the SET list
    // and keeps it in the insert.
    QStringList fields{QStringLiteral("InvoiceNo"), party};
    for (const char* f : kOpeningFields)
        fields << QString::fromLatin1(f);
    QStringList columns, values, assignments;
    for (const QString& f : fields) {
        columns << quoted(f);
        values << QLatin1Char(':') + f;
        if (f != QLatin1String("InvoiceNo"))
            assignments << quoted(f) + QStringLiteral(" = :") + f;
    }
    const QString update = QStringLiteral("update %1 set %2 where \"InvoiceNo\" = :InvoiceNo").arg(quoted(opening), assignments.join(", "));
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)").arg(quoted(opening), columns.join(", "), values.join(", "));

    items.close();
    // Without caching, `remove` and `post` write straight to the table inside the run's
    // transaction.
    items.setCachedUpdates(false);
    items.open();
    // Decided first, then written: deleting a row while walking would move the walk.
    struct Item {
        db::Bookmark row;
        bool settled;
    };
    std::vector<Item> walk;
    // An item is settled when ItemTotal minus Paid lies strictly within ±0.005: 100.00 against
    // 99.996 leaves 0.004, and that row is removed.
    const money::Scaled half(0.005);
    for (items.first(); !items.eof(); items.next()) {
        const money::Scaled open = money::Scaled(items.field(u"ItemTotal").asFloat()) - money::Scaled(items.field(u"Paid").asFloat());
        walk.push_back({items.bookmark(), -half < open && open < half});
    }
    const int count = int(walk.size());
    for (int i = 0; i < count; ++i) {
        items.gotoBookmark(walk[size_t(i)].row);
        if (walk[size_t(i)].settled) {
            items.remove();
        } else {
            items.edit();
            // Marking the row "Opening" is what `Wipe` keeps when it later empties the
            // transactions.
            items.field(u"Type").setString(QStringLiteral("Opening"));
            items.post();
            QVariantMap params;
            for (const QString& f : fields)
                params.insert(f, items.field(f).value());
            // The update's affected-row count decides: 0 means no opening row has this invoice
            // number yet, so one is inserted.
            if (database.execute(update, params) == 0)
                database.execute(insert, params);
        }
        // Integer steps, e.g. from 80 to 90 over 4 items gives 82, 85, 87, 90; with no items the
        // loop, and the division, never run.
        progress_.setPosition(from + (to - from) * (i + 1) / count);
    }
    items.close();
    // Also reached with no items, so the bar always ends at `to`.
    progress_.setPosition(to);
}

void YearEnd::setNewYear(const NewYear& year)
{
    db::Table& company = dm_.taCompany;
    company.open();
    company.first();
    company.edit();   // on an empty company table this starts the company row
    company.field(u"StartDate").setDate(year.startDate);
    // The end date is derived from the start and the count, not taken from `endDate`.
    company.field(u"EndDate").setDate(accountingYearEnd(year.startDate, year.periodCount));
    company.post();
    company.close();
    dm_.taPeriod.open();
    rebuildPeriodTable(dm_.taPeriod, planPeriods(year.startDate, year.periodCount));
    dm_.taPeriod.close();
}

void YearEnd::RebuildAccountBalances(int periodCount)
{
    db::Database& database = dm_.dsOndrel;
    // Every balance row goes and is recreated from the chart below, so the old year's rows cannot
    // survive.
    database.emptyTable(QStringLiteral("ACBAL"));
    db::Query chart;
    chart.setDatabase(&database);
    chart.setSql(QStringLiteral("select \"AccountCode\", \"Type\", \"CurrentBal\" from \"acchart\" order by \"AccountCode\""));
    chart.open();
    progress_.setMaximum(chart.recordCount());
    const QString label = lang::text(LANG_KEY("AcChart"));

    // One statement per account for all its rows: "00" holds the opening as both balances, every later
    // period the opening as its year-to-date balance.
    QStringList rows;
    // With 12 periods this builds 13 value groups, P0 to P12, in a single statement.
    for (int p = 0; p <= periodCount; ++p)
        rows << QStringLiteral("(:Account, :P%1, 0, 0, %2, :Opening)").arg(p).arg(p == 0 ? QStringLiteral(":Opening") : QStringLiteral("0"));
    const QString insert = QStringLiteral("insert into \"ACBAL\" (\"AccountCode\", \"Period\", \"Budget\", \"LastYear\", "
                                          "\"CurrentBal\", \"YTDBal\") values ")
                           + rows.join(QStringLiteral(", "));
    const QString update =
        QStringLiteral("update \"acchart\" set \"Opening\" = :Opening, \"CurrentBal\" = :Opening where \"AccountCode\" = :Account");
    int row = 0;
    for (chart.first(); !chart.eof(); chart.next()) {
        const QVariant account = chart.field(u"AccountCode").value();
        status(label + account.toString());
        const double openingBalance =
            isProfitAndLossType(chart.field(u"Type").asString()) ? 0.0 : chart.field(u"CurrentBal").asFloat();
        QVariantMap params{{"Account", account}, {"Opening", openingBalance}};
        database.execute(update, params);
        for (int p = 0; p <= periodCount; ++p)
            params.insert(QStringLiteral("P%1").arg(p), QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0')));
        database.execute(insert, params);
        progress_.setPosition(++row);
    }
    chart.close();
    status({});
}
