/*
 * Builds the backup/restore window and runs one archive operation per OK. BackupMode, set before
 * the window is shown, chooses backup or restore, the title, the folder label and its red
 * background for restore. Every show refills the folder list from mounted removable volumes and
 * the remembered folder. OK checks the folder, switches the buttons to busy, asks the first
 * prompt, reads the archive password and calls the backup or restore routine. Its progress
 * callbacks pump events so Abort can be clicked. A successful run stores the folder under
 * Backup/Folder in ONDREL2.INI; archive errors and a refused restore become messages instead.
 */
#include "admin/TfmBackup.h"

#include "admin/Backup.h"
#include "admin/UtilityWidgets.h"
#include "platform/lang/Translator.h"
#include "platform/sys/PrivateProfile.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>

namespace {

using utility_widgets::button;

// The last-used folder is kept in ONDREL2.INI, located through PrivateProfile; the folder lookup
// and the folder save both go through this path.
QString lastFolderSettings() { return sys::PrivateProfile::locate(QStringLiteral("ONDREL2.INI")); }

QString lastFolder()
{
    return sys::PrivateProfile(lastFolderSettings()).readString(QStringLiteral("Backup"), QStringLiteral("Folder"), QString());
}

void rememberFolder(const QString& folder)
{
    sys::PrivateProfile(lastFolderSettings()).writeString(QStringLiteral("Backup"), QStringLiteral("Folder"), folder);
}

// The zip-result report may decide nothing is shown. When it carries a key, the translated message
// is shown; otherwise its fixed text is shown as is.
void showZipResult(int code, const QString& operation)
{
    const ZipResultMessage message = ReportZipResult(code, operation);
    if (!message.shown)
        return;
    if (message.key)
        ui::messages().show(message.kind, *message.key);
    else
        ui::messages().showFixed(message.kind, message.text);
}

}  // namespace

TfmBackup::TfmBackup(db::Database& database, const QString& programFolder, QWidget* owner)
    : GuardedDialog(owner), CBDrive(new QComboBox(this)), BitBtnFolder(button(this, "BitBtnFolder")),
      LabelDrive(new QLabel(this)), LabelFile(new QLabel(this)), ProgressBar1(new QProgressBar(this)),
      BitBtnOk(button(this, "BitBtnOk")), BitBtnAbort(button(this, "BitBtnAbort")), BitBtnExit(button(this, "BitBtnExit")),
      database_(database), programFolder_(programFolder)
{
    setObjectName(QStringLiteral("fmBackup"));
    CBDrive->setObjectName(QStringLiteral("CBDrive"));
    // Editable, so a path typed by hand is accepted as well as a listed one.
    CBDrive->setEditable(true);
    CBDrive->setMinimumContentsLength(30);
    LabelDrive->setObjectName(QStringLiteral("LabelDrive"));
    LabelDrive->setBuddy(CBDrive);
    LabelDrive->setAutoFillBackground(true);
    LabelFile->setObjectName(QStringLiteral("LabelFile"));
    LabelFile->setMinimumWidth(360);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    BitBtnOk->setDefault(true);
    BitBtnFolder->setText(QStringLiteral("..."));

    auto* layout = new QGridLayout(this);
    layout->addWidget(LabelDrive, 0, 0);
    layout->addWidget(CBDrive, 0, 1);
    layout->addWidget(BitBtnFolder, 0, 2);
    layout->addWidget(LabelFile, 1, 0, 1, 3);
    layout->addWidget(ProgressBar1, 2, 0, 1, 3);
    layout->addLayout(utility_widgets::buttonRow({BitBtnOk, BitBtnAbort, BitBtnExit}), 3, 0, 1, 3);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtnOk, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { BitBtnOkClick(); }); });
    // Abort only sets a flag that the progress callbacks read; it is enabled only while busy.
    connect(BitBtnAbort, &QPushButton::clicked, this, [this] { BitBtnAbortClick(); });
    connect(BitBtnExit, &QPushButton::clicked, this, [this] { BitBtnExitClick(); });
    connect(BitBtnFolder, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { chooseFolder(); }); });
    retranslate();
}

