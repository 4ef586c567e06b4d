/*
 * Provides the shared print dialog of the sales documents, built from a DocumentPrintSetup, with
 * the data and the template name left to subclasses. The first show runs FormShow, which seeds
 * From and To from the current document and, for dialogs that choose their template at show, loads
 * it; done() runs FormClose, which closes the subclass data. Preview and Print both go through
 * run(): the range is repaired into FPrintFrom/FPrintTo, openData runs, LoadTemplate runs when
 * asked (and calls bindReport), then the report runs, and afterRun always follows. The designer
 * command reuses run() and bindReport for its preview and for replaced layouts.
 */
#include "sales/DocumentPrintDialog.h"

#include "data/Rights.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/lang/Translator.h"
#include "platform/report/Component.h"
#include "platform/report/TemplateLocator.h"
#include "platform/report/designer/DesignerGate.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/LanguageHotKeys.h"
#include "platform/ui/MessageService.h"
#include "reports/PrintDialogControls.h"
#include "reports/ReportDesignerHook.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

namespace {

const lang::Key previewKey = LANG_KEY_IN("ReportDialog", "BitBtnPreview.Caption");
const lang::Key printKey = LANG_KEY_IN("ReportDialog", "BitBtnPrint.Caption");
const lang::Key cancelKey = LANG_KEY_IN("ReportDialog", "BitBtnCancel.Caption");
// The index order must match PrintFormat, because format() and setFormat() convert directly
// between the combo index and the enum.
const lang::Key formatKeys[] = {LANG_KEY_IN("DocumentPrint", "Computer Form"),
                                LANG_KEY_IN("DocumentPrint", "Company Letter"),
                                LANG_KEY_IN("DocumentPrint", "User Defined Format")};

} // namespace

// Any letter other than C or S, including a null QChar, maps to the default language.
report::EngineLanguage engineLanguageOf(QChar letter)
{
    if (letter == QLatin1Char('C'))
        return report::EngineLanguage::Custom;
    if (letter == QLatin1Char('S'))
        return report::EngineLanguage::Second;
    return report::EngineLanguage::Default;
}

DocumentPrintDialog::DocumentPrintDialog(const reports::ReportContext &context, DocumentPrintSetup setup,
                                         QWidget *parent)
    : QDialog(parent), m_context(context), m_setup(std::move(setup))
{
    setObjectName(m_setup.formName);
    setModal(true);
    // The controls are built before retranslate, which fills every caption and expects the widgets
    // to exist.
    buildControls();
    m_hotKeys = new ui::LanguageHotKeys(this);
    // The hook is set here so that every preview window the report opens gets the sizing of
    // ppReport1PreviewFormCreate.
    ppReport1.onPreviewFormCreate = [this](QDialog &preview) { ppReport1PreviewFormCreate(preview); };
    retranslate();
}

DocumentPrintDialog::~DocumentPrintDialog() = default;

void DocumentPrintDialog::buildControls()
{
    auto *fields = new QGridLayout;
    int row = 0;
    auto addRow = [&](QLabel *&label, QWidget *field, const char *labelName) {
        label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setBuddy(field);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
        ++row;
    };
    // Typing is off, so the range text comes only from the lookup lists, from FormShow or from the
    // close-up copy.
    for (auto [combo, name] : {std::pair{&wwDBLCFrom, "wwDBLCFrom"}, std::pair{&wwDBLCTo, "wwDBLCTo"}}) {
        *combo = new ui::DBLookupCombo(this);
        (*combo)->setObjectName(QString::fromLatin1(name));
        (*combo)->setTypingAllowed(false);
        (*combo)->setMinimumWidth(220);
    }
    addRow(m_fromLabel, wwDBLCFrom, "LabelFrom");
    addRow(m_toLabel, wwDBLCTo, "LabelTo");
    // Only From has this hook: picking a From document copies it into To, which gives a
    // one-document range unless To is changed afterwards.
    connect(wwDBLCFrom, &ui::LookupEdit::closeUp, this, [this] { wwDBLCFromCloseUp(); });
    if (m_setup.formatLabel) {
        CBFormat = new QComboBox(this);
        CBFormat->setObjectName(QStringLiteral("CBFormat"));
        // Three blank items are reserved here and named in retranslate, so a language change
        // renames them and keeps the selection.
        for (int i = 0; i < 3; ++i)
            CBFormat->addItem(QString());
        addRow(m_formatLabel, CBFormat, "LabelFormat");
    }
    fields->setColumnStretch(1, 1);

    const reports::PrintButtons buttons = reports::makePrintButtons(*this, [this] { BitBtnPreviewClick(); }, [this] { BitBtnPrintClick(); });
    BitBtnPreview = buttons.preview;
    BitBtnPrint = buttons.print;
    BitBtnCancel = buttons.cancel;

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons.row);

    // The popup exists in every dialog; without a modify caption it stays empty, and
    // contextMenuEvent then shows nothing.
    PopupMenu1 = reports::makePopupMenu(*this);
    if (m_setup.modifyCaption) {
        ModifyVoucherFormat1 = reports::addModifyFormatAction(*this, *PopupMenu1, [this] { ModifyVoucherFormat1Click(); });
    }
}

