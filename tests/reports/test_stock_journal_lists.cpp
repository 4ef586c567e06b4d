// The stock movement and adjustment lists, and what the three stock-journal dialogs share: their table
// entries, the tables they close, and query plans that reach the journal through its indexes.
#include "StockReportsFixture.h"

#include "platform/report/PageModel.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgStockAdjustment.h"
#include "reports/TDlgStockJnl.h"
#include "reports/TDlgStockMove.h"
#include "tests/support/QueryText.h"

#include <QLabel>
#include <QRegularExpression>

using namespace reportstest;

namespace {

// The date the postings of this fixture are dated at; the movement test also fixes the clock to
// it.
const QDate today(2026, 3, 20);

// Movements of 19 and 20 March (the test's today) and of February, and three adjustments whose numbers
// run against their dates.
class StockListsTest : public StockReportsTest
{
protected:
    void SetUp() override
    {
        StockReportsTest::SetUp();
        seedStock();
        // The two numbers print as large and small units, here 2 boxes and 5 pieces.
        postAdjustment({QStringLiteral("J0001"), QDate(2026, 2, 10), QStringLiteral("P1"), QStringLiteral("Purchase"), 2, 5});
        // This remark is long enough to make J0002's row taller than the others; the adjustment
        // test measures the gap below it.
        postAdjustment({QStringLiteral("J0002"), QDate(2026, 3, 19), QStringLiteral("P2"), QStringLiteral("Sales Return"),
                        0, 5, QStringLiteral("Returned by Alder Trading after the fair: the cartons were damaged in "
                                             "transit, two reams were wet and are kept apart for the insurer's "
                                             "surveyor, who calls next week. The rest went back on the shelf after "
                                             "they were counted twice; the driver signed the delivery note with a "
                                             "remark, and a copy of it is filed with this entry for the claim.")});
        // J0003 carries the oldest date but the highest number, so date order and number order
        // differ.
        postAdjustment({QStringLiteral("J0003"), QDate(2026, 1, 5), QStringLiteral("P1"), QStringLiteral("Material Loss"), 1, 0});
        postInvoice({QStringLiteral("I0002"), today, QStringLiteral("P1"), 3});
        postPurchase({QStringLiteral("P0001"), today, QStringLiteral("P2"), 4});
        // The invoice row is written directly to the journal, not posted through the data module.
        addStockJournal(QStringLiteral("I0001"), 2, QStringLiteral("Invoice"), QStringLiteral("P1"), today, -1, 0, 1);
    }

    // Takes the base dialog type, so the same helper drives the movement, adjustment and card
    // dialogs.
    const report::PageModel &preview(reports::ReportDialog &dialog)
    {
        dialog.ppReport1.printDateTime = printTime;
        dialog.BitBtnPreviewClick();
        EXPECT_FALSE(runner.runs.empty());
        return lastPages();
    }

    // The tops of a component's items on the first page.
    std::vector<double> tops(const report::PageModel &pages, const QString &component)
    {
        // Collects the vertical positions of the named component's items on page 0 only, in the
        // page's item order.
        std::vector<double> result;
        for (const report::PageItem &item : pages.page(0).items)
            if (pages.name(item.component) == component)
                result.push_back(item.y);
        return result;
    }
};

} // namespace

TEST_F(StockListsTest, MovementListShowsTheRowsOfThePeriodByDateAndBill)
{
    sys::FixedClock clock(QDateTime(today, QTime(9, 0)));
    TDlgStockMove dialog(context());
    dialog.FormShow();
    // The movement list has no code range, only dates.
    EXPECT_EQ(dialog.wwDBLCFrom, nullptr);
    // Both dates default to the clock's day, which is 20 March here.
    EXPECT_EQ(dialog.wwDBDTFromDate->date(), today);
    EXPECT_EQ(dialog.wwDBDTToDate->date(), today);
    const report::PageModel &pages = preview(dialog);
    // All three rows fall on 20 March, so they sort by bill number.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextBillNo")), QStringList({"I0001", "I0002", "P0001"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInventoryName")), QStringList({"Pens", "Pens", "Paper"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAutoUnitQty")), QStringList({"1PCS", "-3PCS", "4REAM"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")), QStringList({"20/03/2026 - 20/03/2026"}));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("stock-movement")));

    // Empty pickers mean the whole 1900 to 2999 range.
    dialog.wwDBDTFromDate->setText({});
    dialog.wwDBDTToDate->setText({});
    const report::PageModel &all = preview(dialog);
    // J0003 (5 January), J0001 (10 February) and J0002 (19 March) come before 20 March's rows.
    EXPECT_EQ(all.texts(QStringLiteral("ppDBTextBillNo")),
              QStringList({"J0003", "J0001", "J0002", "I0001", "I0002", "P0001"}));
    // The loss prints negative here as -1BOX, while the adjustment list shows it as 1BOX.
    EXPECT_EQ(all.texts(QStringLiteral("ppDBTextAutoUnitQty")).mid(0, 3), QStringList({"-1BOX", "2BOX5PCS", "5REAM"}));
    EXPECT_EQ(all.texts(QStringLiteral("ppLabelPrintRange")), QStringList({"01/01/1900 - 01/01/2999"}));
}

