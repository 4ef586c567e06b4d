// Errors of command handlers go to the application's exception handler (the shell installs the one that
// shows the fixed texts); no exception may cross Qt's event dispatch. guarded() wraps every command:
// db::Abort ends the command silently, anything else is handed to the handler.
#pragma once

#include <exception>
#include <functional>

class QObject;

namespace ui {

class ExceptionHandler {
public:
    virtual ~ExceptionHandler() = default;
    virtual void handleException(QObject *sender, const std::exception &error) = 0;
};

ExceptionHandler &exceptionHandler();
// Installs a handler (the caller keeps ownership) and returns the one it replaces; nullptr puts back
// the fallback, which only logs.
ExceptionHandler *setExceptionHandler(ExceptionHandler *handler);

// Runs the command; returns false when it threw (the abort included).
bool guarded(QObject *sender, const std::function<void()> &command) noexcept;

} // namespace ui
