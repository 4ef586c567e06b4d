// The one place where a field's value turns into the text a control shows and back: the display
// format while browsing, the edit format while editing, short dates, and typed numbers read the way
// they are shown ("(2.00)" is -2). Used by the edits, the grid and the lookup controls alike.
#pragma once

#include "platform/lang/Key.h"

#include <QString>

#include <stdexcept>

namespace db {
class Field;
}

namespace ui {

// Typed text that the field's kind cannot read: the message key that says so in the user's language,
// with the text as its argument; what() keeps the English ("'abc' is not a valid floating point value").
class UnreadableText : public std::runtime_error {
public:
    UnreadableText(const std::string &what, const lang::Key &key, const QString &text)
        : std::runtime_error(what), key(key), text(text) {}
    lang::Key key;
    QString text;
};

QString displayText(const db::Field &field);
QString editText(const db::Field &field);
// Writes typed text into the field (empty text clears it). Throws UnreadableText for text that cannot
// be read as the field's kind (for an integer kind also a fraction or a number beyond what the kind
// holds, for a date one that is no date); the field's own validation may throw as well.
void setFieldText(db::Field &field, const QString &text);
// setFieldText for what the user typed into a control: unreadable text is refused at the field with its
// message (a warning in the user's language) and a silent abort, so that the control keeps the typing
// for correction.
void writeTypedText(db::Field &field, const QString &text);

} // namespace ui
