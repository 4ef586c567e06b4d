/*
 * Builds the auditor window and drives one audit run. On OK the four check boxes are copied into
 * an Auditor whose sink callbacks write the log list, the status label and the bar. During a run
 * both buttons are disabled and the window is marked running, and a scope guard undoes both
 * however the run ends. Each program-initiated show sets the journal check from the companion
 * test. Close asks whether to save the log, then offers the program folder when it is a writable
 * folder, else the home folder.
 */
#include "admin/TfmAuditor.h"

#include "admin/Auditor.h"
#include "admin/UtilityWidgets.h"
#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/LanguageHotKeys.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

using utility_widgets::button;

// Creates a check box owned by `parent` with the given object name and starting tick; its caption
// is set later by retranslate.
QCheckBox* checkBox(QWidget* parent, const char* name, bool checked)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

}  // namespace

TfmAuditor::TfmAuditor(TdmMasterData& dm, const QString& programFolder, std::function<bool()> companionPresent,
                       QWidget* owner)
    : GuardedDialog(owner), ListBox1(new QListWidget(this)), LabelStatus(new QLabel(this)), ProgressBar1(new QProgressBar(this)),
      cbClientOpening(checkBox(this, "cbClientOpening", true)), cbVendorOpening(checkBox(this, "cbVendorOpening", true)),
      cbJnl(checkBox(this, "cbJnl", false)), cbStockJnl(checkBox(this, "cbStockJnl", true)),
      BitBtnOk(button(this, "BitBtnOk")), BitBtnClose(button(this, "BitBtnClose")), dm_(dm),
      programFolder_(programFolder), companionPresent_(std::move(companionPresent))
{
    setObjectName(QStringLiteral("fmAuditor"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMinimumSize(520, 260);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setMinimumWidth(300);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0..1 at value 0 shows an empty bar until the first progress callback sets the
    // real range.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    BitBtnOk->setDefault(true);

    auto* checks = new QGridLayout;
    checks->addWidget(cbClientOpening, 0, 0);
    checks->addWidget(cbVendorOpening, 0, 1);
    checks->addWidget(cbJnl, 1, 0);
    checks->addWidget(cbStockJnl, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(LabelStatus);
    layout->addWidget(ProgressBar1);
    layout->addLayout(checks);
    layout->addLayout(utility_widgets::buttonRow({BitBtnOk, BitBtnClose}));

    new ui::LanguageHotKeys(this);
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { BitBtnOkClick(); }); });
    connect(BitBtnClose, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { BitBtnCloseClick(); }); });
    retranslate();
}

void TfmAuditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt marks shows caused by the window system, such as restoring from minimised, as
    // spontaneous. Only the program's own show resets the journal check.
    if (!event->spontaneous())
        FormShow();
}

void TfmAuditor::FormShow()
{
    // With no callback the journal check stays off. Otherwise each show overwrites whatever the
    // user last ticked.
    cbJnl->setChecked(companionPresent_ && companionPresent_());
}

void TfmAuditor::BitBtnOkClick()
{
    // The guard below re-enables both buttons and clears the running mark on every exit, including
    // an exception from auditor.run(), so the window is never left locked.
    setRunning(true);
    BitBtnOk->setEnabled(false);
    BitBtnClose->setEnabled(false);
    const auto end = qScopeGuard([this] {
        BitBtnOk->setEnabled(true);
        BitBtnClose->setEnabled(true);
        setRunning(false);
    });
    ui::CursorScope cursor(ui::crBusy);
    AuditorSink sink;
    sink.log = [this](const QString& line) { utility_widgets::addLogLine(*ListBox1, line); };
    sink.status = [this](const QString& text) { LabelStatus->setText(text); };
    sink.progress = [this](int position, int max) {
        // std::max(max, 1) keeps the range non-empty. Progress (0, 0) shows 0 of 1, and an
        // overshoot such as (7, 5) is clamped to a full bar.
        ProgressBar1->setRange(0, std::max(max, 1));
        ProgressBar1->setValue(std::min(position, std::max(max, 1)));
        // Painting and the bar only: no click or key may start anything while the run lasts.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The check flags are read once, before run(). Since user input is excluded while the run
    // pumps events, the boxes cannot change mid-run.
    Auditor auditor(dm_, sink);
    auditor.cbClientOpening = cbClientOpening->isChecked();
    auditor.cbVendorOpening = cbVendorOpening->isChecked();
    auditor.cbJnl = cbJnl->isChecked();
    auditor.cbStockJnl = cbStockJnl->isChecked();
    auditor.run();
}

void TfmAuditor::BitBtnCloseClick()
{
    // A close request during a run does nothing; the button is also disabled then.
    if (running())
        return;
    // The answer decides only whether the log is saved; the window closes either way.
    if (ui::messages().ask(ui::MessageKind::Information, LANG_KEY("SaveResult")))
        saveLog();
    close();
}

void TfmAuditor::saveLog()
{
    // The save dialog starts in the program folder only when it exists as a writable directory,
    // otherwise in the user's home folder.
    const QFileInfo folder(programFolder_);
    const QString path = utility_widgets::askLogFile(
        this, {QStringLiteral("SaveDialog1"), lang::text(LANG_KEY_IN("TfmAuditor", "SaveDialog1.Title")),
               QStringLiteral("Txt"), lang::text(LANG_KEY_IN("TfmAuditor", "SaveDialog1.Filter")),
               folder.isDir() && folder.isWritable() ? programFolder_ : QDir::homePath(), QString()});
    // An empty path writes nothing.
    if (!path.isEmpty())
        utility_widgets::saveLogLines(path, logLines());
}

QStringList TfmAuditor::logLines() const
{
    return utility_widgets::logLines(*ListBox1);
}

void TfmAuditor::changeEvent(QEvent* event)
{
    // A language switch at run time re-reads every caption and hint.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfmAuditor::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("TfmAuditor", "Caption")));
    cbClientOpening->setText(lang::text(LANG_KEY_IN("TfmAuditor", "cbClientOpening.Caption")));
    cbVendorOpening->setText(lang::text(LANG_KEY_IN("TfmAuditor", "cbVendorOpening.Caption")));
    cbJnl->setText(lang::text(LANG_KEY_IN("TfmAuditor", "cbJnl.Caption")));
    cbStockJnl->setText(lang::text(LANG_KEY_IN("TfmAuditor", "cbStockJnl.Caption")));
    BitBtnOk->setText(lang::text(LANG_KEY_IN("TfmAuditor", "BitBtnOk.Caption")));
    BitBtnOk->setToolTip(lang::text(LANG_KEY_IN("TfmAuditor", "BitBtnOk.Hint")));
    BitBtnClose->setText(lang::text(LANG_KEY_IN("TfmAuditor", "BitBtnClose.Caption")));
    BitBtnClose->setToolTip(lang::text(LANG_KEY_IN("TfmAuditor", "BitBtnClose.Hint")));
}
