// Every modal window of the program (master windows by F6, dialogs, lookup dialogs, the logon) is shown
// through the one modal runner. The program's runner runs the dialog's own event loop; tests install a
// ScriptedModalRunner, which fills and closes each window from a script without a nested event loop.
#pragma once

#include "platform/ui/BusyCursor.h"

#include <memory>
#include <utility>

class QDialog;

namespace ui {

class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Shows the dialog modally and returns its result (QDialog::Accepted, Rejected or a done() code).
    virtual int run(QDialog &dialog) = 0;
};

ModalRunner &modalRunner();
// Installs another runner (the caller keeps ownership); nullptr puts the program's own back.
void setModalRunner(ModalRunner *runner);

inline int showModal(QDialog &dialog) { return modalRunner().run(dialog); }

// The pattern of the menu commands and F6: create the window under a cursor, show it modally, let the
// caller read it while it still exists, then release it under the cursor again.
template <class MakeWindow, class AfterShow>
int runModalWindow(MakeWindow make, AfterShow after, CursorId cursor = crBusy)
{
    decltype(make()) window;
    {
        CursorScope busy(cursor);
        window = make();
    }
    const int result = showModal(*window);
    after(*window, result);
    CursorScope busy(cursor);
    window.reset();
    return result;
}

template <class MakeWindow>
int runModalWindow(MakeWindow make, CursorId cursor = crBusy)
{
    return runModalWindow(std::move(make), [](auto &, int) {}, cursor);
}

} // namespace ui
