/*
 * Runs the year end from a small dialog. The constructor lays out the end-date row, status label,
 * progress bar and buttons, and keeps the company table open until the window closes. The first
 * showing puts the company's end date, or a planned one, in the picker. OK hands that date to a
 * YearEnd run, which reports back through the window's showStatus, setMaximum and setPosition
 * overrides and asks TfmACStart for the new year's start and period count. While the run lasts the
 * buttons are disabled and done() refuses to close the window.
 */
#include "admin/TfmYearEnd.h"

#include "admin/PeriodPlan.h"
#include "admin/TfmACStart.h"
#include "admin/UtilityWidgets.h"
#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/LanguageHotKeys.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using utility_widgets::button;

TfmYearEnd::TfmYearEnd(TdmMasterData& dm, int& periodCount, QWidget* owner)
    : GuardedDialog(owner), LabelEndDate(new QLabel(this)), wwDBDTEndDate(new QDateEdit(this)), LabelStatus(new QLabel(this)),
      ProgressBar1(new QProgressBar(this)), BitBtnOk(button(this, "BitBtnOk")), BitBtnClose(button(this, "BitBtnClose")),
      dm_(dm), periodCount_(periodCount), hotKeys_(new ui::LanguageHotKeys(this))
{
    setObjectName(QStringLiteral("fmYearEnd"));
    LabelEndDate->setObjectName(QStringLiteral("LabelEndDate"));
    wwDBDTEndDate->setObjectName(QStringLiteral("wwDBDTEndDate"));
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setMinimumWidth(320);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    utility_widgets::percentBar(ProgressBar1);
    BitBtnOk->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(utility_widgets::dateRow(LabelEndDate, wwDBDTEndDate));
    layout->addWidget(LabelStatus);
    layout->addWidget(ProgressBar1);
    layout->addLayout(utility_widgets::buttonRow({BitBtnOk, BitBtnClose}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only OK, which starts the run, goes through ui::guarded; Close just rejects.
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { BitBtnOkClick(); }); });
    connect(BitBtnClose, &QPushButton::clicked, this, &TfmYearEnd::BitBtnCloseClick);
    FormCreate();
    retranslate();
}

TfmYearEnd::~TfmYearEnd() = default;

void TfmYearEnd::FormCreate()
{
    opened_.open({&dm_.taCompany});
}

void TfmYearEnd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent comes again each time the window is shown anew; the flag keeps FormShow to the
    // first one, so a date the user has picked is not reset.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfmYearEnd::FormShow()
{
    db::Table& company = dm_.taCompany;
    // FormCreate has already opened the table; this covers it not being active when the window is
    // shown.
    if (!company.active())
        company.open();
    // The end and start dates are taken from the company table's first row.
    company.first();
    QDate end = company.field(u"EndDate").asDate();
    // Without an end date the picker would stand on its own minimum; the end of the year the period
    // window plans from the start date (from this year's first day without one) is the likely answer.
    if (!end.isValid())
        end = planPeriods(company.field(u"StartDate").asDate(), periodCount_).endDate;
    wwDBDTEndDate->setDate(end);
    wwDBDTEndDate->setFocus();
}

void TfmYearEnd::FormClose()
{
    opened_.close();
}

void TfmYearEnd::done(int result)
{
    if (running())
        return;   // the run ends first
    // Accept, reject and the close box all end here, so the table opened in FormCreate is closed
    // on each of them.
    FormClose();
    GuardedDialog::done(result);
}

void TfmYearEnd::BitBtnCloseClick()
{
    reject();
}

bool TfmYearEnd::FormKeyDown(const QKeyEvent& event)
{
    return hotKeys_->handle(event);
}

void TfmYearEnd::BitBtnOkClick()
{
    YearEnd run(dm_, periodCount_, *this);
    // The run's proposed start date and period count go to TfmACStart::propose, with this window
    // as parent; the pair it returns is the NewYear the run goes on with.
    run.confirmNewYear = [this](const NewYear& proposed) {
        const auto [start, count] = TfmACStart::propose(dm_, proposed.startDate, proposed.periodCount, this);
        return NewYear{start, count};
    };
    BitBtnOk->setEnabled(false);
    BitBtnClose->setEnabled(false);
    // The guard's destructor runs on every exit from this method, also when run.run throws, so the
    // buttons come back and running is cleared.
    struct Enable {
        TfmYearEnd* window;
        ~Enable()
        {
            window->setRunning(false);
            window->BitBtnOk->setEnabled(true);
            window->BitBtnClose->setEnabled(true);
        }
    } enable{this};
    setRunning(true);
    lastOutcome_ = run.run(wwDBDTEndDate->date());
    // Cleared before the switch, because accept() below reaches done(), which ignores it while
    // running.
    setRunning(false);
    // lastOutcome_ was set just above. A refused end date sends focus back to the picker and
    // Declined leaves the window as it is; Failed and Completed close it.
    switch (*lastOutcome_) {
    case YearEnd::Outcome::NotEndDate:
        wwDBDTEndDate->setFocus();
        break;
    case YearEnd::Outcome::Declined:
        break;
    case YearEnd::Outcome::Failed:
    case YearEnd::Outcome::Completed:
        accept();
        break;
    }
}

// As the other utilities do: the window paints and the desktop sees the program answer, but no click or
// key may start anything while the run lasts (and the close box is refused).
static void keepPainted()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmYearEnd::showStatus(const QString& text)
{
    LabelStatus->setText(text);
    keepPainted();
}

void TfmYearEnd::setMaximum(int maximum)
{
    // A range of 0 to 0 turns a QProgressBar into a busy indicator; a maximum of 0 becomes 1, so
    // the bar stays a plain bar.
    ProgressBar1->setRange(0, std::max(maximum, 1));
}

void TfmYearEnd::setPosition(int position)
{
    ProgressBar1->setValue(position);
    keepPainted();
}

void TfmYearEnd::changeEvent(QEvent* event)
{
    // A language switch retitles the window and its controls at once.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfmYearEnd::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("TfmYearEnd", "Caption")));
    LabelEndDate->setText(lang::text(LANG_KEY_IN("TfmYearEnd", "LabelEndDate.Caption")));
    BitBtnOk->setText(lang::text(LANG_KEY_IN("TfmYearEnd", "BitBtnOk.Caption")));
    BitBtnOk->setToolTip(lang::text(LANG_KEY_IN("TfmYearEnd", "BitBtnOk.Hint")));
    BitBtnClose->setText(lang::text(LANG_KEY_IN("TfmYearEnd", "BitBtnClose.Caption")));
    BitBtnClose->setToolTip(lang::text(LANG_KEY_IN("TfmYearEnd", "BitBtnClose.Hint")));
}
