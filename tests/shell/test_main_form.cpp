/*
 * Tests the main window: its start-up through logon and first-run checks, menus, toolbar and
 * status line, hot-key language switching, the rights gate in front of every function, utilities
 * that take the sole-user lock, the exit status, and the helpers that turn exceptions into message
 * text and run outside programs. MainFormTest builds the window on a setup from makeSetup, queues
 * the logon and any expected messages and modal dialogs, then calls FormShow; later steps drive
 * commands through openFunction or by triggering actions and buttons. Windows opened by a command
 * are looked up in the window catalogue, where tests put recording openers. PeriodCount is shared
 * global state that the tests using it reset to zero at the end.
 */
#include "ShellFixture.h"

#include "admin/TfmACStart.h"
#include "data/DateHelpers.h"
#include "platform/db/DatabaseError.h"
#include "shell/ExceptionText.h"
#include "shell/ProgramRunner.h"
#include "shell/TMainForm.h"
#include "shell/WindowCatalog.h"
#include "documents/EntryWindow.h"

#include <QAction>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QStatusBar>
#include <QToolButton>
#include <QWindow>

namespace {

class MainFormTest : public ShellTest {
protected:
    // A started main window with SUPERVISOR logged on.
    TMainForm& startMainForm(const QStringList& arguments = {}) {
        // No arguments means the default data folder; given arguments replace it, as the report
        // designer test does with a folder name containing a space.
        ProgramSetup& s = makeSetup(arguments.isEmpty() ? QStringList{dataFolder()} : arguments);
        MainFormContext context = s.context();
        context.binaryFolder = programFolder();   // the designer program stands beside the binary
        form = std::make_unique<TMainForm>(std::move(context));
        expectLogon(QStringLiteral("SUPERVISOR"), kTestPassword);
        // The first-run set-up windows are not built, so FormShow says so once and goes on; the
        // message must be queued before FormShow raises it.
        messages.expect(QStringLiteral("The company, currency, document number and tax set-up windows are not "
                                       "available in this version yet; the first-run set-up is skipped."));
        // FormShow returns false when the start does not go on, so every test built on this helper
        // begins with SUPERVISOR logged on.
        EXPECT_TRUE(form->FormShow());
        return *form;
    }

    // A user with the Read right on the customer file only.
    void addClerk() {
        // The rights row goes in first, then CLERK is saved through Users with password PW, the
        // one later logons in this file type.
        setup->dataModule.dsOndrel.execute(QStringLiteral(
            "INSERT INTO \"NRight\" (\"UserID\", \"FID\", \"Read\", \"INV\") VALUES ('CLERK', 21000, 1, 1)"));
        Users(setup->dataModule.taUser).SaveUser(QStringLiteral("CLERK"), {}, {}, QStringLiteral("PW"), false, QStringLiteral("U"));
    }

    // An empty file with this name in the program folder is enough for the start-up to take the
    // companion program as present.
    void addCompanionProgram() {
        QFile companion(QDir(programFolder()).filePath(QStringLiteral("Corsal.exe")));
        ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
    }

    // Started beside a companion program on a 2.91 folder without a start date or periods: the
    // accounting-period window opens with this year and is accepted; copying the chart is declined.
    ProgramSetup& startWithCompanionProgram() {
        // The companion file is written before the setup and form are made, so the start-up
        // already finds it.
        addCompanionProgram();
        prepareDataFolder(dataFolder(), QStringLiteral("2.91"));
        ProgramSetup& s = makeSetup({dataFolder()});
        form = std::make_unique<TMainForm>(s.context());
        expectLogon(QStringLiteral("SUPERVISOR"), kTestPassword);
        modals.expect(QStringLiteral("fmACStart"), [](QDialog& dialog) {
            static_cast<TfmACStart&>(dialog).BitBtnOk->click();
        });
        messages.expect(QStringLiteral("AppendAc"), ui::MessageAnswer::No);
        EXPECT_TRUE(form->FormShow());
        return s;
    }

