// A program folder (definition script, installation settings, language file) and a data folder in
// temporary folders, the settings file ONDREL2.INI redirected there, and the program's set-up on them.
#pragma once

#include "shell/WindowCatalog.h"

#include "data/DataUpgrade.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/DataStore.h"
#include "platform/db/Database.h"
#include "platform/lang/Translator.h"
#include "platform/sys/PrivateProfile.h"
#include "shell/Main.h"
#include "shell/ProgramSetup.h"
#include "shell/TfmLogon.h"
#include "tests/platform/ui/WindowHarness.h"
#include "tests/support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

inline const QString kTestPassword = QStringLiteral("TESTPASS");

class ShellTest : public uitest::WindowTest {
protected:
    ShellTest() {
        const QDir program(programFolder());
        for (const char* name : {"Createdb.txt", "TOLVANEMAIN.JPG", "TOLVANELOGO.JPG"})
            QFile::copy(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder/") + QLatin1String(name),
                        program.filePath(QLatin1String(name)));
        QFile::copy(QStringLiteral(TOLVANE_PROGRAM_FOLDER "/programtables.sqlite"),
                    program.filePath("programtables.sqlite"));
        sys::PrivateProfile(program.filePath("Tolvane.ini"))
            .writeString(QStringLiteral("Security"), QStringLiteral("InitialPassword"), kTestPassword);
        environment.set("TOLVANE_PROGRAM_DIR", programFolder().toLocal8Bit());   // what the openers read
        iniPath = QDir(config.path()).filePath(QStringLiteral("ONDREL2.INI"));
        qputenv("TOLVANE_INI", iniPath.toLocal8Bit());
        lang::translator().load(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"), config.path());
        lang::translator().setLanguage(lang::Language::English);
        CurrentUserID.clear();
        DataFolder.clear();
        // The shell's tests meet the first-run walk as skipped; the walk itself is tested with its windows.
        for (const char* name : {"TfmCompany", "TfmCurrency", "TfmSystemNo", "TfmTax"})
            WindowCatalog::instance().remove(QLatin1String(name));
    }
    ~ShellTest() override {
        setup.reset();
        qunsetenv("TOLVANE_INI");
        QDir::setCurrent(QStringLiteral(TOLVANE_BIN_DIR));
    }

    ProgramSetup& makeSetup(const QStringList& arguments) {
        setup = std::make_unique<ProgramSetup>(programFolder(), arguments);
        setup->showProgress = false;
        setup->openProgramTables();
        return *setup;
    }

    QString ini(const QString& section, const QString& entry) const {
        return sys::PrivateProfile(iniPath).readString(section, entry, QStringLiteral("<missing>"));
    }

    // A data folder (or a server's database) with every table, and a company row of the given version
    // unless it is null.
    void prepareDataFolder(const QString& folder, const QString& version) {
        if (!db::isServerAddress(folder))
            QDir().mkpath(folder);
        db::Database database;
        database.setPath(folder);
        database.connect();
        data::upgradeData(database, QDir(programFolder()).filePath("Createdb.txt"), nullptr);
        if (!version.isNull())
            database.execute(QStringLiteral("INSERT INTO \"company\" (\"CoCode\", \"Ver\") VALUES ('C1', :Ver)"),
                             {{QStringLiteral("Ver"), version}});
    }

    // The logon answered with a user and password. With the installation's initial password the logon
    // asks for a new one, which is cancelled: the user goes on with the initial password.
    void expectLogon(const QString& user, const QString& password) {
        modals.expect(QStringLiteral("fmLogon"), [user, password](QDialog& dialog) {
            auto& logon = static_cast<TfmLogon&>(dialog);
            logon.UserName->setText(user);
            logon.UserPIN->setText(password);
            logon.BitBtn1->click();
        });
        if (password == kTestPassword)
            modals.expect(QStringLiteral("PWChangeDlg"), [](QDialog& dialog) { dialog.reject(); });
    }
    void expectLogonCancelled() {
        modals.expect(QStringLiteral("fmLogon"), [](QDialog& dialog) { static_cast<TfmLogon&>(dialog).BitBtn2->click(); });
    }

    testsupport::ScopedEnvironment environment;
    QTemporaryDir config;
    QString iniPath;
    std::unique_ptr<ProgramSetup> setup;
};
