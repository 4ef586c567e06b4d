/*
 * Sets up and tears down the report-dialog fixture. Each test gets a fresh copy of the installed
 * data folder with the data module connected, a CLERK user row and a stub designer. TearDown fails
 * the test on any recorded error before it restores the designer.
 */
#include "ReportDialogTest.h"

#include "InstalledDataFolder.h"

#include "data/dmMDataGlobals.h"
#include "platform/lang/Translator.h"

namespace testsupport {

void ReportDialogTest::SetUp()
{
    lang::translator().setLanguage(lang::Language::English);
    folder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(folder->isValid());
    ASSERT_TRUE(copyInstalledData(folder->path()));
    dm = std::make_unique<TdmMasterData>();
    dm->connectDataFolder(folder->path());
    CurrentUserID = QStringLiteral("CLERK");
    // CurrentUserID only names the user; this row makes that user exist in the copied data.
    execute(QStringLiteral("INSERT INTO \"NUser\" (\"USERID\") VALUES ('CLERK')"));
    // The stub keeps the latest options so a test can check what the dialog handed the designer,
    // and the replaced designer is kept for TearDown.
    previousDesigner = reports::setReportDesigner([this](report::Report &, report::DesignerOptions options, QWidget *) {
        ++designerCalls;
        designerOptions = std::move(options);
    });
}

void ReportDialogTest::TearDown()
{
    EXPECT_TRUE(exceptions.errors.isEmpty()) << exceptions.errors.join(QLatin1Char('\n')).toStdString();
    reports::setReportDesigner(previousDesigner);
    dm.reset();
    CurrentUserID.clear();
    lang::translator().setLanguage(lang::Language::English);
}

void ReportDialogTest::execute(const QString &sql, const QVariantMap &params)
{
    dm->dsOndrel.execute(sql, params);
}

void ReportDialogTest::grantEdit(const QString &user, double fid)
{
    execute(QStringLiteral("INSERT INTO \"NRight\" (\"UserID\", \"FID\", \"Read\", \"Edit\", \"INV\")"
                           " VALUES (:U, :F, 1, 1, 1)"),
            {{QStringLiteral("U"), user}, {QStringLiteral("F"), fid}});
}

reports::ReportContext ReportDialogTest::context() const
{
    return reports::reportContext(*dm, programFolder.path(), folder->path());
}

const report::PageModel &ReportDialogTest::lastPages() const
{
    // Callers must have at least one captured run first, because back() needs a last element.
    return *runner.runs.back().pages;
}

} // namespace testsupport
