/*
 * Adapts a db::DataSet to the Pipeline interface: navigation passes straight through, and reads
 * answer empty while the dataset is inactive or has no rows. fieldValue keeps a field's position
 * in the dataset's field list inside the FieldRef, so reading the same field at every record skips
 * the lookup by name.
 */
#include "platform/report/DataSetPipeline.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <algorithm>

namespace report {

DataSetPipeline::DataSetPipeline(QString name, db::DataSet &dataSet) : Pipeline(std::move(name)), m_dataSet(dataSet)
{
}

QStringList DataSetPipeline::fieldNames() const
{
    QStringList names;
    for (const db::Field *field : m_dataSet.fields())
        names.push_back(field->name());
    return names;
}

QVariant DataSetPipeline::value(const QString &field) const
{
    if (!m_dataSet.active() || m_dataSet.isEmpty())
        return {};
    const db::Field *found = m_dataSet.findField(field);
    return found ? found->value() : QVariant();
}

QVariant DataSetPipeline::fieldValue(FieldRef &field) const
{
    if (!m_dataSet.active() || m_dataSet.isEmpty())
        return {};
    // The place holds the field found there before unless the dataset made its fields anew.
    const std::vector<db::Field *> &fields = m_dataSet.fields();
    // The cached place is reused only while it is in range and the pointer there is still the
    // field found before; otherwise the field is looked up by name again.
    if (field.place < 0 || size_t(field.place) >= fields.size() || fields[size_t(field.place)] != field.found) {
        const db::Field *found = m_dataSet.findField(field.name);
        const auto at = std::find(fields.begin(), fields.end(), found);
        // A field found by name but absent from the field list is read without caching; an unknown
        // name gives an empty value.
        if (!found || at == fields.end())
            return found ? found->value() : QVariant();
        field.place = int(at - fields.begin());
        field.found = found;
    }
    return fields[size_t(field.place)]->value();
}

void DataSetPipeline::first()
{
    m_dataSet.first();
}

void DataSetPipeline::next()
{
    m_dataSet.next();
}

bool DataSetPipeline::eof() const
{
    return !m_dataSet.active() || m_dataSet.eof();
}

bool DataSetPipeline::isEmpty() const
{
    return !m_dataSet.active() || m_dataSet.isEmpty();
}

bool DataSetPipeline::isOpen() const
{
    return m_dataSet.active();
}

void DataSetPipeline::open()
{
    m_dataSet.open();
}

void DataSetPipeline::close()
{
    m_dataSet.close();
}

} // namespace report
