// The edits of user names and passwords: typing turns into upper case, at most a given number of
// characters, a password shown as "*".
#pragma once

#include <QLineEdit>

namespace ui {

enum class Echo { Normal, Password };

// `name` is the edit's component name.
QLineEdit* upperCaseEdit(QWidget* parent, const char* name, int maxLength, Echo echo = Echo::Normal);

}  // namespace ui
