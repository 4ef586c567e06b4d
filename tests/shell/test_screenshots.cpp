// The shell's windows for the screenshot command: rendered in the three languages and checked (nothing
// clipped, no caption cut short, Chinese glyphs present); saved when TOLVANE_SCREENSHOT_DIR is set.
#include "ShellFixture.h"

#include "platform/ui/LayoutReview.h"
#include "shell/TAboutBox.h"
#include "shell/TMainForm.h"
#include "shell/TPWChangeDlg.h"

namespace {

class Screenshot : public ShellTest {
protected:
    ~Screenshot() override { lang::translator().setLanguage(lang::Language::English); }

    // `translated`: the language file holds the window's captions, so the Chinese pictures must show them.
    void review(QWidget& window, const QString& name, bool translated) {
        const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
        for (lang::Language language : lang::allLanguages) {
            lang::translator().setLanguage(language);
            showActive(window);
            const QString tag = lang::languageTag(language);
            EXPECT_EQ(ui::checkLayout(window), QStringList()) << tag.toStdString();
            if (translated && language != lang::Language::English)
                EXPECT_TRUE(ui::hasChinese(ui::captionsOf(window).join(QString()))) << tag.toStdString();
            if (!folder.isEmpty())
                EXPECT_TRUE(ui::saveScreenshot(window, QString::fromLocal8Bit(folder), name + QLatin1Char('-') + tag));
        }
    }
};

}  // namespace

TEST_F(Screenshot, MainFormLogonAndPasswordChange) {
    ProgramSetup& s = makeSetup({dataFolder()});
    TMainForm form(s.context());
    expectLogon(QStringLiteral("SUPERVISOR"), kTestPassword);
    messages.expect(QStringLiteral("The company, currency, document number and tax set-up windows are not "
                                   "available in this version yet; the first-run set-up is skipped."));
    ASSERT_TRUE(form.FormShow());
    form.resize(1024, 700);
    review(form, QStringLiteral("MainForm"), true);
    form.close();

    review(*form.fmLogon, QStringLiteral("fmLogon"), false);
    form.fmLogon->hide();
    Users users(s.dataModule.taUser);
    TPWChangeDlg change(users);
    review(change, QStringLiteral("PWChangeDlg"), false);
    TAboutBox about(programFolder());
    review(about, QStringLiteral("AboutBox"), false);
}
