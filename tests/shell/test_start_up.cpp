#include "ShellFixture.h"

#include "platform/db/DatabaseError.h"
#include "shell/StartUp.h"
#include "tests/support/QueryText.h"
#include "tests/support/TestStore.h"

#include <QFileInfo>

#include <algorithm>

namespace {

struct Calls {
    int upgrade = 0, convert = 0, logOn = 0, walk = 0, errors = 0, moreUser = 0, status = 0;
};

class StartUpTest : public ShellTest {
protected:
    // The sequence over the program's set-up with every window replaced by a counter.
    StartUp::Outcome runStartUp(const QStringList& arguments, bool logOnAccepted = true) {
        ProgramSetup& s = makeSetup(arguments);
        context = s.context();
        startUp = std::make_unique<StartUp>(s.dataModule.dsOndrel, s.settings);
        startUp->programFolder = programFolder();
        startUp->binaryFolder = binaryFolder;
        startUp->arguments = arguments;
        startUp->currencyDataSets = context.currencyDataSets;
        startUp->switchLanguage = [](const QString& name) { lang::translator().setLanguage(name); };
        startUp->showError = [this](const QString& text) {
            ++calls.errors;
            lastError = text;
        };
        startUp->showMoreUser = [this] { ++calls.moreUser; };
        startUp->upgradeData = [this] {
            ++calls.upgrade;
            if (upgradeFault) upgradeFault();
            context.upgradeData();
        };
        startUp->addMissingTables = [this] { context.addMissingTables(); };
        startUp->convertTo291 = [this] {
            ++calls.convert;
            context.convertTo291();
        };
        startUp->openUserTables = [&s] {
            if (!s.dataModule.taUser.active()) s.dataModule.taUser.open();
            if (!s.dataModule.taFunction.active()) s.dataModule.taFunction.open();
        };
        startUp->logOn = [this, logOnAccepted] {
            ++calls.logOn;
            return logOnAccepted;
        };
        startUp->showStatus = [this] { ++calls.status; };
        startUp->firstRunWalk = [this] {
            ++calls.walk;
            if (walkFault) walkFault();
        };
        return startUp->run();
    }

    QString version(const QString& folder) {
        db::Database database;
        database.setPath(folder);
        database.connect();
        return data::readDataVersion(database);
    }

    Calls calls;
    QString binaryFolder;
    std::function<void()> upgradeFault, walkFault;
    QString lastError;
    MainFormContext context;
    std::unique_ptr<StartUp> startUp;
};

}  // namespace

