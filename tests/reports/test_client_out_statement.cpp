// The outstanding-invoice statement: customers with open items dated in the period, on pages of their
// own, the unsettled items with their net amount and balance after discounts, and the issue date.
#include "ReportsFixture.h"

#include "platform/report/PageModel.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgClientOutStatement.h"

using namespace reportstest;

namespace {

class ClientOutStatementTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        seedJournal();
    }

    std::unique_ptr<TDlgClientOutStatement> open()
    {
        auto dialog = std::make_unique<TDlgClientOutStatement>(context());
        dialog->FormShow();
        dialog->ppReport1.printDateTime = printTime;
        dialog->wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        dialog->wwDBDTToDate->setDate(QDate(2026, 3, 31));
        return dialog;
    }

    sys::FixedClock clock{QDateTime(QDate(2026, 4, 2), QTime(9, 0))};
};

} // namespace

TEST_F(ClientOutStatementTest, ListsTheUnsettledItemsOfThePeriodPerCustomer)
{
    const QDate d(2026, 3, 10);
    // Residues (ItemTotal - Paid) 0.01, 0.004, -0.001, -0.0004, -0.01.
    addOpenItem({"I1", "A001", d, d, 10.01, 10});
    addOpenItem({"I2", "A001", d, d, 10.004, 10});
    addOpenItem({"I3", "A001", d.addDays(1), d, 9.999, 10});
    addOpenItem({"I4", "A001", d.addDays(1), d, 9.9996, 10});
    addOpenItem({"I5", "A001", d.addDays(2), d, 9.99, 10});
    // Settled but for its discounts: listed with nothing left.
    addOpenItem({"I6", "A001", d.addDays(3), d, 100, 95, "In", std::nullopt, std::nullopt, 3, 2});
    // Openings: a debit one is an invoice, a credit one a return; a return; late on the To date.
    addOpenItem({"O1", "A001", d.addDays(4), d, 40, 0, "Opening"});
    addOpenItem({"O2", "A001", d.addDays(4), d, -25, 0, "Opening"});
    addOpenItem({"R1", "A001", QStringLiteral("2026-03-31T17:45:00"), d, -12.5, 0, "SR"});
    // Outside the period, and a customer whose items of the period are all settled.
    addOpenItem({"I7", "A001", QDate(2026, 2, 28), d, 70, 0});
    addOpenItem({"I8", "A001", QDate(2026, 4, 1), d, 70, 0});
    addOpenItem({"I9", "B001", d, d, 300, 300});
    addOpenItem({"I10", "C001", d, d, 88.8, 0});

    auto dialog = open();
    EXPECT_EQ(dialog->wwDBDTIssueDate->date(), QDate(2026, 4, 2));
    dialog->BitBtnPreviewClick();
    const report::PageModel &pages = lastPages();
    EXPECT_EQ(pages.pageCount(), 2);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextEName")), QStringList({"Alder Trading Ltd", "長江貿易公司"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInvoiceNo")),
              QStringList({"I1", "I3", "I5", "I6", "O1", "O2", "R1", "I10"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextReason")),
              QStringList({"Invoice", "Invoice", "Invoice", "Invoice", "Invoice", "Sales Return", "Sales Return",
                           "Invoice"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetTotal")).at(3), QStringLiteral("95.00"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextBalance")).at(3), QStringLiteral("0.00"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcBalance")), QStringList({"2.50", "88.80"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")), QStringList({"02/04/2026", "02/04/2026"}));
    EXPECT_TRUE(pages.texts(QStringLiteral("ppSystemVariablePage")).isEmpty());
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("client-out-statement")));
}

TEST_F(ClientOutStatementTest, FromCodeLeavesTheToCodeAndAnEmptyIssueDateBecomesToday)
{
    auto dialog = open();
    dialog->wwDBLCFrom->setText(QStringLiteral("B001"));
    Q_EMIT dialog->wwDBLCFrom->closeUp(true);
    EXPECT_EQ(dialog->wwDBLCTo->text(), QStringLiteral("C001"));
    dialog->wwDBDTIssueDate->setText({});
    dialog->BitBtnPreviewClick();
    EXPECT_EQ(dialog->wwDBDTIssueDate->date(), QDate(2026, 4, 2));
    EXPECT_EQ(dialog->FIssueDate, QDate(2026, 4, 2));
}