TEST_F(StockListsTest, AdjustmentListGoesByJournalNumberAndGrowsWithTheRemark)
{
    TDlgStockAdjustment dialog(context());
    dialog.FormShow();
    EXPECT_EQ(dialog.wwDBLCFrom->text(), QStringLiteral("J0001"));
    EXPECT_EQ(dialog.wwDBLCTo->text(), QStringLiteral("J0003"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("LabelFrom"))->text(), QStringLiteral("From Journal No.:"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("LabelTo"))->text(), QStringLiteral("To Journal No.:"));
    const report::PageModel &pages = preview(dialog);
    // J0003 is the oldest entry and comes last.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextJnlNo")), QStringList({"J0001", "J0002", "J0003"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAutoUnitQty")), QStringList({"2BOX5PCS", "5REAM", "1BOX"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextCReason")), QStringList({"Purchase", "Sales Return", "Material Loss"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextRefNo")), QStringList({"R-J0001", "R-J0002", "R-J0003"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")), QStringList({"J0001 - J0003"}));
    const std::vector<double> rows = tops(pages, QStringLiteral("ppDBTextJnlNo"));
    ASSERT_EQ(rows.size(), 3u);
    // The gap below J0002 must exceed the gap above it by more than 4, because the wrapped remark
    // pushes J0003 down.
    EXPECT_GT(rows[2] - rows[1], rows[1] - rows[0] + 4);
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("stock-adjustment")));

    dialog.wwDBLCFrom->setText(QStringLiteral("J0002"));
    // Closing up the From combo on J0002 moves the To code to J0002 as well.
    Q_EMIT dialog.wwDBLCFrom->closeUp(true);
    EXPECT_EQ(dialog.wwDBLCTo->text(), QStringLiteral("J0002"));
    EXPECT_EQ(preview(dialog).texts(QStringLiteral("ppDBTextJnlNo")), QStringList({"J0002"}));
    dialog.done(0);
    // No test opened the adjustment table before this dialog, so closing the dialog leaves it
    // closed.
    EXPECT_FALSE(dm->taStockAdjustment.active());
}

TEST_F(StockListsTest, TableEntriesAndCaptions)
{
    const reports::ReportContext c = context();
    struct Case
    {
        std::function<std::unique_ptr<reports::ReportDialog>()> make;
        double fid;
        const char *templateFile;
        const char *caption;
    };
    const Case cases[] = {
        {[&] { return std::make_unique<TDlgStockJnl>(c); }, 60000, "SSJnl.RTM", "打印存货日记账报表"},
        {[&] { return std::make_unique<TDlgStockMove>(c); }, 61000, "SSMove.RTM", "打印存货进出报表"},
        {[&] { return std::make_unique<TDlgStockAdjustment>(c); }, 62000, "SSAdj.RTM", "打印存货调整报表"},
    };
    // The language is set before any dialog is built, so each caption comes out in Simplified
    // Chinese.
    lang::translator().setLanguage(lang::Language::SimplifiedChinese);
    for (const Case &expected : cases) {
        auto dialog = expected.make();
        dialog->FormShow();
        SCOPED_TRACE(expected.caption);
        EXPECT_EQ(dialog->info().fid, expected.fid);
        EXPECT_EQ(dialog->templateFileName(), QLatin1String(expected.templateFile));
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(expected.caption));
        // The dialog name stored in the table entry must resolve to an opener.
        EXPECT_TRUE(reports::reportDialogOpener(QString::fromLatin1(dialog->info().dialog), c));
        dialog->done(0);
    }
}

// The adjustment list and the stock card leave the tables an open invoice works with as they were: its
// tax is computed while the company table is open, its items looked up in the stock table.
TEST_F(StockListsTest, ClosingTheDialogsLeavesTheTablesOfAnOpenInvoiceOpen)
{
    const reports::ReportContext c = context();
    // The first pass opens the three tables as an invoice would; the second starts with all of
    // them closed.
    for (bool invoiceOpen : {true, false}) {
        SCOPED_TRACE(invoiceOpen ? "invoice window open" : "nothing open");
        if (invoiceOpen) {
            dm->taCompany.open();
            dm->taStock.open();
            dm->taStockAdjustment.open();
        }
        {
            TDlgStockAdjustment list(c);
            list.FormShow();
            preview(list);
            list.done(0);
        }
        {
            TDlgStockJnl card(c);
            card.FormShow();
            preview(card);
            card.done(0);
        }
        // After both dialogs close, each table is active exactly when it was opened before.
        EXPECT_EQ(dm->taCompany.active(), invoiceOpen);
        EXPECT_EQ(dm->taStock.active(), invoiceOpen);
        EXPECT_EQ(dm->taStockAdjustment.active(), invoiceOpen);
        // The tables are closed so that the second pass starts from the state it expects.
        dm->taCompany.close();
        dm->taStock.close();
        dm->taStockAdjustment.close();
    }
}

TEST_F(StockListsTest, NoStockJournalQueryScansTheWholeJournal)
{
    const reports::ReportContext c = context();
    TDlgStockJnl card(c);
    TDlgStockMove moves(c);
    // The card's master, detail and opening queries and the movement list's master are checked.
    for (db::Query *query : {&card.quMaster, &card.quDetail, &card.quOpening, &moves.quMaster}) {
        // Any value will do for the plan; a parameter the master would give has none here.
        const QString sql =
            query->sql().join(QLatin1Char(' ')).replace(QRegularExpression(QStringLiteral(":\\w+")), QStringLiteral("'P1'"));
        const QString plan = testsupport::rowsText(dm->dsOndrel, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        SCOPED_TRACE(sql.toStdString() + "\n" + plan.toStdString());
        for (const QString &line : plan.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.contains(QLatin1String("StockJnl"), Qt::CaseInsensitive) || line.contains(QLatin1String(" J "))) {
                EXPECT_TRUE(line.contains(QLatin1String("INDEX"))) << line.toStdString();
            }
        }
        // Beyond having no journal scans, each plan must use at least one index somewhere.
        EXPECT_TRUE(plan.contains(QLatin1String("INDEX")));
    }
}