QStringList TfmBackup::offeredFolders()
{
    QStringList folders;
    // A volume is offered when mounted under /media/, /run/media/ or /mnt/ and valid, ready and
    // writable. For example, /run/media/user/USB is listed, while / is not.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        const bool removable = root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")) ||
                               root.startsWith(QLatin1String("/mnt/"));
        if (removable && volume.isValid() && volume.isReady() && !volume.isReadOnly())
            folders << root;
    }
    // The remembered folder comes after the volumes and is skipped when already listed, so it
    // appears at most once.
    const QString last = lastFolder();
    if (!last.isEmpty() && !folders.contains(last))
        folders << last;
    return folders;
}

void TfmBackup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, spontaneous ones included, so restoring the window also refills the list
    // and resets the bar.
    FormShow();
}

void TfmBackup::FormShow()
{
    LabelFile->clear();
    ProgressBar1->setValue(0);
    CBDrive->clear();
    CBDrive->addItems(offeredFolders());
    // Selects the first entry, or nothing when no folder is offered.
    CBDrive->setCurrentIndex(CBDrive->count() > 0 ? 0 : -1);
    // Captions are refreshed here because BackupMode may have been set after construction.
    retranslate();
    SetIdleButtons();
}

void TfmBackup::SetIdleButtons()
{
    setRunning(false);
    BitBtnOk->setEnabled(true);
    BitBtnExit->setEnabled(true);
    BitBtnAbort->setEnabled(false);
    CBDrive->setEnabled(true);
    BitBtnFolder->setEnabled(true);
}

void TfmBackup::SetBusyButtons()
{
    setRunning(true);
    BitBtnOk->setEnabled(false);
    BitBtnExit->setEnabled(false);
    BitBtnAbort->setEnabled(true);
    CBDrive->setEnabled(false);
    BitBtnFolder->setEnabled(false);
}

void TfmBackup::chooseFolder()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!CBDrive->currentText().isEmpty())
        dialog.setDirectory(CBDrive->currentText());
    // Cancel or an empty selection leaves the folder text as it was.
    if (ui::showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    CBDrive->setCurrentText(QDir::cleanPath(dialog.selectedFiles().constFirst()));
}

void TfmBackup::BitBtnOkClick()
{
    // The explicit empty test is needed because QDir of an empty path means the current directory,
    // which would pass the existence check.
    const QString folder = QDir::cleanPath(CBDrive->currentText().trimmed());
    if (CBDrive->currentText().trimmed().isEmpty() || !QDir(folder).exists()) {
        ui::messages().warning(LANG_KEY("NoBackupFolder"), CBDrive->currentText().trimmed());
        return;
    }
    SetBusyButtons();
    // The flag is cleared only after the buttons are busy, so a click before this run cannot
    // cancel it.
    abortRequested_ = false;
    // The destructor restores the idle buttons and empties the bar and file label on every exit
    // from this method, including exceptions the run methods do not catch.
    struct Idle {
        TfmBackup* form;
        ~Idle()
        {
            form->SetIdleButtons();
            form->ProgressBar1->setValue(0);
            form->LabelFile->clear();
        }
    } idle{this};
    ProgressBar1->setValue(0);
    if (BackupMode)
        runBackup(folder);
    else
        runRestore(folder);
}

