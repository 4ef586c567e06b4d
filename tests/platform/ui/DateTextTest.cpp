/*
 * Checks the text helpers with no window: parseShortDate and formatShortDate for day/month/year
 * dates, and parseColumnList and formatColumnList for tab-separated column lists.
 */
#include "platform/ui/DateText.h"
#include "platform/ui/GridColumn.h"

#include <gtest/gtest.h>

namespace {

// Dates read day first with slash, dash or dot and surrounding spaces; two-digit years under 50
// fall in the 2000s and the rest in the 1900s, and an impossible or incomplete date gives a null
// QDate, as 29/02/23 in a year that is not leap.
TEST(DateText, TwoDigitYearsReadWithTheEpoch1950)
{
    const struct {
        const char *typed;
        QDate expected;
    } cases[] = {
        {"01/02/49", QDate(2049, 2, 1)},   {"01/02/50", QDate(1950, 2, 1)},   {"31/12/99", QDate(1999, 12, 31)},
        {"1/2/00", QDate(2000, 2, 1)},     {"01-02-2049", QDate(2049, 2, 1)}, {" 29.02.2024 ", QDate(2024, 2, 29)},
        {"01/01/1900", QDate(1900, 1, 1)}, {"01/01/2999", QDate(2999, 1, 1)}, {"29/02/23", QDate()},
        {"", QDate()},                     {"12/13/2020", QDate()},           {"abc", QDate()},
        {"1/2", QDate()},
        // Typed without separators: day, month and year as two, two and four or two digits.
        {"31122026", QDate(2026, 12, 31)}, {"010249", QDate(2049, 2, 1)}, {" 311299 ", QDate(1999, 12, 31)},
        {"3112026", QDate()},              {"31022026", QDate()},         {"1226", QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ui::parseShortDate(QString::fromLatin1(c.typed)), c.expected) << c.typed;
    EXPECT_EQ(ui::formatShortDate(QDate(2049, 2, 1)), QStringLiteral("01/02/2049"));
    EXPECT_EQ(ui::formatShortDate(QDate()), QString());
}

TEST(GridColumn, ReadsColumnListsAndMendsBadLines)
{
    // One column per line as field, width and title separated by tabs: the blank line is skipped,
    // names are trimmed, the widths x and 500 become 10 and a missing title becomes the field
    // name; formatting and parsing again gives the same list.
    const auto columns = ui::parseColumnList(QStringLiteral("InvoiceNo\t10\tInvoice No\n\nDate\tx\n  Balance \t500\t結餘"));
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0], (ui::GridColumn{QStringLiteral("InvoiceNo"), 10, QStringLiteral("Invoice No")}));
    EXPECT_EQ(columns[1], (ui::GridColumn{QStringLiteral("Date"), 10, QStringLiteral("Date")}));
    EXPECT_EQ(columns[2], (ui::GridColumn{QStringLiteral("Balance"), 10, QStringLiteral("結餘")}));
    EXPECT_EQ(ui::parseColumnList(ui::formatColumnList(columns)), columns);
}

} // namespace
