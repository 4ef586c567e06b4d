// The text of a printed document as a PDF reader sees it: the captured pages written to a PDF and read
// back with pdftotext (poppler-utils).
#pragma once

#include "platform/report/PagePainter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace salestest {

inline bool havePdfText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

inline QString pdfText(const report::PageModel& pages)
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("document.pdf"));
    QString error;
    EXPECT_TRUE(report::writePdf(pages, path, &error)) << error.toStdString();
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(tool.waitForFinished(30000));
    return QString::fromUtf8(tool.readAllStandardOutput());
}

}  // namespace salestest
