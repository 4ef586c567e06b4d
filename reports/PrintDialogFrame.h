// The frame of every print dialog: the report dialogs (reports::ReportDialog), the document print dialogs
// (documents::DocumentPrintDialog) and the cheque (reports::TfmCheque). It holds what they do alike; a
// dialog configures it with a PrintDialogSetup and gives only the steps that are its own.
//
//   class TfmCheque : public PrintDialogFrame {
//       TfmCheque(const ReportContext &context, QWidget *owner) : PrintDialogFrame(context, chequeSetup(), owner)
//       { ...its controls into fieldsGrid()...; addButtons(); retranslate(); }
//       void showing() override { loadTemplate(chequeTemplateFileName(languageText())); }
//       void run(QPushButton *button) override { ...fill the labels...; runReport(button); }
//   };
//
// What it keeps, for every dialog alike:
// - Controls: the dialog's fields in fieldsGrid() (first the From and To combos over the setup's range
//   table, when it has one), then Preview, Print and Cancel (Esc; it rejects the dialog), last in the
//   Tab order; the popup menu, holding Modify Format (F8) when the setup names its caption; the language
//   hot keys when the setup asks for them. Every text follows a language switch (retranslate).
// - Show and close: FormShow runs once a showing, before the window appears; FormClose once when it
//   closes (done: Cancel, Esc, the close box), and only after a FormShow. Both run guarded.
// - Preview and Print: the run goes on with the three buttons disabled, and they are enabled again also
//   when it fails; a failure reaches the exception handler. The report goes to the screen for Preview,
//   to the printer for Print (runReport).
// - Range (readRange): FPrintFrom and FPrintTo are the combos' codes repaired as every report reads
//   them (reports::repairCodeRange: cut to 20 characters, an empty From the lowest code, an empty To
//   the setup's 'z' filler, a From above the To swapped). Closing the From list copies its code into
//   the To combo, unless the setup says not.
// - Template by language (loadTemplate): looked up in the data folder's Templates, then in the program
//   folder; without a file the built-in layout stays, and so it does for a file that cannot be read,
//   which "BadReportTemplate" names. The engine language follows the language text of the setup's key
//   ("BIG5" the custom language, "GB" the second slot, anything else the default).
// - Designer (F8): one gate, mayModifyFormat(): the Edit right on the setup's FID in the context's
//   rights, or the user SUPERVISOR; anyone else is shown the setup's "NoRight" and nothing changes. The
//   designer edits ppReport1 in memory and saves under templateFileName() in the data folder's
//   Templates; its preview is designerPreview(), and a layout it replaces is bound again (bindReport).
// - Preview window: maximised and zoomed to the page width, or only maximised where the setup says.
#pragma once

#include "platform/lang/Key.h"
#include "platform/report/Report.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/WindowTexts.h"
#include "reports/ReportContext.h"
#include "reports/ReportSelection.h"

#include <QDialog>

#include <optional>

class QGridLayout;
class QHBoxLayout;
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

namespace reports {

// The From and To combos of a code range over a table.
struct PrintRange
{
    db::DataSource *source = nullptr;           // over the table behind the combos
    QString field;                              // its code field
    lang::Key columns = {};                     // the drop-down's columns
    lang::Key fromCaption = LANG_KEY_IN("ReportDialog", "LabelFrom.Caption");
    lang::Key toCaption = LANG_KEY_IN("ReportDialog", "LabelTo.Caption");
    int emptyToLength = reports::emptyToLength; // the 'z' filler of an empty To
    bool fromCloseUp = true;                    // choosing a From code copies it into the To combo
};

struct PrintDialogSetup
{
    QString formName;                           // objectName, e.g. "DlgARJournal"
    lang::Key caption;                          // the window caption
    double fid = 0;                             // whose Edit right opens the designer
    std::optional<PrintRange> range = std::nullopt;          // none: the dialog has no code range
    std::optional<lang::Key> modifyCaption = std::nullopt;   // none: the dialog has no designer command
    lang::Key languageKey = LANG_KEY("Language");            // the text that picks template and engine language
    lang::Key noRight = LANG_KEY("NoRight");
    lang::Key previewCaption = LANG_KEY_IN("ReportDialog", "BitBtnPreview.Caption");
    lang::Key printCaption = LANG_KEY_IN("ReportDialog", "BitBtnPrint.Caption");
    lang::Key cancelCaption = LANG_KEY_IN("ReportDialog", "BitBtnCancel.Caption");
    bool languageHotKeys = true;
    bool maximisePreviewOnly = false;           // the preview window keeps the engine's zoom
};

class PrintDialogFrame : public QDialog
{
    Q_OBJECT
public:
    ~PrintDialogFrame() override;

    const ReportContext &context() const { return m_context; }

    // The range combos (null without a range), the buttons and the designer command (null without one).
    ui::DBLookupCombo *wwDBLCFrom = nullptr;
    ui::DBLookupCombo *wwDBLCTo = nullptr;
    QPushButton *BitBtnPreview = nullptr;
    QPushButton *BitBtnPrint = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *ModifyVoucherFormat1 = nullptr;

    report::Report ppReport1;

    // The run's code range after the repair.
    QString FPrintFrom, FPrintTo;

    void FormShow();
    void FormClose();
    void BitBtnPreviewClick();
    void BitBtnPrintClick();
    void DisableButtons();
    void EnableButtons();
    void wwDBLCFromCloseUp();
    void ppReport1PreviewFormCreate(QDialog &preview);
    void ModifyVoucherFormat1Click();

    // The template file name last chosen (letter + base + ending).
    QString templateFileName() const { return m_templateFileName; }
    bool mayModifyFormat() const;

    void done(int result) override;

protected:
    PrintDialogFrame(const ReportContext &context, PrintDialogSetup setup, QWidget *parent);

    // The dialog's own steps.
    virtual void showing() = 0;                 // FormShow: defaults and (where chosen once) the template
    virtual void closing() {}                   // FormClose: what the dialog closes
    virtual void run(QPushButton *button) = 0;  // Preview and Print, given the clicked button
    virtual void bindReport() {}                // handlers onto the current layout, by name
    virtual void prepareDesign() {}             // after the gate, before the designer opens
    virtual void designerPreview();             // the designer's Preview: run(BitBtnPreview)
    virtual void retranslate();

    // The rows of the dialog's fields, a label and a field each.
    QGridLayout *fieldsGrid() const { return m_fields; }
    // A field in a new row of the grid, its label retranslated with the frame's.
    QLabel *addFieldRow(QWidget *field, const QString &labelName, const lang::Key &caption)
    {
        return m_form.addRow(m_fields, field, labelName, caption);
    }
    // The dialog's texts, which retranslate() shows again, and the builder of its labelled fields.
    ui::WindowTexts &texts() { return m_texts; }
    ui::FormBuilder &form() { return m_form; }
    // Makes Preview, Print and Cancel, which Tab reaches after the controls made before them: the
    // dialog calls it once, in its constructor, when its own controls stand.
    void addButtons();

    void readRange();
    QString languageText() const;
    // Loads the named template by the rules above and sets the engine language.
    void loadTemplate(const QString &fileName);
    // The report to the screen for Preview, to the printer otherwise.
    void runReport(QPushButton *button);

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildControls();
    void clicked(QPushButton *button);

    ReportContext m_context;
    PrintDialogSetup m_setup;
    QString m_templateFileName;
    bool m_shown = false;
    QGridLayout *m_fields = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    ui::WindowTexts m_texts;
    ui::FormBuilder m_form{this, m_texts};
    ui::LanguageHotKeys *m_hotKeys = nullptr;
};

} // namespace reports
