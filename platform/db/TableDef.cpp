/*
 * Lookups over a TableDef's lists by linear scan: a field by case-insensitive name, and the first
 * index carrying the Primary bit.
 */
#include "platform/db/TableDef.h"

namespace db {

const FieldDef* TableDef::field(const QString& fieldName) const
{
    for (const FieldDef& f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const IndexDef* TableDef::primaryIndex() const
{
    for (const IndexDef& i : indexes)
        if (i.has(IndexDef::Primary))
            return &i;
    return nullptr;
}

}  // namespace db
