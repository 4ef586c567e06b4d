// The stock balance report on documents posted through the data module: the quantity as at a date, its
// value at today's average cost, the zero-balance box and items that never moved.
#include "StockReportsFixture.h"

#include "platform/money/FormatFloat.h"
#include "platform/report/PageModel.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DBDateEdit.h"
#include "reports/TDlgStockBalance.h"
#include "tests/support/QueryText.h"

#include <QCheckBox>
#include <QRegularExpression>

using namespace reportstest;

namespace {

// The as-at date the first and third tests pass to the picker. The fifth test sets its own clock
// and does not use it.
const QDate today(2026, 3, 20);

// Pens P1: +5 adjusted on 10 February, 2 invoiced on 20 February, 4 bought on 1 March, 3 returned by
// the customer on 5 March and 1 returned to the vendor on 6 March (17 on hand + 3 - 1 = 19 with the
// opening 10). Paper P2: 1 lost. Glue P3: no row.
class StockBalanceTest : public StockReportsTest
{
protected:
    // The base SetUp runs first and the items are seeded before any posting. The dialog is created
    // only after all rows exist, so the P1 to P3 code range it fills in on FormShow covers every
    // seeded item.
    void SetUp() override
    {
        StockReportsTest::SetUp();
        seedStock();
        postAdjustment({QStringLiteral("J0001"), QDate(2026, 2, 10), QStringLiteral("P1"), QStringLiteral("Purchase"), 0, 5});
        postInvoice({QStringLiteral("I0001"), QDate(2026, 2, 20), QStringLiteral("P1"), 2});
        postPurchase({QStringLiteral("P0001"), QDate(2026, 3, 1), QStringLiteral("P1"), 4});
        postAdjustment({QStringLiteral("J0002"), QDate(2026, 3, 5), QStringLiteral("P1"), QStringLiteral("Sales Return"), 0, 3});
        // Written straight to the journal rather than posted through the data module, with -1 as
        // the row quantity.
        addStockJournal(QStringLiteral("VR0001"), 1, QStringLiteral("VR"), QStringLiteral("P1"), QDate(2026, 3, 6), -1);
        // Paper opens at 5, so it reads 4 reams from 11 February on and still 5 on 1 January.
        postAdjustment({QStringLiteral("J0003"), QDate(2026, 2, 11), QStringLiteral("P2"), QStringLiteral("Material Loss"), 0, 1});
        dialog = std::make_unique<TDlgStockBalance>(context());
        dialog->FormShow();
        // Pins the printed time to the fixture's printTime, so the golden pages do not depend on
        // when the test runs.
        dialog->ppReport1.printDateTime = printTime;
    }

    // Sets the as-at date and the zero box, runs the preview and returns the fixture's last pages.
    // The EXPECT records a failure if the click produced no run.
    const report::PageModel &preview(const QDate &asAt, bool zero)
    {
        dialog->wwDBDTAsDate->setDate(asAt);
        dialog->cbZero->setChecked(zero);
        dialog->BitBtnPreviewClick();
        EXPECT_FALSE(runner.runs.empty());
        return lastPages();
    }

    // Reads the item's average purchase price as the stock file holds it after all postings. The
    // item code is pasted into the SQL text.
    double averageCost(const QString &item)
    {
        return testsupport::firstValue(dm->dsOndrel, QStringLiteral("select \"AvgePurPrice\" from \"stock\" where"
                                                                    " \"StockCode\" = '%1'").arg(item))
            .toDouble();
    }

    std::unique_ptr<TDlgStockBalance> dialog;
};

} // namespace

