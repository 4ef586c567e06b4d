/*
 * Implements the shared print-dialog frame. The constructor builds the optional range combos, the
 * field grid above a still empty button row, and the popup menu. The subclass then adds its own
 * fields and calls addButtons and retranslate. Show and close events drive FormShow and FormClose,
 * which are paired through m_shown. Preview and Print pass through clicked, which disables the
 * buttons around the subclass's run.
 */
#include "reports/PrintDialogFrame.h"

#include "data/Rights.h"
#include "platform/lang/Translator.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/TemplateLocator.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/LanguageHotKeys.h"
#include "platform/ui/MessageService.h"
#include "reports/ReportDesignerHook.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {

// report::templateLetter reduces the language text to one letter; only 'C' and 'S' select a
// non-default engine slot, and any other letter gives Default.
report::EngineLanguage engineLanguageOf(const QString &languageText)
{
    const QChar letter = report::templateLetter(languageText);
    if (letter == QLatin1Char('C'))
        return report::EngineLanguage::Custom;
    if (letter == QLatin1Char('S'))
        return report::EngineLanguage::Second;
    return report::EngineLanguage::Default;
}

} // namespace

PrintDialogFrame::PrintDialogFrame(const ReportContext &context, PrintDialogSetup setup, QWidget *parent)
    : QDialog(parent), m_context(context), m_setup(std::move(setup))
{
    setObjectName(m_setup.formName);
    setModal(true);
    buildControls();
    if (m_setup.languageHotKeys)
        m_hotKeys = new ui::LanguageHotKeys(this);
    // Every preview form the report opens passes through this hook, so the window sizing follows
    // the setup for the dialog's whole life.
    ppReport1.onPreviewFormCreate = [this](QDialog &preview) { ppReport1PreviewFormCreate(preview); };
}

PrintDialogFrame::~PrintDialogFrame() = default;

void PrintDialogFrame::buildControls()
{
    // The grid must exist before addFieldRow below; column 1, the fields, takes all extra width.
    m_fields = new QGridLayout;
    m_fields->setColumnStretch(1, 1);
    if (m_setup.range) {
        for (auto [combo, name] : {std::pair{&wwDBLCFrom, "wwDBLCFrom"}, std::pair{&wwDBLCTo, "wwDBLCTo"}}) {
            *combo = new ui::DBLookupCombo(this);
            (*combo)->setObjectName(QString::fromLatin1(name));
            (*combo)->setTypingAllowed(false);
            (*combo)->setMinimumWidth(220);
        }
        addFieldRow(wwDBLCFrom, QStringLiteral("LabelFrom"), m_setup.range->fromCaption);
        addFieldRow(wwDBLCTo, QStringLiteral("LabelTo"), m_setup.range->toCaption);
        if (m_setup.range->fromCloseUp)
            connect(wwDBLCFrom, &ui::LookupEdit::closeUp, this, [this] { wwDBLCFromCloseUp(); });
    }

    // The button row stays empty here and addButtons fills it later, so the subclass's fields,
    // created first, come before the buttons in the Tab order.
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_fields);
    layout->addSpacing(8);
    layout->addLayout(m_buttons);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    if (m_setup.modifyCaption) {
        ModifyVoucherFormat1 = PopupMenu1->addAction(QString());
        ModifyVoucherFormat1->setObjectName(QStringLiteral("ModifyVoucherFormat1"));
        ModifyVoucherFormat1->setShortcut(Qt::Key_F8);
        // Also added to the dialog so F8 works while the menu is closed.
        addAction(ModifyVoucherFormat1);
        connect(ModifyVoucherFormat1, &QAction::triggered, this,
                [this] { ui::guarded(this, [this] { ModifyVoucherFormat1Click(); }); });
    }
}

