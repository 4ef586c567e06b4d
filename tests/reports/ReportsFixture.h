// A data module on a freshly installed data folder with a company, customers and their receivables
// journal seeded as rows (invoices, a sales return, a receipt with its allocations, a delivery note and
// opening balances), the user's rights checked, a report runner that keeps the generated pages instead
// of showing them, and a designer stub. Every test starts English, on its own copy of the folder.
#pragma once

#include "tests/support/ReportDialogTest.h"

#include "platform/lang/Translator.h"

#include <QDir>
#include <QFile>

namespace reportstest {

class ReportsTest : public testsupport::ReportDialogTest
{
protected:
    void SetUp() override;

    // The rows every report test reads (see the .cpp for the figures).
    void seedJournal();
    void addClient(const QString &code, const QString &name, double openingBal);
    void addJournal(const QString &jnlNo, const QString &billNo, const QDate &date, const QString &client,
                    const QString &type, double dr, double cr);
};

// Compares the page text with tests/reports/golden/<name>.txt; TOLVANE_UPDATE_GOLDEN=1 rewrites it.
::testing::AssertionResult matchesGolden(const report::PageModel &model, const QString &name);

} // namespace reportstest
