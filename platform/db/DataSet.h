// The dataset: an ordered, editable view of rows with fields, states and events, as the posting rules
// are written. Table and Query derive from it; nothing here knows SQL.
//
//   db::Table t; t.setDatabase(&database); t.setTableName("stock.DB");
//   t.addField("StockCode", db::FieldKind::String, 15); t.addField("StockOnHand", db::FieldKind::Float);
//   t.setIndexFields("StockCode");
//   t.beforePost = [](db::DataSet& ds) { ... throw db::Abort(); ... };   // refuse silently
//   t.open();
//   if (t.findKey({"A001"})) { t.edit(); t.field(u"StockOnHand").setFloat(5); t.post(); }
//   for (t.first(); !t.eof(); t.next()) { ... }
//
// Semantics kept on purpose (the rules depend on them):
// - insert/append: beforeInsert -> Insert -> table defaults -> detail key fields from the master's current
//   buffer -> onNewRecord -> not modified -> afterInsert. edit: beforeEdit -> Edit -> afterEdit (edit() in
//   Edit/Insert does nothing; on an empty view it inserts). post: beforePost -> required check -> write (or
//   cache) -> Browse on the posted row -> afterPost. cancel: beforeCancel -> Browse -> afterCancel. remove:
//   beforeDelete -> delete (or cache) -> Browse -> afterDelete; during an edit beforeDelete sees the record
//   as last posted (what the delete reverses), not the edit buffer (typedValue() reads that). post() and
//   cancel() in Browse do nothing; remove() in Insert cancels; remove() on an empty view raises; close()
//   drops buffer and log silently.
// - A throw (Abort or any other) from a before-handler leaves the state as it was, and an edit's buffer
//   as typed.
// - Navigation, refresh, append, key search and a master's move first post a modified record in
//   Edit/Insert, else cancel it; details do so before their master moves, posts or deletes.
// - Handlers may open, walk and post other datasets, and walk this one in afterPost and afterDelete.
// - A dataset never reads a whole table to open, search or step.
#pragma once

#include "platform/db/Bookmark.h"
#include "platform/db/Field.h"
#include "platform/db/FieldKind.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

class DataSet;
class DataSource;
class Database;
class RunningTotals;

using Handler = std::function<void(DataSet&)>;
using FilterPredicate = std::function<bool(DataSet&)>;   // true: the current record is visible

// A filter condition that can run in SQL: field <op> value (text compares as the engine does).
struct FieldCompare {
    enum Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
    QString field;
    Op op = Equal;
    QVariant value;
};

class DataSet {
public:
    using State = db::State;   // also reachable as DataSet::State
    // How a search compares a field with a value (locate, key search, filter conditions).
    enum class Match { Exact, CaseInsensitive, Prefix, PrefixCaseInsensitive,
                       NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    explicit DataSet(const QString& name = {});
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    QString name() const { return name_; }       // component name, used in error texts
    void setName(const QString& name) { name_ = name; }
    Database* database() const { return database_; }
    void setDatabase(Database* database);

    // --- life ---
    void open();
    void close();
    void setActive(bool active) { active ? open() : close(); }
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    // A record is being written: Edit or Insert.
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
    // While onCalcFields runs, state() is CalcFields; this is the state of the record being calculated
    // (Insert or Edit for the record being written, Browse for any other row read).
    State calcState() const { return calcState_; }

    // --- fields: declared before open; with none declared, open makes one per column ---
    Field& addField(const QString& name, FieldKind kind, int size = 0, FieldRole role = FieldRole::Data);
    Field& field(QStringView name) const;         // case-insensitive; throws DatabaseError if absent
    Field* findField(QStringView name) const;     // nullptr if absent
    const std::vector<Field*>& fields() const { return fieldList_; }
    void clearFields();                           // only while inactive

