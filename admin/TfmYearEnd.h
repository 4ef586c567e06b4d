// The year-end window (fmYearEnd, "Year End"): the last day of the year to close, OK to run the year end
// (admin/YearEnd.h) and the status and bar of the step under way. The window closes once a run has
// ended; a refused end date or No to the confirmation leave it open, with nothing changed.
#pragma once

#include "admin/YearEnd.h"
#include "masters/OwnedTables.h"

#include "platform/ui/GuardedDialog.h"

class QDateEdit;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class TdmMasterData;

namespace ui {
class LanguageHotKeys;
}

class TfmYearEnd final : public ui::GuardedDialog, private YearEndProgress {
    Q_OBJECT
public:
    // `periodCount` is the count in force (the shell's PeriodCount); a completed run sets it.
    TfmYearEnd(TdmMasterData& dm, int& periodCount, QWidget* owner = nullptr);
    ~TfmYearEnd() override;

    QLabel* LabelEndDate;
    QDateEdit* wwDBDTEndDate;
    QLabel* LabelStatus;
    QProgressBar* ProgressBar1;
    QPushButton* BitBtnOk;
    QPushButton* BitBtnClose;

    void FormCreate();
    void FormShow();
    void FormClose();
    void BitBtnOkClick();
    void BitBtnCloseClick();
    // The language keys (Ctrl+B, Ctrl+E, Ctrl+S, Ctrl+Alt+E); the window sees them before its controls.
    bool FormKeyDown(const QKeyEvent& event);

    // What the last run ended with, for the tests.
    std::optional<YearEnd::Outcome> lastOutcome() const { return lastOutcome_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void changeEvent(QEvent* event) override;

private:
    void showStatus(const QString& text) override;
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    void retranslate();

    TdmMasterData& dm_;
    int& periodCount_;
    ui::LanguageHotKeys* hotKeys_;
    OwnedTables opened_;
    bool shown_ = false;
    std::optional<YearEnd::Outcome> lastOutcome_;
};
