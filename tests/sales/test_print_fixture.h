// The sales document print dialogs on a freshly installed data folder with a company, two customers,
// two stock items and one document of each kind seeded as rows: two invoices (one with a mixed line and
// both header discounts, one whose balance is negative), a sales return, a delivery note and a receipt
// allocated to both invoices. Runs are kept by a recording runner; the designer is a stub unless a test
// puts the engine's back. Every test starts English, on its own copy of the folder.
#pragma once

#include "data/EZDataInstall.h"
#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/report/PageModel.h"
#include "platform/report/RecordingReportRunner.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"
#include "reports/ReportDesignerHook.h"
#include "reports/ReportDialogTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace printtest {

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

class PrintTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void seedDocuments();
    void grantEdit(const QString &user, double fid);
    void execute(const QString &sql, const QVariantMap &params = {}) { dm->dsOndrel.execute(sql, params); }
    // Opens the data module's table as its entry window has it, standing on `number`.
    void standOn(db::Table &table, const QString &number);

    reports::ReportContext context() const;
    const report::PageModel &lastPages() const { return *runner.runs.back().pages; }
    QString sharedTemplates() const { return QDir(folder->path()).filePath(QStringLiteral("Templates")); }

    std::unique_ptr<QTemporaryDir> folder;
    QTemporaryDir programFolder;
    std::unique_ptr<TdmMasterData> dm;
    report::RecordingReportRunner runner;
    std::unique_ptr<report::ScopedReportRunner> runnerScope;
    RecordingExceptionHandler exceptions;
    ui::ScriptedMessageService messages{[](const QString &problem) { ADD_FAILURE() << problem.toStdString(); }};
    int designerCalls = 0;
    report::DesignerOptions designerOptions;
    reports::ReportDesigner previousDesigner;
};

inline const QDateTime printTime{QDate(2026, 4, 1), QTime(8, 15, 0)};

// Compares the page text with tests/sales/golden/<name>.txt; TOLVANE_UPDATE_GOLDEN=1 rewrites it.
::testing::AssertionResult matchesGolden(const report::PageModel &model, const QString &name);

} // namespace printtest

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