    // --- navigation ---
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);                     // returns the distance moved
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const;
    int recordCount() const;                      // counts the view; costs a count query
    int recNo() const;                            // 1-based position, 0 with no row
    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark& bookmark);  // raises if the row is gone
    bool bookmarkValid(const Bookmark& bookmark) const;
    virtual void refresh();                       // re-reads the current row and the view (keeps a change log)
    // Shows up to `count` rows of the view after `from` (from the start when null) to `visit`, one at a
    // time through the fields, as a filter handler sees them: no move, no events, nothing assignable.
    // Grids read ahead with it. Returns the number of rows visited.
    int readRows(const Bookmark& from, int count, const std::function<void(const Bookmark&)>& visit);

    // --- editing ---
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove();                                // Delete
    bool modified() const { return modified_; }
    // While a remove() from Edit runs its handlers (which see the record as last posted): the value that
    // `field`, a field of this dataset, holds in the edit buffer. Else the field's value.
    QVariant typedValue(const Field& field) const;
    // A post, a field assignment and their handlers each read the database as one state of it (one read
    // transaction, ended before any write: SharedReads.h), so rules that read a row several times read
    // the file once. A question to the user ends it, so none stays open meanwhile.
    void setSharedReads(bool on) { sharedReads_ = on; }
    bool canModify() const;
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

    // --- order and key search ---
    void setIndexFields(const QString& list);     // "A;B": the order and the search key; a prefix of an index
    QString indexFields() const { return indexFields_; }
    QStringList keyFields() const;                // the full search key (the index the list is a prefix of)
    void setKey();                                // State SetKey: assignments go to the search key
    void editKey() { setKey(); }
    bool gotoKey();                               // equality on the leading key fields that were assigned
    void gotoNearest();                           // first row at or after the assigned key
    bool findKey(const QVariantList& values);     // values of the leading key fields
    void findNearest(const QVariantList& values);
    bool locate(const QString& fields, const QVariantList& values, bool caseInsensitive = false,
                bool partialKey = false);
    QVariant lookup(const QString& fields, const QVariantList& values, const QString& resultFields);
                                                  // no move, no events; several result fields: a QVariantList

    // --- ranges and filters ---
    void setRange(const QVariantList& from, const QVariantList& to);   // on the leading key fields
    void cancelRange();
    bool hasRange() const { return !rangeFrom_.empty() || !rangeTo_.empty(); }
    void setFilter(FilterPredicate predicate);    // ANDed with onFilterRecord; active while filtered()
    void setFilterConditions(const QList<FieldCompare>& conditions);   // run in SQL where possible
    void clearFilter();
    void setFiltered(bool filtered);
    bool filtered() const { return filtered_; }
    FilterPredicate onFilterRecord;               // OnFilterRecord, used while filtered()

    // --- master/detail: this dataset's leading key fields follow the master's current buffer ---
    void setMaster(DataSource* master, const QString& masterFields);   // nullptr unlinks
    DataSource* master() const { return master_; }
    QString masterFields() const { return masterFields_.join(';'); }

    // --- cached updates (tables) ---
    virtual void setCachedUpdates(bool on);       // only with nothing pending; else DatabaseError
    virtual bool cachedUpdates() const { return false; }
    virtual bool updatesPending() const { return false; }
    virtual void applyUpdates() {}                // write the log inside the current transaction
    virtual void commitUpdates() {}               // forget the log once the transaction committed
    virtual void cancelUpdates() {}               // discard the log
    virtual void flushToDisk() {}

    // --- controls ---
    void disableControls();
    void enableControls();                        // nesting counted; the last one refreshes the sources
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    // --- events ---
    Handler beforeOpen, afterOpen, beforeClose, afterClose, beforeInsert, afterInsert, onNewRecord,
        beforeEdit, afterEdit, beforePost, afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete,
        beforeScroll, afterScroll, onCalcFields;

