// A pipeline over rows held in memory: the engine's own tests, and reports whose rows code builds.
// followMaster() filters the rows by the master pipeline's current key, as the dataset layer's
// master/detail link would; the filter is re-evaluated whenever the master's key changes.
#pragma once

#include "platform/report/Pipeline.h"

#include <vector>

namespace report {

class MemoryPipeline : public Pipeline
{
public:
    MemoryPipeline(QString name, QStringList fields, std::vector<QVariantList> rows = {});

    void addRow(QVariantList row);
    void followMaster(const Pipeline *source, QString sourceField, QString ownField);

    QStringList fieldNames() const override { return m_fields; }
    QVariant value(const QString &field) const override;
    void first() override;
    void next() override;
    bool eof() const override;
    bool isEmpty() const override;
    bool isOpen() const override { return m_open; }
    void open() override;
    void close() override;

    int openCount = 0;
    int closeCount = 0;

private:
    void follow() const;

    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    bool m_open = false;
    const Pipeline *m_source = nullptr;
    QString m_sourceField;
    int m_ownField = -1;
    mutable QVariant m_followedKey;
    mutable bool m_followed = false;
    mutable std::vector<int> m_visible; // indexes of the rows in view
    mutable size_t m_position = 0;
};

} // namespace report
