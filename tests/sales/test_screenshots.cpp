// The invoice window for the screenshot command, empty, with two lines and with its customer lookup dialog
// open, and the sales return window with two lines, in the three languages:
// nothing clipped, no caption cut short, Chinese glyphs present; saved when TOLVANE_SCREENSHOT_DIR is set.
#include "InvoiceWindowTest.h"

#include "sales/TfmSR.h"

#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/LayoutReview.h"
#include "platform/ui/LookupDialog.h"

#include <QPushButton>
#include <QToolButton>

namespace {

using Screenshot = InvoiceWindowTest;

TEST_F(Screenshot, InvoiceEntryEmptyAndWithTwoLines)
{
    TfmInvoice& form = open();
    reviewScreenshots(form, QStringLiteral("fmInvoice-empty"));
    add();
    addLine("S1", 2, 3);
    addLine("S2", 0, 5);
    reviewScreenshots(form, QStringLiteral("fmInvoice-two-lines"));

    // The customer lookup dialog over the window, as it opens in each language.
    const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
    for (lang::Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        const std::string tag = lang::languageTag(language).toStdString();
        modals.expect("wwDBLCDlgClientCode", [&](QDialog& dialog) {
            showActive(dialog);
            EXPECT_EQ(ui::checkLayout(dialog), QStringList()) << tag;
            if (!folder.isEmpty()) {
                EXPECT_TRUE(ui::saveScreenshot(form, QString::fromLocal8Bit(folder),
                                               QStringLiteral("fmInvoice-lookup-") + QString::fromStdString(tag)));
                EXPECT_TRUE(ui::saveScreenshot(dialog, QString::fromLocal8Bit(folder),
                                               QStringLiteral("fmInvoice-lookup-dialog-") + QString::fromStdString(tag)));
            }
            static_cast<ui::LookupDialog&>(dialog).BitBtnCancel->click();
        });
        form.wwDBLCDlgClientCode->button()->click();
    }
    lang::translator().setLanguage(lang::Language::English);
    messages.expect("AbortRecord", ui::MessageAnswer::Yes);
    form.BitBtnCancel->click();
}

TEST_F(Screenshot, SalesReturnEntryWithTwoLines)
{
    window = std::make_unique<TfmSR>();
    TfmInvoice& form = *window;
    showActive(form);
    add();
    addLine("S1", 2, 3);
    addLine("S2", 0, 5);
    reviewScreenshots(form, QStringLiteral("fmSR-two-lines"));
    messages.expect("AbortRecord", ui::MessageAnswer::Yes);
    form.BitBtnCancel->click();
}

}  // namespace
