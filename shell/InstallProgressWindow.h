// The "Please Wait..." window of the table install and the data conversion: a status line and a bar,
// repainted as the work goes on, without taking the user's input. It stays on top, centred, and only the
// work hides it: the title bar has no close button and Escape or a close request is ignored.
#pragma once

#include "data/InstallProgress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

class InstallProgressWindow : public QDialog, public data::InstallProgress {
    Q_OBJECT
public:
    explicit InstallProgressWindow(const QString& caption, QWidget* owner = nullptr);

    void showWindow() override;
    void hideWindow() override;
    void setStatus(const QString& text) override;
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    void processEvents() override;
    void showMessage(const QString& text) override;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* status_;
    QProgressBar* bar_;
};
