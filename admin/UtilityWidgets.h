// The pieces the utilities' windows build alike: their buttons, the date row and the button row.
#pragma once

#include <initializer_list>

class QDateEdit;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace utility_widgets {

// A push button named `name` that focus does not make the default: Enter stays with the window's own.
QPushButton* button(QWidget* parent, const char* name);

// The picker in dd/MM/yyyy with its calendar, `label` its buddy, the two at the left of a row.
QHBoxLayout* dateRow(QLabel* label, QDateEdit* picker);

// The buttons at the right of a row, in the order given.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

// A bar from 0 to 100 standing at 0.
void percentBar(QProgressBar* bar);

}  // namespace utility_widgets
