// One column of a data grid: the field it shows, its width in characters and its title. A window's
// column list comes from the language file as lines "Field<TAB>Width<TAB>Title", so that each
// language can name and size the columns.
#pragma once

#include <QList>
#include <QString>

namespace ui {

struct GridColumn {
    QString field;
    int width = 10;   // characters
    QString title;

    bool operator==(const GridColumn &) const = default;
};

// Lines that do not hold a field name are skipped; a missing or bad width gives 10, a missing title
// the field name.
QList<GridColumn> parseColumnList(const QString &text);
QString formatColumnList(const QList<GridColumn> &columns);

} // namespace ui
