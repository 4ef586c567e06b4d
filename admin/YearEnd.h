// The year end, headless: closes the financial year that ends on a given date. It refuses while any
// journal entry or transaction is dated after that date, asks "ConfirmYearEnd", lets the user confirm
// the new accounting year, and then, in one transaction, carries the customers' and vendors' balances
// and the stock on hand into their openings, books the net profit to the retained-earnings account and
// the closing stock to the opening-stock account, empties the transaction tables, keeps the open items
// still owed as the new year's openings, sets the company's new year with its periods and recreates
// every account's balance rows. A database error rolls all of it back and is shown; the tables stay as
// they were. The window TfmYearEnd shows the status and the bar through YearEndProgress.
#pragma once

#include "platform/lang/Key.h"
#include "platform/money/Scaled.h"

#include <QDate>
#include <QString>

#include <functional>

class TdmMasterData;

class YearEndProgress {
public:
    virtual ~YearEndProgress() = default;
    virtual void showStatus(const QString& text) = 0;   // empty clears it
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
};

// The new accounting year: its first day and its number of periods.
struct NewYear {
    QDate startDate;
    int periodCount = 12;
};

// The year's profit from the last period's year-to-date balances (debit minus credit).
struct NetProfit {
    money::Scaled openingStock, closingStock;   // YTDBal of Costing1 and StockClosing1; 0 without a row
    money::Scaled totalYTDIncome;               // -1 x the sum over types "50" to "59"
    money::Scaled totalYTDCOGS;                 // types "60" to "69"
    money::Scaled totalYTDOtherExp;             // types "70" to "99"
    money::Scaled NetTotalYTDCOGS() const { return totalYTDCOGS + openingStock - closingStock; }
    money::Scaled YTDGP() const { return totalYTDIncome - NetTotalYTDCOGS(); }
    money::Scaled YTDNetProfit() const { return YTDGP() - totalYTDOtherExp; }
};

// A profit-and-loss account type: exactly the types the three sums of the net profit cover, compared
// as text. Every other type is a balance-sheet account and carries its balance into the new year.
bool isProfitAndLossType(const QString& type);

class YearEnd {
public:
    enum class Outcome { NotEndDate, Declined, Failed, Completed };

    // `periodCount` is the count in force (the shell's PeriodCount); a completed run sets it to the new
    // year's.
    YearEnd(TdmMasterData& dm, int& periodCount, YearEndProgress& progress);

    // Shows the proposed new year in the accounting-period window and returns what the user leaves
    // there; it writes nothing. Unset, the proposal stands.
    std::function<NewYear(const NewYear& proposed)> confirmNewYear;

    // The whole run for the year ending on `endDate`. "NotEndDate" and "ConfirmYearEnd" are asked
    // through the message service; after a database error its text is shown and nothing was changed;
    // "YearEndCompleted" is shown only after success. Other errors pass on, after the rollback.
    Outcome run(const QDate& endDate);

    // The steps, each on its own for the tests; the writing ones expect to run inside the transaction.
    // False when a general-ledger journal entry or a row of a table the run empties is dated after
    // `endDate` (the opening tables excepted).
    bool CheckEndDate(const QDate& endDate);
    void RollClientBalances();
    void RollVendorBalances();
    void RollStockBalances();
    NetProfit CalcNetProfit();
    void PostNetProfit(const NetProfit& profit);
    void emptyTransactions();
    void carryOpenItems();
    void setNewYear(const NewYear& year);
    void RebuildAccountBalances(int periodCount);

private:
    void rollBalances(const QString& table, const QString& keyField, const lang::Key& statusKey, const QString& target,
                      const QString& source, bool stamped);
    void carryOpenItems(bool customers, int from, int to);
    void status(const QString& text);

    TdmMasterData& dm_;
    int& periodCount_;
    YearEndProgress& progress_;
};
