#include "CapturingReportRunner.h"

#include <stdexcept>

namespace testsupport {

CapturingReportRunner::CapturingReportRunner() : m_previous(report::setReportRunner(this)) {}

CapturingReportRunner::~CapturingReportRunner()
{
    report::setReportRunner(m_previous);
}

void CapturingReportRunner::run(report::Report &report, report::Device device, const QString &pdfPath)
{
    if (failNext) {
        failNext = false;
        throw std::runtime_error("printer on fire");
    }
    RecordingReportRunner::run(report, device, pdfPath);
}

} // namespace testsupport
