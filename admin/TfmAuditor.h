// The transaction auditor window (fmAuditor, "Transaction Auditor"): the four optional checks, Audit to
// run them and the six recalculations, a log of every run of this opening that can be saved as a text
// file on leaving, the row in work and a bar. While a run is under way the window cannot be closed.
#pragma once

#include "platform/ui/GuardedDialog.h"

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class TdmMasterData;

class TfmAuditor final : public ui::GuardedDialog {
    Q_OBJECT
public:
    // `programFolder` is where the log is offered to be saved; `companionPresent` tells whether the
    // accounting companion stands beside the program, which ticks the journal check.
    TfmAuditor(TdmMasterData& dm, const QString& programFolder, std::function<bool()> companionPresent,
               QWidget* owner = nullptr);

    QListWidget* ListBox1;
    QLabel* LabelStatus;
    QProgressBar* ProgressBar1;
    QCheckBox* cbClientOpening;
    QCheckBox* cbVendorOpening;
    QCheckBox* cbJnl;
    QCheckBox* cbStockJnl;
    QPushButton* BitBtnOk;
    QPushButton* BitBtnClose;

    void FormShow();
    void BitBtnOkClick();
    void BitBtnCloseClick();

    QStringList logLines() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void saveLog();
    void retranslate();

    TdmMasterData& dm_;
    QString programFolder_;
    std::function<bool()> companionPresent_;
};
