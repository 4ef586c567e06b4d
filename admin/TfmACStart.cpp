/*
 * A modal dialog that sets the company's accounting year: a start date, a number of periods, and
 * an end date that is always derived from those two. All three are bound to the company table of
 * the master data module. Closing up or leaving the date, or leaving the period spinner,
 * recomputes the end date through followStartAndCount. OK, or any close that leaves the company
 * row in edit, posts the row and rebuilds the period table in one transaction. In proposal mode
 * (propose) nothing is stored.
 */
#include "admin/TfmACStart.h"

#include "admin/PeriodPlan.h"
#include "data/DateHelpers.h"
#include "data/dmMData.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/lang/Translator.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/ModalRunner.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The two-character period codes hold at most 99 periods; 0 stands for the usual twelve.
constexpr int kMostPeriods = 99;

// Makes a label owned by `parent` whose mnemonic focuses `control`; retranslate fills in its text
// later.
QLabel* buddyLabel(QWidget* parent, const char* name, QWidget* control)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(control);
    return label;
}

}  // namespace

TfmACStart::TfmACStart(TdmMasterData& dm, int& periodCount, QWidget* owner)
    : QDialog(owner), SpinEditTotalPeriod(new QSpinBox(this)), wwDBDTStartDate(new ui::DBDateEdit(this)),
      DBEditEndDate(new ui::DBEdit(this)), BitBtnOk(new QPushButton(this)), dm_(dm), periodCount_(periodCount),
      messages_(dm)
{
    setObjectName(QStringLiteral("fmACStart"));
    SpinEditTotalPeriod->setObjectName(QStringLiteral("SpinEditTotalPeriod"));
    // The range admits 0; every read goes through shownCount, which passes the spinner value
    // through effectivePeriodCount.
    SpinEditTotalPeriod->setRange(0, kMostPeriods);
    wwDBDTStartDate->setObjectName(QStringLiteral("wwDBDTStartDate"));
    wwDBDTStartDate->bind(&dm.dsCompany, QStringLiteral("StartDate"));
    DBEditEndDate->setObjectName(QStringLiteral("DBEditEndDate"));
    DBEditEndDate->bind(&dm.dsCompany, QStringLiteral("EndDate"));
    // The end date is never typed; followStartAndCount derives it from the start date and the
    // count.
    DBEditEndDate->setAlwaysReadOnly(true);
    DBEditEndDate->setFocusPolicy(Qt::NoFocus);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->setDefault(true);

    labelTotalPeriod_ = buddyLabel(this, "LabelTotalPeriod", SpinEditTotalPeriod);
    labelStartDate_ = buddyLabel(this, "LabelStartDate", wwDBDTStartDate);
    labelEndDate_ = buddyLabel(this, "LabelEndDate", DBEditEndDate);
    auto* layout = new QGridLayout(this);
    layout->addWidget(labelTotalPeriod_, 0, 0);
    layout->addWidget(SpinEditTotalPeriod, 0, 1);
    layout->addWidget(labelStartDate_, 1, 0);
    layout->addWidget(wwDBDTStartDate, 1, 1);
    layout->addWidget(labelEndDate_, 2, 0);
    layout->addWidget(DBEditEndDate, 2, 1);
    layout->addWidget(BitBtnOk, 3, 0, 1, 2, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtnOk, &QPushButton::clicked, this, [this] {
        // Typing still pending in bound fields is committed first; if a value is refused, the
        // click does nothing.
        if (ui::FieldLink::commitAll())
            ui::guarded(this, [this] { BitBtnOkClick(); });
    });
    connect(wwDBDTStartDate, &ui::DBDateEdit::closeUp, this, [this] { ui::guarded(this, [this] { wwDBDTStartDateCloseUp(); }); });
    ui::onExit(wwDBDTStartDate, this, [this] { wwDBDTStartDateExit(); });
    ui::onExit(SpinEditTotalPeriod, this, [this] { SpinEditTotalPeriodExit(); });

    FormCreate();
    retranslate();
}

// Returns false when a db::Abort escapes the modal run. An error that FormClose caught while
// closing is rethrown only after the window is gone.
bool TfmACStart::run(TdmMasterData& dm, int& periodCount, QWidget* owner)
{
    std::exception_ptr closeError;
    try {
        ui::runModalWindow([&] { return std::make_unique<TfmACStart>(dm, periodCount, owner); },
                           [&](TfmACStart& window, int) { closeError = window.closeError_; });
    } catch (const db::Abort&) {
        return false;
    }
    if (closeError)
        std::rethrow_exception(closeError);
    return true;
}

// Shows the dialog only to let the user choose a start and a count, seeded from `startDate` and
// `count`. It returns the choice; if the start read back is invalid, the given one is kept.
std::pair<QDate, int> TfmACStart::propose(TdmMasterData& dm, const QDate& startDate, int count, QWidget* owner)
{
    int shownCount = effectivePeriodCount(count);
    QDate shownStart = startDate;
    db::Table& company = dm.taCompany;
    // Runs both on a normal close and on any exception, so this method never leaves the company
    // row in edit and never stores anything.
    auto leaveStored = [&] {
        if (company.isEditing())
            company.cancel();
    };
    try {
        ui::runModalWindow(
            [&] {
                auto window = std::make_unique<TfmACStart>(dm, shownCount, owner);
                // Set before the window shows, so BitBtnOkClick and FormClose skip saving.
                window->proposalOnly_ = true;
                company.edit();
                company.field(u"StartDate").setDate(startDate);
                company.field(u"EndDate").setDate(accountingYearEnd(startDate, shownCount));
                window->SpinEditTotalPeriod->setValue(shownCount);
                return window;
            },
            [&](TfmACStart& window, int) {
                shownCount = window.shownCount();
                if (company.field(u"StartDate").asDate().isValid())
                    shownStart = company.field(u"StartDate").asDate();
                leaveStored();
            });
    } catch (...) {
        leaveStored();
        throw;
    }
    return {shownStart, shownCount};
}

