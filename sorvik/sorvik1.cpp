/*
 * Runs Sorvik's waiting window. The constructor lays out one raised label and fills any part left
 * empty in Parts with a real engine session, a QTimer-backed timer or a message box, then starts
 * the timer. Each tick stops the timer and activates the session. It switches the configuration
 * mode to persistent for the save and back again, deactivates the session and closes the window. A
 * thrown error is shown and the timer started again, and a window activation restarts the count
 * unless a tick is running.
 */
#include "sorvik/sorvik1.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

class DbSession final : public EngineSession {
public:
    void setActive(bool active) override { session_.setActive(active); }
    db::Session::ConfigMode configMode() const override { return session_.configMode(); }
    void setConfigMode(db::Session::ConfigMode mode) override { session_.setConfigMode(mode); }
    void saveConfigFile(bool registry) override { session_.saveConfigFile(registry); }

private:
    db::Session session_{QStringLiteral("Session1")};
};

class WindowTimer final : public TickTimer {
public:
    WindowTimer(QObject* owner, std::function<void()> tick) : timer_(owner)
    {
        // owner is the connection's context, so the slot is dropped when owner is destroyed.
        QObject::connect(&timer_, &QTimer::timeout, owner, std::move(tick));
    }
    void start(int intervalMs) override { timer_.start(intervalMs); }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

}  // namespace

TForm1::TForm1(Parts parts)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      Panel1(new QLabel(this)), Session1(std::move(parts.session)), Timer1(std::move(parts.timer)),
      showError_(std::move(parts.showError))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Please Wait......"));
    setFixedSize(283, 58);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setText(QStringLiteral("Saving the database engine's configuration..."));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);

    if (!Session1)
        Session1 = std::make_unique<DbSession>();
    if (!Timer1)
        Timer1 = std::make_unique<WindowTimer>(this, [this] { Timer1Timer(); });
    if (!showError_)
        showError_ = [this](const QString& message) { QMessageBox::critical(this, windowTitle(), message); };
    // Started here, so ticks run even if the window is never activated.
    Timer1->start(interval);
}

TForm1::~TForm1() = default;

bool TForm1::event(QEvent* event)
{
    // Each activation restarts the full count, so activating just before a tick would fire pushes
    // that tick a whole interval later.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TForm1::FormActivate()
{
    if (!ticking_)   // a tick restarts the timer itself once it is done
        Timer1->start(interval);
}

void TForm1::Timer1Timer()
{
    // No tick may start while one runs (its error box included); the next waits a full interval.
    Timer1->stop();
    ticking_ = true;
    // The guard clears ticking_ on every way out: success, the error return, or an exception from
    // close.
    const auto done = qScopeGuard([this] { ticking_ = false; });
    try {
        Session1->setActive(true);
        saveConfiguration();
        Session1->setActive(false);
    } catch (const std::exception& error) {
        showError_(QString::fromUtf8(error.what()));
        Timer1->start(interval);
        return;
    }
    close();
}

void TForm1::saveConfiguration()
{
    // The previous mode is restored after both a successful and a failed save; the rethrow lets
    // Timer1Timer show the error.
    const db::Session::ConfigMode previous = Session1->configMode();
    Session1->setConfigMode(db::Session::ConfigMode::Persistent);
    try {
        Session1->saveConfigFile(true);
    } catch (...) {
        Session1->setConfigMode(previous);
        throw;
    }
    Session1->setConfigMode(previous);
}
