// A saved position of a dataset: DataSet::bookmark() and gotoBookmark().
//   db::Bookmark here = ds.bookmark(); ...walk...; ds.gotoBookmark(here);
#pragma once

#include <QtGlobal>

namespace db {

struct Bookmark {
    qint64 id = 0;             // the row's identity; 0: no row
    bool isNull() const { return id == 0; }
    bool operator==(const Bookmark&) const = default;
};

}  // namespace db
