// The "Please Wait..." window of the table install: it stays in front and cannot be closed while the
// install works, so a rebuild never goes on unseen.
#include "shell/InstallProgressWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include <gtest/gtest.h>

TEST(InstallProgressWindowTest, StaysInFrontAndCannotBeClosedWhileItWorks) {
    InstallProgressWindow window(QStringLiteral("Please Wait..."));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window.size(), QSize(276, 78));
    QLabel* status = window.findChild<QLabel*>();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), QStringLiteral("Working"));
    ASSERT_TRUE(window.findChild<QProgressBar*>(QStringLiteral("prog")));

    window.showWindow();
    EXPECT_LE((window.geometry().center() - window.screen()->availableGeometry().center()).manhattanLength(), 4)
        << "centred, give or take the frame";
    window.close();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window, &escape);
    EXPECT_TRUE(window.isVisible());

    window.setStatus(QStringLiteral("Upgrading invoice.db"));
    EXPECT_EQ(status->text(), QStringLiteral("Upgrading invoice.db"));
    window.hideWindow();
    EXPECT_FALSE(window.isVisible());
}
