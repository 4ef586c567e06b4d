// Records the errors that reach the application's exception handler, installed for its lifetime, so that
// a test can expect one or fail on any it did not expect.
#pragma once

#include "platform/ui/ExceptionHandler.h"

#include <QStringList>

namespace testsupport {

class RecordingExceptionHandler : public ui::ExceptionHandler
{
public:
    RecordingExceptionHandler();
    ~RecordingExceptionHandler() override;
    RecordingExceptionHandler(const RecordingExceptionHandler &) = delete;
    RecordingExceptionHandler &operator=(const RecordingExceptionHandler &) = delete;

    void handleException(QObject *sender, const std::exception &error) override;

    QStringList errors;

private:
    ui::ExceptionHandler *m_previous = nullptr;
};

} // namespace testsupport
