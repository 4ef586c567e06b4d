// The older invoice dialog on the .Qr2 formats, a layout changed in the designer and saved for the next
// print, PDFs of an invoice in each format and language read back with pdftotext, and the screenshot
// command's pictures of the invoice dialog and its preview.
#include "test_print_fixture.h"

#include "tests/support/PdfText.h"

#include "platform/report/Component.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/designer/LegacyFormats.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/LayoutReview.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "data/dmMDataGlobals.h"
#include "sales/DocumentPrinting.h"
#include "sales/TDlgInvoice.h"
#include "sales/TDlgNewInvoice.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>

using namespace printtest;

namespace {

// Each test here starts from the fixture's seeded documents, so invoices I000001 and I000002 exist
// before any dialog opens.
class PrintOutput : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        seedDocuments();
    }

    // Returns the texts printed by the named component in the last recorded run, one entry per
    // instance printed, as the two-invoice list below shows.
    QStringList texts(const QString &component) const { return lastPages().texts(component); }
};

// Shows and activates the window, then pumps pending events, so it is on screen and active before
// its layout is checked or a screenshot is taken.
void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

// Not the suite "Screenshot": the invoice window's screenshot test holds that name in this program
// with a fixture of its own, and one suite takes one fixture.
using PrintScreenshot = PrintOutput;

} // namespace

TEST_F(PrintOutput, OlderInvoiceDialogPrintsTheDataModulesInvoicesInTheQr2Formats)
{
    // As the invoice window has them: its stock table gives the lines their quantity per large unit.
    dm->taStock.open();
    // Standing on I000002 gives the dialog its default From number, which the first expectation
    // below checks.
    standOn(dm->taInvoice, QStringLiteral("I000002"));
    {
        // A Chinese company-letter format designed with Quillon.
        report::Report source;
        // Starts from the built-in legacy layout Inv_L and relabels one label, so the later
        // Chinese preview shows that text only if the saved CInv_L.Qr2 is the file read.
        static_cast<report::Layout &>(source) = report::legacyLayout(*report::findLegacyFormat(QStringLiteral("Inv_L")));
        source.find<report::Label>(QStringLiteral("ppLabelDocumentNo"))->setText(QStringLiteral("發票號碼："));
        // Makes sure Templates exists before saveTemplate writes into it.
        QDir().mkpath(sharedTemplates());
        ASSERT_TRUE(source.saveTemplate(QDir(sharedTemplates()).filePath(QStringLiteral("CInv_L.Qr2"))));
    }
    TDlgInvoice dialog(context());
    dialog.FormShow();
    EXPECT_EQ(dialog.wwDBLCFrom->text(), QStringLiteral("I000002"));
    // The older dialog has no modify-format command, unlike TDlgNewInvoice, whose
    // ModifyVoucherFormat1 is triggered in the designer test.
    EXPECT_EQ(dialog.ModifyVoucherFormat1, nullptr);
    dialog.wwDBLCFrom->setText(QStringLiteral("I000001"));
    dialog.BitBtnPreviewClick();
    // English with the first format gives EInv_P.Qr2. The Chinese case below, on the second
    // format, gives CInv_L.Qr2, so the first letter follows the language and the last follows the
    // format.
    EXPECT_EQ(dialog.templateFileName(), QStringLiteral("EInv_P.Qr2"));
    EXPECT_EQ(lastPages().setup().paperMm, QSizeF(210, 178));
    EXPECT_EQ(texts(QStringLiteral("ppInvoiceNo")), QStringList({"I000001", "I000002"}));
    EXPECT_EQ(texts(QStringLiteral("ppAmount")), QStringList({"60.00", "47.25"}));
    EXPECT_EQ(texts(QStringLiteral("ppPartyName")).first(), QStringLiteral("Alder Trading Ltd"));
    EXPECT_EQ(texts(QStringLiteral("ppInvoiceBalanceWord")),
              QStringList({"SEVENTY ONE DOLLARS  AND SIXTY NINE CENTS ONLY"}));
    // The key range is gone and the invoice window still stands on its invoice.
    EXPECT_FALSE(dm->taInvoice.hasRange());
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceNo").asString(), QStringLiteral("I000002"));

    // Any language but English takes the letter C, also Simplified Chinese.
    lang::translator().setLanguage(lang::Language::SimplifiedChinese);
    // Index 1 is the company-letter format, which reads the CInv_L.Qr2 saved at the top of the
    // test.
    dialog.CBFormat->setCurrentIndex(1);
    dialog.BitBtnPreviewClick();
    EXPECT_EQ(dialog.templateFileName(), QStringLiteral("CInv_L.Qr2"));
    EXPECT_EQ(texts(QStringLiteral("ppLabelDocumentNo")).first(), QStringLiteral("發票號碼："));
    // A4 here against the 210 by 178 of the first format: the page setup comes from the chosen
    // template.
    EXPECT_EQ(lastPages().setup().paperMm, QSizeF(210, 297));
    EXPECT_EQ(texts(QStringLiteral("ppLabelDate")).first(), QStringLiteral("日期："));
}

