// The window-test harness with a working installation: a temporary program folder holding the shipped
// program-folder files, and a temporary data folder whose tables were installed from its Createdb.txt,
// as the program does on a first start. For test folders that link the data library.
#pragma once

#include "WindowHarness.h"

#include "data/EZDataInstall.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace uitest {

class InstalledDataTest : public WindowTest {
protected:
    InstalledDataTest()
    {
        const QDir shipped(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"));
        for (const QString &name : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(name), QDir(programFolder()).filePath(name));
        data::TEZDataInstall install;
        install.showProgress = false;
        install.DatabasePath = data::installPathOf(database());
        install.DefinitionFile = QDir(programFolder()).filePath(QStringLiteral("Createdb.txt"));
        install.setDatabase(&database());
        EXPECT_TRUE(install.Install()) << "Createdb.txt missing from the program folder";
    }

    // Ctrl+Del in an entry window's grid, its question answered Yes: the current line deleted.
    void deleteWithCtrlDel(QWidget &grid)
    {
        grid.setFocus();
        messages.expect(QStringLiteral("Delete record?"), ui::MessageAnswer::Yes);
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    }
};

} // namespace uitest
