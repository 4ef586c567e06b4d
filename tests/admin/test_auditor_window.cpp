// The auditor window: the journal check ticked only beside the companion program, a run logged into
// the list with its buttons disabled and no close or Esc while it lasts, later runs adding to the log,
// and Exit saving the log after Yes.
#include "AuditorFixture.h"
#include "UserAdminFixture.h"

#include "admin/TfmAuditor.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

class AuditorWindowTest : public admintest::AuditorTest {
protected:
    // The lambda is asked when the window is shown, so changing companion between shows changes
    // how the journal check is ticked.
    AuditorWindowTest() : window(dm, programFolder(), [this] { return companion; }) {}

    // Declared before window, so it is initialized before the window's constructor runs.
    bool companion = false;
    TfmAuditor window;
};

TEST_F(AuditorWindowTest, TheJournalCheckIsTickedAtShowOnlyBesideTheCompanionProgram)
{
    // Ticked by hand before showing, to show that showing sets the check from the companion answer
    // and does not keep what was ticked before.
    window.cbJnl->setChecked(true);
    showActive(window);
    EXPECT_FALSE(window.cbJnl->isChecked());
    EXPECT_TRUE(window.cbClientOpening->isChecked());
    EXPECT_TRUE(window.cbStockJnl->isChecked());
    // Hiding and showing again makes the window ask the companion lambda once more.
    window.hide();
    companion = true;
    showActive(window);
    EXPECT_TRUE(window.cbJnl->isChecked());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Transaction Auditor"));
    EXPECT_EQ(window.cbJnl->text(), QStringLiteral("Check Genernal Transaction"));
    EXPECT_EQ(window.BitBtnOk->toolTip(), QStringLiteral("Starting Transaction Auditor"));
}

TEST_F(AuditorWindowTest, ARunLogsIntoTheListRefusesCloseAndEscAndLaterRunsAddToTheLog)
{
    // Opening stock 1 and on hand 0, with one journal row E1 that has an empty reason and no
    // document line.
    insert("stock", {{"StockCode", "S1"}, {"OpeningStock", 1}, {"StockOnHand", 0}});
    // The auditor deletes this row and recalculates the item, so StockOnHand ends at 1, as checked
    // after the run.
    insert("stockjnl", {{"BillNo", "E1"}, {"ItemNo", 1}, {"Reason", ""}, {"InventoryCode", "S1"}, {"Qty", 1}});
    showActive(window);
    bool checkedWhileRunning = false;
    // Seen from the message loop the run lets through between rows.
    auto probe = std::make_shared<std::function<void()>>();
    *probe = [&, probe] {
        if (!window.running()) {
            QTimer::singleShot(0, &window, *probe);
            return;
        }
        // Later firings return at once, so the checks run only once.
        if (checkedWhileRunning)
            return;
        checkedWhileRunning = true;
        EXPECT_FALSE(window.BitBtnOk->isEnabled());
        EXPECT_FALSE(window.BitBtnClose->isEnabled());
        // All three ways to close are tried: close(), reject() and the Esc key. The window must
        // still be visible afterwards.
        window.close();
        window.reject();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &esc);
        EXPECT_TRUE(window.isVisible());
    };
    QTimer::singleShot(0, &window, *probe);
    // click() returns only after the run ends, so the probe fires inside it.
    window.BitBtnOk->click();
    *probe = nullptr;   // the probe holds itself to re-arm: let it go
    EXPECT_TRUE(checkedWhileRunning);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.BitBtnOk->isEnabled());
    const QStringList first = window.logLines();
    ASSERT_FALSE(first.isEmpty());
    // The first line is the heading of the customer openings check, and the last line is the
    // completion text.
    EXPECT_EQ(first.constFirst(), QStringLiteral("Checking the customer openings"));
    EXPECT_TRUE(first.contains(QStringLiteral("     Stock journal row without a document line deleted: E1; S1")));
    EXPECT_EQ(first.constLast(), QStringLiteral("Completed."));
    EXPECT_EQ(rows("select \"StockOnHand\" from \"stock\""), QStringList{"1"});

    window.BitBtnOk->click();
    // The second run adds every line of the first run except its one finding, so n lines become
    // 2n−1 in total: with n = 10, the log ends with 19 lines.
    EXPECT_EQ(window.logLines().size(), 2 * first.size() - 1);   // no finding the second time
}

TEST_F(AuditorWindowTest, ExitWithYesWritesTheLogLinesToTheChosenFile)
{
    showActive(window);
    // A run first, so there are log lines to save.
    window.BitBtnOk->click();
    QTemporaryDir target;
    const QString file = QDir(target.path()).filePath(QStringLiteral("audit"));
    // The save dialog is given a name with no suffix. Its default suffix "Txt" is added to that
    // name, which is why the file is opened with ".Txt" below.
    modals.expect(QStringLiteral("SaveDialog1"), [&](QDialog& dialog) {
        auto& fileDialog = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(fileDialog.windowTitle(), QStringLiteral("Save Audit Result"));
        EXPECT_EQ(fileDialog.defaultSuffix(), QStringLiteral("Txt"));
        EXPECT_EQ(fileDialog.nameFilters(), QStringList{QStringLiteral("Text File (*.Txt *.txt)")});
        EXPECT_EQ(QDir(fileDialog.directory()).canonicalPath(), QDir(programFolder()).canonicalPath());
        fileDialog.selectFile(file);
        dialog.done(QDialog::Accepted);
    });
    messages.expect(QStringLiteral("SaveResult"), ui::MessageAnswer::Yes);
    window.BitBtnClose->click();
    EXPECT_FALSE(window.isVisible());
    QFile saved(file + QStringLiteral(".Txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file holds the log lines joined by newlines, with a trailing newline, in UTF-8.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), window.logLines().join(u'\n') + u'\n');
}

TEST_F(AuditorWindowTest, ExitWithNoJustCloses)
{
    showActive(window);
    messages.expect(QStringLiteral("SaveResult"), ui::MessageAnswer::No);
    window.BitBtnClose->click();
    EXPECT_FALSE(window.isVisible());
}

using Screenshot = admintest::UserAdminTest;

TEST_F(Screenshot, TransactionAuditor)
{
    // The companion lambda answers true, so the journal check shows as ticked in the screenshot.
    TfmAuditor window(dm, programFolder(), [] { return true; });
    // A separate auditor writes its lines straight into the window's list, so the screenshot shows
    // a filled log without clicking the button.
    Auditor(dm, {[&](const QString& line) { window.ListBox1->addItem(line); }, {}, {}}).run();
    reviewScreenshots(window, QStringLiteral("fmAuditor"));
}

}  // namespace
