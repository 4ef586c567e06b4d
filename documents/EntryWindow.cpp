#include "documents/EntryWindow.h"

#include "platform/sys/Clock.h"
#include "data/ClosedYear.h"
#include "data/CodeIncrement.h"
#include "data/Rights.h"
#include "data/SystemNumbers.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/lang/Translator.h"
#include "platform/money/Cents.h"
#include "platform/sys/ProgramPlaces.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DateText.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBText.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/LanguageHotKeys.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/LookupEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TfmProStatus.h"
#include "reports/ReportContext.h"
#include "masters/DataModuleMessages.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTabWidget>

#include <optional>

namespace {

constexpr int kNumberLength = data::documentNumberLength;

// Restores a flag however the block ends.
struct FlagScope {
    explicit FlagScope(bool& flag) : flag(flag) { flag = true; }
    ~FlagScope() { flag = false; }
    bool& flag;
};

struct ControlsOff {
    explicit ControlsOff(db::DataSet& ds) : ds(ds) { ds.disableControls(); }
    ~ControlsOff() { ds.enableControls(); }
    db::DataSet& ds;
};

bool queryFinds(const QString& sql, const QString& value)
{
    db::Query& q = dmMasterData->quSearch;
    q.close();
    q.setDatabase(&dmMasterData->dsOndrel);
    q.setSql(sql);
    q.clearParams();
    q.setParam(QStringLiteral("Number"), value);
    q.open();
    const bool found = !q.isEmpty();
    q.close();
    return found;
}

}  // namespace

namespace documents {

std::function<bool(QWidget*)>& EntryWindow::logonAsOtherUser()
{
    static std::function<bool(QWidget*)> hook;
    return hook;
}

std::function<void(const QString&)>& EntryWindow::showUserStatus()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<bool(const QString&)>& EntryWindow::openMasterWindow()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

QString& EntryWindow::programFolder()
{
    static QString folder = sys::programFolder();
    return folder;
}

EntryWindow::EntryWindow(EntryWindowSettings settings, QWidget* owner)
    : ui::RecordWindow(owner),
      m_settings(std::move(settings)),
      m_texts(m_settings.section),
      m_form(this, m_texts, &headerSource()),
      // The rules' information questions are asked as confirmations in the entry windows.
      m_messages(std::make_unique<DataModuleMessages>(DataModuleMessages::InformationQuestions::AsConfirmation))
{
    if (m_settings.caption.name)
        m_texts.property(this, "windowTitle", m_settings.caption);
    if (m_settings.section)
        for (QPushButton* button : {BitBtnAdd, BitBtnEdit, BitBtnDel, BitBtnCancel, BitBtnSave, BitBtnClose})
            m_texts.caption(button, m_settings.buttonHints);
    if (m_settings.languageKeys)
        m_hotKeys = new ui::LanguageHotKeys(this);
    openTables();
    // A new document's lines are only the ones this window enters: lines stored under the number it
    // reserved belong to the copy of the program that took the number meanwhile.
    if (hasLines()) {
        lines().setFilter([this](db::DataSet& line) {
            return header().state() != db::State::Insert || line.bookmark().id < 0;
        });
        lines().setFiltered(true);
    }
    // The general-ledger link: a companion accounting program beside the program and its account roles.
    const QDir program(programFolder());
    const bool companion = QFileInfo::exists(program.filePath(QStringLiteral("Corsal.exe"))) ||
                           QFileInfo::exists(program.filePath(QStringLiteral("Drummel.exe")));
    if (m_settings.ledgerLink)
        dm().GLLink = companion && !dm().taACDef.isEmpty();
    if (m_settings.ledgerLink && dm().GLLink) {
        const QString& ledgerField = m_settings.ledgerField.isEmpty() ? m_settings.journalField : m_settings.ledgerField;
        if (!ledgerField.isEmpty())
            linkDetail(dm().taJnl, &headerSource(), ledgerField);
        for (db::DataSet* ds : {static_cast<db::DataSet*>(&dm().taJnl), static_cast<db::DataSet*>(&dm().taACBal),
                                static_cast<db::DataSet*>(&dm().taACChart)})
            if (!ds->active()) {
                ds->open();
                m_opened.push_back(ds);
            }
    }
    m_previousMessages = std::exchange(dm().messages, m_messages.get());
    dm().documentWindow = this;
}

EntryWindow::~EntryWindow()
{
    // The window subclass is gone already: nothing may reach what is left of it while the controls
    // follow the discard below or lose the focus as they go. Its handlers hang on the controls'
    // connections and on event filters it owns.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    QList<QPointer<QObject>> owned;
    for (QObject* child : children())
        if (!child->isWidgetType())
            owned << child;
    qDeleteAll(owned);   // QPointer: one going may take another with it
    // A document still pending when the window goes without a close (its owner went first) is
    // discarded, never applied.
    if (dmMasterData) {
        releaseDocument();
        if (header().active() && header().isEditing())
            ui::guarded(this, [this] {
                cancelLines();
                header().cancel();
            });
        closeTables();
        restoreLinks();
        if (dm().documentWindow == this)
            dm().documentWindow = nullptr;
        if (dm().messages == m_messages.get())
            dm().messages = m_previousMessages;   // the program's own port, when it has one
    }
}

void EntryWindow::openTables()
{
    for (auto member : m_settings.tables) {
        db::Table& ds = dm().*member;
        if (!ds.active()) {
            ds.open();
            m_opened.push_back(&ds);
        }
    }
}

void EntryWindow::linkDetail(db::DataSet& detail, db::DataSource* master, const QString& masterFields)
{
    m_links.push_back({&detail, detail.master(), detail.masterFields()});
    detail.setMaster(master, masterFields);
}

void EntryWindow::restoreLinks()
{
    for (auto it = m_links.rbegin(); it != m_links.rend(); ++it)
        ui::guarded(this, [&] { it->detail->setMaster(it->master, it->masterFields); });
    m_links.clear();
    if (hasLines())
        ui::guarded(this, [this] {
            lines().setFiltered(false);
            lines().clearFilter();
        });
}

void EntryWindow::closeTables()
{
    for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it)
        ui::guarded(this, [ds = *it] { ds->close(); });
    m_opened.clear();
}

