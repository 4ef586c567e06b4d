/*
 * Builds the main window from the shared menu and tool-button command tables: a strip of buttons
 * above a scaled picture, and a two-part status line. The first time the window shows, it fills
 * StartUp's hooks with its own dialogs and context callbacks and runs the start-up. Every menu
 * item and button goes through runCommand. runCommand handles a few items itself and sends the
 * rest through openFunction: a read-right check, an optional sole-user run, then the window
 * catalog or a report dialog. Menus, actions and buttons are kept in name maps so that retranslate
 * can reset their texts on each language change. The constructor installs the window as MainForm,
 * as exception handler and as the entry windows' callbacks, and the destructor undoes each of
 * these.
 */
#include "shell/TMainForm.h"

#include "admin/TfmACStart.h"
#include "data/Rights.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/DataStore.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/lang/Translator.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/LanguageHotKeys.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/report/PrintChoices.h"
#include "reports/ReportDialogTable.h"
#include "shell/CompanionSetUp.h"
#include "shell/ExceptionText.h"
#include "shell/Main.h"
#include "shell/ProgramRunner.h"
#include "shell/ShellText.h"
#include "shell/TAboutBox.h"
#include "documents/EntryWindow.h"
#include "shell/TfmLogon.h"
#include "shell/UtilityRun.h"
#include "shell/WindowCatalog.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Window-text section under which this window's caption, menu titles, item captions and button
// hints are looked up.
constexpr const char* kSection = "TMainForm";
// File name of the report designer, resolved in the binary folder by BitBtnQuillonClick.
constexpr const char* kDesignerProgram = "quillon";

// The first-run set-up: company, currency, document numbers, tax.
constexpr const char* kFirstRunItems[] = {"CompanyInformation1", "CurrencyFile1", "SystemNumber1", "TaxFile1"};

// Drops the accelerator ampersands so a caption reads plainly inside a message, e.g. "E&xit"
// becomes "Exit".
QString plainCaption(const char* caption) { return QString::fromUtf8(caption).remove(QLatin1Char('&')); }

