// Window tests run on the offscreen platform inside one QApplication; no test opens a nested event loop.
// "<binary> --child other-copy <data folder>" plays a second copy of the program instead.
#include "platform/report/PageSetup.h"
#include "tests/support/OtherCopy.h"

#include <QApplication>

#include <cstring>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0 && testsupport::otherCopyRole == QLatin1String(argv[2]))
        return testsupport::runOtherCopy(QString::fromLocal8Bit(argv[3]));
    // Whatever printer or locale the machine has, a layout that names no paper prints on A4 here.
    report::setPrinterPaperSource([] { return report::PageSetup::a4().paperMm; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
