// A dataset over the result of one SQL statement (quXxx), read-only. Every value comes in as a named,
// bound parameter, never as text spliced into the statement.
//   quItemNo.sql().clear(); quItemNo.sql() << "SELECT MAX(\"ItemNo\") FROM \"invitem\"" << "WHERE \"InvoiceNo\" = :InvoiceNo";
//   quItemNo.setDataSource(&dsInvoice);          // :InvoiceNo from dsInvoice's current row, by name
//   quItemNo.open(); double max = quItemNo.fields()[0]->asFloat();
//   quSearch.setParam("Code", code); quSearch.execSql();   // statements that return no rows
// With a data source, the query re-runs when that source's row moves or one of its fields changes;
// while the source is closed or has no row, a query that takes a parameter from it is empty.
//
// A small result is held whole. A larger one (a report over a year of journal rows) is copied while it
// is read at open into a temporary table of the connection, a page of rows a record, and read back a
// page at a time by position, so memory holds a few pages however many rows there are. Either way the
// result is the snapshot taken at open. The copy is only made while no transaction is open, so it is committed at once and no
// rollback can take it away; a result read inside a transaction (it shows that transaction's rows)
// is held whole.
#pragma once

#include "platform/db/DataSet.h"

#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace db {

class Connection;
class Statement;
}  // namespace db
struct sqlite3_stmt;
namespace db {

class Query : public DataSet {
public:
    explicit Query(const QString& name = {});
    ~Query() override;

    QStringList& sql() { return sql_; }
    const QStringList& sql() const { return sql_; }
    void setSql(const QString& text);
    void setParam(const QString& name, const QVariant& value);   // by name without ':'; QDate etc. typed
    QVariant param(const QString& name) const;
    void clearParams();
    QStringList paramNames() const;               // as they appear in the statement
    void setDataSource(DataSource* source);       // unset parameters come from this source's current row
    DataSource* dataSource() const { return paramSource_; }
    void prepare();                               // checks the statement and its parameters
    void execSql();                               // runs a statement; rowsAffected() tells how many rows
    int rowsAffected() const { return rowsAffected_; }

protected:
    void openStorage() override;
    void closeStorage() override;
    bool fetch(const Seek& seek, const RowFilter& accept, Row& out) override;
    bool fetchById(qint64 id, Row& out) override;
    qint64 countRows(const RowFilter& accept, const Row* before) override;
    void storeInsert(Row& row) override;
    void storeUpdate(const Row& original, Row& row) override;
    void storeDelete(const Row& row) override;

    // Rows looked at by searches and counts since the open: tests hold a walk to a few looks per step.
    qint64 rowsExamined() const { return rowsExamined_; }
    // Rows held in memory now: the whole result, or the cached pages of a copied one.
    qint64 rowsHeld() const;
    bool copied() const { return !table_.isEmpty(); }   // the result was copied to a temporary table

private:
    // A held result keeps its rows' values side by side in one block, `width` values a row: no
    // allocation per row, and a walk reads memory in order. A page of a copied result keeps its record
    // as stored and turns a row into values only when the row is read.
    struct Page {
        qint64 first = 1;                 // position (and id) of the first row
        size_t width = 0;                 // values a row (the dataset's fields)
        qint64 rows = 0;
        std::vector<QVariant> values;     // held: the rows' values
        QByteArray stored;                // copied: the page's record
        std::vector<qint32> offsets;      // copied: where each row's column starts in `stored`
        // The last text read of each column, kept while the next rows repeat its bytes.
        mutable std::vector<qint32> textAt;
        mutable std::vector<QVariant> textValue;
        qint64 end() const { return first + rows; }
    };
    struct Column {
        QString name;
        std::optional<FieldKind> declared;
    };

    Connection& connection() const;
    bool readResult(Connection& c, bool mayStop, std::vector<std::vector<QVariant>>& raw);
    void declareFields(const std::vector<std::vector<QVariant>>& raw);
    FieldKind kindOfValues(const std::vector<std::vector<QVariant>>& raw, size_t column);
    void appendRow(Page& page, std::vector<QVariant>& raw) const;
    void readRow(const Page& page, qint64 position, Row& into) const;
    bool rowTaken(const Page& page, qint64 position, const Seek* seek, const RowFilter& accept, Row& candidate);
    bool copyResult(Connection& c, Statement& st, const std::vector<std::vector<QVariant>>& raw);
    std::shared_ptr<const Page> pageAt(qint64 position);
    void dropTables() noexcept;
    qint64 startOf(const Seek& seek) const;
    bool viewIsWhole() const;
    QString statementText() const;
    QVariantMap boundValues() const;
    void sourceMoved();
    bool waitsOnSource() const;
    QVariantMap sourceValues() const;   // the parameters taken from the data source, by name

    QStringList sql_;
    QVariantMap params_;
    DataSource* paramSource_ = nullptr;
    int listenerId_ = 0;
    int rowsAffected_ = 0;
    bool autoFields_ = false;
    QStringList paramNames_;
    QVariantMap lastSourceValues_;
    bool lastWaited_ = false;
    std::vector<Column> columns_;
    std::vector<int> fieldOfColumn_;
    std::vector<char> mapped_;                        // by field: some column gives its value
    qint64 rowCount_ = 0;
    std::shared_ptr<const Page> whole_;              // a result held whole
    QString table_;                                   // or the temporary table holding it
    std::unique_ptr<Statement> pageRead_;
    std::vector<std::shared_ptr<const Page>> pages_;  // cached pages of the table, last used first
    // Of the copied rows read past the first ones: a column's first value that is not null, and whether
    // any was a real (the kind of an expression column is judged by them).
    std::vector<QVariant> copiedFirst_;
    std::vector<char> copiedReal_;
    qint64 rowsExamined_ = 0;
};

}  // namespace db
