// The utilities' windows for the screenshot command: rendered in the three languages and checked (nothing
// clipped, no caption cut short, Chinese glyphs present); saved when TOLVANE_SCREENSHOT_DIR is set.
#include "UserAdminFixture.h"

#include "admin/TfmACStart.h"
#include "admin/TfmBackup.h"
#include "admin/TfmNewUser.h"
#include "admin/TfmToQarv.h"
#include "admin/TfmUserAdmin.h"
#include "data/UserAdministration.h"

namespace {

using Screenshot = admintest::UserAdminTest;

TEST_F(Screenshot, AccountingPeriod)
{
    int count = 12;
    TfmACStart window(dm, count);
    reviewScreenshots(window, QStringLiteral("fmACStart"));
    window.hide();
    dm.taCompany.cancel();
}

TEST_F(Screenshot, UserSecurityAndNewUser)
{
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
    window.BackupMode = false;
    reviewScreenshots(window, QStringLiteral("fmBackup-restore"));
}

TEST_F(Screenshot, VoucherExport)
{
    TfmToQarv window(dm.dsOndrel, programFolder());
    reviewScreenshots(window, QStringLiteral("fmToQarv"));
}

}  // namespace
