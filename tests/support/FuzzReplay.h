// The ordinary test run's side of the fuzz targets: every corpus file of a target through it.
#pragma once

#include "tests/support/Fuzzing.h"

#include <gtest/gtest.h>

namespace testsupport {

inline void replayCorpus(const char* target, void (*run)(const QByteArray&))
{
    const QStringList files = fuzzing::corpusFiles(QStringLiteral(TOLVANE_SOURCE_DIR), QString::fromLatin1(target));
    ASSERT_FALSE(files.isEmpty()) << "no corpus for " << target;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray bytes = fuzzing::fileBytes(file);
        ASSERT_TRUE(!bytes.isEmpty() || QFileInfo(file).size() == 0) << "unreadable";
        run(bytes);
    }
}

}  // namespace testsupport
