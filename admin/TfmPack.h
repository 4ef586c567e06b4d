// The table check window (fmPack, "Verify and Rebuild Data "): the catalogue's tables listed, each one
// verified, or verified and repaired when damaged, with the status window beside it and a log of every
// run that can be saved as a text file. While a run is under way the window cannot be closed.
#pragma once

#include "platform/ui/GuardedDialog.h"

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class TableCheck;
class TfmStatus;
struct TableCheckEvents;

namespace db {
class Database;
}

class TfmPack final : public ui::GuardedDialog {
    Q_OBJECT
public:
    // `programFolder` holds Createdb.txt, which spells the tables' names.
    TfmPack(db::Database& database, const QString& programFolder, QWidget* owner = nullptr);
    ~TfmPack() override;

    QLabel* LabelTables;
    QListWidget* ListBoxTables;
    QListWidget* ListBoxStatus;
    QPushButton* ButtonVerifyOnly;
    QPushButton* ButtonFixAll;
    QPushButton* ButtonSaveLog;
    QPushButton* ButtonClose;
    TfmStatus* fmStatus() const { return status_; }

    void FormShow();
    void FormClose();
    void ButtonVerifyOnlyClick();
    void ButtonFixAllClick();
    void ButtonSaveLogClick();

    void ResetGauges();
    // Selects the list's entry at `position` and names it to the checker; returns the table.
    QString PrepareUtility(TableCheck& utility, int position);
    void AddLog(const QString& line);
    void ShowTableStats(TableCheck& utility, const QString& table);

    QStringList logLines() const;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void startRun(bool verifyCaptionRed);
    void endRun();
    TableCheckEvents events();
    void keepPainted();
    void retranslate();

    db::Database& database_;
    QString definitionFile_;
    TfmStatus* status_;
    int handled_ = 0;              // tables handled in the current run, for "n of m"
    bool rebuildPhaseShown_ = false;
};
