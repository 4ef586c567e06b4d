// The outstanding-invoice report: customers of the range with open items, an item open while its foreign
// amount net of discounts and foreign payments is beyond 0.005 either way, sums per customer and overall.
#include "ReportsFixture.h"

#include "platform/report/PageModel.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgClientUnpaid.h"

using namespace reportstest;

namespace {

class ClientUnpaidTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        seedJournal();
        execute(QStringLiteral("UPDATE \"client\" SET \"Tel1\" = '2345 6789', \"Contact1\" = 'Mr Lee' WHERE \"ClientCode\" = 'A001'"));
        const QDate d(2026, 3, 1);
        // Foreign net residues 0.01, 0.004, -0.004, -0.01 (local residues differ on purpose).
        addOpenItem({"I1", "A001", d.addDays(4), d.addDays(34), 800, 780, "In", 100.01, 100});
        addOpenItem({"I2", "A001", d.addDays(1), d.addDays(31), 800, 700, "In", 100.004, 100});
        addOpenItem({"I3", "A001", d.addDays(2), d.addDays(32), 800, 700, "In", 99.996, 100});
        addOpenItem({"I4", "A001", d.addDays(3), d.addDays(33), 800, 810, "In", 99.99, 100});
        // Settled but for both discounts: nothing open in foreign currency, whatever the local residue.
        addOpenItem({"I5", "A001", d, d.addDays(30), 500, 450, "In", 100, 70, 20, 10});
        addOpenItem({"I6", "A001", d, d.addDays(30), 250.5, 0});
        // A return: a credit item, listed negative.
        addOpenItem({"R1", "C001", d, d, -150.25, 0, "SR"});
    }

    const report::PageModel &preview(const QString &from, const QString &to)
    {
        auto dialog = std::make_unique<TDlgClientUnpaid>(context());
        dialog->FormShow();
        dialog->ppReport1.printDateTime = printTime;
        dialog->wwDBLCFrom->setText(from);
        dialog->wwDBLCTo->setText(to);
        dialog->BitBtnPreviewClick();
        EXPECT_FALSE(runner.runs.empty());
        return lastPages();
    }
};

} // namespace

TEST_F(ClientUnpaidTest, ListsOpenItemsByDateWithLocalBalancesAndSums)
{
    const report::PageModel &pages = preview(QStringLiteral("A001"), QStringLiteral("C001"));
    // A002 and B001 have nothing open: not listed.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextCode")), QStringList({"A001", "C001"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"I6", "I4", "I1", "R1"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextBalance")), QStringList({"250.50", "(10.00)", "20.00", "(150.25)"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcGroupBalance")), QStringList({"260.50", "(150.25)"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcReportItemTotal")), QStringList({"1,700.25"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcReportBalance")), QStringList({"110.25"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")), QStringList({"A001 - C001"}));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("client-unpaid")));
}

TEST_F(ClientUnpaidTest, ARangeWithoutOpenItemsGivesNoGroupsAndZeroTotals)
{
    const report::PageModel &pages = preview(QStringLiteral("A002"), QStringLiteral("B001"));
    EXPECT_EQ(pages.pageCount(), 1);
    EXPECT_TRUE(pages.texts(QStringLiteral("ppDBTextCode")).isEmpty());
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcReportItemTotal")), QStringList({"0.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcReportBalance")), QStringList({"0.00"}));
}
