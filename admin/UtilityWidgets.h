// The pieces the utilities' windows build alike: their buttons, the date row and the button row, and
// the log list that can be saved as a text file.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

class QDateEdit;
class QHBoxLayout;
class QLabel;
class QListWidget;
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

// Adds a line at the end of the log and shows it.
void addLogLine(QListWidget& log, const QString& line);
QStringList logLines(const QListWidget& log);

// How a window's save dialog for its log is set up.
struct LogFileDialog {
    QString objectName;
    QString title;
    QString suffix;          // given to a name typed without one
    QString filter;
    QString directory;       // empty: the dialog's own
    QString proposedName;    // empty: none
};

// Asks where to save the log; empty when the user cancels.
QString askLogFile(QWidget* parent, const LogFileDialog& logFile);

// Writes the lines as UTF-8, each ended by a newline, replacing the file only once all is written.
// On failure says "CannotSaveLog" with the path and returns false.
bool saveLogLines(const QString& path, const QStringList& lines);

}  // namespace utility_widgets
