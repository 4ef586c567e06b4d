// The document print dialog, on the print-dialog frame (reports/PrintDialogFrame.h): the invoice, sales
// return, delivery note and receipt dialogs, the vendor invoice and purchase return ones, and the older
// invoice and vendor invoice dialogs. A dialog configures it with a DocumentPrintSetup and gives its
// template name and its data (openData, closeData). What it adds to the frame:
// - Show: From and To both on the document the entry window stands on (the current row of the setup's
//   data-module table), so the dialog starts on that one document; the format combo on Computer Form.
// - Template: the document dialogs choose it at each run (and before the designer opens) by the chosen
//   format and the language, so a format or language change tells at the next Preview or Print; the
//   receipt chooses it once, at show (DocumentPrintSetup::templateAtShow). Handlers are bound again
//   after every load.
// - Run: the range repaired, the dialog's data opened on it, the template loaded, preview or print;
//   afterRun follows, also when the run failed. The designer's own Preview prints its edited layout, not
//   the file again.
// - Designer (F8): behind the Edit right of the owning entry window's function, or SUPERVISOR.
#pragma once

#include "platform/lang/Key.h"
#include "reports/PrintDialogFrame.h"

#include <optional>

class QComboBox;

namespace db {
class DataSource;
}

namespace documents {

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
    bool templateAtShow = false;               // the template chosen once, at show (else at each run)
    bool maximisePreviewOnly = false;          // the preview window keeps the engine's zoom
};

// The three formats of the document dialogs, in the combo's order.
enum class PrintFormat { ComputerForm, CompanyLetter, UserDefined };

class DocumentPrintDialog : public reports::PrintDialogFrame
{
    Q_OBJECT
public:
    DocumentPrintDialog(const reports::ReportContext &context, DocumentPrintSetup setup, QWidget *parent = nullptr);
    ~DocumentPrintDialog() override;

    QComboBox *CBFormat = nullptr;

    // The run, given the clicked button.
    void PrintRange(QPushButton *button);
    // The chosen format's template by the current language, loaded when found (else the built-in layout).
    void LoadTemplate();

    PrintFormat format() const;
    void setFormat(PrintFormat format);

protected:
    // The template's file name for the language text and the chosen format (EInv_P.RTM, ...).
    virtual QString templateName(const QString &languageText) const = 0;
    virtual void openData() = 0;     // the run's data on FPrintFrom .. FPrintTo
    virtual void closeData() {}
    virtual void afterRun() {}       // also when the run failed
    void retranslate() override;

private:
    void showing() override;
    void closing() override { closeData(); }
    void run(QPushButton *button) override { PrintRange(button); }
    void prepareDesign() override;
    void designerPreview() override;
    void print(QPushButton *button, bool reloadTemplate);

    DocumentPrintSetup m_setup;
};

} // namespace documents
