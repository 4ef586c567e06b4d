// The sales document print dialogs on a freshly installed data folder with a company, two customers,
// two stock items and one document of each kind seeded as rows: two invoices (one with a mixed line and
// both header discounts, one whose balance is negative), a sales return, a delivery note and a receipt
// allocated to both invoices. Runs are kept by a recording runner; the designer is a stub unless a test
// puts the engine's back. Every test starts English, on its own copy of the folder.
#pragma once

#include "tests/support/ReportDialogTest.h"

#include "platform/lang/Translator.h"

#include <QDir>

namespace printtest {

class PrintTest : public testsupport::ReportDialogTest
{
protected:
    void SetUp() override;

    void seedDocuments();
    // Opens the data module's table as its entry window has it, standing on `number`.
    void standOn(db::Table &table, const QString &number);

    QString sharedTemplates() const { return QDir(folder->path()).filePath(QStringLiteral("Templates")); }
};

// Compares the page text with tests/sales/golden/<name>.txt; TOLVANE_UPDATE_GOLDEN=1 rewrites it.
::testing::AssertionResult matchesGolden(const report::PageModel &model, const QString &name);

} // namespace printtest
