// The figures of a sales document's lines and header, as pure functions: the line grid's calculated
// fields and the posting rules both compute them here, so what the clerk sees is what is posted.
// Money follows the one Cents rounding and the scaled form; no dataset or widget here.
#pragma once

#include "platform/money/Scaled.h"

#include <QString>

#include <exception>
#include <optional>
#include <span>

namespace data {

// A stock item's quantity per large unit as the rules use it: 0 or less counts as 1, as the data
// conversion stores it, so no division by it can go wrong.
double effectiveQtyPerLargeUnit(double qtyPerLargeUnit);

// A division by a document's rate. A rate of 0 (or one that is not a number) is refused with
// RateError before it can store an infinity.
double divideByRate(double amount, double rate);

struct RateError : std::exception {
    const char* what() const noexcept override { return "The document's exchange rate is 0."; }
};

// One line as entered: its foreign unit price, discount percentage and quantities.
struct SalesLine {
    double forUnitPrice = 0;
    double itemDiscount = 0;     // percent
    double qtyPerLargeUnit = 0;  // of the stock item, as stored
    double largeQty = 0, smallQty = 0, qty = 0, unitQty = 0;
    bool hasStockCode = true;

    // Priced per large unit: the total differs from the priced quantity.
    bool pricedPerLargeUnit() const { return qty != unitQty; }
    // Priced per large unit with a small remainder priced at the unit price / quantity per large unit
    // (which is never 0: see effectiveQtyPerLargeUnit).
    bool mixed() const { return largeQty == unitQty && smallQty != 0; }
};

// The line discount amount (Cents; 0 without a discount rate).
double salesLineDiscount(const SalesLine& line);
// The foreign line amount (Cents), net of the line discount.
double salesLineAmount(const SalesLine& line);
// Whether the line's figures stay inside the fixed-point range the rules add them in (money::Scaled,
// about 9.2 x 10^14 in size) at the document's rate: its quantities, its foreign and local unit price,
// its discount, amount and local net amount. A line beyond it cannot be posted; nothing inside is refused.
bool salesLineInRange(const SalesLine& line, double rate);
// The quantity texts of the grid: "3|2" and "3BOX2PCS" for a line in large and small units.
QString salesLineStrQty(const SalesLine& line);
QString salesLineAutoUnitQty(const SalesLine& line, const QString& largeUnit, const QString& smallUnit);

// The header's calculated amounts.
struct SalesHeaderInput {
    double foreignItemTotal = 0, discountAmount = 0, discountAmount2 = 0, deposit = 0;
    double curRate = 0, itemTotal = 0, totalCost = 0;
};
struct SalesHeaderFigures {
    double balance = 0, amountAfterDiscount = 0;
    double localDeposit = 0, localDiscountAmount = 0, localDiscountAmount2 = 0;
    double localBalance = 0, localAmountAfterDiscount = 0, netProfit = 0;
};
SalesHeaderFigures salesHeaderFigures(const SalesHeaderInput& in);

// The local amount a document moves its customer's balance by: Cents(Balance x CurRate).
double localBalanceMove(double balance, double curRate);

// A posted document's header as its open item reads it. `sign` is -1 for a document that credits the
// party (a return), 1 otherwise.
struct OpenItemSource {
    double foreignItemTotal = 0, itemTotal = 0, discountAmount = 0, discountAmount2 = 0;
    double balance = 0, deposit = 0, curRate = 0;
    int sign = 1;
};
// An open item's totals and its base: the paid amounts the document itself gives it before any receipt
// or payment is allocated. The local base is the part of the total its balance move leaves unowed, so
// the open item and the party's balance agree at any rate; the foreign base is the deposit.
struct OpenItemAmounts {
    money::Scaled foreignItemTotal, itemTotal, paid, forPaid;
};
// A sales document: the local total is the rate times the foreign total after both discounts.
OpenItemAmounts salesOpenItem(const OpenItemSource& doc);
// A purchase document: the local total is the header's local item total less both discounts at the rate.
OpenItemAmounts purchaseOpenItem(const OpenItemSource& doc);

// The tax contained in an amount for tax type "C", over the tax rates in code order (percent);
// not rounded.
double containedTax(double base, std::span<const double> ratesPercent, bool accumulation);

// The header discounts from their rates on the total: amount 1 on the total, amount 2 on what is left.
double headerDiscount1(double total, double rate1);
double headerDiscount2(double total, double discount1, double rate2);
// The rate a typed discount amount gives on its base; none when the amount is what the rate gives (the
// two compared in cents, as the amount is stored) or when the base is 0, which leaves the rate as it is.
std::optional<double> rateOfTypedDiscount(double amount, double rate, double base);

}  // namespace data
