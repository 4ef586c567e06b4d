/*
 * Turns captured report pages into the text a PDF reader sees, through a pdftotext run, and checks
 * for expected texts in it after NFKC normalization.
 */
#include "tests/support/PdfText.h"

#include "platform/report/PagePainter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace testsupport {

bool havePdfText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString pdfText(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits up to 30 seconds; a timeout, a failed start or a non-zero exit all give an empty text.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QString pdfText(const report::PageModel &pages, const QString &path)
{
    QTemporaryDir out;
    // The temporary folder is removed when out goes at return, after the text has been read.
    const QString file = path.isEmpty() ? out.filePath(QStringLiteral("document.pdf")) : path;
    QString error;
    if (!report::writePdf(pages, file, &error)) {
        // Records a non-fatal test failure and gives an empty text, as a failed read does.
        ADD_FAILURE() << "writing " << file.toStdString() << ": " << error.toStdString();
        return {};
    }
    return pdfText(file);
}

::testing::AssertionResult containsAll(const QString &text, const QStringList &wanted)
{
    const QString normalized = text.normalized(QString::NormalizationForm_KC);
    QStringList missing;
    for (const QString &want : wanted)
        if (!normalized.contains(want.normalized(QString::NormalizationForm_KC)))
            missing << want;
    if (missing.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << missing.join(QStringLiteral(", ")).toStdString() << " not in:\n"
                                         << text.toStdString();
}

} // namespace testsupport