protected:
    // A row as the storage gives it: one value per field (stored fields only are filled by the storage).
    struct Row {
        qint64 id = 0;                            // storage identity: > 0 stored, < 0 waiting in a log
        std::vector<QVariant> values;
    };
    using RowFilter = std::function<bool(const Row&)>;

    struct Condition {
        int field = -1;
        Match match = Match::Exact;
        QVariant value;
    };
    // A search in view order: from the start (forward) or the end (backward), or from an anchor made of
    // leading sort-key values (complete with the row id to step past one row), keeping `conditions`.
    struct Seek {
        bool forward = true;
        std::vector<QVariant> anchor;
        bool inclusive = false;
        std::vector<Condition> conditions;
    };

    // --- the storage behind the view, given by Table and Query ---
    virtual void openStorage() = 0;               // check or create the fields, prepare
    virtual void closeStorage() = 0;
    virtual bool fetch(const Seek& seek, const RowFilter& accept, Row& out) = 0;
    virtual bool fetchById(qint64 id, Row& out) = 0;          // only rows in the view
    virtual qint64 countRows(const RowFilter& accept, const Row* before) = 0;  // rows before `before`, or all
    virtual void storeInsert(Row& row) = 0;                   // sets row.id
    virtual void storeUpdate(const Row& original, Row& row) = 0;
    virtual void storeDelete(const Row& row) = 0;
    virtual void orderChanged() {}                            // the index field list changed while open
    virtual void beginRowEdit(const Row& row) {}              // may refuse (record locked)
    virtual void endRowEdit(const Row& row) {}
    virtual void defaultValues(Row& row) {}                   // the table's defaults for a new record
    // Forgets the log once its transaction committed, without re-reading (no handler runs); true when
    // there was one, so the view needs a re-read.
    virtual bool forgetUpdates() noexcept { return false; }
    virtual QStringList requiredFields() const { return {}; } // required by the table itself

    // --- what the storage needs to know of the view ---
    const std::vector<int>& sortFields() const { return sortFields_; }   // field indices of the key order
    bool sortCaseInsensitive() const { return sortNoCase_; }
    const std::vector<Condition>& viewConditions() const;                // master link and filter conditions
    const std::vector<QVariant>& rangeFrom() const { return rangeFrom_; }
    const std::vector<QVariant>& rangeTo() const { return rangeTo_; }
    const QList<FieldCompare>& filterConditions() const { return filterConditions_; }
    bool hasFilterPredicate() const;
    bool masterBlocksView() const { return masterEmpty_; }   // master has no row: the detail is empty
    quint64 viewVersion() const { return viewVersion_; }      // moves whenever range, link or conditions change

    // Evaluation of the same view rules on rows held in memory (change logs, query results).
    bool rowInView(const Row& row) const;
    bool rowMatches(const Row& row, const Seek& seek) const;
    int compareRows(const Row& a, const Row& b) const;                   // view order, id last
    int compareToAnchor(const Row& row, const std::vector<QVariant>& anchor) const;
    int compareToAnchor(const std::vector<QVariant>& values, qint64 id, const std::vector<QVariant>& anchor) const;
    std::vector<QVariant> sortKeyOf(const Row& row) const;               // with the id last
    static int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive);

    void resolveSortFields(const QStringList& indexFields);              // storage tells the full key
    void setSortCaseInsensitive(bool on) { sortNoCase_ = on; }
    void resync();                                                       // re-read after the storage changed
    void renumberRow(qint64 from, qint64 to) noexcept;                   // a logged row got its stored id
    void closeWithoutEvents() noexcept;                                  // destructors: no handler may run
    void contentChanged() { ++contentStamp_; }                           // rows may have changed unseen
    int fieldIndexOf(const QString& name) const;
    const std::vector<int>& fieldIndices(const QString& list) const;     // "A;B" -> indices, throws if absent
    Field* makeField(const QString& name, FieldKind kind, int size, FieldRole role);

