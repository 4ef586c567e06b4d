// Empty All Transactions File from the Database Tools menu of a started main window beside a companion
// program: the gate, the sole-user test, the two warnings, the period window after the wipe, the frame's
// clean-up also after a failure, and the program still working afterwards (an invoice entered with tax).
#include "OtherCopy.h"
#include "ShellFixture.h"

#include "admin/TfmACStart.h"
#include "masters/TDlgShowUnit.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DBGrid.h"
#include "sales/TfmInvoice.h"
#include "shell/TMainForm.h"
#include "tests/support/QueryText.h"

#include <QAction>

namespace {

using Answer = ui::MessageAnswer;

// SetUp seeds a company year of twelve periods, a tax of 5, one customer owing 80 on the unpaid
// invoice OLD1 and one stock item at 92 on hand from an opening 100, then shows the main window as
// SUPERVISOR; the test drives the menu command against that data.
class WipeCommandTest : public ShellTest {
protected:
    void SetUp() override {
        // The companion is put in the program folder as an empty file; SetUp stops if it cannot be
        // created.
        QFile companion(QDir(programFolder()).filePath(QStringLiteral("Corsal.exe")));
        ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
        prepareDataFolder(dataFolder(), QStringLiteral("2.91"));
        {
            // Scoped so this seeding connection ends before the main window is made.
            db::Database database;
            database.setPath(dataFolder());
            database.connect();
            // The customer balance of 80 matches OLD1's unpaid 80, and the stock is 8 below its
            // opening; the test later expects both reset. CLERK gets a right on function 21000
            // only, not on 95000, so the gate refuses it.
            for (const char* seed :
                 {"update \"company\" set \"CurCode\" = 'HKD', \"TaxType\" = 'C', \"TaxIsBeforeDisc\" = 0, "
                  "\"StartDate\" = '2026-01-01', \"EndDate\" = '2026-12-31'",
                  "insert into \"currency\" (\"CurCode\", \"CurRate\") values ('HKD', 1)",
                  "insert into \"terms\" (\"TermsCode\", \"PaymentDays\") values ('30 DAYS', 30)",
                  "insert into \"tax\" (\"TaxCode\", \"TaxRate\") values ('VAT', 5)",
                  "insert into \"client\" (\"ClientCode\", \"EName\", \"CurCode\", \"PaymentTerm\", \"PayType\", \"Active\", "
                  "\"OpeningBal\", \"CurrentBal\", \"CreditLtd\") values ('C1', 'First Customer', 'HKD', '30 DAYS', '1', 1, 0, 80, 0)",
                  "insert into \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"SellPrice\", \"StockOnHand\", "
                  "\"OpeningStock\", \"ESmallUnit\") values ('S1', 'Pens', 12, 10, 92, 100, 'PCS')",
                  "insert into \"invoice\" (\"InvoiceNo\", \"ClientCode\") values ('OLD1', 'C1')",
                  "insert into \"Arunpay\" (\"InvoiceNo\", \"ClientCode\", \"ItemTotal\", \"Paid\", \"Type\") "
                  "values ('OLD1', 'C1', 80, 0, 'In')",
                  "insert into \"NRight\" (\"UserID\", \"FID\", \"Read\", \"INV\") values ('CLERK', 21000, 1, 1)"})
                database.execute(QString::fromLatin1(seed));
            // Twelve periods of 2026, the first one locked.
            for (int month = 1; month <= 12; ++month)
                database.execute(QStringLiteral("insert into \"PERIOD\" (\"Period\", \"StartDate\", \"EndDate\", \"Active\") "
                                                "values (:p, :s, :e, :a)"),
                                 {{"p", QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))}, {"s", QDate(2026, month, 1)},
                                  {"e", QDate(2026, month, 1).addMonths(1).addDays(-1)}, {"a", month != 1}});
        }
        ProgramSetup& s = makeSetup({dataFolder()});
        form = std::make_unique<TMainForm>(s.context());
        expectLogon(QStringLiteral("SUPERVISOR"), kTestPassword);
        // Showing the window asks AppendAc once; No is given so FormShow can finish.
        messages.expect(QStringLiteral("AppendAc"), Answer::No);
        ASSERT_TRUE(form->FormShow());
    }
    void TearDown() override {
        // Clears any injected write failure left by a test that stopped early, so closing the
        // window writes normally.
        setup->dataModule.dsOndrel.failWriteStatement(0);
        if (form) form->close();
        form.reset();
    }

    // Each row comes back as its values followed by '|' and a newline; no rows give an empty
    // string.
    QString rows(const QString& sql) { return testsupport::rowsText(setup->dataModule.dsOndrel, sql); }
    void trigger() { form->action(QStringLiteral("EmptyAllTransactions1"))->trigger(); }
    // What every run of the command leaves behind, whatever its end.
    void expectFrameUndone() {
        // Whatever the end, the bulk flag is off, the sole-user hold is released, the user and
        // function tables are open with the user row back on the logged-on user, and the company
        // and client tables are closed.
        TdmMasterData& dm = setup->dataModule;
        EXPECT_FALSE(BulkUpdate);
        EXPECT_FALSE(dm.dsOndrel.holdsSoleUser());
        EXPECT_TRUE(dm.taUser.active());
        EXPECT_TRUE(dm.taFunction.active());
        EXPECT_EQ(dm.taUser.field(u"USERID").asString(), CurrentUserID);
        EXPECT_FALSE(dm.taCompany.active());
        EXPECT_FALSE(dm.taClient.active());
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(WipeCommandTest, FromTheMenuWithItsGateWarningsAndPeriodWindow) {
    // Without the Read right on 95000 nothing is asked.
    CurrentUserID = QStringLiteral("CLERK");
    // NoRight is expected with no answer; the command stops before any warning.
    messages.expect(QStringLiteral("NoRight"));
    trigger();
    CurrentUserID = QStringLiteral("SUPERVISOR");

    {
        // A second copy on the same data folder fails the sole-user test, so only MoreUser shows;
        // the copy ends with the block, before the next run.
        OtherCopy other(dataFolder());
        messages.expect(QStringLiteral("MoreUser"));
        trigger();
    }
    messages.expect(QStringLiteral("ClearAllTransation"), Answer::Yes);
    // Refusing the second warning leaves the data as it was, OLD1 still unpaid.
    messages.expect(QStringLiteral("ClearAllTransation2"), Answer::No);
    trigger();
    expectFrameUndone();
    EXPECT_EQ(rows("select \"InvoiceNo\" from \"Arunpay\""), "OLD1|\n");

    // A failure rolls the wipe back, shows the error and opens no period window.
    messages.expect(QStringLiteral("ClearAllTransation"), Answer::Yes);
    messages.expect(QStringLiteral("ClearAllTransation2"), Answer::Yes);
    messages.expect(QStringLiteral("Injected write failure"));
    // Injects a write failure during the wipe, whose message is expected above, and clears it at
    // once so later runs write normally; OLD1 still present shows the rollback.
    setup->dataModule.dsOndrel.failWriteStatement(3);
    trigger();
    setup->dataModule.dsOndrel.failWriteStatement(0);
    expectFrameUndone();
    EXPECT_EQ(rows("select \"InvoiceNo\" from \"invoice\""), "OLD1|\n");

    // Yes twice: the wipe, then the period window with the company row in edit, whose closing rebuilds
    // the periods, all open.
    messages.expect(QStringLiteral("ClearAllTransation"), Answer::Yes);
    messages.expect(QStringLiteral("ClearAllTransation2"), Answer::Yes);
    // While the period window is open the bulk flag is still on and the company row is in edit.
    modals.expect(QStringLiteral("fmACStart"), [this](QDialog&) {
        EXPECT_TRUE(BulkUpdate);
        EXPECT_EQ(setup->dataModule.taCompany.state(), db::State::Edit);
    });
    trigger();
    expectFrameUndone();
    // Both tables empty give an empty string.
    EXPECT_EQ(rows("select \"InvoiceNo\" from \"invoice\" union all select \"InvoiceNo\" from \"Arunpay\""), QString());
    // The customer's 80 goes to 0 and the stock goes from 92 back to its opening 100.
    EXPECT_EQ(rows("select \"CurrentBal\" from \"client\" union all select \"StockOnHand\" from \"stock\""), "0|\n100|\n");
    // All twelve periods, the locked first one included, are active after the window closes.
    EXPECT_EQ(rows("select count(*) from \"PERIOD\" where \"Active\" = 1"), "12|\n");

    // The program works on: an invoice entered from the menu computes its tax.
    modals.expect(QStringLiteral("fmInvoice"), [this](QDialog& dialog) {
        auto& invoice = static_cast<TfmInvoice&>(dialog);
        invoice.BitBtnAdd->click();
        ASSERT_TRUE(invoice.isEditing());
        // Customer C1 is set on the new invoice header before one line is appended.
        invoice.header().field(u"ClientCode").setString(QStringLiteral("C1"));
        db::Table& line = invoice.lines();
        line.append();
        ui::DBGrid& grid = *invoice.wwDBGrid1;
        grid.setCurrentIndex(grid.model()->index(0, 1));
        // Registered before the stock code is entered; the quantity given is 3 small units and no
        // large ones.
        modals.expect(QStringLiteral("DlgShowUnit"), [](QDialog& quantity) {
            auto& unit = static_cast<TDlgShowUnit&>(quantity);
            unit.acEditLargeUnit->setValue(0);
            unit.acEditSmallUnit->setValue(3);
            unit.BitBtnOK->click();
        });
        line.field(u"InventoryCode").setString(QStringLiteral("S1"));
        QCoreApplication::processEvents();
        if (grid.currentIndex().column() == 1) grid.setCurrentIndex(grid.model()->index(0, 2));
        line.post();
        messages.expect(QStringLiteral("PrintInvoice"), Answer::No);
        invoice.BitBtnSave->click();
        EXPECT_FALSE(invoice.isEditing());
    });
    form->action(QStringLiteral("InvoiceEntry1"))->trigger();
    // The first recorded error, if any, is printed with the failure.
    EXPECT_TRUE(errors.errors.empty()) << (errors.errors.empty() ? std::string() : errors.errors.front());
    // 3 pieces at a sell price of 10 make 30, and 1.43 equals 30 × 5 / 105 rounded to cents.
    EXPECT_EQ(rows("select \"TaxAmount\" from \"invoice\""), "1.43|\n");
}

}  // namespace
