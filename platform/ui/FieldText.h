// The one place where a field's value turns into the text a control shows and back: the display
// format while browsing, the edit format while editing, short dates, and typed numbers read the way
// they are shown ("(2.00)" is -2). Used by the edits, the grid and the lookup controls alike.
#pragma once

#include <QString>

namespace db {
class Field;
}

namespace ui {

QString displayText(const db::Field &field);
QString editText(const db::Field &field);
// Writes typed text into the field (empty text clears it). Throws std::runtime_error for text that
// cannot be read as the field's kind (for an integer kind also a fraction or a number beyond what
// the kind holds); the field's own validation may throw as well.
void setFieldText(db::Field &field, const QString &text);

} // namespace ui
