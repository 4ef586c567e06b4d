// The next code or document number after a given one, and the blank trimming the printed words use.
// Pure functions: no state, no tables.
#pragma once

#include <QString>

// Adds one to the digits of `code` taken as one decimal number wherever they stand, keeping the
// letters and the zero padding (AR00099 -> AR00100). A carry out of the top digit goes in front of
// the whole code (I999999 -> 1I000000) only while the result stays within `maxLength` characters;
// otherwise it is dropped (999 with maximum 3 -> 000). Any operation but '+' leaves the number as
// it is. Never fails; works on the digit text, so a 20-digit number cannot overflow.
QString IncrementCode(const QString& code, int maxLength, QChar operation = u'+');

// The text without leading and trailing blanks (spaces).
QString TrimBlanks(const QString& text);