// NewFormat is a global switch. False sends PrintInvoice to DlgInvoice and true sends it to
// DlgNewInvoice. It is set back to false so later tests see the default.
TEST_F(PrintOutput, PrintCommandTakesTheDialogThatNewFormatSelects)
{
    // Each expected modal is rejected, and any dialog not expected is reported as a failure
    // through onUnexpected.
    ui::ScriptedModalRunner modal;
    modal.onUnexpected = [](const QString &problem) { ADD_FAILURE() << problem.toStdString(); };
    modal.expect(QStringLiteral("DlgInvoice"), [](QDialog &window) { window.reject(); });
    NewFormat = false;
    sales::PrintInvoice(nullptr, context());
    modal.expect(QStringLiteral("DlgNewInvoice"), [](QDialog &window) { window.reject(); });
    NewFormat = true;
    sales::PrintInvoice(nullptr, context());
    NewFormat = false;
    EXPECT_TRUE(modal.allShown());
}

// The engine's designer behind F8: the title changed and saved into the data folder's Templates is
// what the next print of that format shows.
TEST_F(PrintOutput, LayoutSavedInTheDesignerIsUsedByTheNextPrint)
{
    // An empty designer puts the engine's own designer back in place of the fixture's stub, so the
    // modify command opens ppDesigner1.
    reports::setReportDesigner({});
    CurrentUserID = QStringLiteral("SUPERVISOR");
    ui::ScriptedModalRunner modal;
    modal.onUnexpected = [](const QString &problem) { ADD_FAILURE() << problem.toStdString(); };
    modal.expect(QStringLiteral("ppDesigner1"), [](QDialog &window) {
        report::DesignerDocument &document = static_cast<report::ReportDesigner &>(window).document();
        const report::ComponentRef title = document.find(QStringLiteral("ppLabelTitle"));
        ASSERT_TRUE(title.isValid());
        EXPECT_FALSE(document.setComponentProperty(title, QStringLiteral("caption"), QStringLiteral("TAX INVOICE")));
        EXPECT_FALSE(document.save());
    });
    {
        TDlgNewInvoice dialog(context());
        dialog.FormShow();
        // The format is set before the modify command, so the designer edits the company-letter
        // layout and the save lands in EInv_L.RTM.
        dialog.setFormat(documents::PrintFormat::CompanyLetter);
        dialog.ModifyVoucherFormat1->trigger();
        EXPECT_TRUE(modal.allShown());
    }
    // The saved layout sits in the data folder's shared Templates under the English company-letter
    // name.
    EXPECT_TRUE(QFileInfo::exists(QDir(sharedTemplates()).filePath(QStringLiteral("EInv_L.RTM"))));
    TDlgNewInvoice next(context());
    next.FormShow();
    next.wwDBLCFrom->setText(QStringLiteral("I000001"));
    next.wwDBLCTo->setText(QStringLiteral("I000001"));
    next.BitBtnPreviewClick();
    EXPECT_EQ(texts(QStringLiteral("ppLabelTitle")), QStringList({"INVOICE"})); // Computer Form has no file
    // The same dialog switched to the company letter now reads the saved file. The title shows the
    // caption set in the designer, while the balance still prints 71.69.
    next.setFormat(documents::PrintFormat::CompanyLetter);
    next.BitBtnPreviewClick();
    EXPECT_EQ(texts(QStringLiteral("ppLabelTitle")), QStringList({"TAX INVOICE"}));
    EXPECT_EQ(texts(QStringLiteral("ppDBTextBalance")), QStringList({"71.69"}));
}

