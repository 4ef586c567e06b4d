// The backup window (fmBackup, "Backup/Restore Data"): the data folder backed up into ONDREL2DATA.ZIP in
// a folder the user chooses (a mounted removable volume, the folder last used, or any other through the
// folder button), or restored from it. While a run is under way only Abort works and the window cannot be
// closed.
#pragma once

#include "platform/lang/Key.h"
#include "platform/sys/Archive.h"

#include "platform/ui/GuardedDialog.h"


class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace db {
class Database;
}

class TfmBackup final : public ui::GuardedDialog {
    Q_OBJECT
public:
    // `programFolder` holds Tolvane.ini with the archive password.
    TfmBackup(db::Database& database, const QString& programFolder, QWidget* owner = nullptr);

    bool BackupMode = true;

    QComboBox* CBDrive;
    QPushButton* BitBtnFolder;
    QLabel* LabelDrive;
    QLabel* LabelFile;
    QProgressBar* ProgressBar1;
    QPushButton* BitBtnOk;
    QPushButton* BitBtnAbort;
    QPushButton* BitBtnExit;

    void FormShow();
    void BitBtnOkClick();
    void BitBtnAbortClick();
    void BitBtnExitClick();
    void SetIdleButtons();
    void SetBusyButtons();


    // The folders offered: mounted removable volumes, then the folder last used.
    static QStringList offeredFolders();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void chooseFolder();
    void runBackup(const QString& folder);
    void runRestore(const QString& folder);
    sys::ArchiveProgress progress(const lang::Key& fileText);
    // The first prompt, then the archive password; empty when cancelled or when the setting is missing.
    QByteArray startingPassword(const lang::Key& prompt, const QString& folder);
    void retranslate();

    db::Database& database_;
    QString programFolder_;
    bool abortRequested_ = false;
};
