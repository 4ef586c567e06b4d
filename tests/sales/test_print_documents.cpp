// The page models of the sales documents as the print dialogs generate them: lines, totals, amounts in
// words, paper and job names, each document on its own pages; the range repair; templates by language
// and format; the designer gate on the owning window's Edit right.
#include "test_print_fixture.h"

#include "data/InvoiceCalc.h"
#include "platform/report/Component.h"
#include "platform/report/TemplateLocator.h"
#include "platform/ui/DBLookupCombo.h"
#include "sales/TDlgDNote.h"
#include "sales/TDlgNewInvoice.h"
#include "sales/TDlgSalesReturn.h"
#include "sales/TdlgArPayVoucher.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

using namespace printtest;

namespace {

// Every test here starts from the same seeded sales documents, and run() drives a print dialog the
// way a user fills in the range and presses Preview.
class DocumentPrint : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // Seeding runs after the base SetUp, which loads the language file and prepares the report
        // dialog test, so every test sees the same invoices, return, delivery note and receipts.
        seedDocuments();
    }

    // FormShow comes first because it fills the range from the entry window; the test's range is
    // typed over those defaults afterwards.
    template <class Dialog>
    void run(Dialog &dialog, const QString &from, const QString &to)
    {
        dialog.FormShow();
        // The printed date and time come from the fixture's printTime, not the clock, so page
        // models stay comparable with the golden files from run to run.
        dialog.ppReport1.printDateTime = printTime;
        dialog.wwDBLCFrom->setText(from);
        dialog.wwDBLCTo->setText(to);
        // Preview sends the run to report::Device::Screen; BitBtnPrintClick is what sends it to
        // the printer.
        dialog.BitBtnPreviewClick();
    }

    // Returns the strings that one named component printed on all pages of the last run, in page
    // order, so a list holds one entry per printed band.
    QStringList texts(const QString &component) const { return lastPages().texts(component); }
};

} // namespace

TEST_F(DocumentPrint, InvoiceLinesTotalsAndWordsOnAPageOfItsOwn)
{
    TDlgNewInvoice dialog(context());
    run(dialog, QStringLiteral("I000001"), QStringLiteral("I000002"));
    // One press of Preview is one recorded run of the report runner.
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs.back().device, report::Device::Screen);
    EXPECT_EQ(runner.runs.back().documentName, QStringLiteral("Invoice"));
    const report::PageSetup &page = lastPages().setup();
    EXPECT_EQ(page.paperMm, QSizeF(210, 178));
    EXPECT_EQ(page.marginsMm, QMarginsF(5, 5, 5, 5));
    EXPECT_TRUE(matchesGolden(lastPages(), QStringLiteral("invoice-computer-form")));

    // The mixed line: 2 boxes of 12 and 6 pieces at 24.00 make 60.00.
    EXPECT_EQ(texts(QStringLiteral("ppDBTextAmount")), QStringList({"60.00", "47.25"}));
    // Shows each line's large and small quantities joined with their units and no spaces; the
    // second line has LargeQty 0, so only 5PCS is printed.
    EXPECT_EQ(texts(QStringLiteral("ppDBTextAutoUnitQty")), QStringList({"2BOX6PCS", "5PCS"}));
    // Both discount amounts come from the seeded row, 10 % of 107.25 rounded up to 10.73 and 5 %
    // of the remaining 96.52 to 4.83.
    EXPECT_EQ(texts(QStringLiteral("ppDBTextDiscountAmount")).first(), QStringLiteral("10.73"));
    EXPECT_EQ(texts(QStringLiteral("ppDBTextDiscountAmount2")).first(), QStringLiteral("4.83"));
    // Balance is item total less both discounts and deposit: 107.25 - 10.73 - 4.83 - 20.00 =
    // 71.69; I000002 gives 0 - 50.00, shown in brackets.
    EXPECT_EQ(texts(QStringLiteral("ppDBTextBalance")), QStringList({"71.69", "(50.00)"}));
    // The double space before AND is part of the expected text; I000002's negative balance prints
    // no words, so the list has one entry.
    EXPECT_EQ(texts(QStringLiteral("ppDBTextInvoiceBalanceWord")),
              QStringList({"SEVENTY ONE DOLLARS  AND SIXTY NINE CENTS ONLY"}));
    // The Chinese amount for the same 71.69, likewise only for the first invoice.
    EXPECT_EQ(texts(QStringLiteral("ppDBTextCInvoiceBalanceWord")), QStringList({"柒 拾 壹 元 陸 角 玖 分正"}));
    // Each invoice starts a page numbered 1.
    ASSERT_EQ(lastPages().pageCount(), 2);
    // Page indexes from pagesOf count from 0 across the whole run, while the printed page number
    // restarts at 1 for each invoice.
    EXPECT_EQ(lastPages().page(1).number, 1);
    EXPECT_EQ(lastPages().pagesOf(QStringLiteral("ppDBTextInvoiceNo")), std::vector<int>({0, 1}));
}

