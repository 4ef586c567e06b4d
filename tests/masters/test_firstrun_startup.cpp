// The program's start-up on an empty data folder: after the first logon the first-run set-up walks the
// four windows, and the next start, with a company in place, does not.
#include "CodeTableFixture.h"

#include "masters/CodeTableWindows.h"
#include "masters/TfmCompany.h"
#include "masters/TfmSystemNo.h"
#include "platform/ui/DBEdit.h"
#include "shell/StartUp.h"

#include <QDir>
#include <QKeyEvent>
#include <QMap>
#include <QPushButton>

using masterstest::CodeTableTest;

namespace {

class FirstRunStartUpTest : public CodeTableTest {
protected:
    FirstRunStartUpTest()
    {
        database().disconnect();   // the start-up takes the folder for itself while it upgrades
        // Settings are kept in the fixture's map under the section and entry joined with no
        // separator, so the second start reads back whatever the first one wrote.
        settings.read = [this](const QString& section, const QString& entry) { return ini.value(section + entry); };
        settings.write = [this](const QString& section, const QString& entry, const QString& value) {
            ini[section + entry] = value;
        };
    }
    // Puts back the working folder captured when the fixture was built, so a folder change made
    // during a start does not carry into later tests.
    ~FirstRunStartUpTest() override { QDir::setCurrent(workingFolder); }

    StartUp::Outcome start()
    {
        // Each call builds a new StartUp over the same data module and settings, so a later call
        // sees the database rows and settings entries an earlier one left.
        StartUp startUp(dm.dsOndrel, settings);
        startUp.programFolder = programFolder();
        startUp.arguments = {dataFolder()};
        // Both the error box and the another-copy message fail the test instead of showing
        // anything, so any unexpected path through the start-up is reported.
        startUp.showError = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        startUp.showMoreUser = [] { ADD_FAILURE() << "another copy holds the folder"; };
        // The upgrade and 2.91 conversion hooks do nothing, so the first-run walk is the only
        // set-up step that writes data here.
        startUp.upgradeData = [] {};
        startUp.convertTo291 = [] {};
        // The log-on always succeeds and counts its calls, so the test can check that each start
        // logged on exactly once.
        startUp.logOn = [this] {
            ++logOns;
            return true;
        };
        // The real walk runs here, so the windows it opens arrive at the modal expectations the
        // test scripts.
        startUp.firstRunWalk = [this] { runFirstRunWalk(dm, nullptr); };
        return startUp.run();
    }

    QString workingFolder = QDir::currentPath();
    QMap<QString, QString> ini;
    StartSettings settings;
    int logOns = 0;
};

}  // namespace

TEST_F(FirstRunStartUpTest, TheFirstLogonOnAnEmptyFolderWalksTheFourSetUpWindows)
{
    QStringList order;
    // The company window is filled by sending key events into the English name edit and then
    // committing it, so the name reaches the record through the editor's own input path before OK
    // is pressed.
    modals.expect(QStringLiteral("fmCompany"), [&](QDialog& dialog) {
        order << dialog.objectName();
        auto& window = static_cast<TfmCompany&>(dialog);
        window.DBEditEName->setFocus();
        for (QChar c : QStringLiteral("Pelmark")) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(window.DBEditEName, &key);
        }
        ASSERT_TRUE(window.DBEditEName->commit());
        window.BitBtnOK->click();
    });
    // The other three windows only record their names and close untouched, so the currency and
    // number values checked below are the ones the walk stores without any input.
    for (const char* name : {"fmCurrency", "fmSystemNo", "fmTax"})
        modals.expect(QString::fromLatin1(name), [&](QDialog& dialog) { order << dialog.objectName(); });

    ASSERT_EQ(start(), StartUp::Outcome::Ready);
    EXPECT_EQ(logOns, 1);
    EXPECT_EQ(order, (QStringList{"fmCompany", "fmCurrency", "fmSystemNo", "fmTax"}));
    EXPECT_EQ(column(QStringLiteral("select \"EName\" || ' ' || \"CurCode\" || ' ' || \"Ver\" from \"company\"")),
              QStringLiteral("Pelmark HKD 2.91"));
    EXPECT_EQ(column(QStringLiteral("select \"CurCode\" from \"currency\" where \"CurRate\" = 1")), QStringLiteral("HKD"));
    EXPECT_EQ(column(QStringLiteral("select \"InvoiceNo\" || ' ' || \"ARVoucherNo\" from \"systemno\"")),
              QStringLiteral("I000001 AR00001"));

    // With the company in place, the next start goes straight on.
    ASSERT_EQ(start(), StartUp::Outcome::Ready);
    // The second start logs on once more and still reports Ready, now with a company row in place.
    EXPECT_EQ(logOns, 2);
}