    // Sends a Ctrl shortcut straight to the main window; the language tests use Ctrl+B, Ctrl+S and
    // Ctrl+E.
    void pressCtrl(Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(form.get(), &press);
    }

    // Looks a menu up by object name and returns its title, which follows the current language.
    QString menuTitle(const char* name) { return form->menu(QString::fromLatin1(name))->title(); }

    // The TfmClient opener added in RightsGate captures that test's locals by reference, so it
    // must leave the singleton catalogue before another test could call it; the form is closed
    // before it is destroyed.
    void TearDown() override {
        WindowCatalog::instance().remove(QStringLiteral("TfmClient"));
        if (form) form->close();
        form.reset();
    }

    std::unique_ptr<TMainForm> form;
};

}  // namespace

// Each database error kind maps to a fixed English prefix followed by the message, a plain
// exception gets a System Error prefix, and an Abort gives empty text.
TEST(ExceptionText, FixedEnglishTexts) {
    using E = db::DatabaseError;
    EXPECT_EQ(exceptionText(E(QStringLiteral("m"), E::KeyViolation)), QStringLiteral("Key reocord was duplicated! m"));
    EXPECT_EQ(exceptionText(E(QStringLiteral("m"), E::RecordLocked)), QStringLiteral("Record locked by another user, m"));
    EXPECT_EQ(exceptionText(E(QStringLiteral("m"), E::TableLocked)), QStringLiteral("Table locked by someone else, m"));
    EXPECT_EQ(exceptionText(E(QStringLiteral("m"))), QStringLiteral("Other DB Error, m"));
    EXPECT_EQ(exceptionText(std::runtime_error("m")), QStringLiteral("System Error: m"));
    EXPECT_TRUE(exceptionText(db::Abort()).isEmpty());
}

// runProgramAndWait returns the program's exit code, or -1 when the program cannot be started.
TEST(ProgramRunner, AbsolutePathArgumentListNoShell) {
    // The arguments reach the program as given: "a b" stays one argument.
    EXPECT_EQ(runProgramAndWait(QStringLiteral("/usr/bin/test"), {QStringLiteral("a b"), QStringLiteral("="), QStringLiteral("a b")}), 0);
    // With the right side only a, test compares unequal strings and exits with 1, proving the
    // first argument arrived unsplit.
    EXPECT_EQ(runProgramAndWait(QStringLiteral("/usr/bin/test"), {QStringLiteral("a b"), QStringLiteral("="), QStringLiteral("a")}), 1);
    EXPECT_EQ(runProgramAndWait(QStringLiteral("test"), {}), -1);   // never a search path
    EXPECT_EQ(runProgramAndWait(QStringLiteral("/nonexistent/quillon"), {}), -1);
}

// Right after start the English menus, hidden and visible commands, toolbar tips and status line
// are checked; then guarded shows a database error as a message and stays silent for an Abort.
TEST_F(MainFormTest, StartsWithMenusToolbarStatusAndHandlesExceptions) {
    TMainForm& f = startMainForm();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Pelmark Invoicing System 2001"));
    EXPECT_EQ(f.action(QStringLiteral("InvoiceEntry1"))->text(), QStringLiteral("Sales &Invoice Entry"));
    EXPECT_FALSE(f.action(QStringLiteral("GoodsReceipt1"))->isVisible());
    EXPECT_TRUE(f.action(QStringLiteral("ReportDesigner1"))->isVisible());
    EXPECT_EQ(f.toolButton(QStringLiteral("BitBtnApPay"))->toolTip(), QStringLiteral("Pay to Vendor"));
    EXPECT_EQ(f.menu(QStringLiteral("ARReports1"))->actions().size(), 10);
    EXPECT_TRUE(f.StatusLine->findChildren<QLabel*>().size() >= 2);
    // The first status label ends with the logged-on user's name.
    const QString status = f.StatusLine->findChildren<QLabel*>().at(0)->text();
    EXPECT_TRUE(status.endsWith(QStringLiteral("SUPERVISOR"))) << status.toStdString();

    messages.expect(QStringLiteral("Record locked by another user, busy"));
    // The expected message text is exactly what exceptionText gives for a RecordLocked error with
    // the message busy.
    ui::guarded(&f, [] { throw db::DatabaseError(QStringLiteral("busy"), db::DatabaseError::RecordLocked); });
    ui::guarded(&f, [] { throw db::Abort(); });   // silent
}