// A template's local balance is what the posting moved the customer's balance by, Cents(rate x
// balance), not the local item total less the local discounts and deposit: the lines are rounded one by
// one, so the two differ on a foreign invoice.
TEST_F(DocumentPrint, LocalBalanceIsWhatThePostingMovesTheCustomersBalanceBy)
{
    // Case one: foreign balance 0.99 x 7.8 = 7.722, giving 7.72 against an item total of 7.71;
    // case two: (100 - 10) x 7.8 = 702 and the deposit 10 x 7.8 = 78, while 780.4 - 78 would give
    // 702.4.
    const struct
    {
        const char *no;
        double foreignTotal, itemTotal, deposit, localBalance, localDeposit;
    } cases[] = {{"I000010", 0.99, 7.71, 0, 7.72, 0}, // three lines of 0.33 USD at 7.8, each rounded to 2.57
                 {"I000011", 100, 780.4, 10, 702, 78}};
    for (const auto &c : cases)
        execute(QStringLiteral("INSERT INTO \"invoice\" (\"InvoiceNo\", \"InvoiceDate\", \"ClientCode\", \"CurCode\","
                               " \"CurRate\", \"ForeignItemTotal\", \"ItemTotal\", \"Deposit\")"
                               " VALUES (:N, '2026-03-09', 'A001', 'USD', 7.8, :F, :L, :D)"),
                {{QStringLiteral("N"), QLatin1String(c.no)}, {QStringLiteral("F"), c.foreignTotal},
                 {QStringLiteral("L"), c.itemTotal}, {QStringLiteral("D"), c.deposit}});
    TDlgNewInvoice dialog(context());
    run(dialog, QStringLiteral("I000010"), QStringLiteral("I000011"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.no);
        // Both invoices are in the dialog's query, so each case moves to its own row before
        // reading the computed fields.
        ASSERT_TRUE(dialog.quInvoice.locate(QStringLiteral("InvoiceNo"), {QString::fromLatin1(c.no)}));
        const double localBalance = dialog.quInvoice.field(u"LocalBalance").asFloat();
        EXPECT_DOUBLE_EQ(localBalance, c.localBalance);
        // Ties the printed figure to data::localBalanceMove, so the print and the posting share
        // one rounding rule.
        EXPECT_EQ(localBalance, data::localBalanceMove(dialog.quInvoice.field(u"Balance").asFloat(), 7.8));
        EXPECT_DOUBLE_EQ(dialog.quInvoice.field(u"LocalDeposit").asFloat(), c.localDeposit);
    }
}

