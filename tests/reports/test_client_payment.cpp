// The customer payment history on invoices and receipts posted through the data module: which customers
// and receipts it lists, its three levels of sums of the printed payments, the receipt's memo growing its
// band, and the data module's customer table left as an open invoice window needs it.
#include "ReportsFixture.h"

#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/report/PageModel.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgClientPayment.h"
#include "tests/support/QueryText.h"

#include <QRegularExpression>

using namespace reportstest;

namespace {

class ClientPaymentTest : public ReportsTest
{
protected:
    ~ClientPaymentTest() override { lang::translator().setLanguage(lang::Language::English); }

    // March 2026. Alder pays two invoices in R001 and the rest of one in R002, and once more in April;
    // Birch's R003 settles nothing; Cedar's R004 settled an open item that is gone since; Dogwood only
    // bought.
    void seed(const QString &firstMemo = QStringLiteral("Cheque from Alder"))
    {
        execute(QStringLiteral("INSERT INTO \"company\" (\"CoCode\", \"EName\", \"CurCode\")"
                               " VALUES ('01', 'Tolvane Sample Trading', 'HKD')"));
        addClient(QStringLiteral("A001"), QStringLiteral("Alder Trading Ltd"), 0);
        addClient(QStringLiteral("B001"), QStringLiteral("Birch Co"), 0);
        addClient(QStringLiteral("C001"), QStringLiteral("Cedar Inc"), 0);
        addClient(QStringLiteral("D001"), QStringLiteral("Dogwood Ltd"), 0);
        execute(QStringLiteral("UPDATE \"client\" SET \"Contact1\" = 'Ms Chan', \"Tel1\" = '2555 0101'"));
        postInvoices({{QStringLiteral("I001"), QStringLiteral("A001"), QDate(2026, 3, 1), 1000},
                      {QStringLiteral("I002"), QStringLiteral("A001"), QDate(2026, 3, 2), 500},
                      {QStringLiteral("I003"), QStringLiteral("B001"), QDate(2026, 3, 3), 300},
                      {QStringLiteral("I004"), QStringLiteral("C001"), QDate(2026, 3, 4), 80},
                      {QStringLiteral("I005"), QStringLiteral("D001"), QDate(2026, 3, 5), 70}});
        postReceipts({{QStringLiteral("R001"), QStringLiteral("A001"), QDate(2026, 3, 10), QStringLiteral("HSBC 100234"),
                       firstMemo, {{QStringLiteral("I001"), 600}, {QStringLiteral("I002"), 500}}},
                      {QStringLiteral("R002"), QStringLiteral("A001"), QDate(2026, 3, 20), {}, {},
                       {{QStringLiteral("I001"), 300}}},
                      {QStringLiteral("R003"), QStringLiteral("B001"), QDate(2026, 3, 15), {}, {}, {}},
                      {QStringLiteral("R004"), QStringLiteral("C001"), QDate(2026, 3, 16), {}, {},
                       {{QStringLiteral("I004"), 80}}},
                      {QStringLiteral("R005"), QStringLiteral("A001"), QDate(2026, 4, 2), {}, {},
                       {{QStringLiteral("I001"), 100}}}});
        execute(QStringLiteral("DELETE FROM \"Arunpay\" WHERE \"InvoiceNo\" = 'I004'"));
    }

    std::unique_ptr<TDlgClientPayment> open()
    {
        auto dialog = std::make_unique<TDlgClientPayment>(context());
        dialog->FormShow();
        dialog->ppReport1.printDateTime = printTime;
        dialog->wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        dialog->wwDBDTToDate->setDate(QDate(2026, 3, 31));
        return dialog;
    }

    const report::PageModel &preview(TDlgClientPayment &dialog)
    {
        dialog.BitBtnPreviewClick();
        EXPECT_EQ(exceptions.errors, QStringList());
        EXPECT_FALSE(runner.runs.empty());
        return lastPages();
    }
};

// The items of a component, in page order.
std::vector<report::PageItem> itemsOf(const report::PageModel &pages, const QString &name)
{
    std::vector<report::PageItem> items;
    for (int i = 0; i < pages.pageCount(); ++i)
        for (const report::PageItem &item : pages.page(i).items)
            if (pages.name(item.component) == name)
                items.push_back(item);
    return items;
}

} // namespace

