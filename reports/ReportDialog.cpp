/*
 * Implements the report dialogs on PrintDialogFrame. A ReportDialogSetup is turned into the
 * frame's setup, and then the constructor adds optional period, as-at and zero-value rows. On show
 * the dialog fills in defaults and loads its language's template. RunReport repairs codes and
 * dates, then opens, binds and runs the subclass's data. On close the dialog closes what it opened
 * itself.
 */
#include "reports/ReportDialog.h"
#include "platform/sys/Clock.h"

#include "data/DateHelpers.h"
#include "data/dmMData.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/lang/Translator.h"
#include "platform/report/Component.h"
#include "platform/report/TemplateLocator.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QPushButton>

#include <stdexcept>

namespace reports {

namespace {

const lang::Key fromDateKey = LANG_KEY_IN("ReportDialog", "LabelFromDate.Caption");
const lang::Key toDateKey = LANG_KEY_IN("ReportDialog", "LabelToDate.Caption");
const lang::Key asDateKey = LANG_KEY_IN("ReportDialog", "LabelAsDate.Caption");

// An unknown dialog id throws std::logic_error. Because frameSetup calls this for the base
// constructor, the throw comes before any control is built.
const ReportDialogInfo &infoOf(const ReportDialogSetup &setup)
{
    const ReportDialogInfo *info = findReportDialog(setup.dialog);
    if (!info)
        throw std::logic_error("not a report dialog: " + setup.dialog.toStdString());
    return *info;
}

PrintDialogSetup frameSetup(const ReportDialogSetup &setup)
{
    PrintDialogSetup frame{setup.formName, setup.caption, infoOf(setup).fid};
    if (setup.lookupSource) {
        PrintRange range{setup.lookupSource, setup.lookupField, setup.lookupColumns};
        // Unset captions keep the frame's defaults; for example, no fromCaption leaves
        // ReportDialog's LabelFrom.Caption in place.
        range.fromCaption = setup.fromCaption.value_or(range.fromCaption);
        range.toCaption = setup.toCaption.value_or(range.toCaption);
        range.emptyToLength = setup.emptyToLength;
        range.fromCloseUp = setup.fromCloseUp;
        frame.range = range;
    }
    frame.modifyCaption = LANG_KEY_IN("ReportDialog", "ModifyVoucherFormat1.Caption");
    return frame;
}

ui::DBDateEdit *datePicker(QWidget *parent, const QString &name)
{
    auto *edit = new ui::DBDateEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumWidth(120);
    return edit;
}

} // namespace

ReportDialogSetup customerRangeSetup(const ReportContext &context, const QString &formName, const QString &dialog,
                                     const lang::Key &caption)
{
    ReportDialogSetup setup{formName, dialog, caption};
    // Dereferences context.dataModule, so the context must carry one.
    setup.lookupSource = &context.dataModule->dsClient;
    setup.lookupField = QStringLiteral("ClientCode");
    setup.lookupColumns = LANG_KEY_IN("ReportDialog", "ClientLookup.Columns");
    return setup;
}

ReportDialog::ReportDialog(const ReportContext &context, ReportDialogSetup setup, QWidget *parent)
    : PrintDialogFrame(context, frameSetup(setup), parent), m_setup(std::move(setup)), m_info(&infoOf(m_setup))
{
    if (m_setup.period) {
        wwDBDTFromDate = datePicker(this, QStringLiteral("wwDBDTFromDate"));
        wwDBDTToDate = datePicker(this, QStringLiteral("wwDBDTToDate"));
        addFieldRow(wwDBDTFromDate, QStringLiteral("LabelFromDate"), fromDateKey);
        addFieldRow(wwDBDTToDate, QStringLiteral("LabelToDate"), toDateKey);
    }
    if (m_setup.asAt) {
        wwDBDTAsDate = datePicker(this, QStringLiteral("wwDBDTAsDate"));
        addFieldRow(wwDBDTAsDate, QStringLiteral("LabelAsDate"), asDateKey);
    }
    if (m_setup.zeroCaption) {
        cbZero = new QCheckBox(this);
        cbZero->setObjectName(QStringLiteral("cbZero"));
        // The checkbox takes the field column of a new row, with no label. Its caption is
        // registered with texts() so that language switches reach it.
        fieldsGrid()->addWidget(cbZero, fieldsGrid()->rowCount(), 1);
        texts().caption(cbZero, *m_setup.zeroCaption);
    }
    // addButtons comes after the rows so the buttons follow them in the Tab order. retranslate
    // comes last because it sets the button texts.
    addButtons();
    retranslate();
}

ReportDialog::~ReportDialog() = default;

ui::DBDateEdit *ReportDialog::addDatePicker(const QString &name, const QString &labelName, const lang::Key &caption)
{
    ui::DBDateEdit *edit = datePicker(this, name);
    addFieldRow(edit, labelName, caption);
    return edit;
}

void ReportDialog::showing()
{
    selectDefaults();
    showDefaults();
    loadTemplate();
}

void ReportDialog::selectDefaults()
{
    if (db::DataSet *table = m_setup.lookupSource ? m_setup.lookupSource->dataSet() : nullptr) {
        // With LookupOpening::Always, open() is called even on an active table. m_openedHere is
        // set only when the table was closed, so closing later leaves a table opened elsewhere
        // open. An empty table leaves both combos blank.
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
    PrintDialogFrame::loadTemplate(report::templateFileName(languageText(), QString::fromLatin1(m_info->templateBase)));
    // The designer saves here even when no template exists yet.
    ppReport1.templateFileName =
        context().dataFolder.isEmpty()
            ? QString()
            : QDir(context().dataFolder).filePath(QStringLiteral("Templates/") + templateFileName());
}

void ReportDialog::closing()
{
    if (db::DataSet *table = m_setup.lookupSource ? m_setup.lookupSource->dataSet() : nullptr)
        // Also in the dialogs that open it always: a table an entry window keeps open stays open.
        if (m_openedHere)
            table->close();
    m_openedHere = false;
    // Cleared even when no table was closed, so the next showing decides afresh.
    closeData();
}

void ReportDialog::setRunRange(db::DataSet &table, const QVariantList &from, const QVariantList &to)
{
    table.setRange(from, to);
    // Recorded so that RunReport's guard cancels the range when the run ends.
    m_runRanges.push_back(&table);
}

void ReportDialog::RunReport(QPushButton *button)
{
    // The destructor runs on every exit, including a throw from pickerDate before any data is
    // open. It cancels ranges only on tables that are still active, then empties the list.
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
    readRange();
    if (m_setup.period) {
        const QDate from = pickerDate(*wwDBDTFromDate);
        const DateRange dates = repairDateRange(from, pickerDate(*wwDBDTToDate));
        FFromDate = dates.from;
        FToDate = dates.to;
    }
    if (m_setup.asAt)
        FAsDate = repairAsAtDate(pickerDate(*wwDBDTAsDate));
    // afterRun runs whether the run succeeds or throws, and the exception is rethrown to the
    // caller.
    try {
        openData();
        bindReport();
        // A layout without ppLabelPrintRange runs unchanged.
        if (auto *caption = ppReport1.find<report::Label>(QStringLiteral("ppLabelPrintRange")))
            caption->setText(printRange());
        runReport(button);
    } catch (...) {
        afterRun();
        throw;
    }
    afterRun();
}

QDate ReportDialog::pickerDate(ui::DBDateEdit &picker)
{
    const QString text = picker.text();
    // A blank picker gives a null QDate, which is passed on as is. Text that does not parse
    // focuses and selects the picker before the throw, so the user lands on the bad field.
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
    // The as-at date is never part of the caption.
    if (wwDBLCFrom)
        ranges << rangeText(CodeRange{FPrintFrom, FPrintTo});
    if (m_setup.period)
        ranges << rangeText(DateRange{FFromDate, FToDate});
    return printRangeCaption(ranges);
}

} // namespace reports