TEST_F(DocumentPrint, DialogStartsOnTheEntryWindowsInvoiceAndAnEmptyToRunsToFifteenZ)
{
    // The entry window's header table stands on I000002; the dialog takes that invoice as both
    // ends of its range.
    standOn(dm->taInvoice, QStringLiteral("I000002"));
    TDlgNewInvoice dialog(context());
    dialog.FormShow();
    EXPECT_EQ(dialog.wwDBLCFrom->text(), QStringLiteral("I000002"));
    EXPECT_EQ(dialog.wwDBLCTo->text(), QStringLiteral("I000002"));
    EXPECT_EQ(dialog.CBFormat->currentIndex(), 0);
    // Printing goes to report::Device::Printer, and with From equal to To only the one invoice
    // comes out.
    dialog.BitBtnPrintClick();
    EXPECT_EQ(runner.runs.back().device, report::Device::Printer);
    EXPECT_EQ(texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"I000002"}));

    dialog.wwDBLCFrom->setText(QStringLiteral("I000001"));
    // An empty To is turned into fifteen z characters, which sorts after any invoice number, so
    // the range runs to the last invoice.
    dialog.wwDBLCTo->setText(QString());
    dialog.BitBtnPreviewClick();
    EXPECT_EQ(dialog.FPrintTo, QStringLiteral("zzzzzzzzzzzzzzz"));
    EXPECT_EQ(texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"I000001", "I000002"}));
    // A reversed range is read the other way round.
    dialog.wwDBLCFrom->setText(QStringLiteral("I000002"));
    dialog.wwDBLCTo->setText(QStringLiteral("I000001"));
    dialog.BitBtnPreviewClick();
    // After the swap FPrintFrom holds the lower number, and both invoices still print.
    EXPECT_EQ(dialog.FPrintFrom, QStringLiteral("I000001"));
    EXPECT_EQ(texts(QStringLiteral("ppDBTextInvoiceNo")).size(), 2);
}

TEST_F(DocumentPrint, SalesReturnDeliveryNoteAndReceipt)
{
    {
        TDlgSalesReturn dialog(context());
        run(dialog, QStringLiteral("R000001"), QStringLiteral("R000001"));
        EXPECT_EQ(runner.runs.back().documentName, QStringLiteral("Sales Return Invoice"));
        EXPECT_EQ(lastPages().setup().paperMm, QSizeF(210, 178));
        EXPECT_EQ(texts(QStringLiteral("ppLabelTitle")), QStringList({"SALES RETURN"}));
        EXPECT_EQ(texts(QStringLiteral("ppDBTextAmount")), QStringList({"21.00"}));
        EXPECT_EQ(texts(QStringLiteral("ppDBTextBalance")), QStringList({"21.00"}));
        EXPECT_EQ(texts(QStringLiteral("ppDBTextInvoiceBalanceWord")),
                  QStringList({"TWENTY ONE DOLLARS  ONLY"}));
    }
    {
        TDlgDNote dialog(context());
        run(dialog, QStringLiteral("D000001"), QStringLiteral("D000001"));
        EXPECT_EQ(runner.runs.back().documentName, QStringLiteral("Delivery Note"));
        // The delivery note is printed on full A4, unlike the 178 mm invoice and return forms.
        EXPECT_EQ(lastPages().setup().paperMm, QSizeF(210, 297));
        EXPECT_EQ(lastPages().setup().marginsMm, QMarginsF(5, 5, 5, 5));
        EXPECT_EQ(texts(QStringLiteral("ppDBTextInventoryName")), QStringList({"Teak Chair", "Oak Table"}));
        EXPECT_EQ(texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"I000001"}));
        // The total quantity adds the seeded DNItem quantities, 30 + 5.
        EXPECT_EQ(texts(QStringLiteral("ppDBCalcTotalQty")), QStringList({"35"}));
    }
    {
        // A payment on account, allocated to no invoice.
        execute(QStringLiteral("INSERT INTO \"ARJNL\" (\"JnlNo\", \"BillNo\", \"JnlDate\", \"ClientCode\", \"VoucherType\","
                               " \"TotalDr\", \"TotalCr\", \"ForTotalDr\", \"ForTotalCr\", \"CurCode\", \"CurRate\")"
                               " VALUES ('AR000005', 'PM000002', '2026-03-11', 'A001', 'PM', 0, 500, 0, 500, 'HKD', 1)"));
        TdlgArPayVoucher dialog(context());
        dialog.FormShow();
        // The receipt dialog knows its template name as soon as it is shown, before any run.
        EXPECT_EQ(dialog.templateFileName(), QStringLiteral("EReceipt.RTM"));
        dialog.wwDBLCFrom->setText(QStringLiteral("AR000001"));
        dialog.wwDBLCTo->setText(QString());
        dialog.BitBtnPreviewClick();
        // The receipt range's open end is twenty z characters, longer than the fifteen used for
        // invoice numbers.
        EXPECT_EQ(dialog.FPrintTo, QString(20, QLatin1Char('z')));
        EXPECT_EQ(runner.runs.back().documentName, QStringLiteral("Offical Receipt"));
        EXPECT_EQ(lastPages().setup().paperMm, report::defaultPaperMm());
        // The receipt uses the default paper with 6.35 mm margins on each side.
        EXPECT_EQ(lastPages().setup().marginsMm, QMarginsF(6.35, 6.35, 6.35, 6.35));
        // Only the receipts, not the invoice row of the journal; the one on account with no lines.
        EXPECT_EQ(texts(QStringLiteral("ppDBTextJnlNo")), QStringList({"AR000004", "AR000005"}));
        EXPECT_EQ(texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"I000001", "I000002"}));
        // These are the two ARPAID allocations of AR000004, which add up to its 100.00.
        EXPECT_EQ(texts(QStringLiteral("ppDBTextPay")), QStringList({"71.69", "28.31"}));
        EXPECT_EQ(texts(QStringLiteral("ppDBTextTotalCr")), QStringList({"100.00", "500.00"}));
        // Each receipt's payment total lands on its own page, 0 and 1.
        EXPECT_EQ(lastPages().pagesOf(QStringLiteral("ppLabelTotalPayment")), std::vector<int>({0, 1}));
    }
}

