// Sorvik's window: a tick's calls in their order and the close, failed saves shown one after the other
// with the previous mode put back and the window kept, the activation restarting the count; the built
// program run once, and the window's screenshot.
#include "sorvik/sorvik1.h"

#include "platform/db/EngineConfig.h"
#include "platform/lang/Translator.h"
#include "platform/ui/LayoutReview.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Mode = db::Session::ConfigMode;

// One ordered list shared by the fake session and timer, so a test sees their calls interleaved as
// the window made them.
struct Log {
    QStringList calls;
};

// The first `failures` saves throw "disk full" after being logged; later saves succeed.
class FakeSession final : public EngineSession {
public:
    FakeSession(Log& log, int failures) : log_(log), failures_(failures) {}
    void setActive(bool active) override { log_.calls << (active ? "active" : "inactive"); }
    Mode configMode() const override { return mode_; }
    // The mode is stored so configMode returns the last one set; it starts as Session.
    void setConfigMode(Mode mode) override
    {
        mode_ = mode;
        log_.calls << (mode == Mode::Persistent ? "persistent" : "session");
    }
    void saveConfigFile(bool registry) override
    {
        log_.calls << (registry ? "save with registry" : "save");
        if (failures_ > 0) {
            --failures_;
            throw std::runtime_error("disk full");
        }
    }

private:
    Log& log_;
    int failures_;
    Mode mode_ = Mode::Session;
};

// Logs starts with their interval and stops, without timing anything.
class FakeTimer final : public TickTimer {
public:
    explicit FakeTimer(Log& log) : log_(log) {}
    void start(int intervalMs) override { log_.calls << QStringLiteral("start %1").arg(intervalMs); }
    void stop() override { log_.calls << "stop"; }

private:
    Log& log_;
};

class SorvikTest : public ::testing::Test {
protected:
    // The error hook checks that the window is still shown when the error appears; it reads
    // `form`, so the test must assign the result there before a tick. The log is cleared after
    // show so only calls made by the test are compared.
    std::unique_ptr<TForm1> makeForm(int failures)
    {
        TForm1::Parts parts;
        parts.session = std::make_unique<FakeSession>(log, failures);
        parts.timer = std::make_unique<FakeTimer>(log);
        parts.showError = [this](const QString& message) {
            log.calls << "error " + message;
            EXPECT_TRUE(form->isVisible()) << "the window stays while the error is shown";
        };
        auto made = std::make_unique<TForm1>(std::move(parts));
        made->show();
        log.calls.clear();
        return made;
    }

    Log log;
    std::unique_ptr<TForm1> form;
};

TEST_F(SorvikTest, OneTickSavesPersistentlyAndCloses)
{
    form = makeForm(0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Please Wait......"));
    EXPECT_EQ(form->size(), QSize(283, 58));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    // The tick is called directly, not waited for.
    form->Timer1Timer();
    // Timer stopped, session activated, switched to persistent, saved with registry, switched back
    // and deactivated; the window then hides.
    EXPECT_EQ(log.calls, (QStringList{"stop", "active", "persistent", "save with registry", "session", "inactive"}));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SorvikTest, FailedSavesAreShownOneAfterTheOtherUntilOneSucceeds)
{
    form = makeForm(2);
    // On a failed save the mode is restored, the error shown, and the timer restarted at 4000 ms;
    // no deactivation follows.
    const QStringList failed{"stop", "active", "persistent", "save with registry", "session", "error disk full", "start 4000"};
    form->Timer1Timer();
    EXPECT_EQ(log.calls, failed) << "the mode is put back and the timer restarts only after the error";
    log.calls.clear();
    form->Timer1Timer();   // the session is still active from the failed tick
    EXPECT_EQ(log.calls, failed);
    EXPECT_TRUE(form->isVisible());
    log.calls.clear();
    form->Timer1Timer();
    // After two failures the third save succeeds and the run ends as in a plain tick.
    EXPECT_EQ(log.calls, (QStringList{"stop", "active", "persistent", "save with registry", "session", "inactive"}));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SorvikTest, AnActivationRestartsTheCount)
{
    form = makeForm(0);
    QEvent activate(QEvent::WindowActivate);
    // Activation starts the timer anew, and nothing else.
    QApplication::sendEvent(form.get(), &activate);
    EXPECT_EQ(log.calls, QStringList{"start 4000"});
}

// The program itself: it ends by itself about four seconds after its start, the file holding the defaults.
TEST(SorvikProgram, SavesTheDefaultConfigurationAndEnds)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dbengine.ini"));
    QProcess sorvik;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the engine's settings file into the temporary folder and runs without a display.
    environment.insert(QStringLiteral("TOLVANE_DBENGINE_INI"), file);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    sorvik.setProcessEnvironment(environment);
    sorvik.start(QStringLiteral(TOLVANE_BIN_DIR "/sorvik"), {});
    // 20 seconds is the limit for the program to end on its own.
    ASSERT_TRUE(sorvik.waitForFinished(20000));
    EXPECT_EQ(sorvik.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sorvik.exitCode(), 0);
    // Read back, the file equals the default configuration, and its bytes are exactly these.
    EXPECT_EQ(db::EngineConfig::read(file), db::EngineConfig{});
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("[Engine]\nBusyTimeout=3000\nCacheSize=16384\nJournal=Auto\n[Server]\nConnectTimeout=10\n"));
}

// The window in each language: its texts are fixed English, so the pictures are alike.
TEST(Screenshot, SorvikWindow)
{
    // Pictures are saved only when TOLVANE_SCREENSHOT_DIR is set; the layout check runs in every
    // case.
    const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
    Log log;
    TForm1::Parts parts;
    parts.session = std::make_unique<FakeSession>(log, 0);
    parts.timer = std::make_unique<FakeTimer>(log);
    TForm1 window(std::move(parts));
    for (lang::Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        window.show();
        QApplication::processEvents();
        // An empty list means the layout check found no fault in this language.
        EXPECT_EQ(ui::checkLayout(window), QStringList());
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(window, QString::fromLocal8Bit(folder),
                                           QStringLiteral("Form1-") + lang::languageTag(language)));
        }
    }
    // Puts English back so later tests start in it.
    lang::translator().setLanguage(lang::Language::English);
}

}  // namespace
