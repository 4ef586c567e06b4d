/*
 * Checks each dialog a test shows against the front of a queue of expected objectNames, runs that
 * entry's script on the shown dialog and closes it if it is still open, returning its result
 * without an event loop.
 */
#include "platform/ui/ScriptedModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <stdexcept>

namespace ui {

// Unless a test replaces it, a problem throws std::logic_error out of run.
ScriptedModalRunner::ScriptedModalRunner()
    : onUnexpected([](const QString &problem) { throw std::logic_error(problem.toStdString()); })
{
    setModalRunner(this);
}

ScriptedModalRunner::~ScriptedModalRunner()
{
    setModalRunner(nullptr);
}

void ScriptedModalRunner::expect(const QString &objectName, Script script)
{
    m_expected.emplace_back(objectName, std::move(script));
}

int ScriptedModalRunner::run(QDialog &dialog)
{
    m_shown << dialog.objectName();
    if (m_expected.empty() || m_expected.front().first != dialog.objectName()) {
        onUnexpected(QStringLiteral("unexpected modal window %1 (expected %2)")
                         .arg(dialog.objectName(),
                              m_expected.empty() ? QStringLiteral("none") : m_expected.front().first));
        return QDialog::Rejected;
    }
    const Script script = std::move(m_expected.front().second);
    m_expected.pop_front();

    // As on a desktop, the window that opened the dialog is the active one again once it has closed.
    QPointer<QWidget> opener = QApplication::activeWindow();
    // Its destructor runs on every exit from run, even when the script throws, and reactivates the
    // opener only while it still exists and is visible.
    struct Reactivate {
        QPointer<QWidget>& window;
        ~Reactivate()
        {
            if (window && window->isVisible())
                window->activateWindow();
        }
    } reactivate{opener};
    // Preset so that a window closed without accept() reports Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (script)
        script(dialog);
    if (dialog.isVisible())
        dialog.close();
    if (dialog.isVisible()) {
        dialog.hide();
        onUnexpected(QStringLiteral("modal window %1 refused to close").arg(dialog.objectName()));
    }
    return dialog.result();
}

} // namespace ui
