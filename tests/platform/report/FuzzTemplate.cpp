#include "tests/support/Fuzzing.h"

#include "platform/report/TemplateFile.h"

// A report template (.RTM, and .Qr2 holding the same JSON): refused with a message, or a layout that
// is written back and read again to the same JSON.
void fuzzing::reportTemplate(const QByteArray& input)
{
    QString error;
    const std::optional<report::Layout> layout = report::parseTemplate(input, &error);
    if (!layout) {
        if (error.isEmpty())
            fail("report_template", QStringLiteral("refused without a message"));
        return;
    }
    report::layoutSpaceProblem(*layout);
    const QByteArray written = report::templateJson(*layout);
    const std::optional<report::Layout> again = report::parseTemplate(written, &error);
    if (!again)
        fail("report_template", QStringLiteral("its own JSON refused: ") + error);
    if (report::templateJson(*again) != written)
        fail("report_template", QStringLiteral("read back differently"));
}
