// Sorvik's one window (Form1): a small waiting window whose timer has the engine save its configuration
// persistently and then closes it, which ends the program. A tick that fails shows its error and the
// next tick, a full interval later, tries again from the start. The session, the timer and the error
// box are behind small interfaces so that tests drive the ticks without waiting.
#pragma once

#include "platform/db/Session.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QTimer;

// The engine session a tick works on (Session1).
class EngineSession {
public:
    virtual ~EngineSession() = default;
    virtual void setActive(bool active) = 0;
    virtual db::Session::ConfigMode configMode() const = 0;
    virtual void setConfigMode(db::Session::ConfigMode mode) = 0;
    virtual void saveConfigFile(bool registry) = 0;
};

// The window timer (Timer1): start() (re)starts the count.
class TickTimer {
public:
    virtual ~TickTimer() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
};

class TForm1 final : public QWidget {
    Q_OBJECT
public:
    static constexpr int interval = 4000;   // ms

    struct Parts {
        std::unique_ptr<EngineSession> session;   // default: a db::Session named "Session1"
        std::unique_ptr<TickTimer> timer;         // default: a window timer calling Timer1Timer
        std::function<void(const QString&)> showError;   // default: an error box
    };

    explicit TForm1(Parts parts = {});
    ~TForm1() override;

    QLabel* Panel1;

    void FormActivate();
    void Timer1Timer();

protected:
    bool event(QEvent* event) override;

private:
    void saveConfiguration();

    std::unique_ptr<EngineSession> Session1;
    std::unique_ptr<TickTimer> Timer1;
    std::function<void(const QString&)> showError_;
    bool ticking_ = false;
};
