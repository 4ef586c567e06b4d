// The report dialog frame on the journal dialog: defaults at show, the template chosen by language and
// looked up in the data folder's Templates before the program folder, the designer gate, a failing run,
// the language hot keys, and the table through which the main menu opens the dialogs.
#include "ReportsFixture.h"

#include "platform/report/Component.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/PageModel.h"
#include "platform/report/PageSetup.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/RecordingReportRunner.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "data/DateHelpers.h"
#include "reports/TDlgARJournal.h"
#include "reports/TDlgClientBalance.h"
#include "reports/TDlgStockMove.h"
#include "reports/TfmCheque.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

using namespace reportstest;

namespace {

// Helpers that write journal templates with a distinct title, read back the title that was loaded,
// and locate the data folder's Templates.
class FrameTest : public ReportsTest
{
protected:
    // A template of the journal whose title differs from the built-in one.
    void writeTemplate(const QString &folder, const QString &fileName, const QString &title)
    {
        // Starts from a fresh dialog's built-in layout and changes only its title, so the test can
        // tell which file was loaded. The folder is created first, because saveTemplate writes
        // into it.
        TDlgARJournal source(context());
        source.ppReport1.find<report::Label>(QStringLiteral("ppLabelTitle"))->setText(title);
        QDir().mkpath(folder);
        QString error;
        ASSERT_TRUE(source.ppReport1.saveTemplate(QDir(folder).filePath(fileName), &error)) << error.toStdString();
    }

    QString titleOf(TDlgARJournal &dialog)
    {
        // Returns an empty string if the loaded layout has no title label.
        const report::Label *title = dialog.ppReport1.find<report::Label>(QStringLiteral("ppLabelTitle"));
        return title ? title->caption : QString();
    }

    QString sharedTemplates() const { return QDir(folder->path()).filePath(QStringLiteral("Templates")); }
};

} // namespace

TEST_F(FrameTest, ShowPutsTheFirstAndLastCodesAndTheMonthIntoTheSelection)
{
    seedJournal();
    TDlgARJournal dialog(context());
    dialog.FormShow();
    EXPECT_EQ(dialog.wwDBLCFrom->text(), QStringLiteral("A001"));
    EXPECT_EQ(dialog.wwDBLCTo->text(), QStringLiteral("C001"));
    EXPECT_EQ(dialog.wwDBDTFromDate->date(), FirstDayOfThisMonth());
    EXPECT_EQ(dialog.wwDBDTToDate->date(), LastDayOfThisMonth());
    EXPECT_TRUE(dialog.cbZero->isChecked());
    // Closing the From list narrows the range to that code.
    dialog.wwDBLCFrom->setText(QStringLiteral("B001"));
    // Closing the From list sets the To code to the same code.
    dialog.wwDBLCFromCloseUp();
    EXPECT_EQ(dialog.wwDBLCTo->text(), QStringLiteral("B001"));
}