bool EntryWindow::isEditing() const
{
    return header().active() && header().isEditing();
}

void EntryWindow::abort()
{
    throw db::Abort();
}

void EntryWindow::refuse(const lang::Key& key, MessagePort::Kind kind)
{
    refuseAt(nullptr, key, kind);
}

// The control takes the cursor as it stands: a refusal never turns the page the clerk is on.
void EntryWindow::refuseAt(QWidget* control, const lang::Key& key, MessagePort::Kind kind)
{
    const ui::MessageKind k = kind == MessagePort::Kind::Warning ? ui::MessageKind::Warning
                              : kind == MessagePort::Kind::Error ? ui::MessageKind::Error
                                                                 : ui::MessageKind::Information;
    ui::messages().show(k, key);
    if (control)
        control->setFocus(Qt::OtherFocusReason);
    abort();
}

bool EntryWindow::allowed(int kind) const
{
    return Rights(dm().dsOndrel).allows(static_cast<Rights::Kind>(kind), m_settings.fid);
}

void EntryWindow::checkRight(int kind)
{
    if (!allowed(kind))
        refuse(LANG_KEY("NoRight"), MessagePort::Kind::Warning);
}

// --- controls and the cursor ---

void EntryWindow::setControls(const EntryControls& controls)
{
    m_controls = controls;
}

void EntryWindow::showPageOf(QWidget* control)
{
    for (QWidget* page = control; page && page != this; page = page->parentWidget())
        if (QWidget* stack = page->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()); tabs && tabs->indexOf(page) >= 0)
                tabs->setCurrentWidget(page);
}

// A control on a tab page shows its page first.
void EntryWindow::focusControl(QWidget* control)
{
    if (!control)
        return;
    showPageOf(control);
    control->setFocus(Qt::OtherFocusReason);
}

void EntryWindow::focusNumberField()
{
    focusControl(m_controls.number);
}

void EntryWindow::focusDateField()
{
    focusControl(m_controls.date);
}

void EntryWindow::focusPartnerLookup()
{
    focusControl(m_controls.partner);
}

void EntryWindow::focusLineGridColumn(int column)
{
    moveToLineColumn(column);
}

void EntryWindow::moveToLineColumn(int column)
{
    ui::DBGrid* grid = m_controls.grid;
    if (!grid)
        return;
    grid->setFocus(Qt::OtherFocusReason);
    const QModelIndex current = grid->currentIndex();
    grid->setCurrentIndex(grid->model()->index(std::max(current.row(), 0), column));
}

QHBoxLayout* EntryWindow::makeBrowseControls(QWidget* page)
{
    DBNavigator1 = new ui::DBNavigator(page);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(&headerSource());
    addBrowseOnly(DBNavigator1);
    sbSearch = new QPushButton(page);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    sbSearch->setFocusPolicy(Qt::NoFocus);
    if (m_settings.section)
        m_texts.caption(sbSearch);
    addBrowseOnly(sbSearch);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runCommand([this] { searchDocument(); }); });
    auto* row = new QHBoxLayout;
    row->addWidget(DBNavigator1);
    row->addWidget(sbSearch);
    row->addStretch();
    return row;
}

