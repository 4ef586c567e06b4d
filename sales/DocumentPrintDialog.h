// The frame of the sales document print dialogs (invoice, sales return, delivery note, receipt and the
// older invoice dialog): From and To combos over the data-module document table, starting on the
// document the entry window stands on; the format combo of the document dialogs; Preview, Print and
// Cancel; Modify Format (F8) behind the Edit right of the owning window's function or SUPERVISOR; the
// language hot keys. A run repairs the range as every report dialog does, opens the dialog's data,
// loads the template (at each run, or once at show) and hands the report to the report runner.
#pragma once

#include "platform/lang/Key.h"
#include "platform/report/Report.h"
#include "reports/ReportDialogTable.h"
#include "reports/ReportSelection.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace db {
class DataSource;
}
namespace ui {
class DBLookupCombo;
class LanguageHotKeys;
}

namespace sales {

struct DocumentPrintSetup
{
    QString formName;                          // objectName, e.g. "DlgNewInvoice"
    lang::Key caption;
    lang::Key fromLabel, toLabel;
    std::optional<lang::Key> formatLabel;      // the document dialogs' format combo
    std::optional<lang::Key> modifyCaption;    // none: the dialog has no designer command
    db::DataSource *lookupSource = nullptr;    // the data-module document table
    QString lookupField;                       // its number field
    lang::Key lookupColumns;
    double fid = 0;                            // whose Edit right opens the designer
    int emptyToLength = reports::emptyToLength;
};

// The three formats of the document dialogs, in the combo's order.
enum class PrintFormat { ComputerForm, CompanyLetter, UserDefined };

class DocumentPrintDialog : public QDialog
{
    Q_OBJECT
public:
    DocumentPrintDialog(const reports::ReportContext &context, DocumentPrintSetup setup, QWidget *parent = nullptr);
    ~DocumentPrintDialog() override;

    const reports::ReportContext &context() const { return m_context; }

    ui::DBLookupCombo *wwDBLCFrom = nullptr;
    ui::DBLookupCombo *wwDBLCTo = nullptr;
    QComboBox *CBFormat = nullptr;
    QPushButton *BitBtnPreview = nullptr;
    QPushButton *BitBtnPrint = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *ModifyVoucherFormat1 = nullptr;

    report::Report ppReport1;

    QString FPrintFrom, FPrintTo;

    void FormShow();
    void FormClose();
    void BitBtnPreviewClick();
    void BitBtnPrintClick();
    void DisableButtons();
    void EnableButtons();
    // The run, given the clicked button.
    void PrintRange(QPushButton *button);
    void wwDBLCFromCloseUp();
    void ppReport1PreviewFormCreate(QDialog &preview);
    void ModifyVoucherFormat1Click();
    // The chosen format's template by the current language, loaded when found (else the built-in layout).
    void LoadTemplate();

    PrintFormat format() const;
    void setFormat(PrintFormat format);
    QString templateFileName() const { return m_templateFileName; }
    bool mayModifyFormat() const;

protected:
    // The template's file name for the language text and the chosen format (EInv_P.RTM, ...).
    virtual QString templateName(const QString &languageText) const = 0;
    // The receipt dialog chooses its template once, at show; the document dialogs at each run.
    virtual bool templateAtShow() const { return false; }
    virtual void openData() = 0;     // the run's data on FPrintFrom .. FPrintTo
    virtual void bindReport() {}     // handlers onto the current layout, by name
    virtual void closeData() {}
    virtual void afterRun() {}       // also when the run failed
    virtual bool maximisePreviewOnly() const { return false; }
    virtual void retranslate();

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

public:
    void done(int result) override;

private:
    void buildControls();
    void run(QPushButton *button, bool reloadTemplate);

    reports::ReportContext m_context;
    DocumentPrintSetup m_setup;
    QString m_templateFileName;
    bool m_shown = false;
    QLabel *m_fromLabel = nullptr, *m_toLabel = nullptr, *m_formatLabel = nullptr;
    ui::LanguageHotKeys *m_hotKeys = nullptr;
};

// The engine language of a template letter (C custom, S the second slot, E the default).
report::EngineLanguage engineLanguageOf(QChar letter);

} // namespace sales
