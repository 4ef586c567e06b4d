// A dataset over one stored table (taXxx): reads by key and in key-order pages, never the whole table;
// posts directly (only changed columns; accumulators as deltas) or into its change log (cached updates).
//   db::Table taStock("taStock");
//   taStock.setDatabase(&dsOndrel); taStock.setTableName("stock.db");   // case-insensitive, ".db" optional
//   taStock.addField("StockOnHand", db::FieldKind::Float).accumulator = true;
//   taStock.setCachedUpdates(true); ... dsOndrel.applyUpdates({&taStock});
#pragma once

#include "platform/db/DataSet.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace db {

struct TableDef;
class ChangeLog;
class Dialect;
class Statement;

class Table : public DataSet {
public:
    explicit Table(const QString& name = {});
    ~Table() override;

    void setTableName(const QString& fileName);   // "client.DB" -> table "client"
    QString tableName() const { return tableName_; }
    bool exists() const;
    void emptyTable();                            // every row, no row events; the table stays
    void setExclusive(bool on) { exclusive_ = on; }   // open holds the data folder's sole-user lock
    bool exclusive() const { return exclusive_; }
    static void create(Database& database, const TableDef& def);

    // A document's header from Edit or Delete to its Save, Cancel or close: the current record's lock is
    // held beyond posts, so another copy's edit, delete or lock of it is refused (RecordLocked), and the
    // record is read again under it ("Record/Key deleted." when another copy removed it). One at a time.
    void holdRecordLock();
    void releaseRecordLock() noexcept;
    bool holdsRecordLock() const { return heldLock_ != 0; }

    // Rows whose columns the posting rules simply overwrite (last prices, a customer's last trade date):
    // at apply, a column another copy changed meanwhile is no conflict; the later write stands.
    void setLastWriterWins(bool on) { lastWriterWins_ = on; }

    void refresh() override;                      // also forgets the rows read ahead
    void setCachedUpdates(bool on) override;
    bool cachedUpdates() const override { return cached_; }
    bool updatesPending() const override;
    void applyUpdates() override;
    // The values of `field` in the rows the change log holds, as read and as changed, each once: the rows
    // an apply of the log writes.
    QVariantList loggedValues(QStringView field) const;
    void commitUpdates() override;
    void cancelUpdates() override;
    void flushToDisk() override;
    // A point in the change log to come back to, for a record's post whose rules fail part way:
    // rollBackUpdates() puts the log back as it stood at markUpdates() (a log the table opens meanwhile
    // goes back to empty), dropUpdatesMark() keeps what came since. One mark at a time; applying,
    // committing or cancelling the log drops it.
    void markUpdates();
    void rollBackUpdates();
    void dropUpdatesMark() noexcept;

protected:
    void openStorage() override;
    void orderChanged() override;
    void closeStorage() override;
    bool fetch(const Seek& seek, const RowFilter& accept, Row& out) override;
    bool fetchById(qint64 id, Row& out) override;
    qint64 countRows(const RowFilter& accept, const Row* before) override;
    void storeInsert(Row& row) override;
    void storeUpdate(const Row& original, Row& row) override;
    void storeDelete(const Row& row) override;
    void beginRowEdit(const Row& row) override;
    void endRowEdit(const Row& row) override;
    void defaultValues(Row& row) override;
    bool forgetUpdates() noexcept override;
    QStringList requiredFields() const override;

private:
    struct Sql;
    struct Page;
    struct SharedRead;
    SharedRead* sharedRead();   // the rows read during the connection's shared read; null without one
    void resolveOrder(Sql& sql);
    bool fetchBase(const Seek& seek, const RowFilter& accept, const Row* limit, Row& out);
    bool fetchLogged(const Seek& seek, const RowFilter& accept, Row& out) const;
    // The log's present entries in key order (ChangeLog::order), kept as entries are logged.
    int compareEntries(size_t a, size_t b) const;
    void orderLog() const;
    void unorderEntry(qint64 id);
    void orderEntry(qint64 id);
    void readRow(const Statement& st, Row& row) const;
    const Dialect& dialect() const;
    QStringList primaryKeyColumns() const;   // quoted, as the primary index compares them
    // The apply's writes pass `stored` (the new row's id) or `batched`: their answers may come later,
    // as Statement::execWriteThen gives them; a post's are waited for.
    void writeInsert(Row& row, const std::function<void(qint64 id)>& stored = {});
    void writeUpdate(const Row& original, const Row& row, bool batched = false);
    void writeDelete(const Row& original, bool batched = false);
    void checkUnchanged(const Row& original, const Row* wanted) const;
    void checkLimits(const Row& row) const;

    QString tableName_;
    bool exclusive_ = false;
    bool holdsExclusive_ = false;
    bool cached_ = false;
    bool lastWriterWins_ = false;
    bool updatesMarked_ = false;
    qint64 heldLock_ = 0;
    std::unique_ptr<ChangeLog> log_;
    std::unique_ptr<Sql> sql_;
    std::shared_ptr<const Page> page_;
    std::unique_ptr<SharedRead> shared_;
};

}  // namespace db