TEST(StartUpDecision, TableStepByCountAndVersion) {
    struct Case {
        int tables;
        const char* version;
        TableStep step;
    } cases[] = {
        {0, "", TableStep::Install},     {2, "2.91", TableStep::Install}, {3, "2.90", TableStep::Upgrade},
        {3, "2.5", TableStep::Upgrade},  {3, "", TableStep::Upgrade},     {3, "abc", TableStep::Upgrade},
        {3, "2.91", TableStep::None},    {3, "3.00", TableStep::None},    {3, "10.0", TableStep::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tableStepFor(c.tables, QString::fromLatin1(c.version)), c.step) << c.tables << " " << c.version;
}

TEST(StartUpDecision, DataFolderFromTheArgumentTheFirmOrTheUsersDefault) {
    using Source = DataFolderChoice::Source;
    const QString home = QStringLiteral("/home/u/.local/share/Tolvane/Data");
    struct Case {
        QStringList arguments;
        QString firm;
        QString folder;
        Source source;
    } cases[] = {
        {{}, {}, home, Source::Default},
        {{}, QStringLiteral("  "), home, Source::Default},
        {{}, QStringLiteral("/srv/firm/books/"), QStringLiteral("/srv/firm/books"), Source::Installation},
        {{QStringLiteral("/srv/books/")}, QStringLiteral("/srv/firm"), QStringLiteral("/srv/books"), Source::Argument},
        {{QStringLiteral("books")}, {}, QDir::current().absoluteFilePath(QStringLiteral("books")), Source::Argument},
        {{QStringLiteral("postgresql://server/books")}, QStringLiteral("/srv/firm"), QStringLiteral("postgresql://server/books"),
         Source::Argument},
        {{}, QStringLiteral(" host=server dbname=books "), QStringLiteral("host=server dbname=books"), Source::Installation},
    };
    for (const Case& c : cases) {
        const DataFolderChoice choice = dataFolderFor(c.arguments, c.firm, home);
        EXPECT_EQ(choice.folder, c.folder) << c.arguments.join(u' ').toStdString() << " / " << c.firm.toStdString();
        EXPECT_EQ(choice.source, c.source) << c.folder.toStdString();
    }
}

TEST_F(StartUpTest, MissingFolderIsCreatedInstalledAndMadeCurrent) {
    const QString folder = QDir(dataFolder()).filePath(QStringLiteral("new/books"));
    ASSERT_EQ(runStartUp({folder}), StartUp::Outcome::Ready);
    EXPECT_EQ(calls.upgrade, 1);
    EXPECT_EQ(calls.convert, 0);
    EXPECT_EQ(calls.logOn, 1);
    EXPECT_EQ(calls.walk, 1);   // no company yet
    EXPECT_EQ(DataFolder, folder);
    EXPECT_EQ(QDir::current().absolutePath(), QFileInfo(folder).canonicalFilePath());
    EXPECT_GT(setup->dataModule.dsOndrel.tableNames().size(), 2);
    EXPECT_TRUE(setup->dataModule.taUser.active());
}

TEST_F(StartUpTest, DefaultFolderIsTheUsersAndTheFirmsSettingWinsOverIt) {
    QTemporaryDir dataHome;
    environment.set("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    ASSERT_EQ(runStartUp({}), StartUp::Outcome::Ready);
    EXPECT_EQ(DataFolder, QDir(dataHome.path()).filePath(QStringLiteral("Tolvane/Data")));
    EXPECT_TRUE(QFileInfo::exists(QDir(DataFolder).filePath(db::Database::dataFileName())));

    const QString firm = QDir(dataFolder()).filePath(QStringLiteral("firm"));
    sys::PrivateProfile(QDir(programFolder()).filePath(QStringLiteral("Tolvane.ini")))
        .writeString(QStringLiteral("Data"), QStringLiteral("Folder"), firm);
    ASSERT_EQ(runStartUp({}), StartUp::Outcome::Ready);
    EXPECT_EQ(DataFolder, firm);
}

// A database server named by the argument (on the test server, when the tests run there): its tables
// are installed there, and the current folder stays the one the program started in.
TEST_F(StartUpTest, TheStoreOfTheArgumentIsInstalledAndAServerLeavesTheCurrentFolder) {
    const QString store = testsupport::testStore(QDir(dataFolder()).filePath(QStringLiteral("books")));
    const QString started = QDir::currentPath();
    ASSERT_EQ(runStartUp({store}), StartUp::Outcome::Ready) << lastError.toStdString();
    EXPECT_EQ(calls.upgrade, 1);
    EXPECT_EQ(DataFolder, store);
    EXPECT_GT(setup->dataModule.dsOndrel.tableNames().size(), 2);
    EXPECT_EQ(setup->dataModule.dsOndrel.onServer(), testsupport::testsOnServer());
    EXPECT_EQ(QDir::currentPath(), testsupport::testsOnServer() ? started : QFileInfo(store).canonicalFilePath());
}

// The password of a server comes from the server library's own places: an address that spells one is
// refused before anything connects, from the command line and from the installation settings alike.
TEST_F(StartUpTest, AServerAddressNamingAPasswordIsRefusedBeforeItConnects) {
    const QString iniFile = QDir(programFolder()).filePath(QStringLiteral("Tolvane.ini"));
    for (const char* address : {"postgresql://clerk:secret@localhost/books", "host=localhost dbname=books password=secret"}) {
        for (const bool argument : {true, false}) {
            calls = {};
            sys::PrivateProfile(iniFile).writeString(QStringLiteral("Data"), QStringLiteral("Folder"),
                                                     argument ? QString() : QString::fromLatin1(address));
            EXPECT_EQ(runStartUp(argument ? QStringList{QString::fromLatin1(address)} : QStringList{}),
                      StartUp::Outcome::Terminate);
            EXPECT_EQ(calls.errors, 1);
            EXPECT_EQ(lastError, lang::text(LANG_KEY("PasswordInAddress")));
            EXPECT_FALSE(lastError.contains(QStringLiteral("secret")));
            EXPECT_FALSE(setup->dataModule.dsOndrel.connected()) << address;
        }
    }
}

TEST_F(StartUpTest, BooksAreNeverKeptAmongTheProgramFiles) {
    for (const QString& folder : {QDir(programFolder()).filePath(QStringLiteral("Data")), programFolder()}) {
        calls = {};
        EXPECT_EQ(runStartUp({folder}), StartUp::Outcome::Terminate);
        EXPECT_EQ(calls.errors, 1);
        EXPECT_TRUE(lastError.contains(folder)) << lastError.toStdString();
        EXPECT_EQ(calls.logOn, 0);
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(db::Database::dataFileName())));
    }
}

