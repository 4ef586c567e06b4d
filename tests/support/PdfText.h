// The text of a printed document as a PDF reader sees it: the captured pages written to a PDF and read
// back with pdftotext (poppler-utils), and the check that every expected text stands in it.
#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace report {
class PageModel;
}

namespace testsupport {

bool havePdfText();

// What pdftotext -layout reads from the PDF at `path`; empty when it fails.
QString pdfText(const QString &path);

// The pages written to a PDF at `path` (a temporary file when empty) and read back.
QString pdfText(const report::PageModel &pages, const QString &path = {});

// Every text of `wanted` stands in `text`. Both are compared in NFKC: pdftotext gives some ideographs
// as the Kangxi radicals of the same shape. A failure names each missing text and shows the whole text.
::testing::AssertionResult containsAll(const QString &text, const QStringList &wanted);

} // namespace testsupport
