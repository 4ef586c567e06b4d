// The accounting-period window (fmACStart, "Accounting Period"): the company's accounting year (start
// and end date) and the number of periods, from which PERIOD.DB is rebuilt as consecutive months, all
// open. It has no menu item: the start-up, the year end and the emptying and clearing commands open it.
// Leaving it in any way while the company row is being edited saves the row and rebuilds the periods, in
// one transaction; opened with the row browsing, closing without OK leaves the period table as it was.
#pragma once

#include "masters/DataModuleMessages.h"
#include "masters/OwnedTables.h"

#include <QDialog>

#include <QDate>

#include <exception>
#include <utility>

class QLabel;
class QPushButton;
class QSpinBox;
class TdmMasterData;

namespace ui {
class DBDateEdit;
class DBEdit;
}

class TfmACStart final : public QDialog {
    Q_OBJECT
public:
    // `periodCount` is the count in force (the shell's PeriodCount): the spin edit opens with it, and the
    // window sets it to the count it builds. Raises db::Abort (after "NoRight") when the company row must be
    // edited for an empty start date and the user may not.
    TfmACStart(TdmMasterData& dm, int& periodCount, QWidget* owner = nullptr);

    // Creates the window under the busy cursor, shows it modally and releases it. A refused company edit
    // at opening shows no window, changes nothing and returns false, so the caller goes on. An error of
    // the save on closing reaches the caller once the window is gone.
    static bool run(TdmMasterData& dm, int& periodCount, QWidget* owner);

    // For the year end, which saves the new year itself: the window opens with the company row put into
    // edit on `startDate` and `count`, saves nothing, and returns the start date and count it shows when
    // it closes. The company row is left as stored.
    static std::pair<QDate, int> propose(TdmMasterData& dm, const QDate& startDate, int count, QWidget* owner);

    QSpinBox* SpinEditTotalPeriod;
    ui::DBDateEdit* wwDBDTStartDate;
    ui::DBEdit* DBEditEndDate;
    QPushButton* BitBtnOk;

    void BitBtnOkClick();
    void wwDBDTStartDateCloseUp();
    void wwDBDTStartDateExit();
    void SpinEditTotalPeriodExit();
    // Rebuilds PERIOD.DB from the company's start date and the count in force.
    void SetPeriod();

    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    bool companyInEdit() const;
    int shownCount() const;
    void followStartAndCount();   // the end date follows the start date and the count
    void saveAndRebuild();
    void retranslate();

    TdmMasterData& dm_;
    int& periodCount_;
    DataModuleMessagesScope messages_;
    OwnedTables opened_;
    std::exception_ptr closeError_;
    bool proposalOnly_ = false;
    QLabel* labelTotalPeriod_;
    QLabel* labelStartDate_;
    QLabel* labelEndDate_;
};
