/*
 * Builds the table check window. The left list holds the tables TableCheck reads from Createdb.txt
 * in the program folder, and the right list holds the log. Verify and Fix All each start a run
 * that disables all four buttons, marks the window running and shows the TfmStatus window near
 * this one's top-left corner. The run walks the tables in list order, feeding the status gauges
 * through TableCheckEvents callbacks. An error on one table is logged and the walk goes on. A
 * close request while running is held off, and FormClose hides the status window.
 */
#include "admin/TfmPack.h"

#include "admin/PieGauge.h"
#include "admin/TableCheck.h"
#include "admin/TfmStatus.h"
#include "admin/UtilityWidgets.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/lang/Translator.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>

namespace {

using utility_widgets::button;

// Database errors give their own message; any other exception gives its what() text, decoded from
// the local 8-bit encoding.
QString messageOf(const std::exception& error)
{
    if (const auto* database = dynamic_cast<const db::DatabaseError*>(&error))
        return database->message();
    return QString::fromLocal8Bit(error.what());
}

}  // namespace

TfmPack::TfmPack(db::Database& database, const QString& programFolder, QWidget* owner)
    : GuardedDialog(owner), LabelTables(new QLabel(this)), ListBoxTables(new QListWidget(this)), ListBoxStatus(new QListWidget(this)),
      ButtonVerifyOnly(button(this, "ButtonVerifyOnly")), ButtonFixAll(button(this, "ButtonFixAll")),
      ButtonSaveLog(button(this, "ButtonSaveLog")), ButtonClose(button(this, "ButtonClose")), database_(database),
      definitionFile_(QDir(programFolder).filePath(QStringLiteral("Createdb.txt"))), status_(new TfmStatus(this))
{
    setObjectName(QStringLiteral("fmPack"));
    LabelTables->setObjectName(QStringLiteral("LabelTables"));
    LabelTables->setBuddy(ListBoxTables);
    ListBoxTables->setObjectName(QStringLiteral("ListBoxTables"));
    ListBoxTables->setMinimumWidth(160);
    ListBoxStatus->setObjectName(QStringLiteral("ListBoxStatus"));
    ListBoxStatus->setMinimumSize(380, 260);

    auto* layout = new QGridLayout(this);
    layout->addWidget(LabelTables, 0, 0);
    layout->addWidget(ListBoxTables, 1, 0);
    layout->addWidget(ListBoxStatus, 1, 1);
    layout->addLayout(utility_widgets::buttonRow({ButtonVerifyOnly, ButtonFixAll, ButtonSaveLog, ButtonClose}), 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);

    connect(ButtonVerifyOnly, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { ButtonVerifyOnlyClick(); }); });
    connect(ButtonFixAll, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { ButtonFixAllClick(); }); });
    connect(ButtonSaveLog, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { ButtonSaveLogClick(); }); });
    connect(ButtonClose, &QPushButton::clicked, this, [this] { close(); });
    retranslate();
}

TfmPack::~TfmPack() = default;

void TfmPack::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::guarded(this, [this] { FormShow(); });
}

void TfmPack::FormShow()
{
    // The checker reads and rebuilds tables that no dataset of this program may hold open.
    database_.closeDataSets();
    // The status window from a previous opening is hidden and the table list is rebuilt on each
    // program-initiated show.
    status_->hide();
    ListBoxTables->clear();
    ListBoxTables->addItems(TableCheck(database_, definitionFile_).tables());
}

void TfmPack::FormClose()
{
    status_->hide();   // released with this window
}

void TfmPack::ResetGauges()
{
    // All eight gauges go back to zero between tables, and the secondary-index and rebuild texts
    // are cleared.
    for (PieGauge* gauge : {status_->GaugeHeader, status_->GaugeIndex, status_->GaugeData, status_->GaugeSecHeader,
                            status_->GaugeSecIndex, status_->GaugeSecData, status_->GaugeIntegrity, status_->GaugeRebuild})
        gauge->setProgress(0);
    status_->ValueSecondary->clear();
    status_->LabelRebuild->clear();
}

// Selects the row being worked on and returns its table name; `position` must be a valid row of
// the list.
QString TfmPack::PrepareUtility(TableCheck&, int position)
{
    ListBoxTables->setCurrentRow(position);
    return ListBoxTables->item(position)->text();
}

void TfmPack::AddLog(const QString& line)
{
    utility_widgets::addLogLine(*ListBoxStatus, line);
    // Repainted at once because the run blocks the event loop between callbacks.
    ListBoxStatus->repaint();
}

