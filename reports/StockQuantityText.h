// Quantity texts of the sales and purchase analysis reports: a document line's quantity in the units it
// was entered in, and a summed quantity in large and small units of its stock item. Unlike the entry
// windows' line text, these always write a figure, "0PCS" included.
#pragma once

#include <QString>

namespace reports {

// Priced in the small unit (qty == unitQty): qty and the small unit; else the large quantity and unit,
// followed by the small quantity and unit when there is one ("2BOX3PCS"). Shortest number form.
QString lineAutoUnitQty(double qty, double unitQty, double largeQty, double smallQty, const QString &largeUnit,
                        const QString &smallUnit);

// A summed quantity of small units with q small per large: whole large units, then the small remainder
// ("2BOX3PCS", "2BOX", "5PCS", "1,000BOX"); q of 1 or less writes small units only. Thousands separators;
// a fraction keeps its decimals (up to 8).
QString summedAutoQty(double totalQty, double qtyPerLargeUnit, const QString &largeUnit, const QString &smallUnit);

} // namespace reports
