// A data module on a freshly installed data folder with a company, customers and their receivables
// journal seeded as rows (invoices, a sales return, a receipt with its allocations, a delivery note and
// opening balances), a report runner that keeps the generated pages instead of showing them, and a
// designer stub. Every test starts English, on its own copy of the folder.
#pragma once

#include "data/EZDataInstall.h"
#include "data/Rights.h"
#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportRunner.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"
#include "reports/ReportDesignerHook.h"
#include "reports/ReportDialogTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace reportstest {

// Keeps what each run generated, in order.
class CapturingRunner : public report::ReportRunner
{
public:
    struct Run
    {
        report::Device device;
        std::shared_ptr<const report::PageModel> pages;
    };
    CapturingRunner() { m_previous = report::setReportRunner(this); }
    ~CapturingRunner() override { report::setReportRunner(m_previous); }
    void run(report::Report &report, report::Device device, const QString &) override
    {
        if (failNext) {
            failNext = false;
            throw std::runtime_error("printer on fire");
        }
        runs.push_back({device, report.generate()});
    }
    std::vector<Run> runs;
    bool failNext = false;

private:
    report::ReportRunner *m_previous = nullptr;
};

// Records the errors that reach the application's exception handler; a test that expects none fails on one.
class RecordingExceptionHandler : public ui::ExceptionHandler
{
public:
    RecordingExceptionHandler() { m_previous = ui::setExceptionHandler(this); }
    ~RecordingExceptionHandler() override { ui::setExceptionHandler(m_previous); }
    void handleException(QObject *, const std::exception &error) override { errors << QString::fromUtf8(error.what()); }
    QStringList errors;

private:
    ui::ExceptionHandler *m_previous = nullptr;
};

class ReportsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The rows every report test reads (see the .cpp for the figures).
    void seedJournal();
    void addClient(const QString &code, const QString &name, double openingBal);
    void addJournal(const QString &jnlNo, const QString &billNo, const QDate &date, const QString &client,
                    const QString &type, double dr, double cr);
    void grantEdit(const QString &user, double fid);
    void execute(const QString &sql, const QVariantMap &params = {}) { dm->dsOndrel.execute(sql, params); }

    reports::ReportContext context() const;
    const report::PageModel &lastPages() const { return *runner.runs.back().pages; }

    std::unique_ptr<QTemporaryDir> folder;
    QTemporaryDir programFolder;
    std::unique_ptr<TdmMasterData> dm;
    std::unique_ptr<Rights> rights;
    CapturingRunner runner;
    RecordingExceptionHandler exceptions;
    ui::ScriptedMessageService messages{[](const QString &problem) { ADD_FAILURE() << problem.toStdString(); }};
    int designerCalls = 0;
    report::DesignerOptions designerOptions;
    reports::ReportDesigner previousDesigner;
};

// A fixed print time, so that page texts compare with golden files.
inline const QDateTime printTime{QDate(2026, 4, 1), QTime(8, 15, 0)};

// Compares the page text with tests/reports/golden/<name>.txt; TOLVANE_UPDATE_GOLDEN=1 rewrites it.
::testing::AssertionResult matchesGolden(const report::PageModel &model, const QString &name);

} // namespace reportstest

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
