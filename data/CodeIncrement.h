// The next code or document number after a given one, and the blank trimming the printed words use.
// Pure functions: no state, no tables.
#pragma once

#include <QString>

#include <functional>

// Adds one to the digits of `code` taken as one decimal number wherever they stand, keeping the
// letters and the zero padding (AR00099 -> AR00100). A carry out of the top digit goes in front of
// the whole code (I999999 -> 1I000000) only while the result stays within `maxLength` characters;
// otherwise it is dropped (999 with maximum 3 -> 000). Any operation but '+' leaves the number as
// it is. Never fails; works on the digit text, so a 20-digit number cannot overflow.
QString IncrementCode(const QString& code, int maxLength, QChar operation = u'+');

// The first code after `code`, raised one at a time, that `taken` does not hold; empty when the raise
// cannot reach one: the code has nothing to raise (ABC at its full length stays ABC) or the codes come
// round again (9 at length 1 runs 0 to 8 and back to 9). Every code it passes is taken, so what it
// remembers of them is never more than the table holds.
QString NextFreeCode(const QString& code, int maxLength, const std::function<bool(const QString&)>& taken);

// The text without leading and trailing blanks (spaces).
QString TrimBlanks(const QString& text);