void TfmACStart::FormCreate()
{
    opened_.open({&dm_.taCompany, &dm_.taPeriod});
    db::Table& company = dm_.taCompany;
    // A caller may hand over the row in edit (the bulk utilities); moving would cancel that edit.
    if (!companyInEdit())
        company.first();
    SpinEditTotalPeriod->setValue(effectivePeriodCount(periodCount_));
    // A stored start date is kept; only a null one is replaced by the first day of this year, with
    // the matching end date.
    if (company.field(u"StartDate").isNull()) {
        // On an empty company table this starts the company row.
        company.edit();
        const QDate start = FirstDayOfThisYear();
        company.field(u"StartDate").setDate(start);
        company.field(u"EndDate").setDate(accountingYearEnd(start, shownCount()));
    }
}

bool TfmACStart::companyInEdit() const
{
    return dm_.taCompany.isEditing();
}

int TfmACStart::shownCount() const
{
    return effectivePeriodCount(SpinEditTotalPeriod->value());
}

// Records the shown count in periodCount_ and, when the stored start date is valid, makes the
// stored end date agree with it.
void TfmACStart::followStartAndCount()
{
    periodCount_ = shownCount();
    db::Table& company = dm_.taCompany;
    const QDate start = company.field(u"StartDate").asDate();
    if (!start.isValid())
        return;   // the first day of this year stands in at the save
    const QDate end = accountingYearEnd(start, periodCount_);
    // The row is put into edit only when the end date really changes, so an unchanged date does
    // not start an edit that FormClose would later save.
    if (company.field(u"EndDate").asDate() == end)
        return;
    company.edit();   // the data module checks the Edit right on the company
    company.field(u"EndDate").setDate(end);
}

void TfmACStart::wwDBDTStartDateCloseUp()
{
    followStartAndCount();
}

void TfmACStart::wwDBDTStartDateExit()
{
    followStartAndCount();
}

void TfmACStart::SpinEditTotalPeriodExit()
{
    // Takes the typed text into the value before it is read; setting it back shows the effective
    // count.
    SpinEditTotalPeriod->interpretText();
    SpinEditTotalPeriod->setValue(shownCount());
    followStartAndCount();
}

void TfmACStart::BitBtnOkClick()
{
    if (!proposalOnly_)
        saveAndRebuild();
    accept();
}

void TfmACStart::saveAndRebuild()
{
    db::Table& company = dm_.taCompany;
    // Without this, a null start would make followStartAndCount return early and leave the end
    // date unset.
    if (company.field(u"StartDate").isNull()) {
        company.edit();
        company.field(u"StartDate").setDate(FirstDayOfThisYear());
    }
    followStartAndCount();
    try {
        // The year and its periods are saved together or not at all.
        db::Transaction transaction(dm_.dsOndrel);
        // Posts only when there is an edit; a row that is already stored still feeds SetPeriod.
        if (companyInEdit())
            company.post();
        SetPeriod();
        transaction.commit();
    } catch (...) {
        // A post that was rolled back: show the company row as it is stored again.
        try {
            // If the post succeeded but rebuilding the periods failed, the row is no longer in
            // edit and is read back from the store. An edit still pending is kept, and errors from
            // the refresh are dropped so the original exception propagates.
            if (!companyInEdit())
                company.refresh();
        } catch (...) {
        }
        throw;
    }
}

void TfmACStart::SetPeriod()
{
    // Normalised first, so the stored count and the planned periods agree.
    periodCount_ = effectivePeriodCount(periodCount_);
    rebuildPeriodTable(dm_.taPeriod, planPeriods(dm_.taCompany.field(u"StartDate").asDate(), periodCount_));
}

void TfmACStart::FormClose()
{
    // Saves only outside proposal mode and only when an edit is pending; after OK's post there is
    // none.
    if (proposalOnly_ || !companyInEdit())
        return;
    try {
        saveAndRebuild();
    } catch (const db::Abort&) {
        // A refusal was shown; the row is left unsaved as the user had it.
    } catch (...) {
        // Kept for run to rethrow once the window has closed, instead of being thrown from inside
        // done.
        closeError_ = std::current_exception();
    }
}

void TfmACStart::done(int result)
{
    // Typing still in the date edit counts; a refused value keeps the window open to be corrected.
    if (!ui::FieldLink::commitAll())
        return;
    // Runs for every result, including a cancel, so a pending edit of the company row is saved
    // then too.
    FormClose();
    QDialog::done(result);
}

void TfmACStart::changeEvent(QEvent* event)
{
    // Re-applies the captions when the application's language changes.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfmACStart::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("TfmACStart", "Caption")));
    labelTotalPeriod_->setText(lang::text(LANG_KEY_IN("TfmACStart", "LabelTotalPeriod.Caption")));
    labelStartDate_->setText(lang::text(LANG_KEY_IN("TfmACStart", "LabelStartDate.Caption")));
    labelEndDate_->setText(lang::text(LANG_KEY_IN("TfmACStart", "LabelEndDate.Caption")));
    BitBtnOk->setText(lang::text(LANG_KEY_IN("TfmACStart", "BitBtnOk.Caption")));
}