// --- the header's controls ---

ui::DBEdit* EntryWindow::edit(QWidget* parent, const char* objectName, const char* field, bool readOnly)
{
    auto* e = m_form.bound<ui::DBEdit>(parent, QLatin1String(objectName), QLatin1String(field));
    if (readOnly)
        e->setAlwaysReadOnly(true);
    return e;
}

ui::DBDateEdit* EntryWindow::dateEdit(QWidget* parent, const char* objectName, const char* field)
{
    return m_form.bound<ui::DBDateEdit>(parent, QLatin1String(objectName), QLatin1String(field));
}

ui::DBText* EntryWindow::text(QWidget* parent, const char* objectName, const char* field, db::DataSource* source)
{
    return m_form.bound<ui::DBText>(parent, QLatin1String(objectName), QLatin1String(field), source);
}

ui::DBLookupCombo* EntryWindow::combo(QWidget* parent, const char* objectName, const char* field, db::DataSource* list,
                                      const char* code, const lang::Key& columns)
{
    return m_form.lookupCombo<ui::DBLookupCombo>(parent, QLatin1String(objectName), QLatin1String(field), list, code, columns);
}

ui::DBLookupDialogCombo* EntryWindow::dialogCombo(QWidget* parent, const char* objectName, const char* field,
                                                  db::DataSource* list, const char* code, const lang::Key& columns)
{
    auto* c = m_form.lookupCombo<ui::DBLookupDialogCombo>(parent, QLatin1String(objectName), QLatin1String(field), list, code, columns);
    c->setDialog(QLatin1String(objectName), QString());
    return c;
}

// --- modes ---

void EntryWindow::SetEditMode()
{
    showEditState();
    applyMode(true);
}

void EntryWindow::SetBrowseMode()
{
    showBrowseState();
    applyMode(false);
}

// --- commands ---

void EntryWindow::addRecord()
{
    addFrom(BitBtnAdd);
}

void EntryWindow::addFrom(QObject* sender)
{
    checkRight(int(Rights::Kind::New));
    dm().taCompany.first();
    m_reservedNo.clear();
    m_reservedJournalNo.clear();
    db::Table& numbers = dm().taSystemNo;
    numbers.refresh();
    numbers.first();
    m_reservedNo = numbers.field(m_settings.numberCounter).asString();
    if (m_reservedNo.isEmpty())
        m_reservedNo = m_settings.numberFallback;
    QString journal;
    if (!m_settings.journalField.isEmpty()) {
        journal = numbers.field(m_settings.journalCounter).asString();
        if (journal.isEmpty())
            journal = m_settings.journalFallback;
    }
    SetEditMode();
    bool advanced = false;
    try {
        header().append();
        header().field(numberField()).setString(m_reservedNo);
        if (!m_settings.journalField.isEmpty())
            header().field(m_settings.journalField).setString(journal);
        MakeDocumentNoUnique(sender);
        MakeJournalNoUnique(sender);
        AdvanceSystemNumbers();
        advanced = true;
        setNewDocumentDefaults();
        focusControl(m_controls.partner ? m_controls.partner : m_controls.number);
    } catch (...) {
        // Refused whole (the counters locked by another copy, a default that failed): back in browse.
        if (advanced)
            ui::guarded(this, [this] { giveBackNumbers(); });
        cancelLines();
        if (header().isEditing())
            header().cancel();
        m_reservedNo.clear();
        m_reservedJournalNo.clear();
        SetBrowseMode();
        throw;
    }
    // Outside the undo above: a refused date is the clerk's to change, and Cancel gives the numbers back.
    if (m_settings.assignPeriodAtAdd) {
        try {
            AssignPeriod();
        } catch (const db::Abort&) {
        }
    }
}

bool EntryWindow::hasPayments()
{
    if (!m_settings.allocationsLock)
        return false;
    return queryFinds(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"InvoiceNo\" = :Number LIMIT 1")
                          .arg(data::tableOf(m_settings.party->allocationFile)),
                      header().field(numberField()).asString());
}

