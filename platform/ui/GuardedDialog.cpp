/*
 * Overrides the three ways a dialog can end (done, the close box and Esc), so that each does
 * nothing while running_ is set.
 */
#include "platform/ui/GuardedDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace ui {

void GuardedDialog::done(int result)
{
    // The call is dropped, not deferred, so the dialog must call done again after
    // setRunning(false).
    if (running_)
        return;   // the run ends first
    QDialog::done(result);
}

void GuardedDialog::closeEvent(QCloseEvent* event)
{
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void GuardedDialog::keyPressEvent(QKeyEvent* event)
{
    // Only Esc is swallowed. Other keys go on, and any done() they trigger is refused above.
    if (running_ && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace ui