// Books an earlier version kept in Data beside the program are named, not left behind for an empty new
// folder; once the new folder holds books, or another folder is named, the old one no longer stops a start.
TEST_F(StartUpTest, BooksInTheOldDefaultFolderAreNamedBeforeANewFolderIsMade) {
    QTemporaryDir dataHome, binary;
    environment.set("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    const QString old = QDir(binary.path()).filePath(QStringLiteral("Data"));
    prepareDataFolder(old, QStringLiteral("2.91"));
    binaryFolder = binary.path();

    EXPECT_EQ(runStartUp({}), StartUp::Outcome::Terminate);
    EXPECT_EQ(calls.errors, 1);
    EXPECT_TRUE(lastError.contains(old)) << lastError.toStdString();
    const QString fresh = QDir(dataHome.path()).filePath(QStringLiteral("Tolvane/Data"));
    EXPECT_TRUE(lastError.contains(fresh)) << lastError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(fresh));

    calls = {};
    EXPECT_EQ(runStartUp({dataFolder()}), StartUp::Outcome::Ready);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fresh).path()));
    ASSERT_TRUE(QDir().rename(old, fresh));   // what the message asks the user to do
    prepareDataFolder(old, QStringLiteral("2.91"));
    calls = {};
    EXPECT_EQ(runStartUp({}), StartUp::Outcome::Ready);
    EXPECT_EQ(DataFolder, fresh);
}

TEST_F(StartUpTest, TwoTablesOrFewerAreInstalled) {
    {
        db::Database database;
        database.setPath(dataFolder());
        database.connect();
        for (const char* name : {"odd1", "odd2"})
            database.createTable({QString::fromLatin1(name), {{QStringLiteral("A"), db::FieldKind::String, 5}}, {}, {}});
    }
    ASSERT_EQ(runStartUp({dataFolder()}), StartUp::Outcome::Ready);
    EXPECT_EQ(calls.upgrade, 1);
    EXPECT_EQ(calls.convert, 0);
}