void EntryWindow::editRecord()
{
    checkRight(int(Rights::Kind::Edit));
    periodFromStoredDate();
    if (header().isEmpty())
        refuse(LANG_KEY("NoRecord"));
    if (!IsPeriodOpen())
        refuse(LANG_KEY("PeriodLocked"), MessagePort::Kind::Warning);
    const QString number = header().field(numberField()).asString();
    if (!ui::messages().ask(ui::MessageKind::Confirmation, LANG_KEY("EditRecord"), number))
        abort();
    if (hasPayments())
        refuse(LANG_KEY("NoEdit"));
    lockDocument();
    try {
        header().edit();
    } catch (...) {
        releaseDocument();
        throw;
    }
    SetEditMode();
    focusControl(m_controls.afterEdit);
}

// One copy at a time edits or deletes a stored document: its header's record lock is held from Edit
// or Delete until Save, Cancel or the window's close, and the document is read again under it, so the
// edit starts from what another copy saved before.
void EntryWindow::lockDocument()
{
    header().holdRecordLock();
    if (hasLines() && lines().active())
        lines().refresh();
}

void EntryWindow::releaseDocument() noexcept
{
    if (dmMasterData)
        header().releaseRecordLock();
}

void EntryWindow::deleteRecord()
{
    checkRight(int(Rights::Kind::Delete));
    periodFromStoredDate();
    if (m_settings.deletePeriodFirst && !IsPeriodOpen())
        refuse(LANG_KEY("PeriodLocked"), MessagePort::Kind::Warning);
    if (header().isEmpty())
        refuse(LANG_KEY("NoRecord"));
    if (!IsPeriodOpen())
        refuse(LANG_KEY("PeriodLocked"), MessagePort::Kind::Warning);
    if (hasPayments())
        refuse(LANG_KEY("NoEdit"));
    const QString number = header().field(numberField()).asString();
    if (!ui::messages().ask(ui::MessageKind::Confirmation, LANG_KEY("DeleteRecord"), number))
        return;
    lockDocument();
    const auto release = qScopeGuard([this] { releaseDocument(); });
    header().remove();
}

// Only a new document took numbers: a stored one keeps the counters as they are.
void EntryWindow::giveBackNumbers()
{
    if (header().state() != db::State::Insert)
        return;
    db::Table& numbers = dm().taSystemNo;
    data::giveBackCounter(numbers, m_settings.numberCounter, header().field(numberField()).asString());
    if (!m_settings.journalField.isEmpty())
        data::giveBackCounter(numbers, m_settings.journalCounter, header().field(m_settings.journalField).asString());
}

void EntryWindow::cancelRecord()
{
    if (!ui::messages().ask(ui::MessageKind::Confirmation, LANG_KEY("AbortRecord"))) {
        focusControl(m_controls.afterCancel);
        abort();
    }
    giveBackNumbers();
    cancelLines();
    header().cancel();
    releaseDocument();
    m_reservedNo.clear();
    m_reservedJournalNo.clear();
    SetBrowseMode();
    focusControl(m_controls.afterCancel);
}

void EntryWindow::cancelLines()
{
    if (hasLines() && lines().isEditing())
        lines().cancel();
}

void EntryWindow::saveRecord()
{
    BitBtnSave->setFocus(Qt::OtherFocusReason);
    if (hasLines() && lines().isEditing())
        lines().post();
    ValidateDocument();
    refuseClosedYear();
    if (db::Field* tax = header().findField(u"TempTaxAmount"))
        if (db::Field* stored = header().findField(u"TaxAmount"))
            stored->setFloat(money::cents(tax->asFloat()));
    const bool added = header().state() == db::State::Insert;
    if (added) {
        MakeDocumentNoUnique(BitBtnSave);
        MakeJournalNoUnique(BitBtnSave);
    }
    AssignPeriod();
    for (;;) {
        try {
            header().post();
            break;
        } catch (const db::DatabaseError& e) {
            // Another copy committed the number after the check above: the apply rolled back whole and
            // the document stands as typed, so it goes through the same question and renumbering.
            if (!added || !m_settings.retryTakenNumber || e.code() != db::DatabaseError::KeyViolation ||
                header().state() != db::State::Insert || !numberTakenMeanwhile())
                throw;
        }
        MakeDocumentNoUnique(BitBtnSave);
        MakeJournalNoUnique(BitBtnSave);
    }
    releaseDocument();
    m_reservedNo.clear();
    m_reservedJournalNo.clear();
    SetBrowseMode();
    documentSaved(added);
    if (added && m_settings.nextAfterSave)
        addFrom(BitBtnSave);
}

// --- numbers ---

