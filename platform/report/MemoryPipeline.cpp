/*
 * Holds rows in memory and reads them through a view of row indexes that follow() rebuilds lazily
 * before every read or move. With no master, the view is every row. With a master, it holds the
 * rows whose own field equals the master's current key, and the cursor goes back to the first of
 * them whenever that key changes. open() and close() only set a flag and count the calls; a closed
 * pipeline reads as empty and at eof.
 */
#include "platform/report/MemoryPipeline.h"

namespace report {

MemoryPipeline::MemoryPipeline(QString name, QStringList fields, std::vector<QVariantList> rows)
    : Pipeline(std::move(name)), m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

void MemoryPipeline::addRow(QVariantList row)
{
    m_rows.push_back(std::move(row));
    // Marks the view stale, so the next call rebuilds it and includes the new row.
    m_followed = false;
}

void MemoryPipeline::followMaster(const Pipeline *source, QString sourceField, QString ownField)
{
    m_source = source;
    m_sourceField = std::move(sourceField);
    // -1 when ownField is not one of this pipeline's fields; follow() then shows no rows.
    m_ownField = m_fields.indexOf(ownField);
    m_followed = false;
}

void MemoryPipeline::follow() const
{
    if (!m_source) {
        if (!m_followed) {
            m_visible.resize(m_rows.size());
            for (size_t i = 0; i < m_rows.size(); ++i)
                m_visible[i] = int(i);
            m_position = 0;
            m_followed = true;
        }
        return;
    }
    const QVariant key = m_source->value(m_sourceField);
    // The view is rebuilt only on a key change, so the cursor stays where next() left it between
    // reads of an unchanged master.
    if (m_followed && key == m_followedKey)
        return;
    m_followedKey = key;
    m_followed = true;
    m_visible.clear();
    m_position = 0;
    // A null master key or a missing own field leaves the view empty, so eof() and isEmpty() are
    // true. Example: with master key 7, only rows whose own column holds 7 stay in view.
    if (key.isNull() || m_ownField < 0)
        return;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].value(m_ownField) == key)
            m_visible.push_back(int(i));
}

QVariant MemoryPipeline::value(const QString &field) const
{
    follow();
    const int column = m_fields.indexOf(field);
    if (!m_open || column < 0 || m_position >= m_visible.size())
        return {};
    return m_rows[m_visible[m_position]].value(column);
}

void MemoryPipeline::first()
{
    follow();
    m_position = 0;
}

void MemoryPipeline::next()
{
    follow();
    // Stops at the end, so calling next() again past the last row keeps eof() true.
    if (m_position < m_visible.size())
        ++m_position;
}

bool MemoryPipeline::eof() const
{
    follow();
    return !m_open || m_position >= m_visible.size();
}

bool MemoryPipeline::isEmpty() const
{
    follow();
    return !m_open || m_visible.empty();
}

void MemoryPipeline::open()
{
    m_open = true;
    m_followed = false;
    ++openCount;
}

void MemoryPipeline::close()
{
    m_open = false;
    ++closeCount;
}

} // namespace report