// A layout that names no paper prints on the printer's paper; without a printer, on the locale's.
TEST_F(FrameTest, ALayoutThatNamesNoPaperPrintsOnThePrintersOrTheLocalesPaper)
{
    seedJournal();
    // Paper sizes in millimetres.
    const QSizeF a4{210, 297}, letter{215.9, 279.4};
    QSizeF printer;
    // The printer's paper is read through the captured variable, so each case can change it. An
    // empty size stands for no printer.
    report::setPrinterPaperSource([&] { return printer; });
    // Its destructor restores the locale and an A4 printer source at scope exit, so later tests
    // are unaffected.
    struct Restore
    {
        QLocale locale;
        ~Restore()
        {
            QLocale::setDefault(locale);
            report::setPrinterPaperSource([] { return report::PageSetup::a4().paperMm; });
        }
    } restore;
    const struct
    {
        QSizeF printer;
        QLocale::Language language;
        QLocale::Territory territory;
        QSizeF paper;
    } cases[] = {{{}, QLocale::Chinese, QLocale::HongKong, a4},
                 {{}, QLocale::Chinese, QLocale::Taiwan, a4},
                 {{}, QLocale::Chinese, QLocale::China, a4},
                 {{}, QLocale::English, QLocale::UnitedStates, letter},
                 {letter, QLocale::Chinese, QLocale::HongKong, letter},
                 {a4, QLocale::English, QLocale::Canada, a4}};
    for (const auto &c : cases) {
        printer = c.printer;
        const QLocale locale(c.language, c.territory);
        SCOPED_TRACE(locale.name().toStdString() + (printer.isEmpty() ? " without a printer" : " with a printer"));
        QLocale::setDefault(locale);
        TDlgARJournal dialog(context());
        dialog.FormShow();
        dialog.BitBtnPreviewClick();
        EXPECT_EQ(lastPages().setup().paperMm, c.paper);
        // The layout is made for that paper: its header rule spans the width inside the margins.
        const report::Page page = lastPages().page(0);
        const auto rule = std::find_if(page.items.cbegin(), page.items.cend(), [&](const report::PageItem &item) {
            return lastPages().name(item.component) == QLatin1String("ppLineHeader");
        });
        // The header rule spans the paper width less 12.7 mm of margins: 197.3 on A4, 203.2 on
        // Letter. A missing rule yields 0 and fails.
        EXPECT_NEAR(rule != page.items.cend() ? rule->width : 0, c.paper.width() - 12.7, 0.01);
        // Closes the dialog before the next case switches the locale.
        dialog.done(0);
    }
}

TEST_F(FrameTest, AnEmptyCustomerTableLeavesTheCombosEmptyAndARunCoversEveryCode)
{
    TDlgARJournal dialog(context());
    dialog.FormShow();
    EXPECT_TRUE(dialog.wwDBLCFrom->text().isEmpty());
    EXPECT_TRUE(dialog.wwDBLCTo->text().isEmpty());
    // With no customers, a print run still goes to the printer and covers from an empty code to
    // fifteen z's.
    dialog.BitBtnPrintClick();
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs.back().device, report::Device::Printer);
    EXPECT_EQ(dialog.FPrintFrom, QString());
    EXPECT_EQ(dialog.FPrintTo, QStringLiteral("zzzzzzzzzzzzzzz"));
}

TEST_F(FrameTest, TemplateIsChosenByLanguageAndTheDataFolderWinsOverTheProgramFolder)
{
    // S and E prefix the Simplified Chinese and English templates. The data folder gets only an
    // English one, spelt in lower case.
    writeTemplate(programFolder.path(), QStringLiteral("SArJnl.RTM"), QStringLiteral("Shipped GB"));
    writeTemplate(programFolder.path(), QStringLiteral("EArJnl.RTM"), QStringLiteral("Shipped English"));
    writeTemplate(sharedTemplates(), QStringLiteral("earjnl.rtm"), QStringLiteral("Shared English"));

    lang::translator().setLanguage(lang::Language::SimplifiedChinese);
    {
        TDlgARJournal dialog(context());
        dialog.FormShow();
        // Only the program folder has an S template, so that one is loaded. The recorded template
        // path still points into the data folder's Templates.
        EXPECT_EQ(titleOf(dialog), QStringLiteral("Shipped GB"));
        EXPECT_EQ(dialog.ppReport1.language, report::EngineLanguage::Second);
        EXPECT_EQ(dialog.ppReport1.templateFileName, QDir(sharedTemplates()).filePath(QStringLiteral("SArJnl.RTM")));
        // The loaded layout still runs with the dialog's handlers.
        dialog.BitBtnPreviewClick();
        EXPECT_EQ(lastPages().texts(QStringLiteral("ppLabelTitle")), QStringList({"Shipped GB"}));
    }
    lang::translator().setLanguage(lang::Language::English);
    TDlgARJournal english(context());
    english.FormShow();
    // The data folder's lower-case file is found for the English name and wins over the program
    // folder's copy.
    EXPECT_EQ(titleOf(english), QStringLiteral("Shared English"));
    EXPECT_EQ(english.ppReport1.language, report::EngineLanguage::Default);

    lang::translator().setLanguage(lang::Language::TraditionalChinese);
    TDlgARJournal big5(context());
    big5.FormShow();
    EXPECT_EQ(titleOf(big5), QStringLiteral("Account Receivable Journal Report")); // no C template: built-in
}