bool EntryWindow::documentNoUsed(const QString& number)
{
    // A payment's number is a journal number: the invoices' and returns' journal rows hold it too.
    if (m_settings.journalField.isEmpty() && !m_settings.journalTable.isEmpty())
        return journalNoUsed(number);
    db::Table& search = dm().*m_settings.search;
    search.refresh();
    if (search.locate(numberField(), {number}))
        return true;
    // Invoices, returns and openings share the open items: a number standing there is taken as well.
    return m_settings.sharesOpenItems &&
           queryFinds(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"InvoiceNo\" = :Number LIMIT 1")
                          .arg(data::tableOf(m_settings.party->openItemFile)),
                      number);
}

bool EntryWindow::numberTakenMeanwhile()
{
    return documentNoUsed(header().field(numberField()).asString()) ||
           (!m_settings.journalField.isEmpty() && journalNoUsed(header().field(m_settings.journalField).asString()));
}

bool EntryWindow::journalNoUsed(const QString& number)
{
    // With the ledger link the number is also a voucher's: lines standing under it (of any series, or the
    // companion program's own) take it as well.
    QStringList tables{db::Database::tableNameOf(m_settings.journalTable)};
    if (m_settings.ledgerLink && dm().GLLink)
        tables << QStringLiteral("JNL");
    db::Query& q = dm().quMaxCode;
    for (const QString& table : tables) {
        q.close();
        q.setDatabase(&dm().dsOndrel);
        q.setSql(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"JnlNo\" = :Number LIMIT 1").arg(table));
        q.clearParams();
        q.setParam(QStringLiteral("Number"), number);
        q.open();
        const bool found = !q.isEmpty();
        q.close();
        if (found)
            return true;
    }
    return false;
}

bool EntryWindow::takesFreeNumber(const QString& typed, const QString& replacement)
{
    if (m_settings.numberQuestion.name)
        return ui::messages().ask(ui::MessageKind::Warning, m_settings.numberQuestion, replacement);
    const QString question = QStringLiteral("Number ") + typed + QStringLiteral(" was used by other, system will use ") +
                             replacement + QStringLiteral(" to replace ") + typed +
                             QStringLiteral(", do you want to save record?");
    return ui::messages().showFixed(ui::MessageKind::Warning, question, ui::MessageButtons::YesNo) ==
           ui::MessageAnswer::Yes;
}

void EntryWindow::MakeDocumentNoUnique(QObject* sender)
{
    const bool fromSave = sender == BitBtnSave;
    const QString typed = header().field(numberField()).asString();
    if (fromSave)
        m_reservedNo = typed;
    if (!documentNoUsed(m_reservedNo))
        return;
    const QString number =
        NextFreeCode(m_reservedNo, kNumberLength, [this](const QString& n) { return documentNoUsed(n); });
    if (number.isEmpty()) {
        // Nothing free follows the number. Typed, it is said at once when the field is left (before lines
        // stand under it) and Save refuses it, keeping the document; a counter standing on it refuses the
        // Add until the counter is mended.
        ui::messages().warning(LANG_KEY("UsedBy"), m_reservedNo);
        if (sender == m_controls.number) {
            QMetaObject::invokeMethod(this, [this] { focusNumberField(); }, Qt::QueuedConnection);
            return;
        }
        focusNumberField();
        abort();
    }
    if (fromSave && !takesFreeNumber(typed, number)) {
        focusNumberField();
        abort();
    }
    m_reservedNo = number;
    if (!header().isEditing())
        return;
    if (fromSave && header().state() == db::State::Insert)
        renumberDocument(typed, number);
    header().field(numberField()).setString(number);
}

void EntryWindow::MakeJournalNoUnique(QObject* sender)
{
    if (m_settings.journalField.isEmpty())
        return;
    const bool fromSave = sender == BitBtnSave;
    const QString typed = header().field(m_settings.journalField).asString();
    m_reservedJournalNo = typed;
    if (journalNoUsed(m_reservedJournalNo)) {
        const QString number =
            NextFreeCode(m_reservedJournalNo, kNumberLength, [this](const QString& n) { return journalNoUsed(n); });
        if (number.isEmpty()) {   // the clerk types no journal number: the counter must be mended first
            ui::messages().warning(LANG_KEY("UsedBy"), typed);
            abort();
        }
        if (fromSave && !takesFreeNumber(typed, number)) {
            focusNumberField();
            abort();
        }
        if (header().isEditing())
            header().field(m_settings.journalField).setString(number);
    }
    m_reservedJournalNo.clear();
}

void EntryWindow::AdvanceSystemNumbers()
{
    db::Table& numbers = dm().taSystemNo;
    data::editCounters(numbers);
    numbers.field(m_settings.numberCounter)
        .setString(IncrementCode(header().field(numberField()).asString(), kNumberLength));
    if (!m_settings.journalField.isEmpty())
        numbers.field(m_settings.journalCounter)
            .setString(IncrementCode(header().field(m_settings.journalField).asString(), kNumberLength));
    numbers.post();
}

