#include "reports/ReportDialog.h"
#include "platform/sys/Clock.h"

#include "data/DateHelpers.h"
#include "data/Rights.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/lang/Translator.h"
#include "platform/report/Component.h"
#include "platform/report/TemplateLocator.h"
#include "platform/report/designer/DesignerGate.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/LanguageHotKeys.h"
#include "platform/ui/MessageService.h"
#include "reports/PrintDialogControls.h"
#include "reports/ReportDesignerHook.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace reports {

namespace {

const lang::Key fromKey = LANG_KEY_IN("ReportDialog", "LabelFrom.Caption");
const lang::Key toKey = LANG_KEY_IN("ReportDialog", "LabelTo.Caption");
const lang::Key fromDateKey = LANG_KEY_IN("ReportDialog", "LabelFromDate.Caption");
const lang::Key toDateKey = LANG_KEY_IN("ReportDialog", "LabelToDate.Caption");
const lang::Key asDateKey = LANG_KEY_IN("ReportDialog", "LabelAsDate.Caption");
const lang::Key previewKey = LANG_KEY_IN("ReportDialog", "BitBtnPreview.Caption");
const lang::Key printKey = LANG_KEY_IN("ReportDialog", "BitBtnPrint.Caption");
const lang::Key cancelKey = LANG_KEY_IN("ReportDialog", "BitBtnCancel.Caption");
const lang::Key modifyKey = LANG_KEY_IN("ReportDialog", "ModifyVoucherFormat1.Caption");

report::EngineLanguage engineLanguage(QChar letter)
{
    if (letter == QLatin1Char('C'))
        return report::EngineLanguage::Custom;
    if (letter == QLatin1Char('S'))
        return report::EngineLanguage::Second;
    return report::EngineLanguage::Default;
}

} // namespace

ReportDialogSetup customerRangeSetup(const ReportContext &context, const QString &formName, const QString &dialog,
                                     const lang::Key &caption)
{
    ReportDialogSetup setup{formName, dialog, caption};
    setup.lookupSource = &context.dataModule->dsClient;
    setup.lookupField = QStringLiteral("ClientCode");
    setup.lookupColumns = LANG_KEY_IN("ReportDialog", "ClientLookup.Columns");
    return setup;
}

ReportDialog::ReportDialog(const ReportContext &context, ReportDialogSetup setup, QWidget *parent)
    : QDialog(parent), m_context(context), m_setup(std::move(setup)), m_info(findReportDialog(m_setup.dialog))
{
    if (!m_info)
        throw std::logic_error("not a report dialog: " + m_setup.dialog.toStdString());
    setObjectName(m_setup.formName);
    setModal(true);
    buildControls();
    m_hotKeys = new ui::LanguageHotKeys(this);
    ppReport1.onPreviewFormCreate = [this](QDialog &preview) { ppReport1PreviewFormCreate(preview); };
    retranslate();
}

ReportDialog::~ReportDialog() = default;

void ReportDialog::buildControls()
{
    auto *fields = m_fields = new QGridLayout;
    int row = 0;
    auto addRow = [&](QLabel *&label, QWidget *field, const char *labelName) {
        label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setBuddy(field);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
        ++row;
    };
    if (m_setup.lookupSource) {
        for (auto [combo, name] : {std::pair{&wwDBLCFrom, "wwDBLCFrom"}, std::pair{&wwDBLCTo, "wwDBLCTo"}}) {
            *combo = new ui::DBLookupCombo(this);
            (*combo)->setObjectName(QString::fromLatin1(name));
            (*combo)->setTypingAllowed(false);
            (*combo)->setMinimumWidth(220);
        }
        addRow(m_fromLabel, wwDBLCFrom, "LabelFrom");
        addRow(m_toLabel, wwDBLCTo, "LabelTo");
        if (m_setup.fromCloseUp)
            connect(wwDBLCFrom, &ui::LookupEdit::closeUp, this, [this] { wwDBLCFromCloseUp(); });
    }
    auto makeDate = [this](const char *name) {
        auto *edit = new ui::DBDateEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMinimumWidth(120);
        return edit;
    };
    if (m_setup.period) {
        wwDBDTFromDate = makeDate("wwDBDTFromDate");
        wwDBDTToDate = makeDate("wwDBDTToDate");
        addRow(m_fromDateLabel, wwDBDTFromDate, "LabelFromDate");
        addRow(m_toDateLabel, wwDBDTToDate, "LabelToDate");
    }
    if (m_setup.asAt) {
        wwDBDTAsDate = makeDate("wwDBDTAsDate");
        addRow(m_asDateLabel, wwDBDTAsDate, "LabelAsDate");
    }
    if (m_setup.zeroCaption) {
        cbZero = new QCheckBox(this);
        cbZero->setObjectName(QStringLiteral("cbZero"));
        fields->addWidget(cbZero, row++, 1);
    }
    fields->setColumnStretch(1, 1);

    const PrintButtons buttons = makePrintButtons(*this, [this] { BitBtnPreviewClick(); }, [this] { BitBtnPrintClick(); });
    BitBtnPreview = buttons.preview;
    BitBtnPrint = buttons.print;
    BitBtnCancel = buttons.cancel;

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons.row);

    PopupMenu1 = makePopupMenu(*this);
    ModifyVoucherFormat1 = addModifyFormatAction(*this, *PopupMenu1, [this] { ModifyVoucherFormat1Click(); });
}

