/*
 * Runs a record window over one master table: browsing with a navigator, plus Add, Edit, Delete,
 * Cancel and Save. Each command checks the user's right, asks for confirmation where needed, and
 * switches the window between browse and edit states. A new record is offered the code after the
 * last one. That code is checked for uniqueness when the clerk leaves the code field and again on
 * Save, in the style the settings choose. Save validates the record, posts it in a transaction and
 * restores the typing if the post fails. Steps such as setNewRecordDefaults, recordEditStarted,
 * recordSaved and formClosed are called at fixed points of these commands, and closing while
 * editing goes through Cancel first.
 */
#include "masters/MasterWindow.h"

#include "data/CodeIncrement.h"
#include "data/Rights.h"
#include "data/dmMData.h"
#include "masters/FocusLeft.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/LanguageHotKeys.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

MasterWindow::MasterWindow(TdmMasterData& module, MasterWindowSettings settings, QWidget* owner)
    : ui::RecordWindow(owner), LabelCode(new QLabel(this)), codeEdit(new ui::DBEdit(this)),
      sbSearch(new QToolButton(this)), DBNavigator1(new ui::DBNavigator(this)), dm(module),
      settings_(std::move(settings)), messages_(module), texts_(settings_.section), form_(this, texts_, settings_.source),
      codeRow_(new QWidget(this))
{
    setObjectName(QString::fromLatin1(settings_.formName));
    new ui::LanguageHotKeys(this);

    LabelCode->setObjectName(QStringLiteral("LabelCode"));
    LabelCode->setBuddy(codeEdit);
    codeEdit->setObjectName(QString::fromLatin1(settings_.codeEditName));
    codeEdit->bind(settings_.source, QString::fromLatin1(settings_.keyField));
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    // The search button takes no focus, so clicking it does not pull focus out of the code edit
    // and set off the code-left check.
    sbSearch->setFocusPolicy(Qt::NoFocus);
    sbSearch->setText(QStringLiteral("..."));
    auto* row = new QHBoxLayout(codeRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(codeEdit, 1);
    row->addWidget(sbSearch);
    connect(sbSearch, &QToolButton::clicked, this, [this] { runCommand([this] { search(); }); });
    // Leaving the code field during an insert checks the code for uniqueness with codeEdit as
    // sender. If the code is taken and no free one follows, the typing is left as it is instead of
    // aborting.
    onFocusLeft(codeEdit, this, [this] { codeLeft(); });

    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(settings_.source);
    buttonPanel()->insertWidget(buttonPanel()->count() - 1, DBNavigator1);
    addBrowseOnly(DBNavigator1);
    for (QPushButton* button : {BitBtnAdd, BitBtnEdit, BitBtnDel, BitBtnCancel, BitBtnSave, BitBtnClose})
        texts_.caption(button, true);
    texts_.caption(LabelCode);

    tables_.open(settings_.tables);
    // The code edit starts read-only; only Add makes it editable, and every return to browse locks
    // it again.
    setCodeEditable(false);
    showBrowseState();
}

MasterWindow::~MasterWindow()
{
    // A record still being written when the window goes (its owner closed) is dropped, never posted.
    if (settings_.table->active() && settings_.table->isEditing())
        ui::guarded(this, [this] { settings_.table->cancel(); });
}

bool MasterWindow::isEditing() const
{
    // An inactive table counts as not editing, so closing a window whose table never opened skips
    // the Cancel question.
    return settings_.table->active() && settings_.table->isEditing();
}

void MasterWindow::done(int result)
{
    // closing_ stops a second done from running the close steps again while the tables or the base
    // class are closing.
    if (closing_)
        return;
    if (isEditing()) {
        // Closing with a record open runs Cancel and its question. A No throws an abort, which the
        // guard ends silently, and the record stays in edit.
        ui::guarded(this, [this] { cancelRecord(); });
        if (isEditing())
            return;   // Cancel answered No: the window stays open
    }
    closing_ = true;
    // formClosed runs while the tables are still open. An exception from either step is caught by
    // the guard, so the base done still runs.
    ui::guarded(this, [this] {
        formClosed();
        tables_.close();
    });
    ui::RecordWindow::done(result);
    closing_ = false;
}

QString MasterWindow::code() const
{
    return settings_.table->field(QString::fromLatin1(settings_.keyField)).asString();
}

void MasterWindow::retranslate()
{
    texts_.retranslate(this);
    sbSearch->setToolTip(texts_.text("sbSearch.Hint"));
}

void MasterWindow::refuse(const lang::Key& key, const QString& argument)
{
    // Shows the message and then aborts the running command; callers rely on it never returning.
    ui::messages().information(key, argument);
    throw db::Abort();
}

void MasterWindow::requireRight(int kind)
{
    // kind arrives as an int and is cast back to Rights::Kind; settings_.fid selects this master
    // file's rights entry.
    if (Rights(dm.dsOndrel).allows(static_cast<Rights::Kind>(kind), settings_.fid))
        return;
    ui::messages().warning(LANG_KEY("NoRight"));
    throw db::Abort();
}

void MasterWindow::setCodeEditable(bool editable)
{
    codeEdit->setAlwaysReadOnly(!editable);
}

void MasterWindow::browseAfter()
{
    showBrowseState();
    setCodeEditable(false);
    showFirstPage();
}

// --- commands ---

QString MasterWindow::nextCode()
{
    db::Table& t = table();
    t.setIndexFields(QString::fromLatin1(settings_.keyField));
    t.last();   // read afresh: another copy may have filed a record since
    // An empty table proposes the first code, A0001.
    if (t.isEmpty())
        return QStringLiteral("A0001");
    // A last code with nothing to raise (letters at the full length) proposes nothing: it is taken.
    const QString next = IncrementCode(code(), settings_.codeLength);
    return next == code() ? QString() : next;
}

void MasterWindow::addRecord()
{
    requireRight(int(Rights::Kind::New));
    showFirstPage();
    const QString next = nextCode();
    db::Table& t = table();
    // The key receives the proposed code even when it is empty. In that case Save's validation
    // refuses it as a missing code until the clerk types one.
    t.append();
    t.field(QString::fromLatin1(settings_.keyField)).setString(next);
    t.field(u"CreateDate").setDate(sys::today());
    setNewRecordDefaults();
    setCodeEditable(true);
    showEditState();
    codeEdit->setFocus();
}

void MasterWindow::editRecord()
{
    requireRight(int(Rights::Kind::Edit));
    if (table().isEmpty())
        refuse(LANG_KEY("NoRecord"));
    showFirstPage();
    // The code is shown in the question. No leaves the record in browse with nothing changed.
    if (!ui::messages().confirm(LANG_KEY("EditRecord"), code()))
        return;
    table().edit();
    recordEditStarted();
    setCodeEditable(false);
    showEditState();
    editFocus()->setFocus();
}

void MasterWindow::deleteRecord()
{
    requireRight(int(Rights::Kind::Delete));
    if (table().isEmpty())
        refuse(LANG_KEY("NoRecord"));
    showFirstPage();
    // Exactly zero: a balance of a tenth of a cent is still a balance.
    if (settings_.balanceField && table().field(QString::fromLatin1(settings_.balanceField)).asFloat() != 0)
        refuse(LANG_KEY("HaveBal"), code());
    if (!ui::messages().confirm(LANG_KEY("DeleteRecord"), code()))
        return;
    removeRecord();
}

void MasterWindow::removeRecord()
{
    table().remove();
}

void MasterWindow::writeRecord()
{
    // Commit is reached only when the post succeeds; a throwing post skips it.
    db::Transaction transaction(dm.dsOndrel);
    table().post();
    transaction.commit();
}

void MasterWindow::cancelRecord()
{
    if (!isEditing())
        return;
    // On No, the first page is shown with focus on the name, and the abort leaves the record in
    // edit. done relies on this to keep the window open.
    if (!ui::messages().confirm(LANG_KEY("AbortRecord"))) {
        showFirstPage();
        nameEdit()->setFocus();
        throw db::Abort();
    }
    table().cancel();
    recordCancelled();
    browseAfter();
    nameEdit()->setFocus();
}

void MasterWindow::saveRecord()
{
    if (!isEditing())
        return;
    // Validation throws an abort on a missing code or name, so nothing below it runs.
    ValidateRecord();
    // Read before the post, since afterwards the table is no longer in Insert; recordSaved is told
    // whether this was an add.
    const bool adding = table().state() == db::State::Insert;
    if (adding)
        MakeCodeUnique(BitBtnSave);
    postKeepingTyping();
    recordSaved(adding);
    browseAfter();
}

void MasterWindow::ValidateRecord()
{
    // A field counts as missing when its text is empty. The clerk is told, sent to the first page
    // with focus on the control, and the save is aborted.
    auto require = [this](const char* field, QWidget* control, const lang::Key& key) {
        if (!table().field(QString::fromLatin1(field)).asString().isEmpty())
            return;
        ui::messages().information(key);
        showFirstPage();
        control->setFocus();
        throw db::Abort();
    };
    require(settings_.keyField, codeEdit, LANG_KEY("InputCode"));
    // The name is required only when the settings give a non-empty name field.
    if (settings_.nameField && *settings_.nameField)
        require(settings_.nameField, nameEdit(), LANG_KEY("InputName"));
}

// A save either writes the record or leaves it as typed: the post runs in its own transaction, and when
// anything after the write fails, the write is rolled back and the record is put back in insert or edit
// with what was typed and the data module's saved values as they were, so Save can be tried again.
void MasterWindow::postKeepingTyping()
{
    db::Table& t = table();
    const bool inserting = t.state() == db::State::Insert;
    const QString key = code();
    std::vector<std::pair<db::Field*, QVariant>> typed;
    // Only Data-role fields are kept; fields of other roles are never written back.
    for (db::Field* field : t.fields())
        if (field->role() == db::FieldRole::Data)
            typed.emplace_back(field, field->value());
    // A copy of the module's saved values as they stood before the write, so they can be put back
    // exactly.
    const TdmMasterDataSavedValues saved = dm;
    try {
        writeRecord();
    } catch (...) {
        // Nothing is restored when the failed post left the table still in insert or edit, because
        // the typing is still in place.
        if (!t.isEditing()) {
            ui::guarded(this, [&] {
                // An insert restarts with a fresh row. An edit finds the record again by the code
                // it had and goes back into edit.
                t.refresh();
                if (inserting)
                    t.append();
                else if (t.findKey({key}))
                    t.edit();
                // When the record can no longer be found, nothing is restored and only the error
                // goes on.
                if (!t.isEditing())
                    return;
                // The saved values first, so that a field's change rule moves nothing as the typing returns.
                static_cast<TdmMasterDataSavedValues&>(dm) = saved;
                for (auto& [field, value] : typed)
                    field->setValue(value);
                // Set again after the typing, undoing anything the fields' change rules did to
                // them.
                static_cast<TdmMasterDataSavedValues&>(dm) = saved;
            });
        }
        // The error always goes on, so the save stops before recordSaved and browseAfter.
        throw;
    }
}

bool MasterWindow::codeTaken(const QString& candidate)
{
    db::Query exists;
    exists.setDatabase(&dm.dsOndrel);
    // Queries the stored table rather than the dataset's rows. The table and key names are placed
    // in the text, while the candidate code goes in as a parameter.
    exists.sql() << QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\" = :Code")
                        .arg(table().tableName(), QString::fromLatin1(settings_.keyField));
    exists.setParam(QStringLiteral("Code"), candidate);
    exists.open();
    return !exists.isEmpty();
}

