// The backup window: its captions in both modes, the buttons while idle and busy, the first prompt, a
// run to "BackupCompleted" or "RestoreCompleted", Abort, and no closing while a run is under way.
#include "AdminFixture.h"

#include "admin/Backup.h"
#include "admin/TfmBackup.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

class BackupWindowTest : public admintest::AdminTest {
protected:
    // Each test starts with the window shown and pointed at an empty temporary folder.
    BackupWindowTest() : window(dm.dsOndrel, programFolder())
    {
        showActive(window);
        window.CBDrive->setCurrentText(target.path());
    }
    // Hidden files are listed too, so a leftover temporary file would make a test fail.
    QStringList targetFiles() const { return QDir(target.path()).entryList(QDir::Files | QDir::Hidden); }
    bool idle() const
    {
        // Idle means OK and Exit are enabled and Abort is disabled. SetBusyButtons turns each of
        // these the other way.
        return window.BitBtnOk->isEnabled() && window.BitBtnExit->isEnabled() && !window.BitBtnAbort->isEnabled();
    }

    QTemporaryDir target;
    TfmBackup window;
};

TEST_F(BackupWindowTest, CaptionsOfBothModesAndIdleButtons)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Backup Data"));
    EXPECT_EQ(window.LabelDrive->text(), QStringLiteral("Back up to:"));
    EXPECT_TRUE(idle());
    EXPECT_TRUE(window.LabelFile->text().isEmpty());
    // Changing the mode alone does not change the captions; FormShow applies them again, including
    // the red background of the restore label.
    window.BackupMode = false;
    window.FormShow();
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Restore")));
    EXPECT_EQ(window.LabelDrive->text(), QStringLiteral("Restore from:"));
    EXPECT_EQ(window.LabelDrive->palette().color(QPalette::Window), QColor(Qt::red));
    window.SetBusyButtons();
    EXPECT_FALSE(window.BitBtnOk->isEnabled());
    EXPECT_FALSE(window.BitBtnExit->isEnabled());
    EXPECT_TRUE(window.BitBtnAbort->isEnabled());
    window.SetIdleButtons();
    EXPECT_TRUE(idle());
}

TEST_F(BackupWindowTest, CancelAtTheFirstPromptWritesNothing)
{
    // Cancel at the first prompt. The prompt's argument is the target folder in native separators.
    messages.expect(QStringLiteral("InsertFirstDisk"), ui::MessageAnswer::Cancel);
    window.BitBtnOk->click();
    EXPECT_EQ(messages.shown().back().argument, QDir::toNativeSeparators(target.path()));
    EXPECT_EQ(targetFiles(), QStringList());
    EXPECT_TRUE(idle());
}

TEST_F(BackupWindowTest, ARunEndsWithBackupCompletedAndCannotBeClosedMeanwhile)
{
    bool refused = false;
    // The timer fires during the run, which shows that the run lets the message loop through.
    // While it lasts, both close() and reject() must leave the window visible.
    QTimer::singleShot(0, &window, [&] {
        ASSERT_TRUE(window.running());
        EXPECT_FALSE(window.BitBtnExit->isEnabled());
        window.close();
        window.reject();
        refused = window.isVisible();
    });
    messages.expect(QStringLiteral("InsertFirstDisk"));
    messages.expect(QStringLiteral("BackupCompleted"));
    window.BitBtnOk->click();
    EXPECT_TRUE(refused);
    EXPECT_EQ(targetFiles(), QStringList{QStringLiteral("ONDREL2DATA.ZIP")});
    EXPECT_TRUE(idle());
    EXPECT_TRUE(window.LabelFile->text().isEmpty());
    // The folder is offered again next time.
    EXPECT_TRUE(TfmBackup::offeredFolders().contains(target.path()));
    // Once the run is over, closing works.
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(BackupWindowTest, AbortStopsTheRunAndWritesNoArchive)
{
    // Abort is clicked from inside the run. The result is the ReportZipResult text for an aborted
    // run, and no archive is written.
    QTimer::singleShot(0, &window, [&] { window.BitBtnAbort->click(); });
    messages.expect(QStringLiteral("InsertFirstDisk"));
    messages.expect(QStringLiteral("The zipping operation was aborted."));
    window.BitBtnOk->click();
    EXPECT_EQ(targetFiles(), QStringList());
    EXPECT_TRUE(idle());
}

TEST_F(BackupWindowTest, WithoutTheArchivePasswordNothingIsWritten)
{
    // Without Tolvane.ini there is no archive password, so the run stops with NoArchivePassword
    // after the first prompt.
    QFile::remove(QDir(programFolder()).filePath(QStringLiteral("Tolvane.ini")));
    messages.expect(QStringLiteral("InsertFirstDisk"));
    messages.expect(QStringLiteral("NoArchivePassword"));
    window.BitBtnOk->click();
    EXPECT_EQ(targetFiles(), QStringList());
}

TEST_F(BackupWindowTest, RestoreModeAsksFirstAndReportsItsResult)
{
    database().disconnect();   // the installer's connection would count as another copy
    // A restore needs the data to have a single user, so the installer's connection is closed
    // before taking it.
    ASSERT_TRUE(dm.dsOndrel.trySoleUser());
    window.BackupMode = false;
    window.FormShow();
    window.CBDrive->setCurrentText(target.path());

    messages.expect(QStringLiteral("InsertRestoreDisk"), ui::MessageAnswer::Cancel);
    window.BitBtnOk->click();
    EXPECT_EQ(messages.shown().back().argument, QDir::toNativeSeparators(target.path()));

    messages.expect(QStringLiteral("InsertRestoreDisk"));
    // No archive in the folder yet, so the restore reports NoZipFile.
    messages.expect(QStringLiteral("NoZipFile"));
    window.BitBtnOk->click();

    // The archive is written with the installation's password, so the window can read it.
    backupDataFolder(dm.dsOndrel, target.path(), archivePassword(programFolder()));
    // The row is added after the backup, so a working restore removes it.
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\") values ('GONE')"));
    QStringList named;
    // The label is read during the restore, while it names the file being restored.
    QTimer::singleShot(0, &window, [&] { named << window.LabelFile->text(); });
    messages.expect(QStringLiteral("InsertRestoreDisk"));
    messages.expect(QStringLiteral("RestoreCompleted"));
    window.BitBtnOk->click();
    EXPECT_EQ(rows(QStringLiteral("select \"ClassCode\" from \"Class\" where \"ClassCode\" = 'GONE'")), QStringList());
    EXPECT_TRUE(named.value(0).startsWith(QStringLiteral("Restoring "))) << named.value(0).toStdString();
    EXPECT_TRUE(idle());
    EXPECT_TRUE(window.LabelFile->text().isEmpty());
    // Releases the single-user hold taken at the start of the test.
    dm.dsOndrel.releaseSoleUser();
}

}  // namespace