// The lines and their stock-journal rows were written under the number reserved at Add; the document
// takes its new number as a whole, so nothing is ever written under another user's number.
void EntryWindow::renumberDocument(const QString& from, const QString& to)
{
    if (!hasLines())
        return;   // the header alone takes the number
    db::Table& items = lines();
    db::Table& journal = dm().taStockJnl;
    const QString masterFields = items.masterFields();
    db::DataSource* master = &headerSource();
    std::vector<QVariant> itemNos, itemCodes;
    {
        ControlsOff off(items);
        FlagScope quiet(ResaveMode);   // the lines were checked as they were entered: no warnings again
        for (items.first(); !items.eof(); items.next()) {
            itemNos.push_back(items.field(u"ItemNo").value());
            if (const db::Field* code = items.findField(u"InventoryCode"))   // payment lines carry no item
                itemCodes.push_back(code->value());
        }
        // Unlinked, a line stays the current row through its post under the new number, so the line
        // rules see the line they posted.
        items.setMaster(nullptr, QString());
        for (const QVariant& itemNo : itemNos)
            if (items.locate(QStringLiteral("%1;ItemNo").arg(numberField()), {from, itemNo})) {
                items.edit();
                items.field(numberField()).setString(to);
                items.post();
            }
        if (!m_settings.stockReason.isEmpty() && journal.active())
            for (const QVariant& itemNo : itemNos)
                if (dm().findDocumentStockJnl(header(), {from, itemNo, m_settings.stockReason}))
                    journal.remove();   // the line's post wrote its row under the new number
        // The last prices these lines wrote name the document; others naming the number are the other copy's.
        // A document that writes no last prices has no table for them.
        if (db::Table* prices = m_settings.writesLastPrices && m_settings.party ? &(dm().*m_settings.party->lastPrices) : nullptr;
            prices && prices->active())
            for (const QVariant& item : itemCodes)
                if (prices->findKey({header().field(partnerField()).value(), item}) &&
                    prices->field(u"InvoiceNo").asString() == from) {
                    prices->edit();
                    prices->field(u"InvoiceNo").setString(to);
                    prices->post();
                }
        header().field(numberField()).setString(to);
        items.setMaster(master, masterFields);
    }
    renumbered();
}

void EntryWindow::numberFieldExit()
{
    // Once lines stand under the number it stays; Save settles it as a whole.
    if (header().state() != db::State::Insert || !lines().isEmpty())
        return;
    m_reservedNo = header().field(numberField()).asString();
    MakeDocumentNoUnique(m_controls.number);
}

void EntryWindow::bindNumberField(ui::DBEdit* edit)
{
    ui::onEvent(edit, QEvent::FocusIn, this, [this, edit] {
        edit->setAlwaysReadOnly(header().state() != db::State::Insert || !lines().isEmpty());
    });
    ui::onExit(edit, this, [this] { numberFieldExit(); });
}

// --- texts ---

QLabel* EntryWindow::caption(const char* objectName, const lang::Key& key, QWidget* parent)
{
    return m_form.label(QLatin1String(objectName), key, nullptr, parent);
}

QAction* EntryWindow::command(QMenu* menu, const CommandText& text, const QKeySequence& shortcut,
                              std::function<void()> handler, bool visible)
{
    if (!text.name)
        return nullptr;
    QAction* action = addCommand(menu, QLatin1String(text.name), QString(), shortcut, std::move(handler), visible);
    m_texts.property(action, "text", text.caption);
    return action;
}

QMenu* EntryWindow::submenu(QMenu* menu, const char* objectName, const lang::Key& title)
{
    QMenu* sub = menu->addMenu(QString());
    sub->setObjectName(QLatin1String(objectName));
    m_texts.property(sub, "title", title);
    return sub;
}

void EntryWindow::retranslate()
{
    m_texts.retranslate();
}

void EntryWindow::printDocument()
{
    if (isEditing() || !m_settings.print)
        return;
    m_settings.print(this, reports::reportContext(dm()));
}

// --- periods ---

bool EntryWindow::keepsPeriod() const
{
    return m_settings.periodStore || !m_settings.periodField.isEmpty();
}

QVariant EntryWindow::periodCode() const
{
    if (m_settings.periodStore)
        return dm().*m_settings.periodStore;
    return header().field(m_settings.periodField).value();
}

void EntryWindow::setPeriodCode(const QVariant& code)
{
    if (m_settings.periodStore)
        dm().*m_settings.periodStore = code.toString();
    else
        header().field(m_settings.periodField).setValue(code);
}

