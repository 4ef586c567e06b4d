// The utilities' windows for the screenshot command: rendered in the three languages and checked (nothing
// clipped, no caption cut short, Chinese glyphs present); saved when TOLVANE_SCREENSHOT_DIR is set.
#include "UserAdminFixture.h"

#include "admin/TfmACStart.h"
#include "admin/TfmBackup.h"
#include "admin/TfmNewUser.h"
#include "admin/PieGauge.h"
#include "admin/TfmPack.h"
#include "admin/TfmStatus.h"
#include "admin/TfmToQarv.h"
#include "admin/TfmUserAdmin.h"
#include "admin/TfmYearEnd.h"
#include "data/UserAdministration.h"

#include <QLabel>

namespace {

using Screenshot = admintest::UserAdminTest;

TEST_F(Screenshot, AccountingPeriod)
{
    // The window gets a period count of 12.
    int count = 12;
    TfmACStart window(dm, count);
    reviewScreenshots(window, QStringLiteral("fmACStart"));
    window.hide();
    // Discards whatever edit the window left pending on the company data set before the fixture
    // tears down.
    dm.taCompany.cancel();
}

TEST_F(Screenshot, UserSecurityAndNewUser)
{
    // A user with an empty password, made current, so the security window has a row to show.
    UserAdministration(dm).addUser(QStringLiteral("ANN"), QString());
    CurrentUserID = QStringLiteral("ANN");
    TfmUserAdmin window(dm);
    reviewScreenshots(window, QStringLiteral("fmUserAdmin"));
    window.hide();
    TfmNewUser newUser(dm);
    reviewScreenshots(newUser, QStringLiteral("fmNewUser"));
}

TEST_F(Screenshot, BackupAndRestore)
{
    TfmBackup window(dm.dsOndrel, programFolder());
    reviewScreenshots(window, QStringLiteral("fmBackup"));
    window.hide();
    // The same window, switched out of backup mode, is captured again under its own name.
    window.BackupMode = false;
    reviewScreenshots(window, QStringLiteral("fmBackup-restore"));
}

TEST_F(Screenshot, TableCheckAndItsStatus)
{
    TfmPack window(dm.dsOndrel, programFolder());
    // Two log lines, so the log is not empty in the picture.
    window.AddLog(QStringLiteral("Verifying Class.DB"));
    window.AddLog(QStringLiteral("Error level: 0"));
    reviewScreenshots(window, QStringLiteral("fmPack"));
    window.hide();
    // Every value and gauge is filled by hand at varied levels, so each caption, value and gauge
    // is drawn in the screenshot.
    TfmStatus status;
    status.ValueRecords->setText(QStringLiteral("1250"));
    status.ValueFields->setText(QStringLiteral("18"));
    status.ValueRecordSize->setText(QStringLiteral("742"));
    status.ValuePassword->setText(QStringLiteral("False"));
    status.ValueAuxPasswords->setText(QStringLiteral("0"));
    status.ValueTable->setText(QStringLiteral("12"));
    status.ValueTableCount->setText(QStringLiteral("52"));
    status.ValueSecondary->setText(QStringLiteral("1 / 2"));
    status.LabelRebuild->setText(QStringLiteral("Staff.db"));
    status.GaugeHeader->setProgress(100);
    status.GaugeIndex->setProgress(50);
    status.GaugeSecIndex->setProgress(100);
    status.GaugeData->setProgress(30);
    reviewScreenshots(status, QStringLiteral("fmStatus"));
}

TEST_F(Screenshot, VoucherExport)
{
    TfmToQarv window(dm.dsOndrel, programFolder());
    reviewScreenshots(window, QStringLiteral("fmToQarv"));
}

TEST_F(Screenshot, YearEnd)
{
    int count = 12;
    TfmYearEnd window(dm, count);
    reviewScreenshots(window, QStringLiteral("fmYearEnd"));
}

}  // namespace
