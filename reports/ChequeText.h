// What a cheque prints besides the payee and the date: the amount in words and in figures, both from one
// amount brought to cents, and the bearer mark. No widget code here.
#pragma once

#include <QString>

namespace reports {

struct ChequeAmount {
    double cents = 0;   // the amount as printed
    QString words;      // empty when the amount has no words (not positive, or too large)
    QString figure;     // "1,234.50"
};

// Chinese words when the cheque's language text is "BIG5", English words for any other.
ChequeAmount chequeAmount(double amount, const QString& languageText);

// Printed after the payee: nothing when the cheque is payable to bearer, else nine asterisks that
// strike out the printed "or bearer".
QString chequeBearerMark(bool bearer);

// "CCheque.RTM" for "BIG5" and "GB" (there is no separate GB layout), else "ECheque.RTM".
QString chequeTemplateFileName(const QString& languageText);

}  // namespace reports
