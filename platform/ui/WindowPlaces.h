// Each window opens where and as large as it was last left, run after run: a top-level window of the
// program (not Qt's own dialogs, message boxes or the splash) is put back at its first showing and its
// place noted whenever it is hidden, under its object name, in windows.ini of the window state folder
// (sys::windowStateFolder: $XDG_STATE_HOME/Tolvane). A window that was maximised opens maximised.
#pragma once

#include <QObject>

class QWidget;

namespace ui {

// Watches every window of the application while it lives (the program main holds one).
class WindowPlaceWatch final : public QObject {
public:
    WindowPlaceWatch();
    ~WindowPlaceWatch() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The two halves, for a window shown outside that watch.
void restoreWindowPlace(QWidget& window);
void saveWindowPlace(const QWidget& window);

// Whether a window's place is remembered: a named top-level window of the program itself.
bool remembersPlaceOf(const QWidget& window);

} // namespace ui
