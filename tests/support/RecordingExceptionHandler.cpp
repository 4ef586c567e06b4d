/*
 * Stands in as the application's exception handler for its lifetime, keeping each error's text,
 * and puts the previous handler back when destroyed.
 */
#include "RecordingExceptionHandler.h"

namespace testsupport {

RecordingExceptionHandler::RecordingExceptionHandler() : m_previous(ui::setExceptionHandler(this)) {}

RecordingExceptionHandler::~RecordingExceptionHandler()
{
    ui::setExceptionHandler(m_previous);
}

void RecordingExceptionHandler::handleException(QObject *, const std::exception &error)
{
    errors << QString::fromUtf8(error.what());
}

} // namespace testsupport
