// The report dialogs' tests run offscreen inside one QApplication, with the shipped language file.
#include "platform/lang/Translator.h"
#include "platform/report/PageSetup.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir config;
    lang::translator().load(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"), config.path());
    // Whatever printer or locale the machine has, a layout that names no paper prints on A4 here.
    report::setPrinterPaperSource([] { return report::PageSetup::a4().paperMm; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
