// The four receivables dialogs as the menu knows them (function number, template, caption, paper), and
// the query plans of their per-customer queries: each reaches its rows through an index.
#include "ReportsFixture.h"

#include "reports/TDlgClientAging.h"
#include "reports/TDlgClientOutStatement.h"
#include "reports/TDlgClientStatement.h"
#include "reports/TDlgClientUnpaid.h"
#include "tests/support/QueryText.h"

#include <QRegularExpression>

using namespace reportstest;

namespace {

class ReceivablesDialogsTest : public ReportsTest
{
};

} // namespace

// Each receivables dialog is built, shown, checked against its expected function number, template,
// caption, default paper size and orientation, and then closed with done(0).
TEST_F(ReceivablesDialogsTest, TableEntriesCaptionsAndPaper)
{
    struct Case
    {
        // Builds the dialog under test; each lambda captures c by reference, and c outlives the
        // loop.
        std::function<std::unique_ptr<reports::ReportDialog>()> make;
        double fid;
        const char *templateFile;
        const char *caption;
        QPageLayout::Orientation orientation;
    };
    const reports::ReportContext c = context();
    const Case cases[] = {
        {[&] { return std::make_unique<TDlgClientUnpaid>(c); }, 42000, "EArUnpaid.RTM",
         "Print Customer Outstanding Invoice Report", QPageLayout::Portrait},
        {[&] { return std::make_unique<TDlgClientAging>(c); }, 43000, "EArAging.RTM",
         "Print Customer Aging Report Report", QPageLayout::Landscape},
        {[&] { return std::make_unique<TDlgClientStatement>(c); }, 44000, "EStatemt.RTM", "Print Customer Statement",
         QPageLayout::Portrait},
        {[&] { return std::make_unique<TDlgClientOutStatement>(c); }, 44500, "ECOState.RTM",
         "Print Customer Outstanding Invoice Statement", QPageLayout::Portrait},
    };
    for (const Case &expected : cases) {
        auto dialog = expected.make();
        dialog->FormShow();
        // SCOPED_TRACE tags any failure below with the caption of the case being checked.
        SCOPED_TRACE(expected.caption);
        EXPECT_EQ(dialog->info().fid, expected.fid);
        EXPECT_EQ(dialog->templateFileName(), QLatin1String(expected.templateFile));
        EXPECT_EQ(dialog->windowTitle(), QLatin1String(expected.caption));
        EXPECT_EQ(dialog->ppReport1.page.paperMm, report::PageSetup::defaultPaper().paperMm);
        EXPECT_EQ(dialog->ppReport1.page.orientation, expected.orientation);
        // The menu opener, looked up by the dialog name from info(), must give a result for each
        // of the four dialogs.
        EXPECT_TRUE(reports::reportDialogOpener(QString::fromLatin1(dialog->info().dialog), c));
        dialog->done(0);
    }
}

// A dialog may close taClient and taCompany only if it opened them itself; tables a caller already
// held open must stay open afterwards.
TEST_F(ReceivablesDialogsTest, EachDialogClosesOnlyTheTablesItOpened)
{
    seedJournal();
    const reports::ReportContext c = context();
    const std::function<std::unique_ptr<reports::ReportDialog>()> makers[] = {
        [&] { return std::make_unique<TDlgClientUnpaid>(c); }, [&] { return std::make_unique<TDlgClientAging>(c); },
        [&] { return std::make_unique<TDlgClientStatement>(c); },
        [&] { return std::make_unique<TDlgClientOutStatement>(c); }};
    for (const auto &make : makers) {
        // Runs first with both tables open, then with both closed, for every dialog.
        for (bool openBefore : {true, false}) {
            if (openBefore) {
                dm->taClient.open(); // as the customer window holds it
                dm->taCompany.open();
            }
            auto dialog = make();
            SCOPED_TRACE(dialog->objectName().toStdString() + (openBefore ? " open before" : " closed before"));
            dialog->FormShow();
            // Preview makes the dialog use the tables before it is closed.
            dialog->BitBtnPreviewClick();
            dialog->done(0);
            EXPECT_EQ(dm->taClient.active(), openBefore);
            EXPECT_EQ(dm->taCompany.active(), openBefore);
            // Closes both tables so each pass starts from the same state, whatever the dialog left
            // behind.
            dm->taClient.close();
            dm->taCompany.close();
        }
    }
}

// Each per-customer query's plan must show index use and no bare table scan.
TEST_F(ReceivablesDialogsTest, NoPerCustomerQueryScansAWholeTable)
{
    const reports::ReportContext c = context();
    TDlgClientStatement statement(c);
    TDlgClientAging aging(c);
    TDlgClientUnpaid unpaid(c);
    TDlgClientOutStatement outstanding(c);
    // Four fixed queries plus one band query per aging band from both the statement and the aging
    // dialog gives 4 + 2 × agingBandCount queries.
    std::vector<db::Query *> queries{&statement.quArJnl, &statement.quOpening, &unpaid.quUnpay, &outstanding.quInvoice};
    for (int i = 0; i < reports::agingBandCount; ++i) {
        queries.push_back(&statement.aging.band(i).query);
        queries.push_back(&aging.aging.band(i).query);
    }
    for (db::Query *query : queries) {
        // Any value will do for the plan; a parameter the master would give has none here.
        const QString sql =
            query->sql().join(QLatin1Char(' ')).replace(QRegularExpression(QStringLiteral(":\\w+")), QStringLiteral("'A001'"));
        // EXPLAIN QUERY PLAN returns the planner's steps instead of rows, one step per line of
        // text.
        const QString plan = testsupport::rowsText(dm->dsOndrel, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        SCOPED_TRACE(sql.toStdString() + "\n" + plan.toStdString());
        // At least one step must reach rows through an index.
        EXPECT_TRUE(plan.contains(QLatin1String("USING INDEX")) || plan.contains(QLatin1String("USING COVERING INDEX")));
        // A "SCAN " step passes only if it names an index; for example, "SCAN ArJnl USING INDEX x"
        // passes, while "SCAN ArJnl" fails.
        for (const QString &line : plan.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_FALSE(line.contains(QLatin1String("SCAN ")) && !line.contains(QLatin1String("INDEX")));
    }
}