TEST_F(DocumentPrint, TemplateFollowsLanguageAndFormatAtEachRun)
{
    // A Simplified Chinese company-letter template in the data folder's Templates.
    {
        // A separate dialog writes the changed layout as SInv_L.RTM and goes out of scope before
        // the dialog under test is built.
        TDlgNewInvoice source(context());
        source.ppReport1.find<report::Label>(QStringLiteral("ppLabelTitle"))->setText(QStringLiteral("公司信纸发票"));
        QDir().mkpath(sharedTemplates());
        ASSERT_TRUE(source.ppReport1.saveTemplate(QDir(sharedTemplates()).filePath(QStringLiteral("SInv_L.RTM"))));
    }
    TDlgNewInvoice dialog(context());
    run(dialog, QStringLiteral("I000001"), QStringLiteral("I000001"));
    // With English and the default format, EInv_P.RTM is not found in the folder, so the built-in
    // layout prints the English title.
    EXPECT_EQ(dialog.templateFileName(), QStringLiteral("EInv_P.RTM"));
    EXPECT_EQ(texts(QStringLiteral("ppLabelTitle")), QStringList({"INVOICE"}));

    lang::translator().setLanguage(lang::Language::SimplifiedChinese);
    // Language and format are read again at the next preview, so the same dialog picks another
    // template without being reopened.
    dialog.setFormat(documents::PrintFormat::CompanyLetter);
    dialog.BitBtnPreviewClick();
    EXPECT_EQ(dialog.templateFileName(), QStringLiteral("SInv_L.RTM"));
    // Simplified Chinese runs the report engine in its Second language.
    EXPECT_EQ(dialog.ppReport1.language, report::EngineLanguage::Second);
    EXPECT_EQ(texts(QStringLiteral("ppLabelTitle")), QStringList({"公司信纸发票"}));
    // Built-in captions come out in the language of the run.
    EXPECT_EQ(texts(QStringLiteral("ppLabelInvoiceNo")), QStringList({"发票编号："}));

    // Back to a format without a file: the built-in layout again.
    dialog.setFormat(documents::PrintFormat::UserDefined);
    dialog.BitBtnPreviewClick();
    // SUserInv.RTM is not in the folder, so the built-in layout prints again with the Chinese
    // title of the run's language.
    EXPECT_EQ(dialog.templateFileName(), QStringLiteral("SUserInv.RTM"));
    EXPECT_EQ(texts(QStringLiteral("ppLabelTitle")), QStringList({"发票"}));
}

