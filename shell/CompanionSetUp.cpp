/*
 * Prepares the companion accounting data: run settles the periods first, then offers to fill an
 * empty chart of accounts from the default chart with the role accounts, then closes the company
 * and period tables. Windows are reached only through the two hooks, each called only when set.
 * The chart copy writes into cached updates that dsOndrel.applyUpdates applies together, and a
 * scope guard cancels and closes on every exit.
 */
#include "shell/CompanionSetUp.h"

#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/ui/BusyCursor.h"
#include "shell/Main.h"

#include <QScopeGuard>

#include <optional>
#include <vector>

namespace {

// PeriodCount when the period table has no rows.
constexpr int kDefaultPeriodCount = 12;

// Walked in order by writeRoleAccounts: each ACDEF field receives the account code beside it.
constexpr RoleAccount kRoleAccounts[] = {
    {"Sale", "4000"},          {"AR", "1500"},           {"SaleDiscount", "4006"},     {"AP", "2000"},
    {"SaleDeposit", "1050"},   {"BankReceipt", "1025"},  {"RemarkSale", "4200"},       {"BankPay", "1020"},
    {"SalesReturn", "4005"},   {"Exchange", "4300"},     {"Purchase", "5010"},         {"RetainedEarning", "3800"},
    {"PurchaseDeposit", "1030"}, {"StockClosing1", "1700"}, {"PurchaseDiscount", "5030"}, {"Costing1", "1710"},
    {"RemarkPurchase", "5020"}, {"SalesTax", "2600"},    {"PurchaseReturn", "5120"},   {"PurchaseTax", "1510"},
};

}  // namespace

std::span<const RoleAccount> roleAccounts() { return kRoleAccounts; }

namespace {

void openIfClosed(db::DataSet& ds) {
    if (!ds.active()) ds.open();
}

}  // namespace

void CompanionSetUp::run() {
    setUpPeriods();
    setUpChart();
    dm_.taCompany.close();
    dm_.taPeriod.close();
}

void CompanionSetUp::countPeriods() {
    // Called alone, the table is left as found; called from setUpPeriods it is already open and
    // stays open.
    const bool wasOpen = dm_.taPeriod.active();
    openIfClosed(dm_.taPeriod);
    // 13 period rows give 13; an empty table gives 12.
    PeriodCount = dm_.taPeriod.isEmpty() ? kDefaultPeriodCount : dm_.taPeriod.recordCount();
    if (!wasOpen) dm_.taPeriod.close();
}

void CompanionSetUp::setUpPeriods() {
    openIfClosed(dm_.taCompany);
    dm_.taCompany.refresh();
    openIfClosed(dm_.taPeriod);
    countPeriods();
    const bool noPeriods = dm_.taPeriod.isEmpty();
    // A missing hook skips the account-start window.
    if ((dm_.taCompany.field(u"StartDate").isNull() || noPeriods) && openAccountStart) openAccountStart();
}

void CompanionSetUp::setUpChart() {
    db::Table& chart = dm_.taACChart;
    db::Table& balances = dm_.taACBal;
    db::Table& roles = dm_.taACDef;
    openIfClosed(chart);
    // Only the chart when the copy is declined or not offered.
    std::vector<db::DataSet*> applied{&chart};
    const bool balancesWereOpen = balances.active();
    // The copy is all or nothing: the accounts, their balance rows and the role accounts reach the tables
    // in one transaction, so a copy that fails half-way leaves the chart empty and the question comes again.
    const auto restore = qScopeGuard([&] {
        // Runs on success and on an exception alike: remaining cached changes are dropped, a role
        // table in cached mode is closed and taken out of it, balances close only if they were
        // closed before, and the chart always closes.
        for (db::DataSet* ds : applied) ds->cancelUpdates();
        if (roles.cachedUpdates()) {
            roles.close();
            roles.setCachedUpdates(false);
        }
        if (!balancesWereOpen) balances.close();
        chart.close();
    });
    std::optional<ui::CursorScope> busy;
    // Asked only for an empty chart; a missing hook counts as no.
    if (chart.isEmpty() && askAppendAc && askAppendAc()) {
        busy.emplace();
        openIfClosed(balances);
        roles.setCachedUpdates(true);
        // From here the three tables are applied together and cancelled together.
        applied = {&chart, &balances, &roles};
        copyDefaultChart();
        writeRoleAccounts();
    }
    // The chart's cached changes are applied whatever was answered.
    dm_.dsOndrel.applyUpdates(applied);
}

void CompanionSetUp::copyDefaultChart() {
    // BIG5 picks AccountCName, GB AccountGName, any other tag AccountName, which then fills
    // AccountCName with the same text as AccountName.
    const QString tag = lang::languageTag(lang::translator().language());
    const QString chineseName = tag == QLatin1String("BIG5") ? QStringLiteral("AccountCName")
                                : tag == QLatin1String("GB") ? QStringLiteral("AccountGName")
                                                             : QStringLiteral("AccountName");
    db::Table& source = dm_.taDefACChart;
    openIfClosed(source);
    openIfClosed(dm_.taACChartBal);
    const auto close = qScopeGuard([&] {
        dm_.taACChartBal.close();
        source.close();
    });
    // One chart row per default-chart row, each posted into the chart's cache until applyUpdates.
    for (source.first(); !source.eof(); source.next()) {
        dm_.taACChart.append();
        for (const char* name : {"AccountCode", "AccountName", "Type", "Bank", "Opening", "CurrentBal"})
            dm_.taACChart.field(QString::fromLatin1(name)).setValue(source.field(QString::fromLatin1(name)).value());
        dm_.taACChart.field(u"AccountCName").setValue(source.field(chineseName).value());
        dm_.taACChart.post();
    }
}

// Into the role table's cache: it is applied with the chart.
void CompanionSetUp::writeRoleAccounts() {
    db::Table& acdef = dm_.taACDef;
    openIfClosed(acdef);
    // One row holds all role accounts: it is created when the table is empty, otherwise the
    // current row is edited and every role field overwritten.
    if (acdef.isEmpty())
        acdef.append();
    else
        acdef.edit();
    for (const RoleAccount& role : roleAccounts())
        acdef.field(QString::fromLatin1(role.field)).setString(QString::fromLatin1(role.account));
    acdef.post();
}
