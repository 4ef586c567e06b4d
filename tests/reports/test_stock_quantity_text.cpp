// The stock reports' quantity texts and source names, as tables of cases.
#include "reports/StockQuantityText.h"

#include "platform/lang/Translator.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace reports;

// Zero parts are left out and both zero give an empty text, while a negative part keeps its own
// sign, as in -2BOX-5PCS; 1.5 prints as 1.5 and 1234567.25 prints without grouping or an exponent.
TEST(StockQuantityText, JournalRowsInLargeAndSmallUnits)
{
    struct Case
    {
        double large, small;
        const char *text;
    };
    for (const Case &c : {Case{2, 5, "2BOX5PCS"}, Case{0, 5, "5PCS"}, Case{2, 0, "2BOX"}, Case{0, 0, ""},
                          Case{-2, -5, "-2BOX-5PCS"}, Case{1.5, 0, "1.5BOX"}, Case{0, 1234567.25, "1234567.25PCS"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(journalQuantityText(c.large, c.small, QStringLiteral("BOX"), QStringLiteral("PCS")),
                  QLatin1String(c.text));
    }
}

// The quantity is split by the quantity per large unit: 27 at 12 gives 2 boxes and 3 over, 24
// gives 2BOX with no small part, and 5 gives 5PCS alone. A per-large of 1 or 0 leaves everything
// in small units. 0.123456789 comes out as 0.12345679, eight decimals. The shortage text differs
// only in keeping "0BOX" below one box.
TEST(StockQuantityText, BalanceAndShortageSplitByTheQuantityPerLargeUnit)
{
    struct Case
    {
        // The function is held as a pointer so that both functions share one table of cases.
        QString (*text)(double, double, const QString &, const QString &);
        double qty, perLarge;
        const char *expected;
    };
    const Case cases[] = {
        {balanceQuantityText, 27, 12, "2BOX3PCS"},   {balanceQuantityText, 24, 12, "2BOX"},
        {balanceQuantityText, 5, 12, "5PCS"},        {balanceQuantityText, -27, 12, "-2BOX-3PCS"},
        {balanceQuantityText, 27, 1, "27PCS"},       {balanceQuantityText, 27, 0, "27PCS"},
        {balanceQuantityText, 0.123456789, 1, "0.12345679PCS"},
        {shortageQuantityText, 5, 12, "0BOX5PCS"},   {shortageQuantityText, 5, 1, "5PCS"},
        {shortageQuantityText, 5, 0, "5PCS"},        {shortageQuantityText, 29, 12, "2BOX5PCS"},
        {shortageQuantityText, -3, -1, "-3PCS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.text(c.qty, c.perLarge, QStringLiteral("BOX"), QStringLiteral("PCS")), QLatin1String(c.expected));
    }
}

// The stored text must match exactly: "invoice" in lower case, "GoodsReceipt" and "Theft" have no
// key, and CashMemo maps to CM, "Material Loss" to Loss and "Material Usage" to Usage.
TEST(StockQuantityText, SourcesAndAdjustmentReasonsNameTheirKeys)
{
    // English is set so that the two key texts checked at the end compare with English words.
    lang::translator().setLanguage(lang::Language::English);
    struct Case
    {
        std::optional<lang::Key> (*map)(const QString &);
        const char *stored;
        const char *key; // nullptr: no key, an empty text
    };
    const Case cases[] = {
        {stockJournalSourceKey, "Invoice", "Invoice"},
        {stockJournalSourceKey, "Adjustment", "Adjustment"},
        {stockJournalSourceKey, "Purchase", "Purchase"},
        {stockJournalSourceKey, "SR", "SR"},
        {stockJournalSourceKey, "VR", "VR"},
        {stockJournalSourceKey, "CashMemo", "CM"},
        {stockJournalSourceKey, "GoodsReceipt", nullptr},
        {stockJournalSourceKey, "invoice", nullptr},
        {adjustmentReasonKey, "Stock Adjustment", "Adjustment"},
        {adjustmentReasonKey, "Sales", "Sales"},
        {adjustmentReasonKey, "Sales Return", "SalesReturn"},
        {adjustmentReasonKey, "Purchase", "Purchase"},
        {adjustmentReasonKey, "Purchase Return", "PurchaseReturn"},
        {adjustmentReasonKey, "Production", "Production"},
        {adjustmentReasonKey, "Material Loss", "Loss"},
        {adjustmentReasonKey, "Material Usage", "Usage"},
        {adjustmentReasonKey, "Theft", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const std::optional<lang::Key> key = c.map(QString::fromLatin1(c.stored));
        if (!c.key) {
            EXPECT_FALSE(key);
            // keyText of an empty optional gives an empty text instead of failing.
            EXPECT_TRUE(keyText(key).isEmpty());
            continue;
        }
        ASSERT_TRUE(key);
        EXPECT_STREQ(key->name, c.key);
        // Every key that is found lies in the messages section.
        EXPECT_STREQ(key->section, lang::messagesSection);
    }
    // The key's name and its text differ: CM reads "Cash Memo".
    EXPECT_EQ(keyText(stockJournalSourceKey(QStringLiteral("CashMemo"))), QStringLiteral("Cash Memo"));
    EXPECT_EQ(keyText(adjustmentReasonKey(QStringLiteral("Sales Return"))), QStringLiteral("Sales Return"));
}
