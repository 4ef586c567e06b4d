// The frame every report dialog is built on: the code-range combos over a data-module master table, the
// date pickers, Preview, Print and Cancel, the popup menu with Modify Report Format (F8), the language hot
// keys and the report with its built-in layout. A dialog configures it with a ReportDialogSetup and
// overrides the steps that are its own (its queries, its handlers, its caption). What the frame does:
// show (defaults, template by language), run (repair, queries, caption, preview or print), designer gate,
// close (the lookup table it opened).
#pragma once

#include "platform/lang/Key.h"
#include "platform/report/Report.h"
#include "reports/ReportDialogTable.h"
#include "reports/ReportSelection.h"

#include <QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBDateEdit;
class DBLookupCombo;
class LanguageHotKeys;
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

class ReportDialog : public QDialog
{
    Q_OBJECT
public:
    ReportDialog(const ReportContext &context, ReportDialogSetup setup, QWidget *parent = nullptr);
    ~ReportDialog() override;

    const ReportDialogInfo &info() const { return *m_info; }
    const ReportContext &context() const { return m_context; }

    // Selection controls (null where the dialog has none).
    ui::DBLookupCombo *wwDBLCFrom = nullptr;
    ui::DBLookupCombo *wwDBLCTo = nullptr;
    ui::DBDateEdit *wwDBDTFromDate = nullptr;
    ui::DBDateEdit *wwDBDTToDate = nullptr;
    ui::DBDateEdit *wwDBDTAsDate = nullptr;
    QCheckBox *cbZero = nullptr;
    QPushButton *BitBtnPreview = nullptr;
    QPushButton *BitBtnPrint = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *ModifyVoucherFormat1 = nullptr;

    report::Report ppReport1;

    // The run's selection after the repair.
    QString FPrintFrom, FPrintTo;
    QDate FFromDate, FToDate;
    QDate FAsDate;

    void FormShow();
    void FormClose();
    void BitBtnPreviewClick();
    void BitBtnPrintClick();
    void DisableButtons();
    void EnableButtons();
    void RunReport(QPushButton *button);
    void wwDBLCFromCloseUp();
    void ppReport1PreviewFormCreate(QDialog &preview);
    void ModifyVoucherFormat1Click();

    // The template file name of this showing (letter + base + ".RTM").
    QString templateFileName() const { return m_templateFileName; }
    // The designer gate: the Edit right on the dialog's FID, or SUPERVISOR.
    bool mayModifyFormat() const;

protected:
    // The dialog's own steps.
    virtual void showDefaults() {}                     // controls beyond the frame's defaults
    virtual void openData() = 0;                       // the queries of a run, on the repaired selection
    virtual void bindReport() {}                       // handlers onto the current layout, by name
    virtual QString printRange() const;                // default: the code range, then the period
    virtual void closeData() {}                        // what the dialog closes beyond the lookup table
    virtual void afterRun() {}                         // after the report ran, also when the run failed
    virtual void retranslate();

    // A date picker of the dialog's own below the frame's controls, its label retranslated with the frame's.
    ui::DBDateEdit *addDatePicker(const QString &name, const QString &labelName, const lang::Key &caption);
    // A control of the dialog's own in a row below the frame's, its label retranslated with the frame's.
    QLabel *addFieldRow(QWidget *field, const QString &labelName, const lang::Key &caption);

    // A key range on a data-module table for this run only: removed when the run ends, also when it fails.
    void setRunRange(db::DataSet &table, const QVariantList &from, const QVariantList &to);
    // The date a picker holds for a run; an invalid date when its text is empty. A text that is not a
    // date refuses the run with an error naming it and puts the focus on that picker, so a typing slip
    // never widens the report to every date.
    QDate pickerDate(ui::DBDateEdit &picker);

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

public:
    void done(int result) override;

private:
    void buildControls();
    void loadTemplate();
    void selectDefaults();

    ReportContext m_context;
    ReportDialogSetup m_setup;
    const ReportDialogInfo *m_info;
    QString m_templateFileName;
    bool m_shown = false;
    bool m_openedHere = false;
    QLabel *m_fromLabel = nullptr, *m_toLabel = nullptr;
    QLabel *m_fromDateLabel = nullptr, *m_toDateLabel = nullptr, *m_asDateLabel = nullptr;
    QGridLayout *m_fields = nullptr;
    std::vector<std::pair<QLabel *, lang::Key>> m_ownLabels;
    ui::LanguageHotKeys *m_hotKeys = nullptr;
    std::vector<db::DataSet *> m_runRanges;
};

} // namespace reports
