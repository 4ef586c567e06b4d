// The report dialog, on the print-dialog frame (reports/PrintDialogFrame.h): the code range over a
// data-module master table, the date pickers, the zero box, Modify Report Format (F8) behind the Edit
// right of the dialog's row in the dialog table, and the report with its built-in layout. A dialog
// configures it with a ReportDialogSetup and overrides the steps that are its own (its queries, its
// handlers, its caption). What it adds to the frame:
// - Show: the lookup table opened (always, or only when closed), From and To on its first and last
//   codes, the period the current month, an as-at date today; the template <letter><base>.RTM of the
//   dialog's row, chosen once a showing, whose save path in the data folder's Templates is
//   ppReport1.templateFileName even before one exists.
// - Run: the range and the dates repaired (an empty date picker the widest date, a From after the To
//   swapped; a text that is no date refused), the dialog's queries, its handlers bound, the print-range
//   caption ppLabelPrintRange, preview or print; key ranges set for the run are removed after it.
// - Close: the lookup table closed only when the show opened it, then the dialog's own.
#pragma once

#include "platform/lang/Key.h"
#include "reports/PrintDialogFrame.h"
#include "reports/ReportDialogTable.h"

#include <optional>
#include <vector>

class QCheckBox;

namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBDateEdit;
}

namespace reports {

// Whether FormShow opens the lookup table always, or only when it is closed. Either way FormClose closes
// it only when FormShow opened it: another window (an open invoice) may be working with it.
enum class LookupOpening { Always, WhenClosed };

struct ReportDialogSetup
{
    QString formName;                   // objectName, e.g. "DlgARJournal"
    QString dialog;                     // class name in the dialog table, e.g. "TDlgARJournal"
    lang::Key caption;                  // the window caption
    db::DataSource *lookupSource = nullptr; // over the data-module master table behind the combos
    QString lookupField = {};           // its code field
    lang::Key lookupColumns = {};       // the combos' drop-down columns
    LookupOpening opening = LookupOpening::Always;
    bool period = false;                // From and To dates, the current month by default
    bool asAt = false;                  // an as-at date, today by default
    std::optional<lang::Key> zeroCaption = std::nullopt; // cbZero and its caption
    int emptyToLength = reports::emptyToLength;
    bool fromCloseUp = true;            // choosing a From code copies it into the To combo
    std::optional<lang::Key> fromCaption = std::nullopt; // the combos' labels; "From:" and "To:" by default
    std::optional<lang::Key> toCaption = std::nullopt;
};

// A setup whose combos choose a range of customers from the data module's taClient.
ReportDialogSetup customerRangeSetup(const ReportContext &context, const QString &formName, const QString &dialog,
                                     const lang::Key &caption);

class ReportDialog : public PrintDialogFrame
{
    Q_OBJECT
public:
    ReportDialog(const ReportContext &context, ReportDialogSetup setup, QWidget *parent = nullptr);
    ~ReportDialog() override;

    const ReportDialogInfo &info() const { return *m_info; }

    // Selection controls beyond the frame's range (null where the dialog has none).
    ui::DBDateEdit *wwDBDTFromDate = nullptr;
    ui::DBDateEdit *wwDBDTToDate = nullptr;
    ui::DBDateEdit *wwDBDTAsDate = nullptr;
    QCheckBox *cbZero = nullptr;

    // The run's dates after the repair.
    QDate FFromDate, FToDate;
    QDate FAsDate;

    void RunReport(QPushButton *button);

protected:
    // The dialog's own steps.
    virtual void showDefaults() {}                     // controls beyond the frame's defaults
    virtual void openData() = 0;                       // the queries of a run, on the repaired selection
    virtual QString printRange() const;                // default: the code range, then the period
    virtual void closeData() {}                        // what the dialog closes beyond the lookup table
    virtual void afterRun() {}                         // after the report ran, also when the run failed

    // A date picker of the dialog's own below the frame's controls, its label retranslated with the frame's.
    ui::DBDateEdit *addDatePicker(const QString &name, const QString &labelName, const lang::Key &caption);

    // A key range on a data-module table for this run only: removed when the run ends, also when it fails.
    void setRunRange(db::DataSet &table, const QVariantList &from, const QVariantList &to);
    // The date a picker holds for a run; an invalid date when its text is empty. A text that is not a
    // date refuses the run with an error naming it and puts the focus on that picker, so a typing slip
    // never widens the report to every date.
    QDate pickerDate(ui::DBDateEdit &picker);

private:
    void showing() override;
    void closing() override;
    void run(QPushButton *button) override { RunReport(button); }
    void selectDefaults();
    void loadTemplate();

    ReportDialogSetup m_setup;
    const ReportDialogInfo *m_info;
    bool m_openedHere = false;
    std::vector<db::DataSet *> m_runRanges;
};

} // namespace reports