TEST_F(ClientPaymentTest, ListsEachReceiptWithItsAllocationsAndSumsThePrintedPayments)
{
    seed();
    // The receipt's own total no longer agrees with its lines: the report sums the lines.
    execute(QStringLiteral("UPDATE \"ArJnl\" SET \"TotalCr\" = 999 WHERE \"JnlNo\" = 'R002'"));
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Print Customer Payment History Report"));
    const report::PageModel &pages = preview(*dialog);
    // Dogwood bought only; Birch keeps his group though his receipt settled nothing and is not printed.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextClientCode")), QStringList({"A001", "B001", "C001"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextJnlNo")), QStringList({"R001", "R002", "R004"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextChequeNo")), QStringList({"HSBC 100234"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"I001", "I002", "I001", "I004"}));
    // The allocation whose open item is gone prints without its date.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInvoiceDate")), QStringList({"01/03/2026", "02/03/2026", "01/03/2026"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextPay")), QStringList({"600.00", "500.00", "300.00", "80.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcPay")), QStringList({"1,100.00", "300.00", "80.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("varSubTotal")), QStringList({"1,400.00", "0.00", "80.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("varTotal")), QStringList({"1,480.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")),
              QStringList({"A001 - D001; 01/03/2026 - 31/03/2026"}));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("client-payment")));

    // A second run gives the same totals.
    const report::PageModel &again = preview(*dialog);
    EXPECT_EQ(again.texts(QStringLiteral("varSubTotal")), QStringList({"1,400.00", "0.00", "80.00"}));
    EXPECT_EQ(again.texts(QStringLiteral("varTotal")), QStringList({"1,480.00"}));
    dialog->done(0);
}

TEST_F(ClientPaymentTest, ALongMemoGrowsItsReceiptAndTheAllocationsStartBelowIt)
{
    QStringList memo;
    for (int i = 1; i <= 30; ++i)
        memo << QStringLiteral("memo line %1").arg(i);
    seed(memo.join(QLatin1Char('\n')));
    auto dialog = open();
    const report::PageModel &pages = preview(*dialog);
    // The memo fits the first page; what follows it flows on.
    EXPECT_EQ(pages.pagesOf(QStringLiteral("ppDBMemoMemo")).front(), 0);
    EXPECT_EQ(pages.pagesOf(QStringLiteral("ppDBTextInvoiceNo")).front(), 0);
    // Thirty lines, each below the one before; the allocations start below the last.
    const std::vector<report::PageItem> memos = itemsOf(pages, QStringLiteral("ppDBMemoMemo"));
    ASSERT_EQ(memos.size(), 30u);
    for (size_t i = 1; i < memos.size(); ++i)
        EXPECT_GT(memos[i].y, memos[i - 1].y);
    const std::vector<report::PageItem> invoices = itemsOf(pages, QStringLiteral("ppDBTextInvoiceNo"));
    ASSERT_FALSE(invoices.empty());
    EXPECT_GE(invoices.front().y + 0.01, memos.back().y + memos.back().height);
    EXPECT_GT(invoices.front().y - memos.front().y, 80);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBMemoMemo")).value(29), QStringLiteral("memo line 30"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcPay")).value(0), QStringLiteral("1,100.00"));
}

TEST_F(ClientPaymentTest, AnOpenInvoiceWindowKeepsTheCustomerTableAndCanStillPickACustomer)
{
    seed();
    // The invoice window finds its customers through the data module's table.
    dm->taClient.open();
    {
        auto dialog = open();
        preview(*dialog);
        dialog->done(0);
    }
    ASSERT_TRUE(dm->taClient.active());
    EXPECT_FALSE(dm->taClient.hasRange());
    EXPECT_EQ(dm->taClient.recordCount(), 4);
    EXPECT_TRUE(dm->taClient.findKey({QStringLiteral("D001")}));
    dm->taClient.close();

    // Opened by the dialog, it is closed with it.
    auto dialog = open();
    dialog->done(0);
    EXPECT_FALSE(dm->taClient.active());
}

TEST_F(ClientPaymentTest, NoPerCustomerOrPerReceiptStatementScansAWholeTable)
{
    TDlgClientPayment dialog(context());
    for (db::Query *query : {&dialog.quClient, &dialog.quArJnl, &dialog.quArJnlDetail, &dialog.quArPaid}) {
        const QString sql = query->sql().join(QLatin1Char(' ')).replace(QRegularExpression(QStringLiteral(":\\w+")),
                                                                        QStringLiteral("'A001'"));
        const QString plan = testsupport::rowsText(dm->dsOndrel, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        SCOPED_TRACE(sql.toStdString() + "\n" + plan.toStdString());
        for (const QString &line : plan.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_FALSE(line.contains(QLatin1String("SCAN ")) && !line.contains(QLatin1String("INDEX")));
    }
}

using ClientPaymentScreenshot = ClientPaymentTest;

TEST_F(ClientPaymentScreenshot, PaymentHistoryDialog)
{
    seed();
    expectScreenshotsInEveryLanguage([this] { return std::make_unique<TDlgClientPayment>(context()); },
                                     QStringLiteral("DlgClientPayment"));
}