void MasterWindow::MakeCodeUnique(QObject* sender)
{
    // Only a record being added has a code to make unique; an edited record keeps its own.
    if (table().state() != db::State::Insert)
        return;
    db::Field& key = table().field(QString::fromLatin1(settings_.keyField));
    QString candidate = key.asString();
    if (!codeTaken(candidate))
        return;
    // NoticeThenRaise tells the clerk the code is taken before raising it. RaiseThenAsk raises it
    // quietly and asks only on Save.
    const bool noticed = settings_.codeStyle == MasterWindowSettings::CodeStyle::NoticeThenRaise;
    if (noticed)
        ui::messages().information(LANG_KEY("UsedBy"), candidate);
    const QString taken = candidate;
    // NextFreeCode tests each candidate against the stored table through codeTaken and returns an
    // empty string when no free code fits uniqueCodeLength.
    candidate = NextFreeCode(taken, settings_.uniqueCodeLength, [this](const QString& c) { return codeTaken(c); });
    if (candidate.isEmpty()) {
        // No free code follows this one: the record stays as typed for the clerk to give another code,
        // which Save insists on.
        if (sender != BitBtnSave)
            return;
        // UsedBy is shown only once: here, unless NoticeThenRaise already showed it.
        if (!noticed)
            ui::messages().information(LANG_KEY("UsedBy"), taken);
        codeEdit->setFocus();
        throw db::Abort();
    }
    // A No aborts the save with focus on the code, and the taken code stays in the field, since
    // the key has not been set yet.
    if (settings_.codeStyle == MasterWindowSettings::CodeStyle::RaiseThenAsk && sender == BitBtnSave &&
        !ui::messages().ask(ui::MessageKind::Warning, LANG_KEY("UsedBy"), candidate)) {
        codeEdit->setFocus();
        throw db::Abort();
    }
    key.setString(candidate);
}

