/*
 * Sends exceptions from guarded commands to one installed handler, and a logging fallback handles
 * them when none is installed. guarded catches everything. db::Abort is dropped silently, a
 * std::exception is reported, and anything else is reported as a runtime_error. report also
 * catches a handler that throws.
 */
#include "platform/ui/ExceptionHandler.h"

#include "platform/db/DatabaseError.h"

#include <QObject>
#include <QtDebug>

#include <stdexcept>

namespace ui {

namespace {

class LoggingHandler final : public ExceptionHandler {
public:
    void handleException(QObject *sender, const std::exception &error) override
    {
        qCritical("Unhandled error in %s: %s",
                  sender ? qPrintable(sender->objectName()) : "(no sender)", error.what());
    }
};

LoggingHandler fallback;
ExceptionHandler *current = &fallback;

void report(QObject *sender, const std::exception &error) noexcept
{
    try {
        current->handleException(sender, error);
    } catch (...) {
        // A handler that fails itself must still not unwind through the event loop.
        qCritical("The exception handler failed while reporting: %s", error.what());
    }
}

} // namespace

ExceptionHandler &exceptionHandler()
{
    return *current;
}

ExceptionHandler *setExceptionHandler(ExceptionHandler *handler)
{
    // nullptr stands for the fallback, so passing the returned value back to setExceptionHandler
    // restores exactly what was there.
    ExceptionHandler *previous = current == &fallback ? nullptr : current;
    current = handler ? handler : &fallback;
    return previous;
}

bool guarded(QObject *sender, const std::function<void()> &command) noexcept
{
    try {
        command();
        return true;
    } catch (const db::Abort &) {
    } catch (const std::exception &error) {
        report(sender, error);
    } catch (...) {
        report(sender, std::runtime_error("Unknown error"));
    }
    return false;
}

} // namespace ui