TEST_F(MainFormTest, MenusAndTitleInAllThreeLanguagesByHotKeys) {
    startMainForm();
    // The desktop shows a window's title joined with the application title as it stands when the
    // window's title is set: both must already be in the new language then.
    form->winId();
    QString applicationTitleThen;
    // Records the application display name at the moment the native title changes, which the
    // checks after each hot key compare.
    QObject::connect(form->windowHandle(), &QWindow::windowTitleChanged, form.get(),
                     [&] { applicationTitleThen = QGuiApplication::applicationDisplayName(); });
    // Ctrl+B switches to the Traditional Chinese texts, Ctrl+S to the Simplified ones and Ctrl+E
    // back to English, each changing menus, actions and both titles.
    pressCtrl(Qt::Key_B);
    EXPECT_EQ(menuTitle("System1"), QStringLiteral("系統(&S)"));
    EXPECT_EQ(form->action(QStringLiteral("InvoiceEntry1"))->text(), QStringLiteral("銷售發票輸入(&I)"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pelmark 發票系統 2001"));
    EXPECT_EQ(applicationTitleThen, QStringLiteral("Pelmark 發票系統 2001"));
    pressCtrl(Qt::Key_S);
    EXPECT_EQ(menuTitle("System1"), QStringLiteral("系统(&S)"));
    EXPECT_EQ(form->action(QStringLiteral("InvoiceEntry1"))->text(), QStringLiteral("销售发票输入(&I)"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pelmark 发票系统 2001"));
    EXPECT_EQ(applicationTitleThen, QStringLiteral("Pelmark 发票系统 2001"));
    pressCtrl(Qt::Key_E);
    EXPECT_EQ(menuTitle("System1"), QStringLiteral("&Systems"));
    EXPECT_EQ(form->action(QStringLiteral("InvoiceEntry1"))->text(), QStringLiteral("Sales &Invoice Entry"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pelmark Invoicing System 2001"));
    EXPECT_EQ(applicationTitleThen, QStringLiteral("Pelmark Invoicing System 2001"));
}

// Every route to a function passes the same rights check: menu commands, toolbar buttons, actions
// and F6 in an entry window; SUPERVISOR needs no rights row, while CLERK is refused everything but
// the customer file.
TEST_F(MainFormTest, RightsGate) {
    startMainForm();
    addClerk();
    int opened = 0;
    QWidget* owner = form.get();
    // The customer window's opener is replaced with one that counts calls and keeps the owner it
    // receives.
    WindowCatalog::instance().add(QStringLiteral("TfmClient"), [&](QWidget* o) {
        ++opened;
        owner = o;
    });

    // SUPERVISOR passes without any rights row; the customer file is owned by the application.
    form->openFunction(*findMenuCommand(u"CustomerFile1"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(owner, nullptr);
    // The usual opener shows the window modally with the owner of the command.
    WindowCatalog::instance().add(QStringLiteral("TfmVendorInvoice"), modalWindowOpener([&](QWidget* o) {
        owner = o;
        auto window = std::make_unique<QDialog>(o);
        window->setObjectName(QStringLiteral("fmVendorInvoice"));
        return window;
    }));
    // The queued expectation accepts the dialog the opener made, so the modal run returns.
    modals.expect(QStringLiteral("fmVendorInvoice"), [](QDialog& dialog) { dialog.accept(); });
    form->openFunction(*findMenuCommand(u"VendorInvoiceEntry1"));
    EXPECT_EQ(owner, form.get());
    WindowCatalog::instance().remove(QStringLiteral("TfmVendorInvoice"));
    WindowCatalog::instance().remove(QStringLiteral("TfmSR"));   // a window not in the catalogue says so
    messages.expect(QStringLiteral("Sales Return Entry is not available in this version yet."));
    form->openFunction(*findMenuCommand(u"SalesReturnEntry1"));

    // Setting CurrentUserID directly skips a logon; the gate reads the current user at each call.
    CurrentUserID = QStringLiteral("CLERK");
    form->openFunction(*findMenuCommand(u"CustomerFile1"));
    EXPECT_EQ(opened, 2);
    messages.expect(QStringLiteral("NoRight"));
    form->openFunction(*findMenuCommand(u"VendorFile1"));
    messages.expect(QStringLiteral("NoRight"));
    // The toolbar button and the designer action are refused as well, and opened staying at 2
    // shows no refused opener ran.
    form->toolButton(QStringLiteral("BitBtnInvoice"))->click();
    messages.expect(QStringLiteral("NoRight"));
    form->action(QStringLiteral("ReportDesigner1"))->trigger();
    EXPECT_EQ(opened, 2);

    // F6 in an entry window passes the same gate: the customer file opens, the vendor file is refused,
    // and a master file not built says so.
    EXPECT_TRUE(documents::EntryWindow::openMasterWindow()(QStringLiteral("TfmClient")));
    EXPECT_EQ(opened, 3);
    messages.expect(QStringLiteral("NoRight"));
    EXPECT_FALSE(documents::EntryWindow::openMasterWindow()(QStringLiteral("TfmVendor")));
    // Back to SUPERVISOR so that the missing catalogue entry, not a rights refusal, is what stops
    // the stock file.
    CurrentUserID = QStringLiteral("SUPERVISOR");
    WindowCatalog::instance().remove(QStringLiteral("TfmStock"));
    messages.expect(QStringLiteral("Stock File is not available in this version yet."));
    EXPECT_FALSE(documents::EntryWindow::openMasterWindow()(QStringLiteral("TfmStock")));
}

// Year end asks YearEnd and then ConfirmYearEnd; a No to either stops it, and the sole-user lock
// is held only while the year-end window is open.
TEST_F(MainFormTest, YearEndAsksTwiceAndUtilitiesReleaseTheSoleUserLock) {
    startMainForm();
    messages.expect(QStringLiteral("YearEnd"), ui::MessageAnswer::Yes);
    messages.expect(QStringLiteral("ConfirmYearEnd"), ui::MessageAnswer::No);
    form->openFunction(*findMenuCommand(u"YearEnd1"));
    // A No at the second question still leaves no lock held.
    EXPECT_FALSE(setup->dataModule.dsOndrel.holdsSoleUser());
    messages.expect(QStringLiteral("YearEnd"), ui::MessageAnswer::Yes);
    messages.expect(QStringLiteral("ConfirmYearEnd"), ui::MessageAnswer::Yes);
    // The check runs inside the year-end window, proving the lock is held while it is open.
    modals.expect(QStringLiteral("fmYearEnd"), [this](QDialog&) { EXPECT_TRUE(setup->dataModule.dsOndrel.holdsSoleUser()); });
    form->openFunction(*findMenuCommand(u"YearEnd1"));
    EXPECT_FALSE(setup->dataModule.dsOndrel.holdsSoleUser());
    // The user table is active again once the utility is over.
    EXPECT_TRUE(setup->dataModule.taUser.active());

    // A window holding a record in edit: refused before anything is asked or written.
    db::Table& clients = setup->dataModule.taClient;
    clients.open();
    clients.append();
    clients.field(u"ClientCode").setString(QStringLiteral("C1"));
    messages.expect(QStringLiteral("UnsavedWork"));
    // openFunction returns false when refused, and the record is still in insert state, untouched.
    EXPECT_FALSE(form->openFunction(*findMenuCommand(u"YearEnd1")));
    EXPECT_EQ(clients.state(), db::State::Insert);
    clients.cancel();
}

// SetDefaultLanguage1Click writes the current language to the Start section only on Yes and then
// names it in SetLanguageOk; the newFormat flag hides the designer entry, N8 and the designer
// toolbar button.
TEST_F(MainFormTest, DefaultLanguageExitAndNewFormat) {
    startMainForm();
    pressCtrl(Qt::Key_B);
    messages.expect(QStringLiteral("SetLanguage"), ui::MessageAnswer::No);
    form->SetDefaultLanguage1Click();
    EXPECT_EQ(ini("Start", "Language"), QStringLiteral("<missing>"));
    messages.expect(QStringLiteral("SetLanguage"), ui::MessageAnswer::Yes);
    messages.expect(QStringLiteral("SetLanguageOk"));
    form->SetDefaultLanguage1Click();
    EXPECT_EQ(ini("Start", "Language"), QStringLiteral("Traditional Chinese (BIG 5)"));
    // The confirmation message carries the written language name as its argument.
    EXPECT_EQ(messages.shown().back().argument, QStringLiteral("Traditional Chinese (BIG 5)"));

    // Exit writes the language only when the entry is empty.
    pressCtrl(Qt::Key_E);
    // Back in English, exit leaves the saved Traditional Chinese entry as it was, because the
    // entry is not empty.
    form->Exit1Click();
    EXPECT_EQ(ini("Start", "Language"), QStringLiteral("Traditional Chinese (BIG 5)"));

    StartFlags flags;
    flags.newFormat = true;
    form->applyFlags(flags);
    EXPECT_FALSE(form->action(QStringLiteral("ReportDesigner1"))->isVisible());
    EXPECT_FALSE(form->action(QStringLiteral("N8"))->isVisible());
    // isVisibleTo judges the button against the form, whatever the form's own visibility.
    EXPECT_FALSE(form->toolButton(QStringLiteral("BitBtnQuillon"))->isVisibleTo(form.get()));
}

// With no Language entry yet, exit writes the current language, English.
TEST_F(MainFormTest, ExitWritesTheLanguageWhenEmpty) {
    startMainForm();
    form->Exit1Click();
    EXPECT_EQ(ini("Start", "Language"), QStringLiteral("English"));
}

// A cancelled logon makes FormShow return false and leaves no ini file behind.
TEST_F(MainFormTest, CancelAtTheLogonEndsWithNothingWritten) {
    ProgramSetup& s = makeSetup({dataFolder()});
    form = std::make_unique<TMainForm>(s.context());
    expectLogonCancelled();
    EXPECT_FALSE(form->FormShow());
    EXPECT_FALSE(QFileInfo::exists(iniPath));
}

// The program's exit status: 1 after a start that fails, which also says why on standard error (a start
// from a terminal or a script), 0 after a cancelled logon.
TEST_F(MainFormTest, AFailedStartEndsWithStatusOneAndSaysWhyOnStandardError) {
    const auto endStatus = [] { return QApplication::exec(); };   // the program's own loop, which the form ends
    // A data folder inside the program folder is refused at start.
    const QString inside = QDir::toNativeSeparators(QDir(programFolder()).filePath(QStringLiteral("Data")));
    form = std::make_unique<TMainForm>(makeSetup({inside}).context());
    // The refusal message carries the path with native separators, which is why it is built with
    // toNativeSeparators.
    messages.expect(lang::format(LANG_KEY("DataFolderInProgramFolder"), inside));
    // Standard error is captured around FormShow only, so the check sees just what the failed
    // start wrote.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(form->FormShow());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(endStatus(), 1);
    EXPECT_NE(said.find("tolvane: The data folder " + inside.toStdString()), std::string::npos) << said;

    // The first form is dropped before a second start on a proper data folder, whose cancelled
    // logon ends with status 0.
    form.reset();
    form = std::make_unique<TMainForm>(makeSetup({dataFolder()}).context());
    expectLogonCancelled();
    EXPECT_FALSE(form->FormShow());
    EXPECT_EQ(endStatus(), 0);
}

// Logging on as CLERK through the menu changes the current user and the status line.
TEST_F(MainFormTest, LoginAsOtherUser) {
    startMainForm();
    addClerk();
    expectLogon(QStringLiteral("CLERK"), QStringLiteral("PW"));
    form->LoginasOtherUser1Click();
    EXPECT_EQ(CurrentUserID, QStringLiteral("CLERK"));
    EXPECT_TRUE(form->StatusLine->findChildren<QLabel*>().at(0)->text().endsWith(QStringLiteral("CLERK")));
}

// With the companion program present, start-up writes twelve periods and stores the first day of
// this year as the company start date; declining AppendAc leaves the chart and account-definition
// tables empty.
TEST_F(MainFormTest, CompanionProgramSetsUpPeriodsAndOffersTheChart) {
    ProgramSetup& s = startWithCompanionProgram();
    EXPECT_EQ(PeriodCount, 12);
    s.dataModule.taPeriod.open();
    EXPECT_EQ(s.dataModule.taPeriod.recordCount(), 12);
    s.dataModule.taCompany.open();
    EXPECT_EQ(s.dataModule.taCompany.field(u"StartDate").asDate(), FirstDayOfThisYear());
    s.dataModule.taCompany.close();
    // No chart was copied, no role accounts written; the question comes again next time.
    s.dataModule.taACChart.open();
    EXPECT_TRUE(s.dataModule.taACChart.isEmpty());
    s.dataModule.taACDef.open();
    EXPECT_TRUE(s.dataModule.taACDef.isEmpty());
    // PeriodCount is global and outlives the test, so it is put back to zero.
    PeriodCount = 0;
}

TEST_F(MainFormTest, AfterTheRestoreWindowOldDataIsUpgradedAndThePeriodsCountedAgain) {
    ProgramSetup& s = startWithCompanionProgram();
    ASSERT_EQ(PeriodCount, 12);

    // What the restore window leaves behind: older data with fewer periods.
    const FunctionOpener restore = WindowCatalog::instance().opener(QStringLiteral("Restore"));
    // The replacement checks the sole-user lock is held, then leaves version 2.80 data with only
    // the first six period rows; the form's work afterwards brings the version back to 2.91 and
    // counts six periods.
    WindowCatalog::instance().add(QStringLiteral("Restore"), [&s](QWidget*) {
        EXPECT_TRUE(s.dataModule.dsOndrel.holdsSoleUser());
        s.dataModule.dsOndrel.execute(QStringLiteral("UPDATE \"company\" SET \"Ver\" = '2.80'"));
        s.dataModule.dsOndrel.execute(QStringLiteral("DELETE FROM \"PERIOD\" WHERE rowid > 6"));
    });
    form->openFunction(*findMenuCommand(u"RestoreData1"));
    WindowCatalog::instance().add(QStringLiteral("Restore"), restore);
    EXPECT_EQ(data::readDataVersion(s.dataModule.dsOndrel), QStringLiteral("2.91"));
    EXPECT_EQ(PeriodCount, 6);
    EXPECT_FALSE(s.dataModule.dsOndrel.holdsSoleUser());
    EXPECT_TRUE(s.dataModule.taUser.active());
    PeriodCount = 0;
}

// CLERK may not edit the company, so the period window is refused with NoRight, the chart is still
// offered, and start-up completes with the logon as the only modal shown and no periods written.
TEST_F(MainFormTest, AUserWhoMayNotEditTheCompanyGetsNoPeriodWindowAndTheStartUpGoesOn) {
    addCompanionProgram();
    prepareDataFolder(dataFolder(), QStringLiteral("2.91"));
    ProgramSetup& s = makeSetup({dataFolder()});
    s.dataModule.connectDataFolder(dataFolder());
    s.dataModule.taUser.open();
    addClerk();
    form = std::make_unique<TMainForm>(s.context());
    expectLogon(QStringLiteral("CLERK"), QStringLiteral("PW"));
    messages.expect(QStringLiteral("NoRight"));
    messages.expect(QStringLiteral("AppendAc"), ui::MessageAnswer::No);
    ASSERT_TRUE(form->FormShow());
    EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("fmLogon")});
    s.dataModule.taPeriod.open();
    EXPECT_TRUE(s.dataModule.taPeriod.isEmpty());
    // The company table is left closed after the refused step.
    EXPECT_FALSE(s.dataModule.taCompany.active());
    PeriodCount = 0;
}

TEST_F(MainFormTest, WithoutACompanionProgramNoPeriodWork) {
    // Reset first so a count left by another test cannot pass for one made here.
    PeriodCount = 0;
    startMainForm();
    EXPECT_EQ(PeriodCount, 0);
}

// The designer receives the language code and the data folder as separate arguments, the folder
// path keeping its space inside one argument.
TEST_F(MainFormTest, ReportDesignerGetsLanguageAndDataFolderAsArguments) {
    const QString folder = QDir(dataFolder()).filePath(QStringLiteral("my books"));
    startMainForm({folder});
    // A stand-in designer that records its arguments, one per line.
    const QString designer = QDir(programFolder()).filePath(QStringLiteral("quillon"));
    const QString record = QDir(programFolder()).filePath(QStringLiteral("arguments.txt"));
    QFile script(designer);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes each argument on its own line to the record file, so the file shows
    // exactly how they were split.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(record).toUtf8());
    script.close();
    // The script must be executable for the designer action to run it.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    // Ctrl+B selects Traditional Chinese, which reaches the designer as BIG5.
    pressCtrl(Qt::Key_B);
    form->action(QStringLiteral("ReportDesigner1"))->trigger();
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()), QStringLiteral("BIG5\n") + folder + QLatin1Char('\n'));

    // Without the program nothing is shown.
    QFile::remove(designer);
    form->BitBtnQuillonClick();
}

// The language menu has three entries; triggering the third selects Simplified Chinese, checks
// that entry and retitles the menus.
TEST_F(MainFormTest, LanguageMenuAndCancelledLoginAsOtherUser) {
    startMainForm();
    QMenu* languages = form->menu(QStringLiteral("Language1"));
    ASSERT_EQ(languages->actions().size(), 3);
    languages->actions().at(2)->trigger();
    EXPECT_EQ(lang::translator().language(), lang::Language::SimplifiedChinese);
    EXPECT_TRUE(languages->actions().at(2)->isChecked());
    EXPECT_EQ(menuTitle("Maintenance1"), QStringLiteral("维护(&M)"));

    // Cancel at the logon ends the program, from the menu and from an entry window (Ctrl+F1).
    for (bool fromEntryWindow : {false, true}) {
        SCOPED_TRACE(fromEntryWindow ? "entry window" : "menu");
        // The form is shown again on each pass because the cancelled logon hides it.
        form->show();
        expectLogonCancelled();
        if (fromEntryWindow)
            EXPECT_FALSE(documents::EntryWindow::logonAsOtherUser()(nullptr));
        else
            form->LoginasOtherUser1Click();
        EXPECT_EQ(CurrentUserID, QStringLiteral("SUPERVISOR"));
        EXPECT_FALSE(form->isVisible());
    }
}

// Triggering the receivables journal action opens its report dialog; allShown confirms the dialog
// appeared.
TEST_F(MainFormTest, BuiltReportDialogsOpenFromTheReportsMenu) {
    startMainForm();
    modals.expect(QStringLiteral("DlgARJournal"), [](QDialog& dialog) { dialog.reject(); });
    form->action(QStringLiteral("AccountReceivableJournalReport1"))->trigger();
    EXPECT_TRUE(modals.allShown());
}

TEST_F(MainFormTest, TheCustomerLastPriceWindowOpensFromTheMaintenanceMenu) {
    startMainForm();
    modals.expect(QStringLiteral("fmStockPrice"), [](QDialog& dialog) { dialog.reject(); });
    form->action(QStringLiteral("CustomerStockLastPriceFile1"))->trigger();
    EXPECT_TRUE(modals.allShown());
}

// The rights table is dropped and the creation script removed, so the start fails before the
// logon; with the test's error handler installed, exactly one error is recorded and FormShow
// returns false.
TEST_F(MainFormTest, AFaultBeforeTheLogonEndsTheProgram) {
    prepareDataFolder(dataFolder(), QStringLiteral("2.91"));
    {
        // The database lives in its own scope so its connection is closed before the program's
        // setup opens the folder.
        db::Database database;
        database.setPath(dataFolder());
        database.connect();
        database.dropTable(QStringLiteral("NRight"));
    }
    // Without the script nothing can put the table back.
    QFile::remove(QDir(programFolder()).filePath(QStringLiteral("Createdb.txt")));
    ProgramSetup& s = makeSetup({dataFolder()});
    form = std::make_unique<TMainForm>(s.context());
    ui::setExceptionHandler(&errors);
    EXPECT_FALSE(form->FormShow());
    EXPECT_EQ(errors.errors.size(), 1u);
}

TEST_F(MainFormTest, CompanionProgramCopiesTheDefaultChartOnYes) {
    // Program-folder tables with a small default chart, built by the seed tool as the build does.
    const QDir program(programFolder());
    QFile seed(program.filePath(QStringLiteral("ACCHART.txt")));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    // Tab-separated rows after a header line, each with names in three languages, a type, a bank
    // flag and two balances.
    seed.write("# default chart\n"
               "AccountCode\tAccountName\tAccountCName\tAccountGName\tType\tBank\tOpening\tCurrentBal\n"
               "1020\tBank\t\xe9\x8a\x80\xe8\xa1\x8c\t\xe9\x93\xb6\xe8\xa1\x8c\tBS\tTrue\t100\t0\n"
               "4000\tSales\t\xe9\x8a\xb7\xe5\x94\xae\t\xe9\x94\x80\xe5\x94\xae\tPL\tFalse\t0\t0\n");
    seed.close();
    // Any earlier program tables are removed so the tool builds them afresh from this chart.
    QFile::remove(program.filePath(QStringLiteral("programtables.sqlite")));
    QProcess tool;
    // The seed tool takes the output database, the function list and the chart file, in that
    // order.
    tool.start(QStringLiteral(TOLVANE_BIN_DIR "/../tools/tolvane-seed-tables"),
               {program.filePath(QStringLiteral("programtables.sqlite")),
                QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder/Function.txt"), seed.fileName()});
    // The tool gets up to thirty seconds; a nonzero exit prints its standard error.
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QFile companion(program.filePath(QStringLiteral("Drummel.exe")));
    ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
    companion.close();
    prepareDataFolder(dataFolder(), QStringLiteral("2.91"));

    ProgramSetup& s = makeSetup({dataFolder()});
    form = std::make_unique<TMainForm>(s.context());
    // Simplified Chinese is set before start so the copied chart name can be checked in that
    // language.
    lang::translator().setLanguage(lang::Language::SimplifiedChinese);
    expectLogon(QStringLiteral("SUPERVISOR"), kTestPassword);
    modals.expect(QStringLiteral("fmACStart"), [](QDialog&) {});   // closed as it opened: this year is saved
    // Yes copies the default chart into the data folder.
    messages.expect(QStringLiteral("AppendAc"), ui::MessageAnswer::Yes);
    ASSERT_TRUE(form->FormShow());

    db::Table& chart = s.dataModule.taACChart;
    chart.open();
    ASSERT_EQ(chart.recordCount(), 2);
    ASSERT_TRUE(chart.findKey({QStringLiteral("1020")}));
    EXPECT_EQ(chart.field(u"AccountCName").asString(), QStringLiteral("银行"));
    EXPECT_TRUE(chart.field(u"Bank").asBoolean());
    EXPECT_EQ(chart.field(u"Opening").asFloat(), 100.0);
    db::Table& acdef = s.dataModule.taACDef;
    acdef.open();
    // One account-definition row is written: sales on 4000 and bank payments on 1020 from the
    // chart, and purchase tax on 1510, which this chart does not contain.
    ASSERT_EQ(acdef.recordCount(), 1);
    EXPECT_EQ(acdef.field(u"Sale").asString(), QStringLiteral("4000"));
    EXPECT_EQ(acdef.field(u"PurchaseTax").asString(), QStringLiteral("1510"));
    EXPECT_EQ(acdef.field(u"BankPay").asString(), QStringLiteral("1020"));
    PeriodCount = 0;
}
