// The number formatter shared by the data-aware controls and the report engine, compatible with
// the display masks stored in layouts and in the settings file: up to three sections
// (positive;negative;zero), '0' and '#' digit placeholders, ',' for thousands separators, '.' for
// the decimal point, quoted literals ('..' or ".."), any other character copied as it stands
// ('%' is a literal: the value is not scaled). Separators are always ',' and '.'.
// Rounding is half away from zero at the last shown digit, on the decimal value, as money::cents.
// A malformed mask never throws; it gives the best reading of it, and the output stays short.
#pragma once

#include <QString>

#include <optional>

namespace money {

// An empty mask gives the general format (up to 15 significant digits).
QString formatFloat(double value, const QString& pattern);

// Reads an amount typed in an edit: blanks around it, thousands separators between groups of three
// digits ("1,234.5", never "1,5"), and a sign or brackets but not both, "(2.00)" meaning -2. Reads
// back every number formatFloat prints with a mask; full-width digits read as digits. Empty or
// unreadable text gives no value.
std::optional<double> parseFloat(const QString& text);

} // namespace money
