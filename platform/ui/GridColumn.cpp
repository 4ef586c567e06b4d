/*
 * Reads and writes a column list of one tab-separated "field, width, title" line per column.
 */
#include "platform/ui/GridColumn.h"

#include <QStringList>

namespace ui {

QList<GridColumn> parseColumnList(const QString &text)
{
    QList<GridColumn> columns;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        const QString field = parts.value(0).trimmed();
        if (field.isEmpty())
            continue;
        bool ok = false;
        const int width = parts.value(1).trimmed().toInt(&ok);
        // The title is everything after the second tab, with any further tabs joined as spaces.
        const QString title = parts.size() > 2 ? parts.mid(2).join(QLatin1Char(' ')) : field;
        // Only a width from 1 to 200 is kept. For example, "Name\t0" or "Name\tabc" gives 10.
        columns.append({field, ok && width > 0 && width <= 200 ? width : 10, title});
    }
    return columns;
}

QString formatColumnList(const QList<GridColumn> &columns)
{
    QStringList lines;
    for (const GridColumn &column : columns)
        lines << column.field + QLatin1Char('\t') + QString::number(column.width) + QLatin1Char('\t') + column.title;
    return lines.join(QLatin1Char('\n'));
}

} // namespace ui
