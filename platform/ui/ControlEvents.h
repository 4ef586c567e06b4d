// Handlers on the plain events of a control, as the windows' enter, exit and double-click handlers are
// written: the focus got or lost, a double click. Each handler runs guarded on behalf of `context`.
#pragma once

#include <QEvent>

#include <functional>

class QObject;
class QWidget;

namespace ui {

// Runs `handler` whenever `control` receives an event of `type`; the event still reaches the control.
// On a bound edit's focus-out, the typing is written into its field first; a refused value runs nothing.
void onEvent(QWidget *control, QEvent::Type type, QObject *context, std::function<void()> handler);

// The control's exit handler: the focus left it, other than for the Cancel button.
void onExit(QWidget *control, QObject *context, std::function<void()> handler);

} // namespace ui