void MasterWindow::codeLeft()
{
    // An inactive table or any state but Insert skips the check, so leaving the field in browse or
    // edit does nothing.
    if (table().active() && table().state() == db::State::Insert)
        MakeCodeUnique(codeEdit);
}

void MasterWindow::search(bool fromShownCode)
{
    db::Table& t = table();
    // Search does nothing while an existing record is in edit.
    if (t.state() == db::State::Edit)
        return;
    const QString keyField = QString::fromLatin1(settings_.keyField);
    const QList<ui::GridColumn> columns =
        ui::parseColumnList(texts_.text(QString::fromLatin1(settings_.searchDialog) + QStringLiteral(".Columns")));
    const bool adding = t.state() == db::State::Insert;
    // During an insert the dialog lists searchSource, and the chosen row's copiedFields are copied
    // into the new record. Without a searchSource, searching while adding does nothing. In browse
    // the dialog lists the window's own rows.
    if (adding && !settings_.searchSource)
        return;
    db::DataSource* rows = adding ? settings_.searchSource : settings_.source;
    db::DataSet& found = *rows->dataSet();
    // The dialog may leave its rows in another order; they go back to code order however it ends.
    struct CodeOrder {
        db::DataSet& rows;
        const QString& key;
        ~CodeOrder()
        {
            try {
                rows.setIndexFields(key);
            } catch (...) {
            }
        }
    };
    if (!adding) {
        t.setIndexFields(keyField);
        // With fromShownCode, the table is first placed on the typed code, or the nearest one
        // after it, so the dialog opens near it.
        if (fromShownCode && !codeEdit->text().isEmpty())
            t.findNearest({codeEdit->text()});
    }
    // Created after the index is set and before the dialog, so code order is restored on every way
    // out, exceptions included. A failure to restore it is ignored.
    CodeOrder order{found, keyField};
    ui::LookupDialog dialog(rows, columns, this);
    dialog.setObjectName(QString::fromLatin1(settings_.searchDialog));
    dialog.setPointSize(10);
    // A cancelled dialog, or a search made while browsing, copies nothing.
    if (!dialog.execute() || !adding)
        return;
    for (const QString& name : std::as_const(settings_.copiedFields))
        t.field(name).setValue(found.field(name).value());
}

