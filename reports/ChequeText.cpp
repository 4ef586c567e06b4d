/*
 * Turns one amount into what a cheque prints: the amount in cents, the figure, the words in
 * Chinese or English chosen by the language tag, the bearer mark and the template file name.
 */
#include "reports/ChequeText.h"

#include "data/AmountInWords.h"
#include "platform/money/Cents.h"
#include "platform/money/FormatFloat.h"

#include <stdexcept>

namespace reports {

namespace {

const QString big5 = QStringLiteral("BIG5");

}  // namespace

ChequeAmount chequeAmount(double amount, const QString& languageText) {
    ChequeAmount result;
    // Words and figure both come from this one cents value, so they always agree.
    result.cents = money::cents(amount);
    result.figure = money::formatFloat(result.cents, QStringLiteral("#,##0.00"));
    // Zero and negative amounts keep empty words.
    if (result.cents > 0) {
        try {
            // Only "BIG5" gets Chinese words; "GB" gets English words though it shares the Chinese
            // template.
            result.words = languageText == big5 ? AmountInChineseWords(result.cents) : AmountInEnglishWords(result.cents);
        } catch (const std::range_error&) {
            // Beyond what words can say: the words stay blank rather than wrong.
        }
    }
    return result;
}

QString chequeBearerMark(bool bearer) {
    return bearer ? QString() : QStringLiteral("*********");
}

QString chequeTemplateFileName(const QString& languageText) {
    // The comparison is exact and case-sensitive: "big5" selects the English template.
    const bool chinese = languageText == big5 || languageText == QLatin1String("GB");
    return chinese ? QStringLiteral("CCheque.RTM") : QStringLiteral("ECheque.RTM");
}

}  // namespace reports