TEST_F(DocumentPrint, DesignerNeedsTheOwningWindowsEditRight)
{
    // fid is the number handed to grantEdit, that is, the right that gates the designer for the
    // window owning the dialog.
    struct Case
    {
        std::function<std::unique_ptr<documents::DocumentPrintDialog>()> make;
        double fid;
        QString templateName;
    };
    const Case cases[] = {
        {[this] { return std::make_unique<TDlgNewInvoice>(context()); }, 11000, QStringLiteral("EInv_P.RTM")},
        {[this] { return std::make_unique<TDlgSalesReturn>(context()); }, 11020, QStringLiteral("ESR_P.RTM")},
        {[this] { return std::make_unique<TDlgDNote>(context()); }, 14100, QStringLiteral("EDN_P.RTM")},
        {[this] { return std::make_unique<TdlgArPayVoucher>(context()); }, 15000, QStringLiteral("EReceipt.RTM")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templateName.toStdString());
        // CLERK starts each case without the right; designerCalls is reset so every case counts
        // its own designer openings.
        CurrentUserID = QStringLiteral("CLERK");
        designerCalls = 0;
        auto dialog = c.make();
        dialog->FormShow();
        EXPECT_EQ(dialog->ModifyVoucherFormat1->shortcut(), QKeySequence(Qt::Key_F8));
        messages.expect(QStringLiteral("NoRight"));
        // Without the Edit right only the NoRight message appears and the designer is not opened.
        dialog->ModifyVoucherFormat1->trigger();
        EXPECT_EQ(designerCalls, 0);
        grantEdit(QStringLiteral("CLERK"), c.fid);
        dialog->ModifyVoucherFormat1->trigger();
        EXPECT_EQ(designerCalls, 1);
        // The designer receives the dialog's current template name and the data folder of the
        // test.
        EXPECT_EQ(designerOptions.templateFileName, c.templateName);
        EXPECT_EQ(designerOptions.dataFolder, folder->path());
        // SUPERVISOR has no grant of its own and still reaches the designer.
        CurrentUserID = QStringLiteral("SUPERVISOR");
        dialog->ModifyVoucherFormat1->trigger();
        EXPECT_EQ(designerCalls, 2);
    }
    // Every expected NoRight, one per case, was shown.
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(DocumentPrint, NegativeBalanceOrAnAmountBeyondWordsPrintsNoWords)
{
    // A foreign total of 1,500,000,000 on I000001 is the amount beyond what words can say.
    execute(QStringLiteral("UPDATE \"invoice\" SET \"ForeignItemTotal\" = 1500000000 WHERE \"InvoiceNo\" = 'I000001'"));
    TDlgNewInvoice dialog(context());
    run(dialog, QStringLiteral("I000002"), QStringLiteral("I000002"));
    // Only I000002 is in the range first, and its balance is negative.
    EXPECT_EQ(texts(QStringLiteral("ppDBTextBalance")), QStringList({"(50.00)"}));
    EXPECT_TRUE(texts(QStringLiteral("ppDBTextInvoiceBalanceWord")).isEmpty());
    EXPECT_TRUE(texts(QStringLiteral("ppDBTextCInvoiceBalanceWord")).isEmpty());

    // Beyond what words can say the words stay blank, as on a cheque, and the whole range prints.
    dialog.wwDBLCFrom->setText(QStringLiteral("I000001"));
    dialog.wwDBLCTo->setText(QStringLiteral("I000002"));
    dialog.BitBtnPreviewClick();
    // The oversized amount raises no error; the run completes for both invoices.
    EXPECT_TRUE(exceptions.errors.isEmpty());
    EXPECT_EQ(texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"I000001", "I000002"}));
    EXPECT_TRUE(texts(QStringLiteral("ppDBTextInvoiceBalanceWord")).isEmpty());
    EXPECT_TRUE(texts(QStringLiteral("ppDBTextCInvoiceBalanceWord")).isEmpty());
}
