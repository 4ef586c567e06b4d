// The invoice window for the screenshot command, empty and with two lines, in the three languages:
// nothing clipped, no caption cut short, Chinese glyphs present; saved when TOLVANE_SCREENSHOT_DIR is set.
#include "InvoiceWindowTest.h"

#include "platform/ui/LayoutReview.h"

namespace {

class Screenshot : public InvoiceWindowTest {
protected:
    void review(QWidget& window, const QString& name)
    {
        const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
        for (lang::Language language : lang::allLanguages) {
            lang::translator().setLanguage(language);
            showActive(window);
            const QString tag = lang::languageTag(language);
            EXPECT_EQ(ui::checkLayout(window), QStringList()) << tag.toStdString();
            if (language != lang::Language::English)
                EXPECT_TRUE(ui::hasChinese(ui::captionsOf(window).join(QString()))) << tag.toStdString();
            if (!folder.isEmpty())
                EXPECT_TRUE(ui::saveScreenshot(window, QString::fromLocal8Bit(folder), name + QLatin1Char('-') + tag));
        }
        lang::translator().setLanguage(lang::Language::English);
    }
};

TEST_F(Screenshot, InvoiceEntryEmptyAndWithTwoLines)
{
    TfmInvoice& form = open();
    review(form, QStringLiteral("fmInvoice-empty"));
    add();
    addLine("S1", 2, 3);
    addLine("S2", 0, 5);
    review(form, QStringLiteral("fmInvoice-two-lines"));
    messages.expect("AbortRecord", ui::MessageAnswer::Yes);
    form.BitBtnCancel->click();
}

}  // namespace
