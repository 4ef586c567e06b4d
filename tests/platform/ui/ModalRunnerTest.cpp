/*
 * Exercises modal dialogs under the harness's modal script, which is keyed by the dialog's object
 * name. A scripted handler fills the dialog and accepts it. A script that leaves it open ends with
 * it rejected and hidden, and a dialog with no script is reported through onUnexpected. The status
 * window is also driven only through its Progress interface.
 */
#include "WindowHarness.h"

#include "platform/ui/ModalRunner.h"
#include "platform/ui/Progress.h"
#include "platform/ui/TfmProStatus.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>

#include <memory>

namespace {

// Counts showEvent calls, so a test can see that the dialog went through a real show and not just
// an exec result.
class AskName : public QDialog {
public:
    AskName()
    {
        setObjectName(QStringLiteral("DlgAskName"));
        name->setObjectName(QStringLiteral("EditName"));
    }
    void showEvent(QShowEvent *event) override
    {
        ++shows;
        QDialog::showEvent(event);
    }
    QLineEdit *name = new QLineEdit(this);
    int shows = 0;
};

class ModalRunnerTest : public uitest::WindowTest {};

TEST_F(ModalRunnerTest, ScriptFillsTheDialogAndPressesOk)
{
    modals.expect(QStringLiteral("DlgAskName"), [](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(QStringLiteral("Lee"));
        dialog.accept();
    });
    QString typed;
    int cursorShape = -1;
    // The factory runs with the override cursor already set, so it records that shape. The
    // callback gets the dialog after the script has accepted it, so it can read what was typed.
    const int result = ui::runModalWindow(
        [&] {
            cursorShape = QGuiApplication::overrideCursor()->shape();
            return std::make_unique<AskName>();
        },
        [&](AskName &dialog, int) {
            typed = dialog.name->text();
            EXPECT_EQ(dialog.shows, 1) << "the show handler runs";
        });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(typed, QStringLiteral("Lee"));
    // No override cursor is left once the runner returns, and the one seen during construction was
    // the busy cursor.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(cursorShape, ui::BusyCursor::instance().cursor().shape());
}

TEST_F(ModalRunnerTest, ScriptThatLeavesTheDialogOpenClosesItAsRejected)
{
    // A null handler leaves the dialog open; showModal must then close it itself and return
    // Rejected.
    modals.expect(QStringLiteral("DlgAskName"), nullptr);
    AskName dialog;
    EXPECT_EQ(ui::showModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ModalRunnerTest, UnexpectedWindowIsReported)
{
    QStringList problems;
    modals.onUnexpected = [&](const QString &problem) { problems << problem; };
    AskName dialog;
    EXPECT_EQ(ui::showModal(dialog), QDialog::Rejected);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("DlgAskName")));
}

TEST(TfmProStatus, ReportsProgressThroughTheInterface)
{
    TfmProStatus window;
    window.show();
    // All calls go through the Progress reference, so the caption, maximum and position must reach
    // the window's title and progress bar.
    ui::Progress &progress = window;
    progress.setMaximum(40);
    progress.setCaption(QStringLiteral("Re-saving I000007"));
    progress.setPosition(10);
    EXPECT_EQ(window.objectName(), QStringLiteral("fmProStatus"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Re-saving I000007"));
    EXPECT_EQ(window.ProgressBar1->maximum(), 40);
    EXPECT_EQ(window.ProgressBar1->value(), 10);
}

} // namespace
