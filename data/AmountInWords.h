// An amount written out in words for printed invoices, returns and cheques, in English and in
// Chinese. Both read the amount as formatted to two decimals (half away from zero).
#pragma once

#include <QString>

// "ONE THOUSAND TWO HUNDRED AND THIRTY FOUR DOLLARS  AND FIFTY SIX CENTS ONLY" (two blanks after
// DOLLARS, as the printed layouts expect). Throws std::range_error "Can't express more than
// 999,999,999 in words" above that, and std::invalid_argument for a negative or non-finite amount.
QString AmountInEnglishWords(double amount);

// "壹 千 貳 百 參 拾 肆 元 伍 角 陸 分正": a blank after every character but the last, then 正.
// Same range and errors as the English words.
QString AmountInChineseWords(double amount);
