// Window tests run on the offscreen platform inside one QApplication; no test opens a nested event loop.
#include "platform/report/PageSetup.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Whatever printer or locale the machine has, a layout that names no paper prints on A4 here.
    report::setPrinterPaperSource([] { return report::PageSetup::a4().paperMm; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
