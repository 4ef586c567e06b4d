// A dialog that cannot be closed while its work runs: the close box, Esc and done() are refused until
// setRunning(false). The utilities' windows run long work on the message loop, and closing them halfway
// would release their datasets under the running work.
#pragma once

#include <QDialog>

namespace ui {

class GuardedDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    bool running() const { return running_; }
    void done(int result) override;

protected:
    void setRunning(bool running) { running_ = running; }
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool running_ = false;
};

}  // namespace ui
