/*
 * Implements data::InstallProgress as a fixed-size dialog; after each visible change processEvents
 * repaints it while user input stays queued, so the user cannot act during the work.
 */
#include "shell/InstallProgressWindow.h"

#include "platform/ui/MessageService.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

// A title without border icons, in front of every other window: the user can neither close nor lose it
// while tables are rebuilt.
InstallProgressWindow::InstallProgressWindow(const QString& caption, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("fmInstallStatus"));
    setWindowTitle(caption);
    setFixedSize(276, 78);
    status_ = new QLabel(QStringLiteral("Working"), this);
    status_->setGeometry(12, 8, 252, 17);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("prog"));
    bar_->setGeometry(8, 28, 249, 17);
    bar_->setTextVisible(false);
    // 0 to 100 until setMaximum changes the upper end only.
    bar_->setRange(0, 100);
}

void InstallProgressWindow::showWindow() {
    // Centred on the available area of its own screen; show, not exec, so control returns to the
    // work at once.
    move(screen()->availableGeometry().center() - rect().center());
    show();
    raise();
    processEvents();
}

void InstallProgressWindow::hideWindow() { hide(); }

void InstallProgressWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

// Escape reaches QDialog::reject; left empty, it keeps the dialog open and emits no rejected
// signal.
void InstallProgressWindow::reject() {}

void InstallProgressWindow::setStatus(const QString& text) {
    status_->setText(text);
    processEvents();
}

// No repaint here; the next setPosition or setStatus brings it.
void InstallProgressWindow::setMaximum(int maximum) { bar_->setMaximum(maximum); }

void InstallProgressWindow::setPosition(int position) {
    bar_->setValue(position);
    processEvents();
}

void InstallProgressWindow::processEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void InstallProgressWindow::showMessage(const QString& text) { ui::messages().showFixed(ui::MessageKind::Plain, text); }