// The letter heading of both invoice dialogs' company-letter format: the name and every address line.
TEST_F(PrintOutput, CompanyLetterHeadsWithEveryAddressLineInEachLanguage)
{
    // Fills the second and third address lines so every heading line has text to compare; the
    // first keeps its seeded value.
    execute(QStringLiteral("UPDATE \"company\" SET \"EAdd2\" = 'Second Floor', \"EAdd3\" = 'Hong Kong'"));
    const QStringList lines{"1 Harbour Road, Kowloon", "Second Floor", "Hong Kong"};
    dm->taStock.open();
    standOn(dm->taInvoice, QStringLiteral("I000001"));
    TDlgInvoice older(context());
    older.FormShow();
    older.CBFormat->setCurrentIndex(1);
    TDlgNewInvoice newer(context());
    newer.FormShow();
    newer.setFormat(documents::PrintFormat::CompanyLetter);
    // Both dialogs stay open across the loop, so each language is applied to the same dialogs,
    // already set to the company-letter format.
    for (lang::Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        SCOPED_TRACE(lang::languageTag(language).toStdString());
        // The older dialog names its heading components ppCompany*, the newer one
        // ppDBTextCompany*. Concatenating the three lists checks their order as well as their
        // content.
        older.BitBtnPreviewClick();
        EXPECT_EQ(texts(QStringLiteral("ppCompanyName")), QStringList{"Tolvane Sample Trading"});
        EXPECT_EQ(texts(QStringLiteral("ppCompanyAdd1")) + texts(QStringLiteral("ppCompanyAdd2")) +
                      texts(QStringLiteral("ppCompanyAdd3")),
                  lines);
        newer.BitBtnPreviewClick();
        EXPECT_EQ(texts(QStringLiteral("ppDBTextCompanyName")), QStringList{"Tolvane Sample Trading"});
        EXPECT_EQ(texts(QStringLiteral("ppDBTextCompanyEAdd1")) + texts(QStringLiteral("ppDBTextCompanyEAdd2")) +
                      texts(QStringLiteral("ppDBTextCompanyEAdd3")),
                  lines);
    }
}

TEST_F(PrintOutput, InvoicePdfInEachFormatAndLanguage)
{
    // pdftotext comes from poppler-utils; without it the test is skipped rather than failed.
    if (!testsupport::havePdfText())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir out;
    TDlgNewInvoice dialog(context());
    dialog.FormShow();
    // Pins the printed date and time to the fixture's printTime, so every PDF carries the same
    // stamp.
    dialog.ppReport1.printDateTime = printTime;
    dialog.wwDBLCFrom->setText(QStringLiteral("I000001"));
    dialog.wwDBLCTo->setText(QStringLiteral("I000001"));
    for (lang::Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        // Formats 0 to 2 are cast straight to documents::PrintFormat, and each run writes its own
        // file named by language tag and format number.
        for (int format = 0; format < 3; ++format) {
            const QString name = lang::languageTag(language) + QString::number(format);
            SCOPED_TRACE(name.toStdString());
            dialog.setFormat(documents::PrintFormat(format));
            dialog.BitBtnPrintClick();
            const QString text = testsupport::pdfText(lastPages(), out.filePath(name + QStringLiteral(".pdf")));
            // These values must appear in every language and format. The language-specific labels
            // are appended below, and containsAll only asks that each one appears somewhere in the
            // text.
            QStringList expected{"Tolvane Sample Trading", "I000001", "Teak Chair", "2BOX6PCS", "60.00", "107.25",
                                 "10.73", "4.83", "71.69", "SEVENTY ONE DOLLARS"};
            if (language == lang::Language::English)
                expected << "INVOICE" << "Invoice No.:" << "Balance:" << "Discount 2:";
            else if (language == lang::Language::TraditionalChinese)
                expected << "發票編號：" << "結餘：" << "折扣二：" << "柒 拾 壹 元";
            else
                expected << "发票编号：" << "余额：" << "折扣二：";
            EXPECT_TRUE(testsupport::containsAll(text, expected));
        }
    }
}

TEST_F(PrintScreenshot, InvoicePrintDialogAndItsPreview)
{
    // With TOLVANE_SCREENSHOT_DIR empty, the layout and language checks still run; pictures are
    // written only when it is set.
    const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
    for (lang::Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        const QString tag = lang::languageTag(language);
        SCOPED_TRACE(tag.toStdString());
        TDlgNewInvoice dialog(context());
        dialog.FormShow();
        dialog.ppReport1.printDateTime = printTime;
        dialog.wwDBLCFrom->setText(QStringLiteral("I000001"));
        dialog.wwDBLCTo->setText(QStringLiteral("I000001"));
        showActive(dialog);
        // checkLayout returns a list of problems, so an empty list is the pass.
        EXPECT_EQ(ui::checkLayout(dialog), QStringList());
        if (language != lang::Language::English) {
            // In each non-English language, the dialog's joined captions must contain Chinese.
            EXPECT_TRUE(ui::hasChinese(ui::captionsOf(dialog).join(QString())));
        }
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(dialog, QString::fromLocal8Bit(folder), QStringLiteral("DlgNewInvoice-") + tag));
        }
        // The preview run records its pages. The dialog is then hidden and a PreviewDialog is
        // built from that last run's pages in the report's own language.
        dialog.BitBtnPreviewClick();
        dialog.hide();
        report::PreviewDialog preview(runner.runs.back().pages, dialog.ppReport1.language);
        // Runs the dialog's preview-form hook on the preview before its layout is checked.
        dialog.ppReport1PreviewFormCreate(preview);
        preview.resize(1100, 800);
        showActive(preview);
        EXPECT_EQ(ui::checkLayout(preview), QStringList());
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(preview, QString::fromLocal8Bit(folder), QStringLiteral("InvoicePreview-") + tag));
        }
        preview.hide();
    }
}