private:
    friend class Field;
    friend class DataSource;
    friend class Database;
    friend class RunningTotals;

    // Field access to the buffer of the present state.
    const QVariant& bufferValue(int index) const;
    void setBufferValue(Field& field, const QVariant& value);

    void checkActive() const;
    void checkBrowseMode();
    void doInsert(bool atEnd);
    void setState(State state);
    bool moveTo(const Seek& seek);
    void moveToEnd(bool forward);
    void step(bool forward);
    void setCurrent(Row row);
    void clearCurrent();
    void computeFields(Row& row);
    void fieldsChanged();                 // the current buffer's calculated and lookup fields are due
    void computePendingFields();
    struct PendingFields {
        bool pending;
        State state;
    };
    // A row shown for a moment in place of the current one (a filter's or a read-ahead's look) has its
    // own computed fields, due when read; the current buffer's stay as they were.
    PendingFields takePendingFields(State visitState);
    void restorePendingFields(const PendingFields& saved) noexcept;
    bool hasComputedFields() const { return computedFields_ > 0; }
    bool acceptRow(const Row& row);
    RowFilter rowFilter();
    bool searchKey(const std::vector<QVariant>& values, bool nearest);
    bool findRow(const QString& fields, const QVariantList& values, Match match, bool filtered, Row& out);
    QVariant resultOf(Row& row, const QString& resultFields);
    QVariant lookupValue(const LookupDef& def);
    Condition condition(int field, Match match, const QVariant& value) const;
    void followMaster();
    void masterChanged(Field* field);
    void checkRequired();
    void applyDefaults();
    void notifySources(const std::function<void(DataSource&)>& tell);
    void notifyData();
    void notifyState();
    void notifyField(Field* field);
    void notifyUpdateRecord();
    void notifyCheckBrowseMode();
    void afterScrollEvents();
    void fire(const Handler& handler);
    // Shows `row` for a moment in place of the current one, as readRows does.
    void visitRow(const Row& row, const std::function<void(const Bookmark&)>& visit);
    void touchRow(qint64 id);             // posted or deleted: running totals visit it again

    QString name_;
    Database* database_ = nullptr;
    std::vector<std::unique_ptr<Field>> ownedFields_;
    std::vector<Field*> fieldList_;
    State state_ = State::Inactive;
    Row current_, original_, keyBuffer_;
    std::vector<bool> keyAssigned_;
    bool hasCurrent_ = false;
    bool bof_ = true, eof_ = true;
    bool modified_ = false;
    bool readOnly_ = false;
    bool sharedReads_ = false;
    State stateBeforeKey_ = State::Browse;

    QString indexFields_;
    std::vector<int> sortFields_;
    bool sortNoCase_ = false;
    std::vector<QVariant> rangeFrom_, rangeTo_;

    FilterPredicate filter_;
    QList<FieldCompare> filterConditions_;
    bool filtered_ = false;

    DataSource* master_ = nullptr;
    QStringList masterFields_;
    bool masterEmpty_ = false;
    std::vector<QVariant> masterValues_;
    int masterListener_ = 0;
    Row savedCurrent_;
    bool hadCurrent_ = false;

    int controlsDisabled_ = 0;
    std::vector<DataSource*> sources_;
    int calcDepth_ = 0;
    State calcState_ = State::Browse;
    // Calculated and lookup fields of the current buffer are computed when one of them is read (or the
    // record is posted), in the state the buffer changed in, not once per assignment.
    int computedFields_ = 0;
    bool fieldsPending_ = false;
    const Row* typedDuringDelete_ = nullptr;   // the edit buffer while a remove() from Edit runs
    State pendingState_ = State::Browse;
    quint64 viewVersion_ = 0;
    // The view's conditions as of viewVersion_ and the filter flag: every row is tested against them.
    mutable std::vector<Condition> viewConditions_;
    mutable quint64 viewConditionsVersion_ = ~quint64(0);
    // Fields by the hash of their case-folded name: rules look fields up by name on every assignment,
    // and a lookup must not build a folded copy of the name each time.
    std::unordered_multimap<size_t, Field*> fieldsByName_;
    // The lists of field names the lookups and searches name, as indices: split and found once (a map
    // whose entries stay where they are while others are added).
    mutable std::unordered_map<QString, std::vector<int>> fieldLists_;
    std::vector<RunningTotals*> totals_;
    quint64 contentStamp_ = 0;
};

}  // namespace db