void TfmPack::ShowTableStats(TableCheck& utility, const QString& table)
{
    status_->LabelStatus->clear();
    const TableStats stats = utility.stats(table);
    status_->ValueRecords->setText(QString::number(stats.records));
    status_->ValueRecordSize->setText(QString::number(stats.recordSize));
    status_->ValueFields->setText(QString::number(stats.fields));
    status_->ValueAuxPasswords->setText(QString::number(stats.auxPasswords));
    status_->ValuePassword->setText(stats.password ? QStringLiteral("True") : QStringLiteral("False"));
    // Counts the tables handled since startRun; on the third of five tables the window shows 3
    // against 5.
    ++handled_;
    status_->ValueTable->setText(QString::number(handled_));
    status_->ValueTableCount->setText(QString::number(ListBoxTables->count()));
    keepPainted();
}

void TfmPack::keepPainted()
{
    // Only painting and timers run; user input is held back, so no click can start anything
    // mid-run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TableCheckEvents TfmPack::events()
{
    TableCheckEvents events;
    // An Index report with index > 0 concerns a secondary index. It fills the three secondary
    // gauges and shows, for example, "2 of 5" using the LabelOf caption.
    events.verifyProgress = [this](CheckPhase phase, int percent, int index, int count) {
        switch (phase) {
        case CheckPhase::Header: status_->GaugeHeader->setProgress(percent); break;
        case CheckPhase::Index:
            status_->GaugeIndex->setProgress(percent);
            if (index > 0) {
                for (PieGauge* gauge : {status_->GaugeSecHeader, status_->GaugeSecIndex, status_->GaugeSecData})
                    gauge->setProgress(100);
                status_->ValueSecondary->setText(QStringLiteral("%1 %2 %3").arg(index).arg(status_->LabelOf->text()).arg(count));
            }
            break;
        case CheckPhase::Data: status_->GaugeData->setProgress(percent); break;
        case CheckPhase::Integrity: status_->GaugeIntegrity->setProgress(percent); break;
        }
        keepPainted();
    };
    // A non-empty text replaces the rebuild label and leaves the gauge alone; an empty text is a
    // percentage update.
    events.rebuildProgress = [this](const QString& text, int percent) {
        if (!text.isEmpty())
            status_->LabelRebuild->setText(text);
        else
            status_->GaugeRebuild->setProgress(percent);
        keepPainted();
    };
    events.verReb = [this](const QString& message, UtilityPhase phase) { 
        AddLog(message);
        const bool rebuilding = phase == UtilityPhase::Rebuild;
        // The status window changes its active group only when the phase actually changes.
        if (rebuilding != rebuildPhaseShown_) {
            rebuildPhaseShown_ = rebuilding;
            status_->setActiveGroup(rebuilding);
        }
    };
    return events;
}

void TfmPack::startRun(bool verifyCaptionRed)
{
    setRunning(true);
    for (QPushButton* b : {ButtonVerifyOnly, ButtonFixAll, ButtonSaveLog, ButtonClose})
        b->setEnabled(false);
    ListBoxStatus->setFocus();
    // The status window is placed 5 pixels in from this window's top-left corner, in screen
    // coordinates.
    status_->move(mapToGlobal(QPoint(5, 5)));
    rebuildPhaseShown_ = false;
    // A verify run activates the verify group at once. A fix run switches group when the first
    // rebuild message arrives.
    if (verifyCaptionRed)
        status_->setActiveGroup(false);
    status_->show();
    handled_ = 0;
    ResetGauges();
    keepPainted();
}

void TfmPack::endRun()
{
    status_->hide();
    for (QPushButton* b : {ButtonVerifyOnly, ButtonFixAll, ButtonSaveLog, ButtonClose})
        b->setEnabled(true);
    setRunning(false);
}

void TfmPack::ButtonVerifyOnlyClick()
{
    startRun(true);
    const auto end = qScopeGuard([this] {
        ListBoxTables->clearSelection();
        ListBoxTables->setCurrentRow(-1);
        AddLog(lang::text(LANG_KEY("VerifyCompleted")));
        endRun();
    });
    AddLog(lang::text(LANG_KEY("StartVerify")));
    const QString errorTable = QString::fromLatin1(TableCheck::verifyErrorTable);
    bool append = false;   // the run's first finding replaces what an earlier run left
    try {
        TableCheck check(database_, definitionFile_);
        // An error on one table is logged, its gauges are reset, and the next table follows.
        for (int i = 0; i < ListBoxTables->count(); ++i) {
            try {
                const QString table = PrepareUtility(check, i);
                AddLog(lang::text(LANG_KEY("Verifying")) + table);
                ShowTableStats(check, table);
                const int level = int(check.verify(table, errorTable, append, events()).size());
                AddLog(lang::text(LANG_KEY("VerifyingStatus")) + QString::number(level));
                // Once any table reports findings, later tables add to the error table instead of
                // replacing it.
                append = append || level > 0;
            } catch (const std::exception& error) {
                AddLog(messageOf(error));
            }
            ResetGauges();
        }
        // Damage to free pages belongs to no table: a data folder's whole file is checked last.
        if (!database_.onServer()) {
            AddLog(lang::text(LANG_KEY("Verifying")) + QFileInfo(database_.filePath()).fileName());
            AddLog(lang::text(LANG_KEY("VerifyingStatus")) + QString::number(check.verifyWholeFile(errorTable, append).size()));
        }
    } catch (const std::exception& error) {
        AddLog(messageOf(error));
    }
}

void TfmPack::ButtonFixAllClick()
{
    startRun(false);
    const QString errorTable = QString::fromLatin1(TableCheck::rebuildErrorTable);
    std::unique_ptr<TableCheck> check;
    // The guard removes the rebuild error table on every exit, using a temporary TableCheck when
    // none was created yet. A failure there is logged, and the run always ends.
    const auto end = qScopeGuard([&] {
        try {
            if (check)
                check->removeErrorTable(errorTable);
            else
                TableCheck(database_, definitionFile_).removeErrorTable(errorTable);
        } catch (const std::exception& error) {
            AddLog(messageOf(error));
        }
        endRun();
    });
    // An empty table list ends the run here, with the warning and the guard's cleanup.
    if (ListBoxTables->count() == 0) {
        ui::messages().showFixed(ui::MessageKind::Warning, QStringLiteral("No qualified tables in the batch to process."));
        return;
    }
    check = std::make_unique<TableCheck>(database_, definitionFile_);
    bool append = false;
    for (int i = 0; i < ListBoxTables->count(); ++i) {
        try {
            const QString table = PrepareUtility(*check, i);
            ShowTableStats(*check, table);
            // append stays true once any table reports a count above zero, so later results add to
            // the error table.
            append = check->verifyAndRebuild(table, append, events()) > 0 || append;
        } catch (const std::exception& error) {
            AddLog(messageOf(error));
        }
        ResetGauges();
    }
    // Clears the current row so no table stays marked after the run.
    ListBoxTables->setCurrentRow(-1);
}

void TfmPack::ButtonSaveLogClick()
{
    const QString path = utility_widgets::askLogFile(
        this, {QStringLiteral("SaveDialogActivityLog"), lang::text(LANG_KEY_IN("TfmPack", "SaveDialogActivityLog.Title")),
               QStringLiteral("txt"), QStringLiteral("Text Files(*.txt)"), QString(), QStringLiteral("result.txt")});
    if (path.isEmpty() || !utility_widgets::saveLogLines(path, logLines()))
        return;
    // Clearing the log is offered only after it was saved successfully.
    if (ui::messages().ask(ui::MessageKind::Confirmation, LANG_KEY("ClearLog")))
        ListBoxStatus->clear();
}

QStringList TfmPack::logLines() const
{
    return utility_widgets::logLines(*ListBoxStatus);
}

void TfmPack::done(int result)
{
    if (running())
        return;   // the run ends first
    FormClose();
    GuardedDialog::done(result);
}

void TfmPack::closeEvent(QCloseEvent* event)
{
    // FormClose runs only when idle; the guarded base receives the close event either way.
    if (!running())
        FormClose();
    GuardedDialog::closeEvent(event);
}

void TfmPack::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfmPack::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("TfmPack", "Caption")));
    LabelTables->setText(lang::text(LANG_KEY_IN("TfmPack", "LabelTables.Caption")));
    ButtonVerifyOnly->setText(lang::text(LANG_KEY_IN("TfmPack", "ButtonVerifyOnly.Caption")));
    ButtonVerifyOnly->setToolTip(lang::text(LANG_KEY_IN("TfmPack", "ButtonVerifyOnly.Hint")));
    ButtonFixAll->setText(lang::text(LANG_KEY_IN("TfmPack", "ButtonFixAll.Caption")));
    ButtonFixAll->setToolTip(lang::text(LANG_KEY_IN("TfmPack", "ButtonFixAll.Hint")));
    ButtonSaveLog->setText(lang::text(LANG_KEY_IN("TfmPack", "ButtonSaveLog.Caption")));
    ButtonSaveLog->setToolTip(lang::text(LANG_KEY_IN("TfmPack", "ButtonSaveLog.Hint")));
    ButtonClose->setText(lang::text(LANG_KEY_IN("TfmPack", "ButtonClose.Caption")));
}
