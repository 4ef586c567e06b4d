// The shell's windows for the screenshot command: rendered in the three languages and checked (nothing
// clipped, no caption cut short, Chinese glyphs present); saved when TOLVANE_SCREENSHOT_DIR is set.
#include "ShellFixture.h"

#include "shell/TAboutBox.h"
#include "shell/TMainForm.h"
#include "shell/TPWChangeDlg.h"

using Screenshot = ShellTest;

TEST_F(Screenshot, MainFormLogonAndPasswordChange) {
    ProgramSetup& s = makeSetup({dataFolder()});
    TMainForm form(s.context());
    expectLogon(QStringLiteral("SUPERVISOR"), kTestPassword);
    messages.expect(QStringLiteral("The company, currency, document number and tax set-up windows are not "
                                   "available in this version yet; the first-run set-up is skipped."));
    ASSERT_TRUE(form.FormShow());
    form.resize(1024, 700);
    reviewScreenshots(form, QStringLiteral("MainForm"), true);
    form.close();

    reviewScreenshots(*form.fmLogon, QStringLiteral("fmLogon"), false);
    form.fmLogon->hide();
    Users users(s.dataModule.taUser);
    TPWChangeDlg change(users);
    reviewScreenshots(change, QStringLiteral("PWChangeDlg"), false);
    TAboutBox about(programFolder());
    reviewScreenshots(about, QStringLiteral("AboutBox"), false);
}