TEST_F(StockBalanceTest, TheBalanceAsAtTodayIsWhatTheStockFileHolds)
{
    // The zero box starts ticked when the dialog opens, so this preview clears it.
    EXPECT_TRUE(dialog->cbZero->isChecked());
    const report::PageModel &pages = preview(today, false);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextStockCode")), QStringList({"P1", "P2", "P3"}));
    // For each item, the query's journal total plus the stock file's opening stock must equal what
    // the fixture reports on hand.
    for (const QString &item : {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")})
        EXPECT_EQ(dialog->quStock.lookup(QStringLiteral("StockCode"), {item}, QStringLiteral("TotalJnlQty")).toDouble()
                      + dm->taStock.lookup(QStringLiteral("StockCode"), {item}, QStringLiteral("OpeningStock")).toDouble(),
                  stockOnHand(item))
            << item.toStdString();
    // P1 comes to 10 + 5 - 2 + 4 + 3 - 1 = 19.
    EXPECT_EQ(stockOnHand(QStringLiteral("P1")), 19);
    // 19 = 1 box of 12 and 7; paper has one ream to its large unit; glue has none. Glue never moved:
    // its opening stock is its balance.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAutoUnitQty")), QStringList({"1BOX7PCS", "4REAM", "7PCS"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelAsAt")), QStringList({"20/03/2026"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")), QStringList({"P1 - P3"}));
    // The quantity total is 19 + 4 + 7 = 30.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcTotalQty")), QStringList({"30"}));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("stock-balance")));
}

TEST_F(StockBalanceTest, AnEarlierDateCountsRowsUpToItAtTodaysAverageCost)
{
    const report::PageModel &pages = preview(QDate(2026, 2, 20), true);
    // P1: 10 + 5 - 2 (the invoice of that day counts).
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAutoUnitQty")), QStringList({"1BOX1PCS", "4REAM", "7PCS"}));
    // Today's cost is used for an earlier date, so 13 pens are valued at the price the stock file
    // holds now.
    const double cost = averageCost(QStringLiteral("P1"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextTotalValue")).first(),
              money::formatFloat(13 * cost, QStringLiteral("#,0.00;-#,0.00")));
    // Before any row every item shows its opening stock.
    EXPECT_EQ(preview(QDate(2026, 1, 1), true).texts(QStringLiteral("ppDBTextAutoUnitQty")),
              QStringList({"10PCS", "5REAM", "7PCS"}));
}

TEST_F(StockBalanceTest, WithTheBoxClearedQuantitiesNearZeroAreHiddenButStillCounted)
{
    const QString stock = QStringLiteral(
        "INSERT INTO \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"ESmallUnit\", \"OpeningStock\","
        " \"AvgePurPrice\") VALUES (:c, :c, 1, 'KG', :o, 10)");
    // The items have one unit per large unit, an average price of 10, and openings either side of
    // 0.05.
    for (auto [code, opening] : {std::pair{"Z1", 0.04}, std::pair{"Z2", -0.04}, std::pair{"Z3", 0.05},
                                 std::pair{"Z4", -0.05}, std::pair{"Z5", 0.0}})
        execute(stock, {{"c", code}, {"o", opening}});
    // The dialog is closed and shown again after the inserts, so the code range it fills in
    // reaches the Z items.
    dialog->done(0);
    dialog->FormShow();
    const report::PageModel &cleared = preview(today, false);
    // With the box cleared, Z1 (0.04), Z2 (-0.04) and Z5 (0) are hidden, while Z3 and Z4 at
    // exactly ±0.05 print.
    EXPECT_EQ(cleared.texts(QStringLiteral("ppDBTextStockCode")), QStringList({"P1", "P2", "P3", "Z3", "Z4"}));
    // mid(3) skips the three P items.
    EXPECT_EQ(cleared.texts(QStringLiteral("ppDBTextAutoUnitQty")).mid(3), QStringList({"0.05KG", "-0.05KG"}));
    // The value total is copied before the next preview, so that it can be compared with the
    // ticked run.
    const QStringList hiddenCounted = cleared.texts(QStringLiteral("ppDBCalcTotalValue"));
    const report::PageModel &ticked = preview(today, true);
    EXPECT_EQ(ticked.texts(QStringLiteral("ppDBTextStockCode")),
              QStringList({"P1", "P2", "P3", "Z1", "Z2", "Z3", "Z4", "Z5"}));
    EXPECT_EQ(ticked.texts(QStringLiteral("ppDBCalcTotalValue")), hiddenCounted);
}

TEST_F(StockBalanceTest, AnEmptyPickerMeansToday)
{
    // The clock is set to 20 February, a date other than the fixture's today. The label and the 13
    // pens therefore show that the empty picker took the clock's date.
    sys::FixedClock clock(QDateTime(QDate(2026, 2, 20), QTime(9, 0)));
    dialog->wwDBDTAsDate->setText({});
    dialog->BitBtnPreviewClick();
    EXPECT_EQ(dialog->FAsDate, QDate(2026, 2, 20));
    EXPECT_EQ(lastPages().texts(QStringLiteral("ppLabelAsAt")), QStringList({"20/02/2026"}));
    EXPECT_EQ(lastPages().texts(QStringLiteral("ppDBTextAutoUnitQty")).first(), QStringLiteral("1BOX1PCS"));
}

TEST_F(StockBalanceTest, TheBalanceStatementReachesTheJournalThroughItsIndex)
{
    // Every :name parameter is replaced by a date literal, so that the statement can be explained
    // without bindings.
    const QString sql = dialog->quStock.sql()
                            .join(QLatin1Char(' '))
                            .replace(QRegularExpression(QStringLiteral(":\\w+")), QStringLiteral("'2026-03-20'"));
    const QString plan = testsupport::rowsText(dm->dsOndrel, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    SCOPED_TRACE(plan.toStdString());
    // Each plan line that touches the journal, either through its J alias or by table name, must
    // use an index rather than scan.
    for (const QString &line : plan.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.contains(QLatin1String(" J ")) || line.contains(QLatin1String("StockJnl"), Qt::CaseInsensitive)) {
            EXPECT_TRUE(line.contains(QLatin1String("INDEX"))) << line.toStdString();
        }
    }
}