void DocumentPrintDialog::retranslate()
{
    setWindowTitle(lang::text(m_setup.caption));
    m_fromLabel->setText(lang::text(m_setup.fromLabel));
    m_toLabel->setText(lang::text(m_setup.toLabel));
    if (CBFormat) {
        m_formatLabel->setText(lang::text(*m_setup.formatLabel));
        for (int i = 0; i < 3; ++i)
            CBFormat->setItemText(i, lang::text(formatKeys[i]));
    }
    BitBtnPreview->setText(lang::text(previewKey));
    BitBtnPrint->setText(lang::text(printKey));
    BitBtnCancel->setText(lang::text(cancelKey));
    if (ModifyVoucherFormat1)
        ModifyVoucherFormat1->setText(lang::text(*m_setup.modifyCaption));
    // The column captions are parsed from the translated text, so a language change also rebuilds
    // the lookup columns of both combos.
    const QList<ui::GridColumn> columns = ui::parseColumnList(lang::text(m_setup.lookupColumns));
    for (ui::DBLookupCombo *combo : {wwDBLCFrom, wwDBLCTo})
        combo->setLookup(m_setup.lookupSource, m_setup.lookupField, columns);
}

void DocumentPrintDialog::showEvent(QShowEvent *event)
{
    // m_shown limits FormShow to the first show after construction or after a close, so showing
    // the dialog again does not reset the range.
    if (!m_shown)
        ui::guarded(this, [this] { FormShow(); });
    QDialog::showEvent(event);
}

void DocumentPrintDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void DocumentPrintDialog::contextMenuEvent(QContextMenuEvent *event)
{
    if (!PopupMenu1->isEmpty())
        PopupMenu1->exec(event->globalPos());
}

void DocumentPrintDialog::done(int result)
{
    // FormClose runs under ui::guarded before the base class closes the dialog.
    ui::guarded(this, [this] { FormClose(); });
    QDialog::done(result);
}

void DocumentPrintDialog::FormShow()
{
    m_shown = true;
    // The dialog starts on the document the entry window stands on.
    QString current;
    // With no lookup source, or with an inactive or empty table, both combos start blank, and the
    // range repair in run handles that.
    if (db::DataSet *table = m_setup.lookupSource ? m_setup.lookupSource->dataSet() : nullptr)
        if (table->active() && !table->isEmpty())
            current = table->field(m_setup.lookupField).asString();
    wwDBLCFrom->setText(current);
    wwDBLCTo->setText(current);
    // Every show resets the format combo to Computer Form.
    if (CBFormat)
        setFormat(PrintFormat::ComputerForm);
    if (templateAtShow())
        LoadTemplate();
}

void DocumentPrintDialog::FormClose()
{
    // Skips closing the data when FormShow never ran, as with a dialog closed before it was shown.
    if (!m_shown)
        return;
    m_shown = false;
    closeData();
}

PrintFormat DocumentPrintDialog::format() const
{
    // qBound keeps -1 (no selection) and any index past the third item inside the enum; for
    // example, -1 becomes ComputerForm.
    return CBFormat ? PrintFormat(qBound(0, CBFormat->currentIndex(), 2)) : PrintFormat::ComputerForm;
}

void DocumentPrintDialog::setFormat(PrintFormat format)
{
    if (CBFormat)
        CBFormat->setCurrentIndex(int(format));
}

