// What the table installer and the data conversion show while they run: the "Please Wait..." window
// with its status text and bar, and the messages of a failed step. The shell implements it with
// widgets; tests record the calls. Nothing here may block on a user: messages are shown and the
// caller decides what follows.
#pragma once

#include <QString>

namespace data {

class InstallProgress {
public:
    virtual ~InstallProgress() = default;

    virtual void showWindow() = 0;                    // shown and brought to the front
    virtual void hideWindow() = 0;
    virtual void setStatus(const QString& text) = 0;  // repainted at once
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    virtual void processEvents() = 0;                 // let pending window messages run
    virtual void showMessage(const QString& text) = 0;
};

// Shows nothing: for callers that run the installer without a window.
class SilentInstallProgress : public InstallProgress {
public:
    void showWindow() override {}
    void hideWindow() override {}
    void setStatus(const QString&) override {}
    void setMaximum(int) override {}
    void setPosition(int) override {}
    void processEvents() override {}
    void showMessage(const QString&) override {}
};

}  // namespace data
