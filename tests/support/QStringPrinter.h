// Readable QString values in GoogleTest's failure messages (found by argument lookup, so it stays global).
#pragma once

#include <QString>

#include <ostream>

void PrintTo(const QString &text, std::ostream *out);
