// The quantity and source texts of the stock and the sales and purchase analysis reports, as pure
// functions of a row's figures: the
// movement and adjustment lists' quantity in large and small units, the stock balance's and the
// shortage list's quantity on hand split by the item's quantity per large unit, and the language keys
// that name a stock-journal row's source and an adjustment's reason. Numbers are written in the
// general format (up to 15 significant digits, no thousands separator).
#pragma once

#include "platform/lang/Key.h"

#include <QString>

#include <optional>

namespace reports {

// A number in the general format: 2, 1.5, -0.25.
QString generalNumber(double value);

// A journal or adjustment row's quantity: "2BOX5PCS", "5PCS" without a large quantity, "2BOX" without
// a small one, empty with neither.
QString journalQuantityText(double largeQty, double smallQty, const QString &largeUnit, const QString &smallUnit);

// The stock balance's quantity: with one small unit per large unit (or none) the quantity rounded to
// 8 decimals in small units; else whole large units and the whole small units left, "2BOX3PCS", "2BOX",
// or the quantity in small units when it makes no whole large unit.
QString balanceQuantityText(double qty, double qtyPerLargeUnit, const QString &largeUnit, const QString &smallUnit);

// The shortage list's quantity on hand: with one small unit per large unit (or none) in small units;
// else whole large units and whole small units, zeros included ("0BOX5PCS").
QString shortageQuantityText(double qty, double qtyPerLargeUnit, const QString &largeUnit, const QString &smallUnit);

// The key naming a stock-journal row's source on the stock card ("Invoice", "Adjustment", "Purchase",
// "SR", "VR", and "CM" for a cash memo); none for any other reason, such as a goods receipt.
std::optional<lang::Key> stockJournalSourceKey(const QString &reason);
// The key naming an adjustment's stored reason ("Sales Return" is "SalesReturn", ...); none for others.
std::optional<lang::Key> adjustmentReasonKey(const QString &reason);
// The key's text in the current language; empty for none.
QString keyText(const std::optional<lang::Key> &key);

// The analysis reports' quantities, which unlike the entry windows' line text always write a figure,
// "0PCS" included. A line priced in the small unit (qty == unitQty): qty and the small unit; else the
// large quantity and unit, followed by the small quantity and unit when there is one ("2BOX3PCS").
QString lineAutoUnitQty(double qty, double unitQty, double largeQty, double smallQty, const QString &largeUnit,
                        const QString &smallUnit);

// A summed quantity of small units with q small per large: whole large units, then the small remainder
// ("2BOX3PCS", "2BOX", "5PCS", "1,000BOX"); q of 1 or less writes small units only. Thousands separators;
// a fraction keeps its decimals (up to 8).
QString summedAutoQty(double totalQty, double qtyPerLargeUnit, const QString &largeUnit, const QString &smallUnit);

} // namespace reports