ui::DBDateEdit *ReportDialog::addDatePicker(const QString &name, const QString &labelName, const lang::Key &caption)
{
    auto *edit = new ui::DBDateEdit(this);
    edit->setObjectName(name);
    edit->setMinimumWidth(120);
    addFieldRow(edit, labelName, caption);
    return edit;
}

QLabel *ReportDialog::addFieldRow(QWidget *field, const QString &labelName, const lang::Key &caption)
{
    auto *label = new QLabel(lang::text(caption), this);
    label->setObjectName(labelName);
    label->setBuddy(field);
    const int row = m_fields->rowCount();
    m_fields->addWidget(label, row, 0);
    m_fields->addWidget(field, row, 1);
    m_ownLabels.emplace_back(label, caption);
    return label;
}

void ReportDialog::retranslate()
{
    for (auto &[label, key] : m_ownLabels)
        label->setText(lang::text(key));
    setWindowTitle(lang::text(m_setup.caption));
    auto setLabel = [](QLabel *label, const lang::Key &key) {
        if (label)
            label->setText(lang::text(key));
    };
    setLabel(m_fromLabel, m_setup.fromCaption.value_or(fromKey));
    setLabel(m_toLabel, m_setup.toCaption.value_or(toKey));
    setLabel(m_fromDateLabel, fromDateKey);
    setLabel(m_toDateLabel, toDateKey);
    setLabel(m_asDateLabel, asDateKey);
    if (cbZero)
        cbZero->setText(lang::text(*m_setup.zeroCaption));
    BitBtnPreview->setText(lang::text(previewKey));
    BitBtnPrint->setText(lang::text(printKey));
    BitBtnCancel->setText(lang::text(cancelKey));
    ModifyVoucherFormat1->setText(lang::text(modifyKey));
    if (m_setup.lookupSource) {
        const QList<ui::GridColumn> columns = ui::parseColumnList(lang::text(m_setup.lookupColumns));
        for (ui::DBLookupCombo *combo : {wwDBLCFrom, wwDBLCTo})
            combo->setLookup(m_setup.lookupSource, m_setup.lookupField, columns);
    }
}

void ReportDialog::showEvent(QShowEvent *event)
{
    if (!m_shown)
        ui::guarded(this, [this] { FormShow(); });
    QDialog::showEvent(event);
}

void ReportDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void ReportDialog::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->exec(event->globalPos());
}

void ReportDialog::done(int result)
{
    ui::guarded(this, [this] { FormClose(); });
    QDialog::done(result);
}

void ReportDialog::FormShow()
{
    m_shown = true;
    selectDefaults();
    showDefaults();
    loadTemplate();
}

void ReportDialog::selectDefaults()
{
    if (db::DataSet *table = m_setup.lookupSource ? m_setup.lookupSource->dataSet() : nullptr) {
        if (m_setup.opening == LookupOpening::Always || !table->active()) {
            m_openedHere = !table->active();
            table->open();
        }
        QString first, last;
        if (!table->isEmpty()) {
            table->first();
            first = table->field(m_setup.lookupField).asString();
            table->last();
            last = table->field(m_setup.lookupField).asString();
        }
        wwDBLCFrom->setText(first);
        wwDBLCTo->setText(last);
    }
    if (m_setup.period) {
        wwDBDTFromDate->setDate(FirstDayOfThisMonth());
        wwDBDTToDate->setDate(LastDayOfThisMonth());
    }
    if (m_setup.asAt)
        wwDBDTAsDate->setDate(sys::today());
}

void ReportDialog::loadTemplate()
{
    const QString languageText = lang::text(LANG_KEY("Language"));
    m_templateFileName = report::templateFileName(languageText, QString::fromLatin1(m_info->templateBase));
    // The designer saves here even when no template exists yet.
    ppReport1.templateFileName =
        m_context.dataFolder.isEmpty()
            ? QString()
            : QDir(m_context.dataFolder).filePath(QStringLiteral("Templates/") + m_templateFileName);
    QString error;
    const QString found = report::findTemplate(m_templateFileName, m_context.dataFolder, m_context.programFolder);
    if (ppReport1.loadTemplate(found, &error) == report::TemplateLoad::Refused)
        ui::messages().warning(LANG_KEY("BadReportTemplate"), m_templateFileName + QStringLiteral(": ") + error);
    ppReport1.language = engineLanguage(report::templateLetter(languageText));
}

