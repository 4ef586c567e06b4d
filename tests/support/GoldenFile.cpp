/*
 * Compares a page model's text with a stored UTF-8 text file, or rewrites that file when
 * TOLVANE_UPDATE_GOLDEN is 1, returning a gtest result whose failure message carries the actual
 * text.
 */
#include "GoldenFile.h"

#include "platform/report/PageText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

::testing::AssertionResult matchesGoldenFile(const report::PageModel &model, const QString &folder,
                                             const QString &name)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".txt"));
    const QString actual = report::pageText(model);
    // Any other value, or none, compares; in update mode the folder is made as needed and the test
    // passes.
    if (qEnvironmentVariableIntValue("TOLVANE_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        out.write(actual.toUtf8());
        return ::testing::AssertionSuccess();
    }
    QFile in(path);
    // A missing file fails with the full page text, ready to be saved as the golden file.
    if (!in.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "missing golden file " << path.toStdString() << "; page text:\n"
                                             << actual.toStdString();
    if (QString::fromUtf8(in.readAll()) == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "page text differs from " << path.toStdString() << "\nactual:\n"
                                         << actual.toStdString();
}

} // namespace testsupport
