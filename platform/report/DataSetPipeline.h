// A pipeline over a dataset of the dataset layer (a table or a query). The dataset's own master
// link or parameter source keeps it in step with its master record; this adapter only reads the
// current record (calculated and lookup fields included) and walks the rows.
#pragma once

#include "platform/report/Pipeline.h"

namespace db {
class DataSet;
}

namespace report {

class DataSetPipeline : public Pipeline
{
public:
    DataSetPipeline(QString name, db::DataSet &dataSet);

    db::DataSet &dataSet() const { return m_dataSet; }

    QStringList fieldNames() const override;
    QVariant value(const QString &field) const override;
    QVariant fieldValue(FieldRef &field) const override;
    void first() override;
    void next() override;
    bool eof() const override;
    bool isEmpty() const override;
    bool isOpen() const override;
    void open() override;
    void close() override;

private:
    db::DataSet &m_dataSet;
};

} // namespace report
