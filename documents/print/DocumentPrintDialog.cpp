/*
 * Builds the frame's setup from a DocumentPrintSetup, adds the optional format combo, and fills
 * the frame's show, run and designer hooks. showing puts From and To on the current number of the
 * lookup table. print reads the range, opens the subclass's data, loads the template by format and
 * language when asked, then runs. A guard calls afterRun on every way out of print. templateAtShow
 * decides whether the template loads once at show or at each run, and prepareDesign follows the
 * same switch.
 */
#include "documents/print/DocumentPrintDialog.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/lang/Translator.h"
#include "platform/ui/DBLookupCombo.h"

#include <QComboBox>

namespace documents {

namespace {

// Combo texts in PrintFormat order: item i takes formatKeys[i], and format() reads the index back
// as the enum, so both orders must match.
const lang::Key formatKeys[] = {LANG_KEY_IN("DocumentPrint", "Computer Form"),
                                LANG_KEY_IN("DocumentPrint", "Company Letter"),
                                LANG_KEY_IN("DocumentPrint", "User Defined Format")};

// Called in the base initializer, before m_setup is moved from `setup`, so it still reads the
// intact parameter.
reports::PrintDialogSetup frameSetup(const DocumentPrintSetup &setup)
{
    reports::PrintDialogSetup frame{setup.formName, setup.caption, setup.fid};
    frame.range = reports::PrintRange{setup.lookupSource, setup.lookupField, setup.lookupColumns,
                                      setup.fromLabel,    setup.toLabel,     setup.emptyToLength};
    frame.modifyCaption = setup.modifyCaption;
    frame.maximisePreviewOnly = setup.maximisePreviewOnly;
    return frame;
}

} // namespace

DocumentPrintDialog::DocumentPrintDialog(const reports::ReportContext &context, DocumentPrintSetup setup,
                                         QWidget *parent)
    : PrintDialogFrame(context, frameSetup(setup), parent), m_setup(std::move(setup))
{
    if (m_setup.formatLabel) {
        CBFormat = new QComboBox(this);
        CBFormat->setObjectName(QStringLiteral("CBFormat"));
        // Three empty items; retranslate fills them, here and again on each language change.
        for (int i = 0; i < 3; ++i)
            CBFormat->addItem(QString());
        addFieldRow(CBFormat, QStringLiteral("LabelFormat"), *m_setup.formatLabel);
    }
    addButtons();
    retranslate();
}

DocumentPrintDialog::~DocumentPrintDialog() = default;

void DocumentPrintDialog::retranslate()
{
    PrintDialogFrame::retranslate();
    if (CBFormat)
        for (int i = 0; i < 3; ++i)
            CBFormat->setItemText(i, lang::text(formatKeys[i]));
}

void DocumentPrintDialog::showing()
{
    // The dialog starts on the document the entry window stands on.
    QString current;
    // A missing source, or a closed or empty table, leaves both ends blank.
    if (db::DataSet *table = m_setup.lookupSource ? m_setup.lookupSource->dataSet() : nullptr)
        if (table->active() && !table->isEmpty())
            current = table->field(m_setup.lookupField).asString();
    wwDBLCFrom->setText(current);
    wwDBLCTo->setText(current);
    if (CBFormat)
        setFormat(PrintFormat::ComputerForm);
    if (m_setup.templateAtShow)
        LoadTemplate();
}

PrintFormat DocumentPrintDialog::format() const
{
    // qBound keeps the index within 0..2, so -1 from a combo with no selection reads as
    // ComputerForm.
    return CBFormat ? PrintFormat(qBound(0, CBFormat->currentIndex(), 2)) : PrintFormat::ComputerForm;
}

void DocumentPrintDialog::setFormat(PrintFormat format)
{
    if (CBFormat)
        CBFormat->setCurrentIndex(int(format));
}

void DocumentPrintDialog::LoadTemplate()
{
    loadTemplate(templateName(languageText()));
    bindReport();
}

void DocumentPrintDialog::PrintRange(QPushButton *button)
{
    // With templateAtShow the template loaded at show is kept; otherwise it is loaded again so the
    // current format and language apply.
    print(button, !m_setup.templateAtShow);
}

void DocumentPrintDialog::print(QPushButton *button, bool reloadTemplate)
{
    // Its destructor runs afterRun on every exit from print, also when readRange, openData, the
    // load or the run throws.
    struct AfterRun
    {
        DocumentPrintDialog &dialog;
        ~AfterRun() { dialog.afterRun(); }
    } after{*this};
    // The range comes first because openData reads FPrintFrom and FPrintTo.
    readRange();
    openData();
    if (reloadTemplate)
        LoadTemplate();
    runReport(button);
}

void DocumentPrintDialog::prepareDesign()
{
    // The designer works on the chosen format's layout and saves under its name.
    if (!m_setup.templateAtShow)
        LoadTemplate();
}

void DocumentPrintDialog::designerPreview()
{
    // The designer's preview prints its edited layout, not the file again.
    print(BitBtnPreview, false);
}

} // namespace documents
