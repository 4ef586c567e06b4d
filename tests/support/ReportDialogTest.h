// A report or document-print dialog under test on its own copy of the installed data folder: the data
// module connected, the logged-on user CLERK, runs kept by a capturing runner, the layout designer a stub
// that counts its calls, message boxes scripted (an unexpected one fails the test) and any error that
// reaches the exception handler a failure unless the test clears it. Every test starts English.
#pragma once

#include "CapturingReportRunner.h"
#include "QStringPrinter.h"
#include "RecordingExceptionHandler.h"

#include "data/dmMData.h"
#include "platform/report/PageModel.h"
#include "platform/ui/MessageService.h"
#include "reports/ReportDesignerHook.h"
#include "reports/ReportDialogTable.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class ReportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void execute(const QString &sql, const QVariantMap &params = {});
    void grantEdit(const QString &user, double fid);

    reports::ReportContext context() const;
    const report::PageModel &lastPages() const;

    // A fixed print time, so that page texts compare with golden files.
    static inline const QDateTime printTime{QDate(2026, 4, 1), QTime(8, 15, 0)};

    std::unique_ptr<QTemporaryDir> folder;
    QTemporaryDir programFolder;
    std::unique_ptr<TdmMasterData> dm;
    CapturingReportRunner runner;
    RecordingExceptionHandler exceptions;
    ui::ScriptedMessageService messages{[](const QString &problem) { ADD_FAILURE() << problem.toStdString(); }};
    int designerCalls = 0;
    report::DesignerOptions designerOptions;
    reports::ReportDesigner previousDesigner;
};

} // namespace testsupport
