// The window-test harness, for any test folder whose main creates a QApplication on the offscreen
// platform: message boxes and modal windows answered from scripts (an unexpected one fails the test),
// errors of commands recorded instead of shown, and temporary program and data folders.
#pragma once

#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ScriptedModalRunner.h"

#include <QApplication>
#include <QObject>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace uitest {

class RecordingExceptionHandler final : public ui::ExceptionHandler {
public:
    RecordingExceptionHandler() { m_previous = ui::setExceptionHandler(this); }
    ~RecordingExceptionHandler() override { ui::setExceptionHandler(m_previous); }
    void handleException(QObject *, const std::exception &error) override { errors.emplace_back(error.what()); }
    std::vector<std::string> errors;

private:
    ui::ExceptionHandler *m_previous = nullptr;
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest()
        : messages([](const QString &problem) { ADD_FAILURE() << problem.toStdString(); })
    {
        modals.onUnexpected = [](const QString &problem) { ADD_FAILURE() << problem.toStdString(); };
    }
    ~WindowTest() override
    {
        EXPECT_EQ(messages.pending(), 0) << "expected message boxes were not shown";
        EXPECT_TRUE(modals.allShown()) << "expected modal windows were not shown";
    }

    // Shows a window and makes it the active one, so focus changes deliver their events offscreen.
    static void showActive(QWidget &window)
    {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }

    QString programFolder() const { return m_program.path(); }
    QString dataFolder() const { return m_data.path(); }

    ui::ScriptedMessageService messages;
    ui::ScriptedModalRunner modals;
    RecordingExceptionHandler errors;

private:
    QTemporaryDir m_program;
    QTemporaryDir m_data;
};

} // namespace uitest