QVariant EntryWindow::periodOf(const QDate& date)
{
    db::Table& periods = dm().taPeriod;
    for (periods.first(); !periods.eof(); periods.next())
        if (periods.field(u"StartDate").asDate() <= date && date <= periods.field(u"EndDate").asDate())
            return periods.field(u"Period").value();
    return {};
}

// Edit and Delete test the document's own period, which nothing stored names.
void EntryWindow::periodFromStoredDate()
{
    if (m_settings.periodStore)
        setPeriodCode(header().isEmpty() ? QVariant() : periodOf(header().field(m_settings.dateField).asDate()));
}

bool EntryWindow::IsPeriodOpen()
{
    if (ResaveMode || !dm().GLLink || !keepsPeriod())
        return true;
    db::Table& periods = dm().taPeriod;
    if (!periods.findKey({periodCode()}))
        return false;
    return periods.field(u"Active").asBoolean();
}

void EntryWindow::AssignPeriod()
{
    if (!header().isEditing() || !keepsPeriod())
        return;
    const QVariant period = periodOf(header().field(m_settings.dateField).asDate());
    const bool found = !period.isNull();
    if (found || m_settings.periodStore)
        setPeriodCode(period);
    if (!found && dm().GLLink) {
        ui::messages().warning(LANG_KEY("NotInPeriod"));
        header().field(m_settings.dateField).setDate(sys::today());
        focusDateField();
        if (m_settings.periodStore)
            setPeriodCode(periodOf(sys::today()));
        if (!m_settings.notInPeriodGoesOn)
            abort();
    }
    if (!IsPeriodOpen()) {
        ui::messages().warning(LANG_KEY("PeriodLocked"));
        focusDateField();
        abort();
    }
}

// A year end closed everything before the company's start date, with the ledger link on or off.
void EntryWindow::refuseClosedYear()
{
    const QDate start = data::closedYearStart(dm().dsOndrel, header().field(m_settings.dateField).asDate());
    if (!start.isValid())
        return;
    ui::messages().warning(LANG_KEY("ClosedYear"), ui::formatShortDate(start));
    focusDateField();
    abort();
}

void EntryWindow::dateExit()
{
    if (!header().isEditing())
        return;
    if (m_settings.dueDate)
        (dm().*m_settings.dueDate)();
    SyncStockJournalDates();
    AssignPeriod();
}

void EntryWindow::SyncStockJournalDates()
{
    if (m_settings.stockReason.isEmpty())
        return;
    db::Table& items = lines();
    db::Table& journal = dm().taStockJnl;
    ControlsOff offItems(items);
    ControlsOff offJournal(journal);
    const QVariant date = header().field(m_settings.dateField).value();
    const QVariant number = header().field(numberField()).value();
    for (items.first(); !items.eof(); items.next())
        if (dm().findDocumentStockJnl(header(), {number, items.field(u"ItemNo").value(), m_settings.stockReason}) &&
            journal.field(u"JnlDate").value() != date) {
            journal.edit();
            journal.field(u"JnlDate").setValue(date);
            journal.post();
        }
}

// --- currency ---

void EntryWindow::ApplyCurrencyRate()
{
    const QVariant rate = dm().taCurrency.lookup(QStringLiteral("CurCode"), {header().field(u"CurCode").value()},
                                                 QStringLiteral("CurRate"));
    if (rate.isNull()) {
        dm().taCompany.first();
        header().field(u"CurCode").setValue(dm().taCompany.field(u"CurCode").value());
        header().field(u"CurRate").setFloat(1.0);
    } else {
        header().field(u"CurRate").setFloat(rate.toDouble());
    }
}

void EntryWindow::RecalcForeignPrices()
{
    const double rate = header().field(u"CurRate").asFloat();
    if (rate == 0)
        return;   // an empty rate is asked for before the lines can be priced ("InputCur")
    std::optional<FlagScope> quiet;
    if (m_settings.quietPriceRecalc)
        quiet.emplace(ResaveMode);
    db::Table& items = lines();
    ControlsOff off(items);
    for (items.first(); !items.eof(); items.next())
        if (items.field(u"ForUnitPrice").asFloat() != 0) {
            items.edit();
            items.field(u"ForUnitPrice").setFloat(items.field(u"UnitPrice").asFloat() / rate);
            items.post();
        }
}

// --- master files (F6) ---

void EntryWindow::addMasterShortcut(QWidget* control, const QString& windowClass, std::function<void()> takeRow)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F6), control, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, [this, windowClass, takeRow = std::move(takeRow)] {
        ui::guarded(this, [&] { openMaster(windowClass, takeRow); });
    });
}