void MasterWindow::questionFiledName(ui::DBEdit* english, std::initializer_list<ui::DBEdit*> edits)
{
    // Leaving any of the name edits compares the English name against names already filed.
    for (ui::DBEdit* name : edits)
        onFocusLeft(name, this, [this, english] { nameLeft(english); });
}

void MasterWindow::nameLeft(ui::DBEdit* english)
{
    // The check runs only while adding a record, and only when there is a searchSource to compare
    // against.
    if (!table().active() || table().state() != db::State::Insert || !settings_.searchSource)
        return;
    const QString name = english->text();
    if (name.isEmpty())
        return;
    db::DataSet& others = *settings_.searchSource->dataSet();
    // Refreshed so that names filed since the rows were read are found too.
    others.refresh();
    // An exact match on EName against the English edit's text, whichever name edit was left.
    if (!others.locate(QStringLiteral("EName"), {name}))
        return;
    const QString owner = others.field(QString::fromLatin1(settings_.keyField)).asString();
    // Yes sends focus back to the English name. The call is queued so that it runs after the focus
    // change under way has finished.
    if (ui::messages().ask(ui::MessageKind::Information, LANG_KEY("OldName"), owner))
        QMetaObject::invokeMethod(english, [english] { english->setFocus(); }, Qt::QueuedConnection);
}
