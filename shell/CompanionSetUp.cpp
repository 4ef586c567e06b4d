#include "shell/CompanionSetUp.h"

#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/ui/BusyCursor.h"
#include "shell/Main.h"

namespace {

constexpr int kDefaultPeriodCount = 12;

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
    const bool wasOpen = dm_.taPeriod.active();
    openIfClosed(dm_.taPeriod);
    PeriodCount = dm_.taPeriod.isEmpty() ? kDefaultPeriodCount : dm_.taPeriod.recordCount();
    if (!wasOpen) dm_.taPeriod.close();
}

void CompanionSetUp::setUpPeriods() {
    openIfClosed(dm_.taCompany);
    dm_.taCompany.refresh();
    openIfClosed(dm_.taPeriod);
    countPeriods();
    const bool noPeriods = dm_.taPeriod.isEmpty();
    if ((dm_.taCompany.field(u"StartDate").isNull() || noPeriods) && openAccountStart) openAccountStart();
}

void CompanionSetUp::setUpChart() {
    openIfClosed(dm_.taACChart);
    if (dm_.taACChart.isEmpty() && askAppendAc && askAppendAc()) {
        ui::CursorScope busy;
        copyDefaultChart();
        writeRoleAccounts();
    }
    // The chart's cached changes are applied whatever was answered.
    dm_.dsOndrel.applyUpdates({&dm_.taACChart});
    dm_.taACChart.close();
}

void CompanionSetUp::copyDefaultChart() {
    const QString tag = lang::languageTag(lang::translator().language());
    const QString chineseName = tag == QLatin1String("BIG5") ? QStringLiteral("AccountCName")
                                : tag == QLatin1String("GB") ? QStringLiteral("AccountGName")
                                                             : QStringLiteral("AccountName");
    db::Table& source = dm_.taDefACChart;
    openIfClosed(source);
    openIfClosed(dm_.taACChartBal);
    openIfClosed(dm_.taACBal);
    for (source.first(); !source.eof(); source.next()) {
        dm_.taACChart.append();
        for (const char* name : {"AccountCode", "AccountName", "Type", "Bank", "Opening", "CurrentBal"})
            dm_.taACChart.field(QString::fromLatin1(name)).setValue(source.field(QString::fromLatin1(name)).value());
        dm_.taACChart.field(u"AccountCName").setValue(source.field(chineseName).value());
        dm_.taACChart.post();
    }
    dm_.taACChartBal.close();
    source.close();
    dm_.taACBal.close();
}

void CompanionSetUp::writeRoleAccounts() {
    db::Table& acdef = dm_.taACDef;
    openIfClosed(acdef);
    if (acdef.isEmpty())
        acdef.append();
    else
        acdef.edit();
    for (const RoleAccount& role : roleAccounts())
        acdef.field(QString::fromLatin1(role.field)).setString(QString::fromLatin1(role.account));
    acdef.post();
    acdef.close();
}
