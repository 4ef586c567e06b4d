// The receipt window's periods with the ledger link, F6 into the customer file, the search, the print
// command with its PDF, and the window's pictures in the three languages.
#include "ReceiptWindowTest.h"

#include "platform/report/PagePainter.h"
#include "sales/TdlgArPayVoucher.h"
#include "tests/support/CapturingReportRunner.h"
#include "tests/support/PdfText.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

using Answer = ui::MessageAnswer;

class ReceiptRules : public ReceiptWindowTest {
protected:
    // Writes a saved receipt straight into ARJNL, with the number as both JnlNo and BillNo, HKD at
    // rate 1, and `period` stored in DocNo.
    void seedReceipt(const QString& number, const QString& client, double total, const QString& period = {})
    {
        execute("insert into \"ARJNL\" (\"JnlNo\", \"BillNo\", \"JnlDate\", \"ClientCode\", \"VoucherType\", \"Source\", "
                "\"TotalCr\", \"ForTotalCr\", \"CurCode\", \"CurRate\", \"DocNo\") "
                "values (:n, :n, '2026-03-20', :c, 'PM', 'AR', :t, :t, 'HKD', 1, :p)",
                {{"n", number}, {"c", client}, {"t", total}, {"p", period}});
    }
    // The next receipt number the counter holds.
    QString counter() { return value("select \"ARVoucherNo\" from \"systemno\""); }
};

TEST_F(ReceiptRules, TodayInNoPeriodStopsAddAfterTheNumberWasTakenAndCancelGivesItBack)
{
    // The only period lies in the past, so today falls in none, and Add reports NotInPeriod and
    // then PeriodLocked.
    linkLedger("('P1', '2020-01-01', '2020-12-31', 1)");
    execute("insert into \"systemno\" (\"ARVoucherNo\") values ('R000005')");
    openReceipts();
    ASSERT_TRUE(dm->GLLink);
    messages.expect("NotInPeriod");
    messages.expect("PeriodLocked");
    // Add still takes R000005 and moves the counter on. The receipt opens with focus on its date,
    // so the clerk can redate it.
    receipt->BitBtnAdd->click();
    EXPECT_TRUE(receipt->isEditing());
    EXPECT_EQ(header().field(u"JnlNo").asString(), "R000005");
    EXPECT_EQ(counter(), "R000006");
    EXPECT_TRUE(receipt->DBEditJnlDate->hasFocus());
    // Cancel hands the number back to the counter and writes nothing.
    cancelReceipt();
    EXPECT_EQ(counter(), "R000005");
    EXPECT_EQ(count("ARJNL"), 0);

    // A period that holds today: Add goes through and the receipt takes its code.
    execute("insert into \"PERIOD\" (\"Period\", \"StartDate\", \"EndDate\", \"Active\") "
            "values ('P2', '2021-01-01', '2099-12-31', 1)");
    // With an active period that covers today, Add raises no message and copies the period code
    // into DocNo.
    add();
    EXPECT_EQ(header().field(u"DocNo").asString(), "P2");
    cancelReceipt();
}

TEST_F(ReceiptRules, EditAndDeleteInALockedPeriodAreRefused)
{
    // Active 0 marks P1 locked, so the receipt seeded in P1 can be neither edited nor deleted.
    linkLedger("('P1', '2026-01-01', '2026-12-31', 0)");
    seedReceipt("R000001", "C1", 10, "P1");
    openReceipts();
    messages.expect("PeriodLocked");
    receipt->BitBtnEdit->click();
    messages.expect("PeriodLocked");
    receipt->BitBtnDel->click();
    EXPECT_FALSE(receipt->isEditing());
    EXPECT_EQ(count("ARJNL"), 1);
}

