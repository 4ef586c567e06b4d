// The main window (MainForm): menus and toolbar from the command table, the rights gate in front of
// every function, the language switch and hot keys, the status line with the user and the data folder,
// the start-up sequence on its first showing, the sole-user test of the utilities, the start of the
// report designer, and the application's exception handler with its fixed English texts.
#pragma once

#include "admin/Wipe.h"
#include "platform/ui/ExceptionHandler.h"
#include "shell/MenuCommands.h"
#include "shell/StartSettings.h"
#include "shell/StartUp.h"
#include "shell/WindowCatalog.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QStatusBar;
class QToolButton;
class Rights;
class TdmMasterData;
class TfmLogon;

namespace db {
class Database;
class DataSet;
class Table;
}

// What the main window works with; the program main fills it from the data module.
struct MainFormContext {
    QString programFolder;
    QString binaryFolder;                    // where the program file and the designer program stand
    QStringList arguments;
    TdmMasterData* dataModule = nullptr;     // the companion-program steps
    db::Database* database = nullptr;
    db::Table* taUser = nullptr;
    db::Table* taFunction = nullptr;
    Rights* rights = nullptr;
    StartSettings* settings = nullptr;
    std::vector<db::DataSet*> currencyDataSets;
    std::function<db::DataSet*(const QString&)> dataSetByName;
    std::function<void()> upgradeData;       // the table install from Createdb.txt
    std::function<void()> convertTo291;      // the 2.91 data conversion
    std::function<void()> addMissingTables;  // what a newer Createdb.txt adds to an existing folder
    std::function<QString()> initialPassword;
};

class TMainForm : public QMainWindow, public ui::ExceptionHandler {
    Q_OBJECT
public:
    explicit TMainForm(MainFormContext context, QWidget* parent = nullptr);
    ~TMainForm() override;

    QStatusBar* StatusLine;
    QWidget* Panel1;          // the toolbar
    QLabel* PMultiImage1;     // the background picture
    TfmLogon* fmLogon;

    QAction* action(const QString& item) const;
    QMenu* menu(const QString& name) const;
    QToolButton* toolButton(const QString& name) const;

    // --- commands ---
    void runCommand(const MenuCommand& command);
    // The rights gate, then the function; false when it was refused or is not built.
    bool openFunction(const MenuCommand& command);
    bool CheckUser();        // true: the sole-user lock is held until releaseSoleUser()
    void releaseSoleUser();
    void Exit1Click();
    void SetDefaultLanguage1Click();
    // The logon again: true when a user logged on; Cancel ends the program.
    bool logOnAgain();
    void LoginasOtherUser1Click();
    void HelpAbout();
    void BitBtnQuillonClick();
    int WinExecAndWait32(const QString& program, const QStringList& arguments);
    void PrinterSetup1Click();
    // Database Tools: the two bulk wipes, each behind its gate and the sole-user frame.
    void EmptyAllTransactions1Click();
    void ClearAllData1Click();

    // The start-up sequence; runs once, at the first showing. False when the program is to end.
    bool FormShow();
    bool started() const { return started_; }
    void MultLang1Translated();

    void handleException(QObject* sender, const std::exception& error) override;
    void HandleException(QObject* sender, const std::exception& error) { handleException(sender, error); }

    // The first-run set-up and the companion-program steps, run by the start-up.
    void runFirstRunWalk();
    void runCompanionSetUp();

    // Hides the report designer when the newer print formats are on (New Format).
    void applyFlags(const StartFlags& flags);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void retranslate();
    void showStatus();
    void endProgram(int status);
    void reopenUserTables();
    bool openWindow(const MenuCommand& command);   // the function's window, past its gate
    void checkRestoredData();
    void wipeData(QStringView item, Wipe::Kind kind);
    // What opens a function's window: the catalogue's entry, else a built report dialog; empty when neither.
    FunctionOpener openerOf(const QString& window) const;

    MainFormContext context_;
    StartUp startUp_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QToolButton*> toolButtons_;
    QActionGroup* languageGroup_ = nullptr;
    QLabel* userPanel_;
    QLabel* folderPanel_;
    bool shownOnce_ = false;
    bool started_ = false;
    bool loggedOn_ = false;
    ui::ExceptionHandler* previousHandler_ = nullptr;
};
