#include "CapturingReportRunner.h"

#include "platform/lang/Translator.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "tests/support/LayoutCheck.h"

#include <gtest/gtest.h>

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
    if (!checkLayouts)
        return;
    // Captions are translated when the report generates: the same run again in each language, as the
    // clerk would get it after switching, then once more as it was so that its cached pages stay.
    lang::Translator &translator = lang::translator();
    const lang::Language language = translator.language();
    for (lang::Language other : lang::allLanguages) {
        translator.setLanguage(other);
        const QStringList faults = layoutFaults(*report.generate());
        if (!faults.isEmpty())
            ADD_FAILURE() << report.page.documentName.toStdString() << " in " << lang::languageTag(other).toStdString()
                          << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    }
    translator.setLanguage(language);
    report.generate();
}

} // namespace testsupport