TEST_F(StartUpTest, VersionDecidesTheUpgrade) {
    struct Case {
        const char* version;
        int upgrades;
        const char* after;
    } cases[] = {{"2.90", 1, "2.91"}, {"2.91", 0, "2.91"}, {"10.0", 0, "10.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        QTemporaryDir folder;
        prepareDataFolder(folder.path(), QString::fromLatin1(c.version));
        calls = {};
        ASSERT_EQ(runStartUp({folder.path()}), StartUp::Outcome::Ready);
        EXPECT_EQ(calls.upgrade, c.upgrades);
        EXPECT_EQ(calls.convert, c.upgrades);
        EXPECT_EQ(calls.walk, 0);
        setup.reset();
        EXPECT_EQ(version(folder.path()), QString::fromLatin1(c.after));
        EXPECT_FALSE(BulkUpdate);
    }
}

TEST_F(StartUpTest, EmptyCompanyTableIsUpgradedButKeepsNoVersionAndWalks) {
    prepareDataFolder(dataFolder(), QString());
    ASSERT_EQ(runStartUp({dataFolder()}), StartUp::Outcome::Ready);
    EXPECT_EQ(calls.upgrade, 1);
    EXPECT_EQ(calls.walk, 1);
    EXPECT_TRUE(version(dataFolder()).isEmpty());
}

TEST_F(StartUpTest, RestoredDataIsUpgradedOnlyWhenOld) {
    prepareDataFolder(dataFolder(), QStringLiteral("2.91"));
    ASSERT_EQ(runStartUp({dataFolder()}), StartUp::Outcome::Ready);
    db::Database& database = setup->dataModule.dsOndrel;
    struct Case {
        const char* restored;   // null: an empty company table
        int upgrades;
        const char* after;
    } cases[] = {{"2.80", 1, "2.91"}, {"2.91", 0, "2.91"}, {"3.00", 0, "3.00"}, {nullptr, 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restored ? c.restored : "empty");
        if (c.restored)
            database.execute(QStringLiteral("UPDATE \"company\" SET \"Ver\" = :Ver"), {{QStringLiteral("Ver"), QString::fromLatin1(c.restored)}});
        else
            database.execute(QStringLiteral("DELETE FROM \"company\""));
        calls = {};
        EXPECT_EQ(startUp->checkRestoredData(), c.upgrades == 1);
        EXPECT_EQ(calls.upgrade, c.upgrades);
        EXPECT_EQ(calls.convert, c.upgrades);
        EXPECT_EQ(data::readDataVersion(database), QString::fromLatin1(c.after));
        EXPECT_EQ(testsupport::firstValue(database, QStringLiteral("SELECT COUNT(*) FROM \"company\"")),
                  QLatin1String(c.restored ? "1" : "0"));
        EXPECT_FALSE(BulkUpdate);
    }
}

TEST_F(StartUpTest, AFaultAfterTheLogonIsShownAndTheLaterStepsStillRun) {
    prepareDataFolder(dataFolder(), QString());
    walkFault = [] { throw std::runtime_error("the company window failed"); };
    ASSERT_EQ(runStartUp({dataFolder()}), StartUp::Outcome::Ready);
    EXPECT_EQ(calls.walk, 1);
    EXPECT_EQ(errors.errors, std::vector<std::string>{"the company window failed"});
    EXPECT_EQ(ini("Invoice", "BarCodeReader"), QStringLiteral("No")) << "the flags were still read";
    EXPECT_EQ(calls.status, 1);
}

// A later Createdb.txt with a table and an index more than the folder was made with.
TEST_F(StartUpTest, WhatANewerScriptAddsReachesAnExistingFolderWithEveryRowKept) {
    prepareDataFolder(dataFolder(), QStringLiteral("2.91"));
    {
        db::Database database;
        database.setPath(dataFolder());
        database.connect();
        database.execute(QStringLiteral("INSERT INTO \"client\" (\"ClientCode\", \"EName\") VALUES ('C1', 'First')"));
    }
    QFile script(QDir(programFolder()).filePath(QStringLiteral("Createdb.txt")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(script.readAll());
    script.close();
    const QString clientKey = QStringLiteral("=ClientCode,ixPrimary ixUnique \n");
    const qsizetype at = text.indexOf(clientKey, text.indexOf(QStringLiteral("Table Name=client.db")));
    ASSERT_GT(at, 0);
    text.insert(at + clientKey.size(), QStringLiteral("ByName=EName,\n"));
    text.replace(QStringLiteral("[End]"), QStringLiteral("[Table]\nTable Name=Extra.db\n[Fields]\nCode=1,10,False\n[End Fields]\n"
                                                         "[Indexes]\n=Code,ixPrimary \n[End Indexes]\n[Validity Checks]\n"
                                                         "[End Validity Checks]\n[End Table]\n[End]"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(text.toUtf8());
    script.close();

    {
        // While another copy works on the folder it is left as it is.
        db::Database other;
        other.setPath(dataFolder());
        other.connect();
        ASSERT_EQ(runStartUp({dataFolder()}), StartUp::Outcome::Ready);
        EXPECT_EQ(calls.moreUser, 1);
        EXPECT_FALSE(setup->dataModule.dsOndrel.tableExists(QStringLiteral("Extra")));
    }
    calls = {};
    ASSERT_EQ(runStartUp({dataFolder()}), StartUp::Outcome::Ready);
    EXPECT_EQ(calls.moreUser, 0);
    EXPECT_EQ(calls.upgrade, 0) << "nothing is rebuilt but what gains a part";
    db::Database& database = setup->dataModule.dsOndrel;
    EXPECT_TRUE(database.tableExists(QStringLiteral("Extra")));
    const db::TableDef client = *database.tableDef(QStringLiteral("client"));
    EXPECT_TRUE(std::any_of(client.indexes.begin(), client.indexes.end(),
                            [](const db::IndexDef& index) { return index.name == QStringLiteral("ByName"); }));
    EXPECT_EQ(testsupport::firstValue(database, QStringLiteral("SELECT \"EName\" FROM \"client\"")), QStringLiteral("First"));
    EXPECT_EQ(data::readDataVersion(database), QStringLiteral("2.91"));

    calls = {};
    ASSERT_EQ(runStartUp({dataFolder()}), StartUp::Outcome::Ready);
    EXPECT_EQ(calls.moreUser, 0) << "a folder that lacks nothing needs no lock";
}

TEST_F(StartUpTest, CancelledLogonEndsBeforeAnyLaterStepWrites) {
    ASSERT_EQ(runStartUp({dataFolder()}, false), StartUp::Outcome::Cancelled);
    EXPECT_EQ(calls.logOn, 1);
    EXPECT_EQ(calls.walk, 0);
    EXPECT_FALSE(QFileInfo::exists(iniPath));   // no mask defaults written
}

TEST_F(StartUpTest, AFolderThatCannotBeMadeEndsTheStart) {
    QFile blocker(QDir(dataFolder()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(runStartUp({blocker.fileName() + QStringLiteral("/Data")}), StartUp::Outcome::Terminate);
    EXPECT_EQ(calls.errors, 1);
    EXPECT_EQ(calls.logOn, 0);
}

TEST_F(StartUpTest, MissingScriptIsReportedAndEndsTheStart) {
    QFile::remove(QDir(programFolder()).filePath("Createdb.txt"));
    EXPECT_EQ(runStartUp({dataFolder()}), StartUp::Outcome::Terminate);
    EXPECT_EQ(calls.errors, 1);
    EXPECT_TRUE(lastError.contains(QStringLiteral("Createdb.txt"))) << lastError.toStdString();
    EXPECT_EQ(calls.logOn, 0);
}

TEST_F(StartUpTest, AnUpgradeFaultReadsAsTheExceptionHandlerWritesIt) {
    prepareDataFolder(dataFolder(), QStringLiteral("2.90"));
    upgradeFault = [] { throw db::DatabaseError(QStringLiteral("company"), db::DatabaseError::TableLocked); };
    EXPECT_EQ(runStartUp({dataFolder()}), StartUp::Outcome::Terminate);
    EXPECT_EQ(calls.upgrade, 1);
    EXPECT_EQ(lastError, QStringLiteral("Table locked by someone else, company"));
}

TEST_F(StartUpTest, SettingsMasksAndFlags) {
    // Empty settings: the defaults are written, New Format is not; the design formats stay.
    ASSERT_EQ(runStartUp({dataFolder()}), StartUp::Outcome::Ready);
    EXPECT_EQ(ini("Invoice", "UnitPriceMask"), StartSettings::defaultMask);
    EXPECT_EQ(ini("Start", "QtyMask"), StartSettings::defaultMask);
    EXPECT_EQ(ini("Invoice", "BarCodeReader"), QStringLiteral("No"));
    EXPECT_EQ(ini("Start", "New Format"), QStringLiteral("<missing>"));
    EXPECT_FALSE(NewFormat);
    EXPECT_FALSE(UseBarCodeReader);
    TdmMasterData& dm = setup->dataModule;    bool sawCurrency = false;
    for (db::DataSet* ds : dm.dataSets())
        for (db::Field* field : ds->fields())
            if (field->currency) {
                sawCurrency = true;
                EXPECT_EQ(field->displayFormat, QStringLiteral("#,##0.00")) << field->name().toStdString();
                EXPECT_EQ(field->editFormat, QStringLiteral("#0.00"));
            }
    EXPECT_TRUE(sawCurrency);

    // Given values are read and applied to the quantity and price fields; currency fields got their formats.
    StartSettings& settings = setup->settings;
    settings.write(QStringLiteral("Invoice"), QStringLiteral("UnitPriceMask"), QStringLiteral("#,##0.0000"));
    settings.write(QStringLiteral("START"), QStringLiteral("QtyMask"), QStringLiteral("#,##0"));
    settings.write(QStringLiteral("start"), QStringLiteral("New Format"), QStringLiteral("YES"));
    settings.write(QStringLiteral("Invoice"), QStringLiteral("BarCodeReader"), QStringLiteral("yes"));
    const StartFlags flags = settings.readFlags();
    EXPECT_TRUE(flags.newFormat);
    EXPECT_TRUE(flags.useBarCodeReader);
    StartSettings::applyMasks(flags, context.dataSetByName);
    EXPECT_EQ(dm.taStock.field(u"SellPrice").displayFormat, QStringLiteral("#,##0.0000"));
    EXPECT_EQ(dm.taPurItem.field(u"ForUnitPrice").displayFormat, QStringLiteral("#,##0.0000"));
    EXPECT_EQ(dm.taStockAdjustment.field(u"Qty").displayFormat, QStringLiteral("#,##0"));
    for (const char* value : {"Yes", "YES", "yes"}) EXPECT_TRUE(StartSettings::isYes(QString::fromLatin1(value)));
    for (const char* value : {"Y", "True", "yES", ""}) EXPECT_FALSE(StartSettings::isYes(QString::fromLatin1(value)));

}

TEST_F(StartUpTest, StartLanguageFromTheSettings) {
    QFile::remove(iniPath);
    sys::PrivateProfile(iniPath).writeString(QStringLiteral("START"), QStringLiteral("Language"),
                                             QStringLiteral("Simplified Chinese (GB)"));
    ASSERT_EQ(runStartUp({dataFolder()}), StartUp::Outcome::Ready);
    EXPECT_EQ(lang::translator().language(), lang::Language::SimplifiedChinese);

    setup.reset();
    lang::translator().setLanguage(lang::Language::English);
    sys::PrivateProfile(iniPath).writeString(QStringLiteral("START"), QStringLiteral("Language"), QStringLiteral("Klingon"));
    ASSERT_EQ(runStartUp({dataFolder()}), StartUp::Outcome::Ready);
    EXPECT_EQ(lang::translator().language(), lang::Language::English);
}