void DocumentPrintDialog::LoadTemplate()
{
    const QString languageText = lang::text(LANG_KEY("Language"));
    // The name depends on the translated "Language" text and on what the subclass chooses, so it
    // is recomputed at every load.
    m_templateFileName = templateName(languageText);
    QString error;
    // Only a Refused load warns; the file name is kept either way, and the designer later uses it.
    if (ppReport1.loadNamedTemplate(m_templateFileName, m_context.dataFolder, m_context.programFolder, &error)
        == report::TemplateLoad::Refused)
        ui::messages().warning(LANG_KEY("BadReportTemplate"), m_templateFileName + QStringLiteral(": ") + error);
    ppReport1.language = engineLanguageOf(report::templateLetter(languageText));
    // bindReport runs after every load because the load may replace the layout, and the handlers
    // are attached to the layout by name.
    bindReport();
}

void DocumentPrintDialog::BitBtnPreviewClick()
{
    // All three buttons, Cancel included, stay disabled while the report runs, so a second run
    // cannot start and the dialog cannot be closed.
    DisableButtons();
    ui::guarded(this, [this] { PrintRange(BitBtnPreview); });
    EnableButtons();
}

void DocumentPrintDialog::BitBtnPrintClick()
{
    DisableButtons();
    ui::guarded(this, [this] { PrintRange(BitBtnPrint); });
    EnableButtons();
}

void DocumentPrintDialog::DisableButtons()
{
    for (QPushButton *button : {BitBtnPreview, BitBtnPrint, BitBtnCancel})
        button->setEnabled(false);
}

void DocumentPrintDialog::EnableButtons()
{
    for (QPushButton *button : {BitBtnPreview, BitBtnPrint, BitBtnCancel})
        button->setEnabled(true);
}

void DocumentPrintDialog::PrintRange(QPushButton *button)
{
    // Dialogs that load their template at show keep that template; the others reload it at each
    // run so the current format and language apply.
    run(button, !templateAtShow());
}

void DocumentPrintDialog::run(QPushButton *button, bool reloadTemplate)
{
    // The guard calls afterRun from its destructor, so afterRun runs on a normal return and also
    // when openData, LoadTemplate or the report run throws.
    struct AfterRun
    {
        DocumentPrintDialog &dialog;
        ~AfterRun() { dialog.afterRun(); }
    } after{*this};
    // The combo texts pass through the shared range repair, with this dialog's emptyToLength,
    // before they become FPrintFrom and FPrintTo.
    const reports::CodeRange range =
        reports::repairCodeRange(wwDBLCFrom->text(), wwDBLCTo->text(), m_setup.emptyToLength);
    FPrintFrom = range.from;
    FPrintTo = range.to;
    openData();
    if (reloadTemplate)
        LoadTemplate();
    ppReport1.run(button == BitBtnPreview ? report::Device::Screen : report::Device::Printer);
}

void DocumentPrintDialog::wwDBLCFromCloseUp()
{
    wwDBLCTo->setText(wwDBLCFrom->text());
}

void DocumentPrintDialog::ppReport1PreviewFormCreate(QDialog &preview)
{
    if (maximisePreviewOnly())
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    else
        reports::maximisePreviewToPageWidth(preview);
}

bool DocumentPrintDialog::mayModifyFormat() const
{
    // A rights object in the context is used first; without one, the rights are read from the data
    // module's database; with neither, the answer is no.
    const report::EditRightCheck hasEditRight = [this](double fid, const QString &user) {
        if (m_context.rights)
            return m_context.rights->hasRight(Rights::Kind::Edit, fid, user);
        return m_context.dataModule && Rights(m_context.dataModule->dsOndrel).hasRight(Rights::Kind::Edit, fid, user);
    };
    return report::mayDesign(hasEditRight, m_setup.fid, CurrentUserID);
}

void DocumentPrintDialog::ModifyVoucherFormat1Click()
{
    // Asked in every dialog, not only the receipt's: a template saved in the shared Templates changes every user's printouts.
    if (!mayModifyFormat()) {
        ui::messages().warning(LANG_KEY("NoRight"));
        return;
    }
    // The designer works on the chosen format's layout and saves under its name.
    if (!templateAtShow())
        LoadTemplate();
    report::DesignerOptions options;
    options.templateFileName = m_templateFileName;
    options.dataFolder = m_context.dataFolder;
    options.programFolder = m_context.programFolder;
    // The designer's preview prints its edited layout, not the file again.
    options.preview = [this] { run(BitBtnPreview, false); };
    // After the designer swaps in a new layout, the handlers are attached again by name, as after
    // a load.
    options.layoutReplaced = [this] { bindReport(); };
    reports::reportDesigner()(ppReport1, std::move(options), this);
}

} // namespace sales
