/*
 * Declares a table's stored record-layout fields on a dataset, flagging Currency-kind fields as
 * currency; an unknown file name throws std::logic_error instead of leaving the dataset without
 * fields.
 */
#include "reports/ReportData.h"

#include "data/RecordLayouts.h"
#include "platform/db/DataSet.h"

#include <stdexcept>

namespace reports {

void declareTableFields(db::DataSet &dataSet, const char *fileName)
{
    const data::TableLayout *layout = data::findRecordLayout(QLatin1StringView(fileName));
    if (!layout)
        throw std::logic_error(std::string("no record layout for ") + fileName);
    for (const data::FieldLayout &f : layout->fields)
        if (f.stored())
            dataSet.addField(QString::fromLatin1(f.name), f.kind, f.size).currency = f.kind == db::FieldKind::Currency;
}

} // namespace reports