TEST_F(FrameTest, ACorruptTemplateIsRefusedWithAMessageAndTheBuiltInLayoutPrints)
{
    QDir().mkpath(sharedTemplates());
    QFile bad(QDir(sharedTemplates()).filePath(QStringLiteral("EArJnl.RTM")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Content that cannot be parsed as a template.
    bad.write("{ not a template");
    bad.close();
    messages.expect(QStringLiteral("BadReportTemplate"));
    TDlgARJournal dialog(context());
    dialog.FormShow();
    EXPECT_EQ(titleOf(dialog), QStringLiteral("Account Receivable Journal Report"));
    ASSERT_EQ(messages.shown().size(), 1);
    // The message argument starts with the file name and a colon.
    EXPECT_TRUE(messages.shown().front().argument.startsWith(QStringLiteral("EArJnl.RTM: ")));
}

TEST_F(FrameTest, DesignerNeedsTheEditRightOrSupervisor)
{
    TDlgARJournal dialog(context());
    dialog.FormShow();
    // F8 is the designer's key.
    EXPECT_EQ(dialog.ModifyVoucherFormat1->shortcut(), QKeySequence(Qt::Key_F8));

    messages.expect(QStringLiteral("NoRight"));
    dialog.ModifyVoucherFormat1->trigger();
    EXPECT_EQ(designerCalls, 0);

    // A right granted to a report ID other than 40000 does not open the designer.
    grantEdit(QStringLiteral("CLERK"), 41000); // another report's right grants nothing here
    messages.expect(QStringLiteral("NoRight"));
    dialog.ModifyVoucherFormat1->trigger();
    EXPECT_EQ(designerCalls, 0);

    grantEdit(QStringLiteral("CLERK"), 40000);
    dialog.ModifyVoucherFormat1->trigger();
    EXPECT_EQ(designerCalls, 1);
    // The designer gets the bare template file name and the data folder.
    EXPECT_EQ(designerOptions.templateFileName, QStringLiteral("EArJnl.RTM"));
    EXPECT_EQ(designerOptions.dataFolder, folder->path());
    // The designer's preview runs the dialog's selection.
    designerOptions.preview();
    EXPECT_EQ(runner.runs.size(), 1u);

    CurrentUserID = QStringLiteral("SUPERVISOR");
    dialog.ModifyVoucherFormat1->trigger();
    EXPECT_EQ(designerCalls, 2);
    // The supervisor opens the designer without any grant. No expected message is left unshown.
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(FrameTest, AFailedRunReachesTheExceptionHandlerAndLeavesTheButtonsEnabled)
{
    TDlgARJournal dialog(context());
    dialog.FormShow();
    // The failing run's error text reaches the exception handler.
    runner.failNext = true;
    dialog.BitBtnPreviewClick();
    ASSERT_EQ(exceptions.errors, QStringList({"printer on fire"}));
    exceptions.errors.clear();
    for (QPushButton *button : {dialog.BitBtnPreview, dialog.BitBtnPrint, dialog.BitBtnCancel})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    dialog.BitBtnPreviewClick();
    // The failed run is not recorded, so one successful run brings the count to 1.
    EXPECT_EQ(runner.runs.size(), 1u);
}

// Only an empty picker stands for no limit. A text that is not a date refuses the run with an error
// naming it and the focus on that picker: nothing is printed, and the buttons are enabled again.
TEST_F(FrameTest, APickerTextThatIsNotADateRefusesTheRunInsteadOfMeaningNoLimit)
{
    seedJournal();
    TDlgARJournal journal(context());
    TDlgClientBalance balance(context());
    journal.FormShow();
    balance.FormShow();
    struct Case
    {
        reports::ReportDialog *dialog;
        ui::DBDateEdit *picker;
        QString text;
        QString caption; // empty: the run is refused
    };
    // An empty From picker means 1 Jan 1900, and a blank To picker means 1 Jan 2999. "5/3/26"
    // reads day first with a two-digit year, giving 5 March 2026.
    const Case cases[] = {
        {&journal, journal.wwDBDTFromDate, "", "A001 - C001; 01/01/1900 - 31/03/2026"},
        {&journal, journal.wwDBDTToDate, " ", "A001 - C001; 01/03/2026 - 01/01/2999"},
        {&journal, journal.wwDBDTFromDate, "5/3/26", "A001 - C001; 05/03/2026 - 31/03/2026"},
        {&journal, journal.wwDBDTFromDate, "31/02/2026", {}}, // no such day
        {&journal, journal.wwDBDTToDate, "10/13/2026", {}},   // no such month
        {&journal, journal.wwDBDTFromDate, "1/3/2O26", {}},   // a letter O for a nought
        {&balance, balance.wwDBDTAsDate, "10/13/2026", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Both journal pickers are reset every case, so one case's text does not carry into the
        // next.
        journal.wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        journal.wwDBDTToDate->setDate(QDate(2026, 3, 31));
        c.picker->setText(c.text);
        // The run count is taken before the click, so a refused run can be detected by its
        // unchanged count.
        const size_t runs = runner.runs.size();
        c.dialog->BitBtnPreviewClick();
        for (QPushButton *button : {c.dialog->BitBtnPreview, c.dialog->BitBtnPrint, c.dialog->BitBtnCancel})
            EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        if (!c.caption.isEmpty()) {
            ASSERT_EQ(runner.runs.size(), runs + 1);
            EXPECT_EQ(lastPages().texts(QStringLiteral("ppLabelPrintRange")), QStringList({c.caption}));
            continue;
        }
        EXPECT_EQ(runner.runs.size(), runs) << "printed with no limit";
        EXPECT_EQ(exceptions.errors, QStringList({QStringLiteral("'%1' is not a valid date.").arg(c.text)}));
        exceptions.errors.clear();
        // Focus goes to the picker holding the bad text.
        EXPECT_EQ(c.dialog->focusWidget(), c.picker);
        EXPECT_EQ(c.picker->text(), c.text) << "the typed text stays to be mended";
    }
}

TEST_F(FrameTest, LanguageHotKeysSwitchAndTheDialogRetranslates)
{
    TDlgARJournal dialog(context());
    dialog.FormShow();
    QKeyEvent ctrlB(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier);
    // Ctrl+B switches to Traditional Chinese; the window title and buttons are translated at once.
    QApplication::sendEvent(&dialog, &ctrlB);
    EXPECT_EQ(lang::translator().language(), lang::Language::TraditionalChinese);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("列印應收帳款日記帳報表"));
    EXPECT_EQ(dialog.BitBtnPreview->text(), QStringLiteral("預覽(&V)"));
    // Ctrl+Alt+E opens the translation editor, then counts as Ctrl+E.
    ui::ScriptedModalRunner modal;
    modal.onUnexpected = [](const QString &problem) { ADD_FAILURE() << problem.toStdString(); };
    modal.expect(QStringLiteral("TranslationEditor"), [](QDialog &editor) { editor.reject(); });
    QKeyEvent ctrlAltE(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    // The scripted editor is rejected, after which the key still switches to English like Ctrl+E.
    QApplication::sendEvent(&dialog, &ctrlAltE);
    EXPECT_TRUE(modal.allShown());
    EXPECT_EQ(lang::translator().language(), lang::Language::English);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Account Receivable Journal Report"));
}

// The frame makes its buttons before the dialogs make their fields; Tab still reaches the fields first.
TEST_F(FrameTest, TabReachesTheDialogsFieldsBeforePreviewPrintAndCancel)
{
    // The dialog's own controls Tab reaches, in order.
    const auto tabOrder = [](QDialog &dialog) {
        // Walks the focus chain once, keeps only Tab-focusable widgets, and maps each one to its
        // top-level child of the dialog. The inner widgets of a compound control therefore count
        // once, and repeats in a row collapse.
        QStringList names;
        for (QWidget *w = dialog.nextInFocusChain(); w != &dialog; w = w->nextInFocusChain()) {
            if (!(w->focusPolicy() & Qt::TabFocus))
                continue;
            QWidget *control = w;
            while (control->parentWidget() != &dialog)
                control = control->parentWidget();
            if (names.isEmpty() || names.back() != control->objectName())
                names << control->objectName();
        }
        return names.join(QLatin1Char(' '));
    };
    TDlgARJournal journal(context());
    // The selection fields come first, then the frame's buttons, even though the frame made the
    // buttons earlier.
    EXPECT_EQ(tabOrder(journal), QStringLiteral("wwDBLCFrom wwDBLCTo wwDBDTFromDate wwDBDTToDate cbZero "
                                                "BitBtnPreview BitBtnPrint BitBtnCancel"));
    TDlgStockMove movement(context());   // no code range
    EXPECT_EQ(tabOrder(movement),
              QStringLiteral("wwDBDTFromDate wwDBDTToDate BitBtnPreview BitBtnPrint BitBtnCancel"));
    reports::TfmCheque cheque(context());
    // The cheque window has its own fields and ends with Close instead of Cancel.
    EXPECT_EQ(tabOrder(cheque), QStringLiteral("wwDBDTDate EditName wwDBLCClientCode wwDBLCVendorCode wwDBLCSoldBy "
                                               "adEditAmount CBBearer BitBtnPreview BitBtnPrint BitBtnClose"));
}

// The template is chosen when the dialog shows; the preview window still speaks the language the clerk
// has switched to since.
TEST_F(FrameTest, ThePreviewsTitleAndButtonsFollowTheLanguageSwitchedTo)
{
    // Records what the preview window shows instead of showing it modally.
    struct PreviewRunner : report::QtReportRunner
    {
        QStringList shown; // title, Print button, page label
        void showPreview(report::PreviewDialog &preview) override
        {
            shown = {preview.windowTitle(), preview.findChild<QAction *>(QStringLiteral("actionPrint"))->text(),
                     preview.findChild<QLabel *>(QStringLiteral("pageLabel"))->text()};
        }
    } previews;
    // Installs the recorder as the report runner for the rest of the test.
    report::ScopedReportRunner installed(previews);
    seedJournal();
    TDlgARJournal dialog(context());
    dialog.FormShow();
    // The template is chosen at show time in English and stays chosen after the language switches
    // below.
    EXPECT_EQ(dialog.templateFileName(), QStringLiteral("EArJnl.RTM"));
    const struct
    {
        Qt::Key key;
        QStringList shown;
    } cases[] = {{Qt::Key_B, {"預覽列印", "列印...", "第 1 頁，共 1 頁"}},
                 {Qt::Key_S, {"打印预览", "打印...", "第 1 页，共 1 页"}},
                 {Qt::Key_E, {"Print Preview", "Print...", "Page 1 of 1"}}};
    for (const auto &c : cases) {
        QKeyEvent key(QEvent::KeyPress, c.key, Qt::ControlModifier);
        // Each hot key switches the language before the preview. The preview's title, Print action
        // and page label must follow it.
        QApplication::sendEvent(&dialog, &key);
        dialog.BitBtnPreviewClick();
        EXPECT_EQ(previews.shown, c.shown);
    }
}

TEST_F(FrameTest, DialogTableListsTheThirtyTwoReportsAndOpensOnlyTheBuiltOnes)
{
    const auto dialogs = reports::reportDialogs();
    ASSERT_EQ(dialogs.size(), 32u);
    QSet<double> fids;
    QSet<QString> built;
    // fids counts distinct IDs. built collects every dialog whose opener is non-null.
    for (const reports::ReportDialogInfo &info : dialogs) {
        fids.insert(info.fid);
        if (reports::reportDialogOpener(QString::fromLatin1(info.dialog), context()))
            built.insert(QString::fromLatin1(info.dialog));
    }
    EXPECT_EQ(fids.size(), 32);
    EXPECT_EQ(built, QSet<QString>({"TDlgARJournal", "TDlgClientBalance", "TDlgClientUnpaid", "TDlgClientAging",
                                    "TDlgClientStatement", "TDlgClientOutStatement", "TDlgClientMonthlySales",
                                    "TDlgStockMonthlySales", "TDlgClientStockMSales", "TDlgStockClientMSales",
                                    "TDlgInvoiceJnl", "TDlgStockJnl", "TDlgStockMove", "TDlgStockAdjustment",
                                    "TDlgStockOutList", "TDlgStockBalance", "TDlgStockPrice", "TDlgStockInformation",
                                    "TDlgApJournal", "TDlgVendorBalance", "TDlgVendorUnpaid", "TDlgVendorInfo",
                                    "TDlgClientInformation", "TDlgClientLabel", "TDlgClientPayment",
                                    "TDlgStockPurchase", "TDlgVendorMonthlyPurchase", "TDlgVendorStockMPurchase",
                                    "TDlgStockVendorMPurchase", "TDlgVendorInvoiceDetail", "TDlgSalesmanSales",
                                    "TDlgSalesmanCommission"}));
    EXPECT_EQ(reports::findReportDialog(u"TDlgClientAging")->fid, 43000);
    EXPECT_STREQ(reports::findReportDialog(u"TDlgClientAging")->templateBase, "ArAging");
    // A name missing from the table gives nullptr.
    EXPECT_EQ(reports::findReportDialog(u"TfmInvoice"), nullptr);

    // The menu's opener shows the dialog modally and releases it; its lookup table is closed again.
    seedJournal();
    ui::ScriptedModalRunner modal;
    modal.onUnexpected = [](const QString &problem) { ADD_FAILURE() << problem.toStdString(); };
    modal.expect(QStringLiteral("DlgClientBalance"), [](QDialog &window) {
        // The scripted handler checks the default From code, previews once and cancels.
        auto &balance = static_cast<reports::ReportDialog &>(window);
        EXPECT_EQ(balance.wwDBLCFrom->text(), QStringLiteral("A001"));
        balance.BitBtnPreview->click();
        balance.BitBtnCancel->click();
    });
    // The returned opener is invoked with nullptr. It shows the dialog through the modal runner
    // and returns after cancel.
    reports::reportDialogOpener(QStringLiteral("TDlgClientBalance"), context())(nullptr);
    EXPECT_TRUE(modal.allShown());
    EXPECT_EQ(runner.runs.size(), 1u);
    // The lookup table that the dialog opened is closed again once the dialog is released.
    EXPECT_FALSE(dm->taClient.active());
}

// The engine's designer behind F8: an edit shows in the next run of the same showing, and the saved
// template in the data folder's Templates is what the next showing prints.
TEST_F(FrameTest, DesignedLayoutPrintsAtOnceAndIsSavedForTheNextShowing)
{
    // Passing an empty hook lets F8 open the engine's designer window, ppDesigner1, which the
    // modal runner scripts.
    reports::setReportDesigner({});
    CurrentUserID = QStringLiteral("SUPERVISOR");
    seedJournal();
    ui::ScriptedModalRunner modal;
    modal.onUnexpected = [](const QString &problem) { ADD_FAILURE() << problem.toStdString(); };
    modal.expect(QStringLiteral("ppDesigner1"), [](QDialog &window) {
        report::DesignerDocument &document = static_cast<report::ReportDesigner &>(window).document();
        const report::ComponentRef title = document.find(QStringLiteral("ppLabelTitle"));
        ASSERT_TRUE(title.isValid());
        EXPECT_FALSE(document.setComponentProperty(title, QStringLiteral("caption"), QStringLiteral("Debtors Ledger")));
        EXPECT_FALSE(document.save());
    });
    {
        TDlgARJournal dialog(context());
        dialog.FormShow();
        dialog.ModifyVoucherFormat1->trigger();
        EXPECT_TRUE(modal.allShown());
        dialog.wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        dialog.wwDBDTToDate->setDate(QDate(2026, 3, 31));
        dialog.BitBtnPreviewClick();
        // The title edited in the designer already prints in this same showing.
        EXPECT_EQ(lastPages().texts(QStringLiteral("ppLabelTitle")), QStringList({"Debtors Ledger"}));
        // The running balance is still bound to the layout the designer left.
        EXPECT_EQ(lastPages().texts(QStringLiteral("ppBalance")).last(), QStringLiteral("38.55"));
    }
    // Saving writes the English template into the data folder's Templates, where the next showing
    // loads it.
    EXPECT_TRUE(QFileInfo::exists(QDir(sharedTemplates()).filePath(QStringLiteral("EArJnl.RTM"))));
    TDlgARJournal next(context());
    next.FormShow();
    EXPECT_EQ(titleOf(next), QStringLiteral("Debtors Ledger"));
}

namespace {

// A dialog over the data module's own customer table, as the label and list dialogs are built: the
// table opened only when closed, the run's code range set as a key range.
class CustomerListDialog : public reports::ReportDialog
{
public:
    // A dialog with one pipeline over taClient and a detail band printing ClientCode.
    // keepAsBuiltIn marks this layout as the dialog's built-in one.
    explicit CustomerListDialog(const reports::ReportContext &context)
        : ReportDialog(context, setup(context)), customers(QStringLiteral("ppBDEPipelineCustomer"),
                                                           context.dataModule->taClient)
    {
        ppReport1.addPipeline(customers);
        ppReport1.main.pipeline = customers.name();
        ppReport1.main.detail = report::Band(QStringLiteral("ppDetailBand1"), 5);
        ppReport1.main.detail.addDBText(QStringLiteral("ppDBTextClientCode"), {0, 0, 30, 5}, customers.name(),
                                        QStringLiteral("ClientCode"));
        ppReport1.keepAsBuiltIn();
    }

    report::DataSetPipeline customers;

protected:
    void openData() override
    {
        // Sets the run's From–To codes as a key range on taClient for the duration of the run.
        setRunRange(context().dataModule->taClient, {FPrintFrom}, {FPrintTo});
    }

private:
    static reports::ReportDialogSetup setup(const reports::ReportContext &context)
    {
        reports::ReportDialogSetup s{QStringLiteral("DlgClientLabel"), QStringLiteral("TDlgClientLabel"),
                                     LANG_KEY_IN("TDlgARJournal", "Caption")};
        // The lookup list draws its codes from dsClient's ClientCode.
        s.lookupSource = &context.dataModule->dsClient;
        s.lookupField = QStringLiteral("ClientCode");
        s.lookupColumns = LANG_KEY_IN("ReportDialog", "ClientLookup.Columns");
        // With WhenClosed, the dialog opens the table only if it was closed, and only a table the
        // dialog opened is closed on done.
        s.opening = reports::LookupOpening::WhenClosed;
        return s;
    }
};

} // namespace

TEST_F(FrameTest, ARunsKeyRangeIsRemovedAfterTheRunAlsoWhenItFailsAndAnOwnersTableStaysOpen)
{
    seedJournal();
    // The test opens the table itself, so the dialog must leave it open.
    dm->taClient.open();
    {
        CustomerListDialog dialog(context());
        dialog.FormShow();
        dialog.wwDBLCTo->setText(QStringLiteral("B001"));
        dialog.BitBtnPreviewClick();
        // The To code B001 cuts the list after the third customer.
        EXPECT_EQ(lastPages().texts(QStringLiteral("ppDBTextClientCode")), QStringList({"A001", "A002", "B001"}));
        EXPECT_FALSE(dm->taClient.hasRange());
        runner.failNext = true;
        dialog.BitBtnPreviewClick();
        EXPECT_EQ(exceptions.errors.size(), 1);
        exceptions.errors.clear();
        // Even after the forced failure, no range is left on the table.
        EXPECT_FALSE(dm->taClient.hasRange());
        dialog.done(0);
    }
    EXPECT_TRUE(dm->taClient.active());
    dm->taClient.close();
    CustomerListDialog opensItself(context());
    opensItself.FormShow();
    // Showing the dialog opens the closed table, and done(0) closes it again.
    EXPECT_TRUE(dm->taClient.active());
    opensItself.done(0);
    EXPECT_FALSE(dm->taClient.active());
}

// A column moved and given another format in the designer prints so in the next showing of the dialog.
TEST_F(FrameTest, AColumnMovedAndReformattedInTheDesignerPrintsSoInTheNextShowing)
{
    reports::setReportDesigner({});
    CurrentUserID = QStringLiteral("SUPERVISOR");
    seedJournal();
    // Runs the March journal and returns the x position of the first debit item on page 0 together
    // with every debit text, or −1 if no such item exists.
    const auto debitColumn = [this] {
        TDlgARJournal dialog(context());
        dialog.FormShow();
        dialog.wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        dialog.wwDBDTToDate->setDate(QDate(2026, 3, 31));
        dialog.BitBtnPreviewClick();
        const report::PageModel &pages = lastPages();
        const report::Page page = pages.page(0);
        for (const report::PageItem &item : page.items)
            if (pages.name(item.component) == QLatin1String("ppDBTextTotalDr"))
                return std::pair{double(item.x), pages.texts(QStringLiteral("ppDBTextTotalDr"))};
        return std::pair{-1.0, QStringList()};
    };
    const auto [xBefore, textsBefore] = debitColumn();
    ASSERT_GE(xBefore, 0);
    ASSERT_FALSE(textsBefore.isEmpty());

    ui::ScriptedModalRunner modal;
    modal.onUnexpected = [](const QString &problem) { ADD_FAILURE() << problem.toStdString(); };
    modal.expect(QStringLiteral("ppDesigner1"), [](QDialog &window) {
        report::DesignerDocument &document = static_cast<report::ReportDesigner &>(window).document();
        const report::ComponentRef debit = document.find(QStringLiteral("ppDBTextTotalDr"));
        ASSERT_TRUE(debit.isValid());
        document.select(debit);
        // Moves the debit column 10 units right and gives it three decimals.
        document.moveSelection({10, 0});
        EXPECT_FALSE(document.setComponentProperty(debit, QStringLiteral("displayFormat"), QStringLiteral("#,0.000")));
        EXPECT_FALSE(document.save());
    });
    {
        TDlgARJournal dialog(context());
        dialog.FormShow();
        dialog.ModifyVoucherFormat1->trigger();
        EXPECT_TRUE(modal.allShown());
    }
    const auto [xAfter, textsAfter] = debitColumn();
    // The next showing prints the column 10 units further right, and every figure ends in three
    // decimals.
    EXPECT_NEAR(xAfter - xBefore, 10, 0.01);
    ASSERT_EQ(textsAfter.size(), textsBefore.size());
    for (const QString &text : textsAfter)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\.\\d{3}$")))) << text.toStdString();
}
