// The selection repair every report run applies, the print-range caption and the template letter.
#include "platform/report/TemplateLocator.h"
#include "reports/ReportSelection.h"

#include <gtest/gtest.h>

using namespace reports;

namespace {

// Fifteen 'z', the upper bound an empty To becomes when fill is 15.
const QString z15(15, QLatin1Char('z'));

} // namespace

// repairCodeRange cuts each code to twenty characters, fills an empty To with fill 'z', and swaps
// the bounds when From sorts above To.
TEST(ReportSelection, CodeRangeIsCutFilledAndSwapped)
{
    struct Case
    {
        const char *name;
        QString from, to;
        // fill is the number of 'z' an empty To becomes.
        int fill;
        QString wantFrom, wantTo;
    };
    const QString long25 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    // In "ordinal, not case-blind", 'B' (0x42) sorts below 'a' (0x61), so the bounds are swapped.
    // In "cut to twenty", both bounds become the first twenty letters.
    const Case cases[] = {
        {"as typed", "A001", "C001", 15, "A001", "C001"},
        {"both empty: every code", "", "", 15, "", z15},
        {"empty To: fifteen z", "B001", "", 15, "B001", z15},
        {"invoice numbers: twenty z", "", "", 20, "", QString(20, QLatin1Char('z'))},
        {"reversed: swapped", "C001", "A001", 15, "A001", "C001"},
        {"cut to twenty", long25, long25 + "Z", 15, long25.left(20), long25.left(20)},
        // A code above the z row with an empty To: read again the other way round.
        {"above the z row", "{A", "", 15, "", "{A"},
        {"ordinal, not case-blind", "a", "B", 15, "B", "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CodeRange range = repairCodeRange(c.from, c.to, c.fill);
        EXPECT_EQ(range.from, c.wantFrom);
        EXPECT_EQ(range.to, c.wantTo);
    }
}

// Empty dates become 1900-01-01 and 2999-01-01; a reversed pair swaps; an empty as-at date becomes
// 2999-01-01.
TEST(ReportSelection, EmptyDatesAreTheConstantsAndReversedDatesSwap)
{
    const QDate march1(2026, 3, 1), march31(2026, 3, 31);
    DateRange range = repairDateRange({}, {});
    EXPECT_EQ(range.from, QDate(1900, 1, 1));
    EXPECT_EQ(range.to, QDate(2999, 1, 1));
    range = repairDateRange(march31, march1);
    EXPECT_EQ(range.from, march1);
    EXPECT_EQ(range.to, march31);
    range = repairDateRange(march1, {});
    EXPECT_EQ(range.to, QDate(2999, 1, 1));
    EXPECT_EQ(repairAsAtDate({}), QDate(2999, 1, 1));
    EXPECT_EQ(repairAsAtDate(march1), march1);
}

// Range texts are joined with "; ", and dates print as dd/MM/yyyy.
TEST(ReportSelection, CaptionJoinsRangesWithFourDigitYears)
{
    const QString caption =
        printRangeCaption({rangeText(repairCodeRange(QStringLiteral("A001"), {})),
                           rangeText(repairDateRange({}, {}))});
    EXPECT_EQ(caption, QStringLiteral("A001 - zzzzzzzzzzzzzzz; 01/01/1900 - 01/01/2999"));
    EXPECT_EQ(printRangeCaption({QStringLiteral("A - B"), QStringLiteral("C - D"), QStringLiteral("x")}),
              QStringLiteral("A - B; C - D; x"));
}

// "BIG5" gives 'C' and "GB" gives 'S'; any other text, including lower-case "big5", gives 'E'.
TEST(ReportSelection, TemplateLetterFollowsTheLanguageText)
{
    EXPECT_EQ(report::templateFileName(QStringLiteral("BIG5"), QStringLiteral("ArJnl")), QStringLiteral("CArJnl.RTM"));
    EXPECT_EQ(report::templateFileName(QStringLiteral("GB"), QStringLiteral("ArJnl")), QStringLiteral("SArJnl.RTM"));
    for (const char *other : {"English", "", "big5", "Deutsch"})
        EXPECT_EQ(report::templateLetter(QString::fromLatin1(other)), QLatin1Char('E')) << other;
}
