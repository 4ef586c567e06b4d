#include "ReportsFixture.h"

#include "tests/support/GoldenFile.h"

namespace reportstest {

void ReportsTest::SetUp()
{
    ReportDialogTest::SetUp();
    if (HasFatalFailure())
        return;
    rights = std::make_unique<Rights>(dm->dsOndrel);
}

void ReportsTest::addClient(const QString &code, const QString &name, double openingBal)
{
    execute(QStringLiteral("INSERT INTO \"client\" (\"ClientCode\", \"EName\", \"OpeningBal\", \"CurrentBal\")"
                           " VALUES (:C, :N, :O, :O)"),
            {{QStringLiteral("C"), code}, {QStringLiteral("N"), name}, {QStringLiteral("O"), openingBal}});
}

void ReportsTest::addJournal(const QString &jnlNo, const QString &billNo, const QDate &date, const QString &client,
                             const QString &type, double dr, double cr)
{
    execute(QStringLiteral("INSERT INTO \"ARJNL\" (\"JnlNo\", \"BillNo\", \"JnlDate\", \"ClientCode\", \"VoucherType\","
                           " \"TotalDr\", \"TotalCr\", \"ForTotalDr\", \"ForTotalCr\", \"CurCode\", \"CurRate\")"
                           " VALUES (:J, :B, :D, :C, :T, :Dr, :Cr, :Dr, :Cr, 'HKD', 1)"),
            {{QStringLiteral("J"), jnlNo}, {QStringLiteral("B"), billNo}, {QStringLiteral("D"), date},
             {QStringLiteral("C"), client}, {QStringLiteral("T"), type}, {QStringLiteral("Dr"), dr},
             {QStringLiteral("Cr"), cr}});
}

// March 2026 is the period of most tests.
//   A001 Alder Trading    opening 1,000.00; February invoice 200.00 (brought forward 1,200.00);
//                         March: invoice on the 1st, sales return, receipt allocated to two invoices,
//                         invoice on the 31st; April invoice after the period.
//   A002 Birch Co         opening 5,000.00, never traded.
//   B001 Cedar Inc        no opening; in March only a row with zero debit and credit.
//   C001 長江貿易公司       opening -50.25; a March invoice of 88.80.
void ReportsTest::seedJournal()
{
    execute(QStringLiteral("INSERT INTO \"company\" (\"CoCode\", \"EName\", \"CurCode\") VALUES ('01', 'Tolvane Sample Trading', 'HKD')"));
    addClient(QStringLiteral("A001"), QStringLiteral("Alder Trading Ltd"), 1000);
    addClient(QStringLiteral("A002"), QStringLiteral("Birch Co"), 5000);
    addClient(QStringLiteral("B001"), QStringLiteral("Cedar Inc"), 0);
    addClient(QStringLiteral("C001"), QStringLiteral("長江貿易公司"), -50.25);

    addJournal(QStringLiteral("AR000001"), QStringLiteral("I000001"), QDate(2026, 2, 20), QStringLiteral("A001"), QStringLiteral("In"), 200, 0);
    addJournal(QStringLiteral("AR000002"), QStringLiteral("I000002"), QDate(2026, 3, 1), QStringLiteral("A001"), QStringLiteral("In"), 1250.5, 0);
    addJournal(QStringLiteral("AR000003"), QStringLiteral("R000001"), QDate(2026, 3, 5), QStringLiteral("A001"), QStringLiteral("SR"), 0, 150.25);
    addJournal(QStringLiteral("AR000004"), QStringLiteral("PM000001"), QDate(2026, 3, 10), QStringLiteral("A001"), QStringLiteral("PM"), 0, 800);
    addJournal(QStringLiteral("AR000005"), QStringLiteral("I000003"), QDate(2026, 3, 31), QStringLiteral("A001"), QStringLiteral("In"), 99.99, 0);
    addJournal(QStringLiteral("AR000006"), QStringLiteral("I000004"), QDate(2026, 4, 2), QStringLiteral("A001"), QStringLiteral("In"), 10, 0);
    addJournal(QStringLiteral("AR000007"), QStringLiteral("I000005"), QDate(2026, 3, 12), QStringLiteral("B001"), QStringLiteral("In"), 0, 0);
    addJournal(QStringLiteral("AR000008"), QStringLiteral("I000006"), QDate(2026, 3, 15), QStringLiteral("C001"), QStringLiteral("In"), 88.8, 0);

    // The documents behind the rows; the reports read only the journal.
    for (auto [no, client, date, total] : {std::tuple{"I000001", "A001", QDate(2026, 2, 20), 200.0},
                                           std::tuple{"I000002", "A001", QDate(2026, 3, 1), 1250.5},
                                           std::tuple{"I000003", "A001", QDate(2026, 3, 31), 99.99}})
        execute(QStringLiteral("INSERT INTO \"invoice\" (\"InvoiceNo\", \"ClientCode\", \"InvoiceDate\", \"ItemTotal\")"
                               " VALUES (:I, :C, :D, :T)"),
                {{QStringLiteral("I"), no}, {QStringLiteral("C"), client}, {QStringLiteral("D"), date},
                 {QStringLiteral("T"), total}});
    execute(QStringLiteral("INSERT INTO \"SR\" (\"InvoiceNo\", \"ClientCode\", \"InvoiceDate\", \"ItemTotal\")"
                           " VALUES ('R000001', 'A001', '2026-03-05', 150.25)"));
    execute(QStringLiteral("INSERT INTO \"DN\" (\"DNNo\", \"ClientCode\", \"DNDate\")"
                           " VALUES ('D000001', 'A001', '2026-03-06')"));
    for (auto [item, invoice, pay] : {std::tuple{1, "I000001", 200.0}, std::tuple{2, "I000002", 600.0}})
        execute(QStringLiteral("INSERT INTO \"ARPAID\" (\"JnlNo\", \"ItemNo\", \"InvoiceNo\", \"Pay\", \"JnlDate\")"
                               " VALUES ('AR000004', :N, :I, :P, '2026-03-10')"),
                {{QStringLiteral("N"), item}, {QStringLiteral("I"), invoice}, {QStringLiteral("P"), pay}});
}

::testing::AssertionResult matchesGolden(const report::PageModel &model, const QString &name)
{
    return testsupport::matchesGoldenFile(model, QStringLiteral(TOLVANE_SOURCE_DIR "/tests/reports/golden"), name);
}

} // namespace reportstest
