// The start-up steps that run only when a companion accounting program stands beside Tolvane: the
// number of accounting periods, the account-start window when periods or the start date are missing,
// and the offer ("AppendAc") to copy the default chart of accounts with the role accounts into an
// empty chart. The windows it needs are hooks, so it runs headless.
#pragma once

#include <functional>
#include <span>

class TdmMasterData;

// A field of ACDEF.DB and the default-chart account written into it.
struct RoleAccount {
    const char* field;
    const char* account;
};
std::span<const RoleAccount> roleAccounts();

class CompanionSetUp {
public:
    explicit CompanionSetUp(TdmMasterData& dataModule) : dm_(dataModule) {}

    std::function<void()> openAccountStart;   // TfmACStart, modal
    std::function<bool()> askAppendAc;        // true: copy the default chart

    void run();
    // PeriodCount from the period table: its row count, 12 when it is empty.
    void countPeriods();

private:
    void setUpPeriods();
    void setUpChart();
    void copyDefaultChart();
    void writeRoleAccounts();

    TdmMasterData& dm_;
};