void ReportDialog::FormClose()
{
    if (!m_shown)
        return;
    m_shown = false;
    if (db::DataSet *table = m_setup.lookupSource ? m_setup.lookupSource->dataSet() : nullptr)
        // Also in the dialogs that open it always: a table an entry window keeps open stays open.
        if (m_openedHere)
            table->close();
    m_openedHere = false;
    closeData();
}

void ReportDialog::BitBtnPreviewClick()
{
    DisableButtons();
    ui::guarded(this, [this] { RunReport(BitBtnPreview); });
    EnableButtons();
}

void ReportDialog::BitBtnPrintClick()
{
    DisableButtons();
    ui::guarded(this, [this] { RunReport(BitBtnPrint); });
    EnableButtons();
}

void ReportDialog::DisableButtons()
{
    for (QPushButton *button : {BitBtnPreview, BitBtnPrint, BitBtnCancel})
        button->setEnabled(false);
}

void ReportDialog::EnableButtons()
{
    for (QPushButton *button : {BitBtnPreview, BitBtnPrint, BitBtnCancel})
        button->setEnabled(true);
}

void ReportDialog::setRunRange(db::DataSet &table, const QVariantList &from, const QVariantList &to)
{
    table.setRange(from, to);
    m_runRanges.push_back(&table);
}

void ReportDialog::RunReport(QPushButton *button)
{
    struct RangesGuard
    {
        std::vector<db::DataSet *> &tables;
        ~RangesGuard()
        {
            for (db::DataSet *table : tables)
                if (table->active())
                    table->cancelRange();
            tables.clear();
        }
    } ranges{m_runRanges};
    const CodeRange codes = wwDBLCFrom ? repairCodeRange(wwDBLCFrom->text(), wwDBLCTo->text(), m_setup.emptyToLength)
                                       : CodeRange{};
    FPrintFrom = codes.from;
    FPrintTo = codes.to;
    if (m_setup.period) {
        const QDate from = pickerDate(*wwDBDTFromDate);
        const DateRange dates = repairDateRange(from, pickerDate(*wwDBDTToDate));
        FFromDate = dates.from;
        FToDate = dates.to;
    }
    if (m_setup.asAt)
        FAsDate = repairAsAtDate(pickerDate(*wwDBDTAsDate));
    try {
        openData();
        bindReport();
        if (auto *caption = ppReport1.find<report::Label>(QStringLiteral("ppLabelPrintRange")))
            caption->setText(printRange());
        ppReport1.run(button == BitBtnPreview ? report::Device::Screen : report::Device::Printer);
    } catch (...) {
        afterRun();
        throw;
    }
    afterRun();
}

QDate ReportDialog::pickerDate(ui::DBDateEdit &picker)
{
    const QString text = picker.text();
    if (text.trimmed().isEmpty())
        return {};
    const QDate date = picker.date();
    if (!date.isValid()) {
        picker.setFocus(Qt::OtherFocusReason);
        picker.selectAll();
        throw std::runtime_error(QStringLiteral("'%1' is not a valid date.").arg(text).toStdString());
    }
    return date;
}

QString ReportDialog::printRange() const
{
    QStringList ranges;
    if (wwDBLCFrom)
        ranges << rangeText(CodeRange{FPrintFrom, FPrintTo});
    if (m_setup.period)
        ranges << rangeText(DateRange{FFromDate, FToDate});
    return printRangeCaption(ranges);
}

void ReportDialog::wwDBLCFromCloseUp()
{
    wwDBLCTo->setText(wwDBLCFrom->text());
}

void ReportDialog::ppReport1PreviewFormCreate(QDialog &preview)
{
    maximisePreviewToPageWidth(preview);
}

bool ReportDialog::mayModifyFormat() const
{
    const report::EditRightCheck hasEditRight = [this](double fid, const QString &user) {
        return m_context.rights && m_context.rights->hasRight(Rights::Kind::Edit, fid, user);
    };
    return report::mayDesign(hasEditRight, m_info->fid, CurrentUserID);
}

void ReportDialog::ModifyVoucherFormat1Click()
{
    if (!mayModifyFormat()) {
        ui::messages().warning(LANG_KEY("NoRight"));
        return;
    }
    report::DesignerOptions options;
    options.templateFileName = m_templateFileName;
    options.dataFolder = m_context.dataFolder;
    options.programFolder = m_context.programFolder;
    options.preview = [this] { RunReport(BitBtnPreview); };
    options.layoutReplaced = [this] { bindReport(); };
    reportDesigner()(ppReport1, std::move(options), this);
}

} // namespace reports