// Unknown button names fall back to the file icon, the same icon the invoice button uses.
QStyle::StandardPixmap glyphOf(const QString& button) {
    static const QHash<QString, QStyle::StandardPixmap> glyphs{
        {QStringLiteral("BitBtnInvoice"), QStyle::SP_FileIcon},
        {QStringLiteral("BitBtnSr"), QStyle::SP_ArrowBack},
        {QStringLiteral("BitBtnVendorInv"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("BitBtnVr"), QStyle::SP_ArrowForward},
        {QStringLiteral("BitBtnDN"), QStyle::SP_FileDialogListView},
        {QStringLiteral("BitBtnStockAdjustment"), QStyle::SP_BrowserReload},
        {QStringLiteral("BitBtnPayment"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("BitBtnApPay"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("BitBtnClient"), QStyle::SP_DirHomeIcon},
        {QStringLiteral("BitBtnVendor"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("BitBtnStock"), QStyle::SP_DirIcon},
        {QStringLiteral("BitBtnSalesman"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("BitBtnUser"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("BitBtnQuillon"), QStyle::SP_DesktopIcon},
        {QStringLiteral("BitBtnExit"), QStyle::SP_DialogCloseButton},
    };
    return glyphs.value(button, QStyle::SP_FileIcon);
}

// Ends the logon window as its Cancel button does once the window has painted: the start-up
// benchmark (bench/start_up.cpp) times the whole process up to the logon window with it, set by
// TOLVANE_CANCEL_LOGON_WHEN_SHOWN in the environment.
class CancelWhenPainted : public QObject {
public:
    // Parented to the dialog, so it is deleted with it; the filter is installed at once.
    explicit CancelWhenPainted(QDialog& dialog) : QObject(&dialog), dialog_(dialog) { dialog.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Acts only on the dialog's first paint. Removing the filter first stops later paints from
        // queueing more rejects. The zero-delay timer lets the paint finish before the reject
        // runs.
        if (watched == &dialog_ && event->type() == QEvent::Paint) {
            dialog_.removeEventFilter(this);
            QTimer::singleShot(0, &dialog_, &QDialog::reject);
        }
        // Never consumes the event, so the dialog still paints normally.
        return false;
    }

private:
    QDialog& dialog_;
};

}  // namespace

TMainForm::TMainForm(MainFormContext context, QWidget* parent)
    : QMainWindow(parent), context_(std::move(context)), startUp_(*context_.database, *context_.settings) {
    setObjectName(QStringLiteral("MainForm"));
    // The destructor clears MainForm only while it still points at this window.
    MainForm = this;
    // Filters every application event so eventFilter sees the application's own LanguageChange.
    qApp->installEventFilter(this);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(57);
    PMultiImage1 = new QLabel(this);
    PMultiImage1->setObjectName(QStringLiteral("PMultiImage1"));
    PMultiImage1->setScaledContents(true);
    // A 1x1 minimum lets the layout shrink the scaled picture, so the image never forces the
    // window's size.
    PMultiImage1->setMinimumSize(1, 1);
    PMultiImage1->setPixmap(QPixmap(QDir(context_.programFolder).filePath(QStringLiteral("TOLVANEMAIN.JPG"))));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(PMultiImage1, 1);
    setCentralWidget(central);

    StatusLine = new QStatusBar(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    userPanel_ = new QLabel(StatusLine);
    userPanel_->setFixedWidth(180);
    folderPanel_ = new QLabel(StatusLine);
    folderPanel_->setMinimumWidth(200);
    StatusLine->addWidget(userPanel_);
    StatusLine->addWidget(folderPanel_, 1);
    setStatusBar(StatusLine);

    // Menus and buttons must exist before retranslate, which looks each one up by name and
    // dereferences it.
    buildMenus();
    buildToolbar();
    new ui::LanguageHotKeys(this);

    // Keeps the previous handler so the destructor can put it back.
    previousHandler_ = ui::setExceptionHandler(this);

    // One logon dialog serves both the start-up logon and every later logon.
    fmLogon = new TfmLogon(*context_.taUser, context_.initialPassword, this);
    // Login as Other User from inside an entry window (Ctrl+F1) goes through the same logon window.
    documents::EntryWindow::logonAsOtherUser() = [this](QWidget*) { return logOnAgain(); };
    documents::EntryWindow::showUserStatus() = [this](const QString&) { showStatus(); };
    // F6 in an entry window opens a master file through the same gate as the menu.
    documents::EntryWindow::openMasterWindow() = [this](const QString& windowClass) {
        // False when no menu command opens that window class, or when openFunction refuses or
        // fails.
        const MenuCommand* command = findMenuCommandOpening(windowClass);
        return command && openFunction(*command);
    };
    retranslate();
}

TMainForm::~TMainForm() {
    // The static entry-window callbacks capture this, so they are cleared before the window goes.
    documents::EntryWindow::logonAsOtherUser() = nullptr;
    documents::EntryWindow::showUserStatus() = nullptr;
    documents::EntryWindow::openMasterWindow() = nullptr;
    ui::setExceptionHandler(previousHandler_);
    if (MainForm == this) MainForm = nullptr;
}

QAction* TMainForm::action(const QString& item) const { return actions_.value(item); }
QMenu* TMainForm::menu(const QString& name) const { return menus_.value(name); }
QToolButton* TMainForm::toolButton(const QString& name) const { return toolButtons_.value(name); }

// Walks the command table once, in order. A group's menu and a submenu are each created the first
// time a command names them, so later commands of the same group land in the same menu. Titles
// start empty and retranslate fills them.
void TMainForm::buildMenus() {
    for (const MenuCommand& command : menuCommands()) {
        const QString groupName = QString::fromLatin1(menuGroupName(command.group));
        QMenu* group = menus_.value(groupName);
        if (!group) {
            group = menuBar()->addMenu(QString());
            group->setObjectName(groupName);
            menus_.insert(groupName, group);
            // The Edit group's menu is created but kept off the menu bar.
            group->menuAction()->setVisible(command.group != MenuGroup::Edit);
        }
        QMenu* parentMenu = group;
        if (command.submenu) {
            const QString name = QString::fromLatin1(command.submenu->name);
            parentMenu = menus_.value(name);
            if (!parentMenu) {
                parentMenu = group->addMenu(QString());
                parentMenu->setObjectName(name);
                menus_.insert(name, parentMenu);
            }
        }
        if (command.separatorBefore) {
            QAction* separator = parentMenu->addSeparator();
            // Only the separator before ReportDesigner1 is named and stored, as N8, so applyFlags
            // can hide it together with the designer item.
            if (QLatin1String(command.item) == QLatin1String("ReportDesigner1")) {
                separator->setObjectName(QStringLiteral("N8"));
                actions_.insert(QStringLiteral("N8"), separator);
            }
        }
        const QString item = QString::fromLatin1(command.item);
        QAction* act;
        // Language1 becomes a submenu with one checkable choice per known language, grouped in one
        // action group. Picking a choice sets the translator's language, and the resulting
        // LanguageChange retranslates the window.
        if (item == QLatin1String("Language1")) {
            QMenu* languages = parentMenu->addMenu(QString());
            languages->setObjectName(item);
            menus_.insert(item, languages);
            languageGroup_ = new QActionGroup(this);
            for (lang::Language language : lang::allLanguages) {
                QAction* choice = languages->addAction(lang::languageName(language));
                choice->setCheckable(true);
                choice->setData(static_cast<int>(language));
                languageGroup_->addAction(choice);
                connect(choice, &QAction::triggered, this, [this, language] {
                    ui::guarded(this, [language] { lang::translator().setLanguage(language); });
                });
            }
            // The submenu's own action stands for the item, so it gets the item's name, visibility
            // and map entry like any other item.
            act = languages->menuAction();
        } else {
            act = parentMenu->addAction(QString());
            connect(act, &QAction::triggered, this, [this, &command] {
                // Every trigger runs inside ui::guarded with this window, the same wrapper
                // FormShow puts around the start-up.
                ui::guarded(this, [this, &command] { runCommand(command); });
            });
        }
        act->setObjectName(item);
        // Hidden commands still get an action stored under their name, so lookups and retranslate
        // find them.
        act->setVisible(!command.hidden);
        actions_.insert(item, act);
    }
}

void TMainForm::buildToolbar() {
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    // One 45-pixel button per tool entry, in table order; the trailing stretch keeps them packed
    // to the left.
    for (const ToolButtonCommand& tool : toolButtonCommands()) {
        const QString name = QString::fromLatin1(tool.button);
        auto* button = new QToolButton(Panel1);
        button->setObjectName(name);
        button->setFixedSize(45, 45);
        button->setIconSize(QSize(32, 32));
        button->setIcon(style()->standardIcon(glyphOf(name)));
        button->setAutoRaise(true);
        // Looked up once here and dereferenced on each click, so each tool entry's item must exist
        // in the menu command table.
        const MenuCommand* command = findMenuCommand(QString::fromLatin1(tool.item));
        connect(button, &QToolButton::clicked, this, [this, command] {
            ui::guarded(this, [this, command] { runCommand(*command); });
        });
        row->addWidget(button);
        toolButtons_.insert(name, button);
    }
    row->addStretch();
}

// Resets every text from this section's window texts, falling back to the built-in captions. Keys
// are an object name plus ".Caption" or ".Hint", e.g. "Exit1.Caption".
void TMainForm::retranslate() {
    setWindowTitle(windowText(kSection, QStringLiteral("Caption"), "Pelmark Invoicing System 2001"));
    for (MenuGroup group : {MenuGroup::System, MenuGroup::Report, MenuGroup::Maintenance, MenuGroup::Utilities,
                            MenuGroup::Help, MenuGroup::Edit}) {
        const QString name = QString::fromLatin1(menuGroupName(group));
        if (QMenu* m = menus_.value(name))
            m->setTitle(windowText(kSection, name + QStringLiteral(".Caption"), menuGroupCaption(group)));
    }
    for (const MenuCommand& command : menuCommands()) {
        // A submenu named by several commands simply gets the same title set again.
        if (command.submenu) {
            const QString name = QString::fromLatin1(command.submenu->name);
            menus_.value(name)->setTitle(windowText(kSection, name + QStringLiteral(".Caption"), command.submenu->caption));
        }
        const QString item = QString::fromLatin1(command.item);
        actions_.value(item)->setText(windowText(kSection, item + QStringLiteral(".Caption"), command.caption));
    }
    for (const ToolButtonCommand& tool : toolButtonCommands()) {
        const QString name = QString::fromLatin1(tool.button);
        toolButtons_.value(name)->setToolTip(windowText(kSection, name + QStringLiteral(".Hint"), tool.hint));
    }
    // languageGroup_ stays null when the table has no Language1 item; otherwise the check follows
    // the translator's current language.
    if (languageGroup_) {
        const int current = static_cast<int>(lang::translator().language());
        for (QAction* choice : languageGroup_->actions()) choice->setChecked(choice->data().toInt() == current);
    }
    MultLang1Translated();
}

void TMainForm::MultLang1Translated() {
    // The application's display name comes from the "Title" text, so it changes with the language.
    QGuiApplication::setApplicationDisplayName(lang::text(LANG_KEY("Title")));
    showStatus();
}

void TMainForm::showStatus() {
    userPanel_->setText(lang::text(LANG_KEY("User")) + CurrentUserID);
    // The folder is shown through db::displayedStore, with native separators.
    folderPanel_->setText(lang::text(LANG_KEY("DataPath")) + QDir::toNativeSeparators(db::displayedStore(DataFolder)));
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QMainWindow::changeEvent(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // The application hears of a switch before any window does: its title changes first, so that no
    // window title the desktop joins with it mixes two languages.
    if (watched == qApp && event->type() == QEvent::LanguageChange) MultLang1Translated();
    return QMainWindow::eventFilter(watched, event);
}

// Only the first show starts anything; later shows just reach the base class.
void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    if (QToolButton* first = toolButtons_.value(QStringLiteral("BitBtnInvoice"))) first->setFocus();
    // Let the window paint before the start-up's boxes and dialogs appear.
    QTimer::singleShot(0, this, [this] {
        // started_ keeps the start-up from running twice if FormShow was already called directly
        // before the timer fired.
        if (!started_) FormShow();
    });
}

// Copies the context's folders, arguments and data sets into StartUp and fills each hook, then
// runs the sequence. Returns true when the program carries on, false when it has been told to end.
bool TMainForm::FormShow() {
    // Set here too, so a show that comes after a direct call does not schedule another start.
    shownOnce_ = true;
    startUp_.programFolder = context_.programFolder;
    startUp_.binaryFolder = context_.binaryFolder;
    startUp_.arguments = context_.arguments;
    startUp_.currencyDataSets = context_.currencyDataSets;
    startUp_.switchLanguage = [](const QString& name) { lang::translator().setLanguage(name); };
    startUp_.showError = [](const QString& text) { ui::messages().showFixed(ui::MessageKind::Plain, text); };
    startUp_.showMoreUser = [] { ui::messages().warning(LANG_KEY("MoreUser")); };
    // Each data step shows the busy cursor; a step whose context callback is empty does nothing.
    startUp_.upgradeData = [this] {
        ui::CursorScope busy;
        if (context_.upgradeData) context_.upgradeData();
    };
    startUp_.convertTo291 = [this] {
        ui::CursorScope busy;
        if (context_.convertTo291) context_.convertTo291();
    };
    startUp_.addMissingTables = [this] {
        ui::CursorScope busy;
        if (context_.addMissingTables) context_.addMissingTables();
    };
    startUp_.openUserTables = [this] { reopenUserTables(); };
    // Records loggedOn_ for FormShow's check. A terminate request from the dialog counts as a
    // cancel even when the dialog was accepted.
    startUp_.logOn = [this] {
        qCInfo(startLog).noquote() << "logon window on the data folder" << DataFolder;
        // With the variable set, the dialog rejects itself after its first paint.
        if (qEnvironmentVariableIsSet("TOLVANE_CANCEL_LOGON_WHEN_SHOWN")) new CancelWhenPainted(*fmLogon);
        loggedOn_ = ui::showModal(*fmLogon) == QDialog::Accepted && !fmLogon->terminateRequested();
        return loggedOn_;
    };
    startUp_.firstRunWalk = [this] { runFirstRunWalk(); };
    startUp_.companionSetUp = [this] { runCompanionSetUp(); };
    startUp_.applyFlags = [this](const StartFlags& flags) { applyFlags(flags); };
    startUp_.showStatus = [this] { showStatus(); };

    // A fault before the logon ends the program; after it, the handler has shown it and the program goes on.
    StartUp::Outcome outcome = StartUp::Outcome::Terminate;
    // outcome starts as Terminate, so a fault caught by ui::guarded leaves it there.
    ui::guarded(this, [this, &outcome] { outcome = startUp_.run(); });
    // Not logged on: Cancelled exits with status 0, and Terminate or a caught fault exits with 1.
    // Logged on: any outcome leaves the program running.
    if (outcome != StartUp::Outcome::Ready && !loggedOn_) {
        endProgram(outcome == StartUp::Outcome::Cancelled ? 0 : 1);
        return false;
    }
    started_ = true;
    return true;
}

void TMainForm::endProgram(int status) {
    // The window is closed first; the zero-delay exit then ends the event loop with the given
    // status.
    close();
    QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
}

// Opens only tables that are not already active, so repeated calls are harmless.
void TMainForm::reopenUserTables() {
    if (!context_.taUser->active()) context_.taUser->open();
    if (!context_.taFunction->active()) context_.taFunction->open();
}

// When none of the four set-up windows has an opener, one information box replaces the walk.
// Otherwise all four go through openFunction in order, each with its own rights check and its own
// not-available box.
void TMainForm::runFirstRunWalk() {
    bool anyBuilt = false;
    for (const char* item : kFirstRunItems)
        anyBuilt = anyBuilt || static_cast<bool>(openerOf(QString::fromLatin1(findMenuCommand(QString::fromLatin1(item))->window)));
    if (!anyBuilt) {
        ui::messages().showFixed(ui::MessageKind::Information,
                                 QStringLiteral("The company, currency, document number and tax set-up windows are "
                                                "not available in this version yet; the first-run set-up is skipped."));
        return;
    }
    for (const char* item : kFirstRunItems) openFunction(*findMenuCommand(QString::fromLatin1(item)));
}

void TMainForm::runCompanionSetUp() {
    // Without a data module the companion set-up is skipped entirely.
    if (!context_.dataModule) return;
    CompanionSetUp setUp(*context_.dataModule);
    // Opens TfmACStart through the catalog when it is registered; otherwise shows an information
    // box instead.
    setUp.openAccountStart = [this] {
        if (const FunctionOpener opener = WindowCatalog::instance().opener(QStringLiteral("TfmACStart")))
            return opener(this);
        ui::messages().showFixed(ui::MessageKind::Information,
                                 QStringLiteral("The accounting period set-up is not available in this version yet."));
    };
    setUp.askAppendAc = [] { return ui::messages().ask(ui::MessageKind::Information, LANG_KEY("AppendAc")); };
    setUp.run();
}

void TMainForm::applyFlags(const StartFlags& flags) {
    // Masks are applied only when the context can find data sets by name.
    if (context_.dataSetByName) StartSettings::applyMasks(flags, context_.dataSetByName);
    // A new format hides the designer item, its N8 separator and the designer tool button
    // together.
    for (const QString& name : {QStringLiteral("ReportDesigner1"), QStringLiteral("N8")})
        if (QAction* act = actions_.value(name)) act->setVisible(!flags.newFormat);
    toolButtons_.value(QStringLiteral("BitBtnQuillon"))->setVisible(!flags.newFormat);
}

// Items with their own handlers are matched by name first. Any other item with a nonzero function
// id opens through openFunction. The rest, with id 0, do nothing.
void TMainForm::runCommand(const MenuCommand& command) {
    const QLatin1String item(command.item);
    if (item == QLatin1String("Exit1")) return Exit1Click();
    if (item == QLatin1String("SetDefaultLanguage1")) return SetDefaultLanguage1Click();
    if (item == QLatin1String("LoginasOtherUser1")) return LoginasOtherUser1Click();
    if (item == QLatin1String("HelpAboutItem")) return HelpAbout();
    if (item == QLatin1String("ReportDesigner1")) return BitBtnQuillonClick();
    if (item == QLatin1String("PrinterSetup1")) return PrinterSetup1Click();
    if (item == QLatin1String("EmptyAllTransactions1")) return EmptyAllTransactions1Click();
    if (item == QLatin1String("ClearAllData1")) return ClearAllData1Click();
    if (command.fid != 0) {
        openFunction(command);
        return;
    }
    // The hidden help and edit items do nothing.
}

bool TMainForm::openFunction(const MenuCommand& command) {
    // Every function window needs the read right on its command's function id.
    if (!context_.rights->allows(Rights::Kind::Read, command.fid)) {
        ui::messages().warning(LANG_KEY("NoRight"));
        return false;
    }
    if (!command.soleUser) return openWindow(command);
    bool opened = false;
    UtilityRun utility(*context_.database, *context_.taUser, *context_.taFunction);
    // A sole-user command counts as opened only when the utility run succeeds and the window
    // actually opened inside it.
    return utility.run([&] { opened = openWindow(command); }) && opened;
}

bool TMainForm::openWindow(const MenuCommand& command) {
    // Year end asks twice, and a No to either question stops it.
    if (QLatin1String(command.item) == QLatin1String("YearEnd1")) {
        if (!ui::messages().ask(ui::MessageKind::Warning, LANG_KEY("YearEnd"))) return false;
        if (!ui::messages().ask(ui::MessageKind::Warning, LANG_KEY("ConfirmYearEnd"))) return false;
    }
    const FunctionOpener opener = openerOf(QString::fromLatin1(command.window));
    if (!opener) {
        ui::messages().showFixed(ui::MessageKind::Information,
                                 plainCaption(command.caption) + QStringLiteral(" is not available in this version yet."));
        return false;
    }
    // Commands owned by the main window get it as parent; all others get no parent.
    opener(command.owner == CommandOwner::Main ? this : nullptr);
    // Runs right after the restore window's opener returns, before any sole-user run around it
    // ends.
    if (QLatin1String(command.item) == QLatin1String("RestoreData1")) checkRestoredData();
    return true;
}

// After the restore window is released, still alone on the folder: the restored data may be older.
void TMainForm::checkRestoredData() {
    if (!context_.database->holdsSoleUser()) return;   // another copy came in; the next start checks
    startUp_.checkRestoredData();
    // After the data check, the companion's periods are counted again when the companion program
    // is present.
    if (startUp_.companionPresent() && context_.dataModule) CompanionSetUp(*context_.dataModule).countPeriods();
}

// The window catalog comes first, then the report dialogs. The report path dereferences the data
// module. An empty opener means the window is not available.
FunctionOpener TMainForm::openerOf(const QString& window) const {
    if (FunctionOpener opener = WindowCatalog::instance().opener(window)) return opener;
    if (reports::findReportDialog(window)) {
        return reports::reportDialogOpener(window,
                                           reports::reportContext(*context_.dataModule, context_.programFolder, DataFolder));
    }
    return {};
}

bool TMainForm::CheckUser() {
    // Takes the sole-user lock if no other copy holds the folder; otherwise warns and returns
    // false.
    if (context_.database->trySoleUser()) return true;
    ui::messages().warning(LANG_KEY("MoreUser"));
    return false;
}

void TMainForm::releaseSoleUser() {
    // Releases only a lock this copy holds.
    if (context_.database->holdsSoleUser()) context_.database->releaseSoleUser();
}

void TMainForm::Exit1Click() {
    context_.settings->saveLanguageIfEmpty(lang::translator().languageName());
    close();
}

void TMainForm::SetDefaultLanguage1Click() {
    const QString name = lang::translator().languageName();
    // Nothing is saved unless the user confirms the current language.
    if (!ui::messages().ask(ui::MessageKind::Information, LANG_KEY("SetLanguage"), name)) return;
    context_.settings->saveLanguage(name);
    ui::messages().information(LANG_KEY("SetLanguageOk"), name);
}

void TMainForm::LoginasOtherUser1Click() { logOnAgain(); }

// Returns whether the dialog was accepted. The status line is refreshed either way, because the
// user may have changed. Only the dialog's terminate request ends the program, with status 0.
bool TMainForm::logOnAgain() {
    const bool accepted = ui::showModal(*fmLogon) == QDialog::Accepted;
    // Cancel ends the program, from the menu as from an entry window.
    if (fmLogon->terminateRequested()) {
        endProgram(0);
        return false;
    }
    showStatus();
    return accepted;
}

void TMainForm::HelpAbout() {
    ui::runModalWindow([this] { return std::make_unique<TAboutBox>(context_.programFolder); });
}

void TMainForm::BitBtnQuillonClick() {
    // The designer is gated by the read right on its own fixed function id, not on a menu
    // command's id.
    if (!context_.rights->allows(Rights::Kind::Read, 98000)) {
        ui::messages().warning(LANG_KEY("NoRight"));
        return;
    }
    // The designer takes the language tag and the data folder; any other tag starts nothing.
    const QString tag = lang::languageTag(lang::translator().language());
    // Only the English, BIG5 and GB tags start the designer; any other language starts nothing.
    if (tag != QLatin1String("English") && tag != QLatin1String("BIG5") && tag != QLatin1String("GB")) return;
    // Waits for the designer to finish; its exit status is not used.
    WinExecAndWait32(QDir(context_.binaryFolder).filePath(QString::fromLatin1(kDesignerProgram)), {tag, DataFolder});
}

int TMainForm::WinExecAndWait32(const QString& program, const QStringList& arguments) {
    return runProgramAndWait(program, arguments);
}

void TMainForm::EmptyAllTransactions1Click() { wipeData(u"EmptyAllTransactions1", Wipe::Kind::EmptyTransactions); }

void TMainForm::ClearAllData1Click() { wipeData(u"ClearAllData1", Wipe::Kind::ClearData); }

void TMainForm::wipeData(QStringView item, Wipe::Kind kind) {
    // The item is dereferenced, so it must exist in the command table; its function id gates the
    // wipe.
    const MenuCommand& command = *findMenuCommand(item);
    if (!context_.rights->allows(Rights::Kind::Read, command.fid)) {
        ui::messages().warning(LANG_KEY("NoRight"));
        return;
    }
    UtilityRun utility(*context_.database, *context_.taUser, *context_.taFunction);
    // Inside the utility run, a declined confirmation returns before anything is wiped.
    utility.run([&] {
        Wipe wipe(*context_.dataModule, kind);
        if (!wipe.confirm()) return;
        // The bulk-work scope lasts for the wipe's run.
        UtilityRun::BulkWork bulk;
        // The periods are rebuilt after the commit, in the window's own transaction.
        if (startUp_.companionPresent())
            wipe.openAccountStart = [this] { TfmACStart::run(*context_.dataModule, PeriodCount, this); };
        wipe.run();
    });
}

// The printer chosen here is the one every print dialog proposes for the rest of the run.
void TMainForm::PrinterSetup1Click() {
    // The dialog opens on the choices noted earlier; only an accepted dialog notes new ones.
    QPrinter printer;
    report::applyPrintChoices(printer);
    QPrintDialog dialog(&printer, this);
    if (ui::showModal(dialog) == QDialog::Accepted) report::notePrintChoices(printer);
}

void TMainForm::handleException(QObject*, const std::exception& error) {
    const QString text = exceptionText(error);
    // An exception whose text is empty is passed over without a box.
    if (!text.isEmpty()) ui::messages().showFixed(ui::MessageKind::Plain, text);
}