// fileText is captured by copy, so the callbacks outlive the argument. Each new file replaces "%s"
// in the translated text with its name and restarts the bar. The percent and cancel callbacks pump
// events so an Abort click is delivered and seen at the next check.
sys::ArchiveProgress TfmBackup::progress(const lang::Key& fileText)
{
    sys::ArchiveProgress progress;
    progress.file = [this, fileText](const QString& name) {
        LabelFile->setText(lang::text(fileText).replace(QLatin1String("%s"), name));
        ProgressBar1->setValue(0);
    };
    progress.percent = [this](int percent) {
        ProgressBar1->setValue(percent);
        QCoreApplication::processEvents();   // keeps the window painted and Abort pressable
    };
    progress.cancelled = [this] {
        QCoreApplication::processEvents();
        return abortRequested_;
    };
    return progress;
}

QByteArray TfmBackup::startingPassword(const lang::Key& prompt, const QString& folder)
{
    // Cancel at the prompt returns an empty password, which the callers treat as stop. A missing
    // password does the same, after an error message.
    if (ui::messages().show(ui::MessageKind::Information, prompt, ui::MessageButtons::OkCancel,
                            QDir::toNativeSeparators(folder)) != ui::MessageAnswer::Ok)
        return {};
    const QByteArray password = archivePassword(programFolder_);
    if (password.isEmpty())
        ui::messages().error(LANG_KEY("NoArchivePassword"));
    return password;
}

void TfmBackup::runBackup(const QString& folder)
{
    const QByteArray password = startingPassword(LANG_KEY("InsertFirstDisk"), folder);
    if (password.isEmpty())
        return;
    try {
        backupDataFolder(database_, folder, password, progress(LANG_KEY("Backing")));
    } catch (const sys::ArchiveError& error) {
        showZipResult(error.code(), QStringLiteral("zipping"));
        return;
    }
    // The folder is remembered only after a backup that threw no archive error.
    rememberFolder(folder);
    ui::messages().information(LANG_KEY("BackupCompleted"));
}

void TfmBackup::runRestore(const QString& folder)
{
    const QByteArray password = startingPassword(LANG_KEY("InsertRestoreDisk"), folder);
    if (password.isEmpty())
        return;
    RestoreOptions options;
    options.progress = progress(LANG_KEY("Restoring"));
    try {
        // Archive errors and a restore refusal are reported and end the run before the folder is
        // remembered or success is announced.
        restoreDataFolder(database_, folder, password, options);
    } catch (const sys::ArchiveError& error) {
        showZipResult(error.code(), QStringLiteral("unzipping"));
        return;
    } catch (const RestoreRefused& refused) {
        // A refusal carries its own message key and argument.
        ui::messages().error(refused.key, refused.argument);
        return;
    }
    rememberFolder(folder);
    ui::messages().information(LANG_KEY("RestoreCompleted"));
}

void TfmBackup::BitBtnAbortClick()
{
    // Takes effect only when the archive routine next calls the cancel callback.
    abortRequested_ = true;
}

void TfmBackup::BitBtnExitClick()
{
    close();
}

void TfmBackup::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfmBackup::retranslate()
{
    setWindowTitle(lang::text(BackupMode ? LANG_KEY("Backup") : LANG_KEY("Restore")));
    LabelDrive->setText(lang::text(BackupMode ? LANG_KEY("BackupTo") : LANG_KEY("RestoreFrom")));
    QPalette palette = LabelDrive->palette();
    // Restore shows its folder label on red; backup uses the dialog's own window colour.
    palette.setColor(QPalette::Window, BackupMode ? QDialog::palette().color(QPalette::Window) : QColor(Qt::red));
    LabelDrive->setPalette(palette);
    BitBtnOk->setText(lang::text(LANG_KEY_IN("TfmBackup", "BitBtnOk.Caption")));
    BitBtnAbort->setText(lang::text(LANG_KEY_IN("TfmBackup", "BitBtnAbort.Caption")));
    BitBtnExit->setText(lang::text(LANG_KEY_IN("TfmBackup", "BitBtnExit.Caption")));
    BitBtnFolder->setToolTip(lang::text(LANG_KEY_IN("TfmBackup", "BitBtnFolder.Hint")));
}