TEST_F(ReceiptRules, F6ShowsEveryCustomerAndTheOneBroughtBackComesWithItsOpenInvoices)
{
    int shown = 0;
    // Stands in for the customer file window: it records how many customers it sees and leaves C4
    // current as the one brought back.
    documents::EntryWindow::openMasterWindow() = [&](const QString& windowClass) {
        EXPECT_EQ(windowClass, "TfmClient");
        shown = dm->taClient.recordCount();
        EXPECT_TRUE(dm->taClient.locate(QStringLiteral("ClientCode"), {QStringLiteral("C4")}));
        return true;
    };
    // Clears the hook when the test ends, so no later test runs this lambda.
    const auto reset = qScopeGuard([] { documents::EntryWindow::openMasterWindow() = nullptr; });
    openReceipts();
    add();
    enterTotal(150);
    receipt->partnerLookup->lineEdit()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(receipt->partnerLookup->lineEdit(), Qt::Key_F6);
    EXPECT_EQ(shown, 5) << "the customer file shows those without a balance too";
    EXPECT_EQ(header().field(u"ClientCode").asString(), "C4");
    // Bringing back C4 drops the C1 lines allocated above and loads C4's open items.
    EXPECT_EQ(allocation(), "");
    EXPECT_EQ(openInvoices(), QStringList({"C-1", "I4"}));
    cancelReceipt();
}

TEST_F(ReceiptRules, TheSearchShowsTheChosenReceiptInBrowseOnly)
{
    seedReceipt("R000001", "C1", 10);
    seedReceipt("R000002", "C4", 20);
    // An 'In' row, which the search must leave out.
    execute("insert into \"ARJNL\" (\"JnlNo\", \"BillNo\", \"VoucherType\") values ('A000001', 'I1', 'In')");
    openReceipts();
    QStringList offered;
    modals.expect("wwLpDlgArJnl", [&offered](QDialog& d) {
        auto& dialog = static_cast<ui::LookupDialog&>(d);
        EXPECT_EQ(dialog.font().pointSize(), 10);
        const QAbstractItemModel& rows = *dialog.grid->model();
        for (int row = 0; row < rows.rowCount(); ++row)
            offered << rows.index(row, 0).data().toString();
        // Typing R000002 and pressing OK picks it; the window then shows that receipt.
        QTest::keyClicks(dialog.edSearch, "R000002");
        dialog.BitBtnOK->click();
    });
    receipt->sbSearch->click();
    EXPECT_EQ(offered, QStringList({"R000001", "R000002"})) << "receipts only";
    EXPECT_EQ(header().field(u"JnlNo").asString(), "R000002");
    EXPECT_EQ(receipt->DBEditJnlNo->text(), "R000002");
    EXPECT_EQ(dm->taArPaySearch.indexFields(), "JnlNo;BillNo");

    add();
    // While adding, search is disabled, and even a direct call opens no dialog.
    EXPECT_FALSE(receipt->sbSearch->isEnabled());
    receipt->searchDocument();   // an unexpected dialog would fail the test
    cancelReceipt();
}

TEST_F(ReceiptRules, F10PrintsTheSavedReceiptToAPdfInBrowseOnly)
{
    if (!testsupport::havePdfText())
        GTEST_SKIP() << "poppler-utils is not installed";
    testsupport::CapturingReportRunner runner;
    openReceipts();
    add();
    enterTotal(150);
    header().field(u"ChequeNo").setString("CHQ-778");
    QTest::keyClick(receipt.get(), Qt::Key_F10);   // no print while the receipt is written
    saveReceipt();
    ASSERT_FALSE(receipt->isEditing());
    const QString number = header().field(u"JnlNo").asString();
    // Opened from browse, the voucher dialog starts at the saved number, and its print goes to the
    // capturing runner.
    modals.expect("dlgArPayVoucher", [&number](QDialog& d) {
        auto& dialog = static_cast<TdlgArPayVoucher&>(d);
        EXPECT_EQ(dialog.wwDBLCFrom->text(), number);
        dialog.BitBtnPrintClick();
    });
    QTest::keyClick(receipt.get(), Qt::Key_F10);
    // Exactly one run: the F10 pressed while editing printed nothing.
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_TRUE(testsupport::containsAll(testsupport::pdfText(*runner.runs.back().pages),
                                         {number, "C1", "I1", "I2", "100.00", "50.00", "150.00"}));
}

using ReceiptScreenshot = ReceiptRules;

TEST_F(ReceiptScreenshot, CustomerReceiptWithLines)
{
    TfmClientPayment& form = openReceipts();
    add();
    enterTotal(150);
    // The fixture reviews the pictures; the language is then switched to check the first column's
    // title and set back to English.
    reviewScreenshots(form, QStringLiteral("fmClientPayment-lines"));
    // The grid's titles follow the language.
    lang::translator().setLanguage(lang::Language::TraditionalChinese);
    EXPECT_EQ(form.wwDBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "發票編號");
    lang::translator().setLanguage(lang::Language::English);
    cancelReceipt();
}

}  // namespace
