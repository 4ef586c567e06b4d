// A report's view of one dataset: field names, the current record's values, first/next/eof,
// emptiness, opening and closing. The report engine reads data only through this interface, so
// it knows nothing of SQL or of how the rows are stored. A detail pipeline names its master: the
// dataset layer keeps the detail in step with the master's record, the engine only decides whether
// a master record without detail records is printed.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace report {

class Pipeline
{
public:
    explicit Pipeline(QString name) : m_name(std::move(name)) {}
    virtual ~Pipeline();
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    const QString &name() const { return m_name; }

    virtual QStringList fieldNames() const = 0;
    // The current record's value; null at eof or for an unknown field.
    virtual QVariant value(const QString &field) const = 0;

    // A field the report reads at every record, named once. The pipeline may keep in it where it
    // found the field, so that the reads after the first look no name up; `place` and `found` are
    // the pipeline's own.
    struct FieldRef
    {
        explicit FieldRef(QString field = {}) : name(std::move(field)) {}
        QString name;
        int place = -1;
        const void *found = nullptr;
    };
    // What value(field.name) gives.
    virtual QVariant fieldValue(FieldRef &field) const { return value(field.name); }
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual bool isEmpty() const = 0;
    virtual bool isOpen() const = 0;
    virtual void open() = 0;
    virtual void close() = 0;

    // The pipeline whose record this one details. A section walks its pipeline's master chain,
    // outermost first, up to a pipeline an enclosing section already walks. Field sources (never
    // walked) need no master: the dataset layer keeps them on the main record.
    Pipeline *master = nullptr;
    // A master record whose walked detail has no records is left out (the default), or printed
    // with its group bands and no detail lines.
    bool skipWhenNoRecords = true;
    bool openDataSource = true;     // open at report start when closed
    std::function<void(Pipeline &)> onRecordChange; // each record as the report traverses it

private:
    QString m_name;
};

} // namespace report