void EntryWindow::openMaster(const QString& windowClass, const std::function<void()>& takeRow)
{
    if (!openMasterWindow() || !openMasterWindow()(windowClass))
        return;
    if (isEditing() && takeRow)
        takeRow();
}

// --- search, keys, logon, re-save ---

void EntryWindow::searchDocument()
{
    if (isEditing())
        return;
    if (m_settings.searchSource) {
        searchInTwin();
        return;
    }
    db::Table& h = header();
    // The dialog moves the table itself, which its pending-changes view would not allow.
    h.setCachedUpdates(false);
    struct Restore {
        db::Table& h;
        const QString order;
        ~Restore()
        {
            h.setIndexFields(order);
            h.setCachedUpdates(true);
        }
    } restore{h, numberField()};
    ui::LookupDialog dialog(&headerSource(), ui::parseColumnList(lang::text(m_settings.searchColumns)), this);
    dialog.setObjectName(m_settings.searchDialog);
    dialog.setPointSize(10);
    dialog.execute();
}

// The header stays cached and unmoved while the dialog runs over its twin; a chosen row positions it.
void EntryWindow::searchInTwin()
{
    db::Table& twin = dm().*m_settings.search;
    const QString order = twin.indexFields();
    const auto restore = qScopeGuard([&] { twin.setIndexFields(order); });
    twin.refresh();
    const QVariant shown = header().field(numberField()).value();
    if (!shown.isNull())
        twin.locate(numberField(), {shown});
    ui::LookupDialog dialog(&(dm().*m_settings.searchSource), ui::parseColumnList(lang::text(m_settings.searchColumns)),
                            this);
    dialog.setObjectName(m_settings.searchDialog);
    dialog.setPointSize(10);
    if (!dialog.execute())
        return;
    const QVariant chosen = twin.field(numberField()).value();
    header().locate(numberField(), {chosen});
    if (m_settings.searchJournal) {
        db::Table& journal = dm().*m_settings.searchJournal;
        journal.refresh();
        journal.locate(numberField(), {chosen});
    }
}

void EntryWindow::logOnAsOtherUser()
{
    if (!logonAsOtherUser() || !logonAsOtherUser()(this))
        return;
    if (showUserStatus())
        showUserStatus()(lang::text(LANG_KEY("User")) + CurrentUserID);
    if (allowed(int(Rights::Kind::Read)))
        return;
    ui::messages().warning(LANG_KEY("NoRight"));
    // The new user may not see this document: it is dropped without a question.
    if (isEditing()) {
        giveBackNumbers();
        cancelLines();
        header().cancel();
        releaseDocument();
        SetBrowseMode();
    }
    close();
}

void EntryWindow::resaveAllDocuments()
{
    if (isEditing())
        return;
    if (!allowed(int(Rights::Kind::Edit)))
        refuse(LANG_KEY("NoRight"), MessagePort::Kind::Warning);
    if (!ui::messages().confirm(LANG_KEY("Resave")))
        return;
    FlagScope resave(ResaveMode);
    TfmProStatus progress(this);
    const lang::Key& firstCaption = m_settings.resaveFirstCaption.name ? m_settings.resaveFirstCaption : m_settings.resaveCaption;
    progress.setCaption(lang::format(firstCaption, header().field(numberField()).asString()));
    progress.show();
    ui::CursorScope hourglass(ui::crHourGlass);
    db::Table& items = lines();
    ControlsOff off(items);
    db::Table& h = header();
    h.first();
    progress.setMaximum(h.recordCount());
    progress.setPosition(0);
    try {
        for (; !h.eof(); h.next()) {
            progress.setCaption(lang::format(m_settings.resaveCaption, h.field(numberField()).asString()));
            progress.setPosition(h.recNo());
            const QVariant date = h.field(m_settings.dateField).value();
            h.edit();
            for (items.first(); !items.eof(); items.next()) {
                items.edit();
                items.post();
            }
            if (!m_settings.periodField.isEmpty() && h.field(m_settings.periodField).asString().isEmpty())
                AssignPeriod();
            h.field(m_settings.dateField).setValue(date);   // a re-save never moves a document's date
            h.post();
        }
    } catch (...) {
        // The document the loop stopped at stays as it was stored; left in edit, the next command would
        // save it half re-saved (with today's date after "NotInPeriod").
        if (items.isEditing())
            items.cancel();
        if (h.isEditing())
            h.cancel();
        throw;
    }
}

}  // namespace documents