void PrintDialogFrame::addButtons()
{
    for (auto [button, name] : {std::pair{&BitBtnPreview, "BitBtnPreview"}, std::pair{&BitBtnPrint, "BitBtnPrint"},
                                std::pair{&BitBtnCancel, "BitBtnCancel"}}) {
        *button = new QPushButton(this);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setAutoDefault(false);
        m_buttons->addWidget(*button);
    }
    connect(BitBtnPreview, &QPushButton::clicked, this, [this] { BitBtnPreviewClick(); });
    connect(BitBtnPrint, &QPushButton::clicked, this, [this] { BitBtnPrintClick(); });
    // Cancel goes through reject and so through done, which runs FormClose.
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads all three buttons, so it needs addButtons first. On a language change the range combos get
// their lookup again, with the column list parsed from the new text.
void PrintDialogFrame::retranslate()
{
    setWindowTitle(lang::text(m_setup.caption));
    m_texts.retranslate();
    BitBtnPreview->setText(lang::text(m_setup.previewCaption));
    BitBtnPrint->setText(lang::text(m_setup.printCaption));
    BitBtnCancel->setText(lang::text(m_setup.cancelCaption));
    if (ModifyVoucherFormat1)
        ModifyVoucherFormat1->setText(lang::text(*m_setup.modifyCaption));
    if (m_setup.range) {
        const QList<ui::GridColumn> columns = ui::parseColumnList(lang::text(m_setup.range->columns));
        for (ui::DBLookupCombo *combo : {wwDBLCFrom, wwDBLCTo})
            combo->setLookup(m_setup.range->source, m_setup.range->field, columns);
    }
}

void PrintDialogFrame::showEvent(QShowEvent *event)
{
    // m_shown stops a repeated show event, while the dialog stays shown, from running FormShow
    // again. It runs before QDialog::showEvent so the defaults are set when the window appears.
    if (!m_shown)
        ui::guarded(this, [this] { FormShow(); });
    QDialog::showEvent(event);
}

void PrintDialogFrame::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void PrintDialogFrame::contextMenuEvent(QContextMenuEvent *event)
{
    // Without the designer command the menu has no items and is not shown.
    if (!PopupMenu1->isEmpty())
        PopupMenu1->exec(event->globalPos());
}

void PrintDialogFrame::done(int result)
{
    // done is the common path of accept, reject and the close box, so FormClose runs on each
    // close.
    ui::guarded(this, [this] { FormClose(); });
    QDialog::done(result);
}

void PrintDialogFrame::FormShow()
{
    m_shown = true;
    showing();
}

void PrintDialogFrame::FormClose()
{
    // Without a preceding FormShow nothing closes; clearing m_shown lets the next show run
    // FormShow again.
    if (!m_shown)
        return;
    m_shown = false;
    closing();
}

void PrintDialogFrame::BitBtnPreviewClick()
{
    clicked(BitBtnPreview);
}

void PrintDialogFrame::BitBtnPrintClick()
{
    clicked(BitBtnPrint);
}

void PrintDialogFrame::clicked(QPushButton *button)
{
    // The buttons stay disabled for the whole run, so a second click cannot start another one.
    // ui::guarded stands between run and EnableButtons so that a failed run still re-enables them.
    DisableButtons();
    ui::guarded(this, [this, button] { run(button); });
    EnableButtons();
}

void PrintDialogFrame::DisableButtons()
{
    for (QPushButton *button : {BitBtnPreview, BitBtnPrint, BitBtnCancel})
        button->setEnabled(false);
}

void PrintDialogFrame::EnableButtons()
{
    for (QPushButton *button : {BitBtnPreview, BitBtnPrint, BitBtnCancel})
        button->setEnabled(true);
}

void PrintDialogFrame::readRange()
{
    // wwDBLCTo and m_setup.range exist whenever wwDBLCFrom does, so only the From pointer is
    // tested; without a range both codes come out empty.
    const CodeRange codes = wwDBLCFrom ? repairCodeRange(wwDBLCFrom->text(), wwDBLCTo->text(), m_setup.range->emptyToLength)
                                       : CodeRange{};
    FPrintFrom = codes.from;
    FPrintTo = codes.to;
}

void PrintDialogFrame::wwDBLCFromCloseUp()
{
    wwDBLCTo->setText(wwDBLCFrom->text());
}

QString PrintDialogFrame::languageText() const
{
    return lang::text(m_setup.languageKey);
}

void PrintDialogFrame::loadTemplate(const QString &fileName)
{
    // Kept even when loading fails, because the designer later saves under this name. Only a
    // Refused load warns; any other outcome passes without a message, and the engine language is
    // set either way.
    m_templateFileName = fileName;
    QString error;
    if (ppReport1.loadNamedTemplate(fileName, m_context.dataFolder, m_context.programFolder, &error)
        == report::TemplateLoad::Refused)
        ui::messages().warning(LANG_KEY("BadReportTemplate"), fileName + QStringLiteral(": ") + error);
    ppReport1.language = engineLanguageOf(languageText());
}

void PrintDialogFrame::runReport(QPushButton *button)
{
    ppReport1.run(button == BitBtnPreview ? report::Device::Screen : report::Device::Printer);
}

void PrintDialogFrame::ppReport1PreviewFormCreate(QDialog &preview)
{
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    // The window is maximised in either case; page-width zoom also needs the preview to be a
    // report::PreviewDialog.
    if (m_setup.maximisePreviewOnly)
        return;
    if (auto *engine = qobject_cast<report::PreviewDialog *>(&preview))
        engine->previewWidget()->fitToWidth();
}

bool PrintDialogFrame::mayModifyFormat() const
{
    return m_context.rights && m_context.rights->allows(Rights::Kind::Edit, m_setup.fid);
}

void PrintDialogFrame::ModifyVoucherFormat1Click()
{
    // Asked in every dialog: a template saved in the shared Templates changes every user's printouts.
    if (!mayModifyFormat()) {
        ui::messages().warning(m_setup.noRight);
        return;
    }
    // prepareDesign runs only once the gate has passed. The designer's Preview re-runs the report
    // through designerPreview, and a replaced layout is bound again through bindReport so the
    // subclass's handlers reach it.
    prepareDesign();
    report::DesignerOptions options;
    options.templateFileName = m_templateFileName;
    options.dataFolder = m_context.dataFolder;
    options.programFolder = m_context.programFolder;
    options.preview = [this] { designerPreview(); };
    options.layoutReplaced = [this] { bindReport(); };
    reportDesigner()(ppReport1, std::move(options), this);
}

void PrintDialogFrame::designerPreview()
{
    // Calls run directly rather than clicked, so the frame's buttons are not disabled during a
    // designer preview.
    run(BitBtnPreview);
}

} // namespace reports
