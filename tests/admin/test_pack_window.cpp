// The table check window: the log of a verify run over a sound folder, a rebuild run and its removed
// error table, a rebuild over an empty list, saving the log, and no closing while a run is under way.
#include "AdminFixture.h"

#include "admin/TableCheck.h"
#include "admin/TfmPack.h"
#include "admin/TfmStatus.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

class PackWindowTest : public admintest::AdminTest {
protected:
    PackWindowTest() : window(dm.dsOndrel, programFolder()) { showActive(window); }

    QStringList listedTables() const
    {
        QStringList tables;
        for (int i = 0; i < window.ListBoxTables->count(); ++i)
            tables << window.ListBoxTables->item(i)->text();
        return tables;
    }

    TfmPack window;
};

TEST_F(PackWindowTest, ASoundFolderLogsEveryTableAtLevelZeroThenVerifyCompleted)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Verify and Rebuild Data "));
    ASSERT_GT(window.ListBoxTables->count(), 40);
    window.ButtonVerifyOnly->click();
    QStringList expected{QStringLiteral("Verifying the tables")};
    for (const QString& table : listedTables())
        expected << QStringLiteral("Verifying ") + table << QStringLiteral("Error level: 0");
    expected << QStringLiteral("Verifying tolvane.sqlite") << QStringLiteral("Error level: 0")
             << QStringLiteral("The check is completed.");
    EXPECT_EQ(window.logLines(), expected);
    EXPECT_FALSE(window.fmStatus()->isVisible());
    EXPECT_EQ(window.fmStatus()->ValueTable->text(), QString::number(window.ListBoxTables->count()));
    EXPECT_EQ(window.fmStatus()->ValueTableCount->text(), QString::number(window.ListBoxTables->count()));
    EXPECT_TRUE(window.ButtonClose->isEnabled());
}

TEST_F(PackWindowTest, RebuildRepairsADamagedTableAndRemovesItsErrorTable)
{
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\", \"EName\") values ('A', 'Alpha')"));
    execute(QStringLiteral("alter table \"Class\" drop column \"ModifiedBy\""));
    bool rebuildCaptionRed = false;
    QObject::connect(window.ListBoxStatus->model(), &QAbstractItemModel::rowsInserted, &window, [&] {
        if (window.logLines().constLast() == QStringLiteral("The table Class.DB was rebuilt."))
            rebuildCaptionRed = window.fmStatus()->GroupBoxRebuild->styleSheet().contains(QStringLiteral("#ff0000"));
    });
    window.ButtonFixAll->click();
    const QStringList log = window.logLines();
    const qsizetype at = log.indexOf(QStringLiteral("Verifying Class.DB"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(log.mid(at, 4), (QStringList{"Verifying Class.DB", "Error level: 1", "Rebuilding Class.DB",
                                           "The table Class.DB was rebuilt."}));
    EXPECT_TRUE(rebuildCaptionRed);
    EXPECT_TRUE(dm.dsOndrel.columnNames(QStringLiteral("Class")).contains(QStringLiteral("ModifiedBy")));
    EXPECT_EQ(rows(QStringLiteral("select \"EName\" from \"Class\"")), QStringList{"Alpha"});
    TableCheck check(dm.dsOndrel, QDir(programFolder()).filePath(QStringLiteral("Createdb.txt")));
    EXPECT_EQ(check.resultRows(QString::fromLatin1(TableCheck::rebuildErrorTable)), QStringList());
    EXPECT_FALSE(window.fmStatus()->isVisible());
}

TEST_F(PackWindowTest, ARebuildOverAnEmptyListWarnsAndLogsNothing)
{
    window.ListBoxTables->clear();
    messages.expect(QStringLiteral("No qualified tables in the batch to process."));
    window.ButtonFixAll->click();
    EXPECT_EQ(window.logLines(), QStringList());
    EXPECT_FALSE(window.fmStatus()->isVisible());
    EXPECT_FALSE(window.running());
}

TEST_F(PackWindowTest, SavingTheLogProposesResultTxtWritesUtf8LinesAndNoKeepsThem)
{
    QTemporaryDir target;
    window.AddLog(QStringLiteral("Verifying Class.DB"));
    window.AddLog(QStringLiteral("錯誤等級：0"));
    const QString file = QDir(target.path()).filePath(QStringLiteral("result.txt"));
    const auto save = [&](QDialog& dialog) {
        auto& fileDialog = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(fileDialog.windowTitle(), QStringLiteral("Save"));
        EXPECT_EQ(fileDialog.defaultSuffix(), QStringLiteral("txt"));
        EXPECT_EQ(fileDialog.nameFilters(), QStringList{QStringLiteral("Text Files(*.txt)")});
        EXPECT_EQ(QFileInfo(fileDialog.selectedFiles().value(0)).fileName(), QStringLiteral("result.txt"));
        fileDialog.setDirectory(target.path());
        fileDialog.selectFile(file);
        dialog.done(QDialog::Accepted);
    };
    modals.expect(QStringLiteral("SaveDialogActivityLog"), save);
    messages.expect(QStringLiteral("ClearLog"), ui::MessageAnswer::No);
    window.ButtonSaveLog->click();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), QStringLiteral("Verifying Class.DB\n錯誤等級：0\n"));
    EXPECT_EQ(window.logLines().size(), 2);

    modals.expect(QStringLiteral("SaveDialogActivityLog"), save);
    messages.expect(QStringLiteral("ClearLog"), ui::MessageAnswer::Yes);
    window.ButtonSaveLog->click();
    EXPECT_EQ(window.logLines(), QStringList());
}

TEST_F(PackWindowTest, ACloseIsRefusedWhileARunIsUnderWay)
{
    bool refused = false;
    QTimer::singleShot(0, &window, [&] {
        ASSERT_TRUE(window.running());
        EXPECT_FALSE(window.ButtonClose->isEnabled());
        EXPECT_TRUE(window.fmStatus()->isVisible());
        window.close();
        window.reject();
        refused = window.isVisible();
    });
    window.ButtonVerifyOnly->click();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.running());
    window.close();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
