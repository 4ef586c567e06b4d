// The vendor payment window's periods with the ledger link (kept in the data module, since the journal
// row stores none), the search, and the window's pictures in the three languages.
#include "VendorPaymentWindowTest.h"

#include "platform/ui/DBGrid.h"

#include <QScopeGuard>

namespace {

using Answer = ui::MessageAnswer;

// Fixture whose seedPayment writes saved payments straight into ApJnl, so Edit, Delete and the
// search have rows without going through Add.
class VendorPaymentRules : public VendorPaymentWindowTest {
protected:
    void seedPayment(const QString& number, const QString& vendor, double total, const QString& date = "2026-03-20")
    {
        // JnlNo and BillNo both take the number, and TotalDr and ForTotalDr both take the total at
        // HKD rate 1. The default date falls in P1 of the two-period links used below.
        execute("insert into \"ApJnl\" (\"JnlNo\", \"BillNo\", \"JnlDate\", \"VendorCode\", \"VoucherType\", \"Source\", "
                "\"TotalDr\", \"ForTotalDr\", \"CurCode\", \"CurRate\") "
                "values (:n, :n, :d, :v, 'PM', 'AP', :t, :t, 'HKD', 1)",
                {{"n", number}, {"v", vendor}, {"t", total}, {"d", date}});
    }
};

// P0 covers 2025 and is marked 0; P1 runs from 2026 on and is marked 1.
TEST_F(VendorPaymentRules, ADateInNoPeriodBecomesTodayInTodaysPeriodAndTheSaveGoesOn)
{
    linkLedger("('P0', '2025-01-01', '2025-12-31', 0), ('P1', '2026-01-01', '2099-12-31', 1)");
    openPayments();
    ASSERT_TRUE(dm->GLLink);
    add();
    EXPECT_EQ(dm->PaymentPeriod, "P1");
    enterTotal(1000);
    header().field(u"JnlDate").setDate(QDate(2020, 6, 1));
    // A stale period is forced in to show that the save works the period out again from the date.
    dm->PaymentPeriod = QStringLiteral("P0");
    messages.expect("NotInPeriod");
    savePayment();
    ASSERT_FALSE(payment->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(dm->PaymentPeriod, "P1");
    EXPECT_EQ(value("select \"JnlDate\" from \"ApJnl\" where \"VoucherType\" = 'PM'"),
              QDate::currentDate().toString(Qt::ISODate));

    // A date in the inactive period is refused at the save and the payment stays as written.
    messages.expect("EditRecord", Answer::Yes);
    payment->BitBtnEdit->click();
    ASSERT_TRUE(payment->isEditing());
    // 2025-06-01 lies in P0, whose flag is 0. The save refuses with PeriodLocked, keeps the window
    // editing and leaves the focus on the date.
    header().field(u"JnlDate").setDate(QDate(2025, 6, 1));
    messages.expect("PeriodLocked");
    savePayment();
    EXPECT_TRUE(payment->isEditing());
    EXPECT_EQ(dm->PaymentPeriod, "P0");
    EXPECT_TRUE(payment->DBEditJnlDate->hasFocus());
    cancelPayment();
}

// The only period is 2020, so today lies in none of them.
TEST_F(VendorPaymentRules, TodayInNoPeriodStopsAddAfterTheNumberWasTakenAndCancelGivesItBack)
{
    linkLedger("('P0', '2020-01-01', '2020-12-31', 1)");
    execute("delete from \"systemno\"");
    execute("insert into \"systemno\" (\"APVoucherNo\") values ('V000005')");
    openPayments();
    messages.expect("NotInPeriod");
    messages.expect("PeriodLocked");
    payment->BitBtnAdd->click();
    EXPECT_TRUE(payment->isEditing());
    EXPECT_EQ(dm->PaymentPeriod, "");
    // The counter moved from V000005 to V000006 before the period checks refused. Cancel returns
    // the number because it is still the last one issued.
    EXPECT_EQ(counter(), "V000006");
    cancelPayment();
    EXPECT_EQ(counter(), "V000005");
}

// V000001 is dated in P0, so Edit and Delete answer only PeriodLocked and never ask EditRecord or
// DeleteRecord. V000002 lies in P1 and is asked, and the No answers leave both rows.
TEST_F(VendorPaymentRules, EditAndDeleteTestTheStoredDatesPeriodSilently)
{
    linkLedger("('P0', '2025-01-01', '2025-12-31', 0), ('P1', '2026-01-01', '2099-12-31', 1)");
    seedPayment("V000001", "V1", 10, "2025-06-01");
    seedPayment("V000002", "V1", 20, "2026-03-20");
    openPayments();
    ASSERT_TRUE(header().locate(QStringLiteral("JnlNo"), {QStringLiteral("V000001")}));
    messages.expect("PeriodLocked");
    payment->BitBtnEdit->click();
    EXPECT_EQ(dm->PaymentPeriod, "P0");
    messages.expect("PeriodLocked");
    payment->BitBtnDel->click();
    EXPECT_FALSE(payment->isEditing());

    ASSERT_TRUE(header().locate(QStringLiteral("JnlNo"), {QStringLiteral("V000002")}));
    messages.expect("EditRecord", Answer::No);
    payment->BitBtnEdit->click();
    EXPECT_EQ(dm->PaymentPeriod, "P1");
    messages.expect("DeleteRecord", Answer::No);
    payment->BitBtnDel->click();
    EXPECT_EQ(count("ApJnl", "\"VoucherType\" = 'PM'"), 2);
}

TEST_F(VendorPaymentRules, TheSearchPositionsTheWindowAndTheJournalOnTheChosenPayment)
{
    seedPayment("V000001", "V1", 10);
    seedPayment("V000002", "V4", 20);
    openPayments();
    QStringList offered;
    // The dialog is expected by object name. It records the first column of every row offered,
    // then searches for V000002 and confirms.
    modals.expect("wwLpDlgApJnl", [&offered](QDialog& d) {
        auto& dialog = static_cast<ui::LookupDialog&>(d);
        EXPECT_EQ(dialog.font().pointSize(), 10);
        const QAbstractItemModel& rows = *dialog.grid->model();
        for (int row = 0; row < rows.rowCount(); ++row)
            offered << rows.index(row, 0).data().toString();
        QTest::keyClicks(dialog.edSearch, "V000002");
        dialog.BitBtnOK->click();
    });
    payment->sbSearch->click();
    EXPECT_EQ(offered, QStringList({"V000001", "V000002"})) << "payments only, not the invoices' journal rows";
    EXPECT_EQ(header().field(u"JnlNo").asString(), "V000002");
    EXPECT_EQ(payment->DBEditJnlNo->text(), "V000002");
    EXPECT_EQ(dm->taApJnl.field(u"JnlNo").asString(), "V000002");
    EXPECT_EQ(dm->taApJnl.indexFields(), "JnlNo;BillNo");

    add();
    EXPECT_FALSE(payment->sbSearch->isEnabled());
    // The search button is off while adding, and a direct call opens no dialog because none is
    // expected.
    payment->searchDocument();   // an unexpected dialog would fail the test
    cancelPayment();
    // The journal is the window's: it goes with the window.
    payment.reset();
    EXPECT_FALSE(dm->taApJnl.active());
}

TEST_F(VendorPaymentRules, NoPrintLanguageKeysOrMasterWindow)
{
    bool opened = false;
    // The master-window hook is swapped for a recorder. The scope guard puts back null even when
    // an assertion ends the test early.
    documents::EntryWindow::openMasterWindow() = [&](const QString&) { return opened = true; };
    const auto reset = qScopeGuard([] { documents::EntryWindow::openMasterWindow() = nullptr; });
    openPayments();
    EXPECT_EQ(payment->printAction, nullptr);
    add();
    payment->partnerLookup->lineEdit()->setFocus(Qt::OtherFocusReason);
    // F6 in the vendor lookup and Ctrl+S on the window must neither open a master window nor
    // change the language.
    QTest::keyClick(payment->partnerLookup->lineEdit(), Qt::Key_F6);
    QTest::keyClick(payment.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(opened);
    EXPECT_EQ(lang::translator().language(), lang::Language::English);
    cancelPayment();
}

using VendorPaymentScreenshot = VendorPaymentRules;

TEST_F(VendorPaymentScreenshot, VendorPaymentWithLines)
{
    TfmVendorPayment& form = openPayments();
    add();
    enterTotal(1000);
    header().field(u"ChequeNo").setString("CHQ-12");
    reviewScreenshots(form, QStringLiteral("fmVendorPayment-lines"));
    lang::translator().setLanguage(lang::Language::SimplifiedChinese);
    // Column 0 of the lines grid is checked in Simplified Chinese, and the language goes back to
    // English before cancel.
    EXPECT_EQ(form.wwDBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "发票编号");
    lang::translator().setLanguage(lang::Language::English);
    cancelPayment();
}

}  // namespace
