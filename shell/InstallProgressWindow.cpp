#include "shell/InstallProgressWindow.h"

#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

InstallProgressWindow::InstallProgressWindow(const QString& caption, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fmInstallStatus"));
    setWindowTitle(caption);
    status_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(bar_);
    setMinimumWidth(360);
}

void InstallProgressWindow::showWindow() {
    show();
    raise();
    processEvents();
}

void InstallProgressWindow::hideWindow() { hide(); }

void InstallProgressWindow::setStatus(const QString& text) {
    status_->setText(text);
    processEvents();
}

void InstallProgressWindow::setMaximum(int maximum) { bar_->setMaximum(maximum); }

void InstallProgressWindow::setPosition(int position) {
    bar_->setValue(position);
    processEvents();
}

void InstallProgressWindow::processEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void InstallProgressWindow::showMessage(const QString& text) { ui::messages().showFixed(ui::MessageKind::Plain, text); }
