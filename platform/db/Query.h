// A dataset over the result of one SQL statement (quXxx), read-only. Every value comes in as a named,
// bound parameter, never as text spliced into the statement.
//   quItemNo.sql().clear(); quItemNo.sql() << "SELECT MAX(\"ItemNo\") FROM \"invitem\"" << "WHERE \"InvoiceNo\" = :InvoiceNo";
//   quItemNo.setDataSource(&dsInvoice);          // :InvoiceNo from dsInvoice's current row, by name
//   quItemNo.open(); double max = quItemNo.fields()[0]->asFloat();
//   quSearch.setParam("Code", code); quSearch.execSql();   // statements that return no rows
// With a data source, the query re-runs when that source's row moves or one of its fields changes.
#pragma once

#include "platform/db/DataSet.h"

#include <QStringList>
#include <QVariantMap>
#include <memory>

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

private:
    size_t startOf(const Seek& seek) const;
    bool viewIsWhole() const;
    QString statementText() const;
    QVariantMap boundValues() const;
    void sourceMoved();
    QVariantMap sourceValues() const;   // the parameters taken from the data source, by name

    QStringList sql_;
    QVariantMap params_;
    DataSource* paramSource_ = nullptr;
    int listenerId_ = 0;
    int rowsAffected_ = 0;
    bool autoFields_ = false;
    QStringList paramNames_;
    QVariantMap lastSourceValues_;
    std::vector<Row> rows_;
    qint64 rowsExamined_ = 0;
};

}  // namespace db
