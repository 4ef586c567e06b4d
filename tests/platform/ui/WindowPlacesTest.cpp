#include "platform/ui/WindowPlaces.h"
#include "tests/support/ScopedEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void showNow(QWidget& window)
{
    window.show();
    QApplication::processEvents();
}

} // namespace

// A window opens as large, and where, the last one of its name was left, in a later run too (the place
// is kept in the state folder); a window of another name keeps its own size.
TEST(WindowPlaces, ASecondWindowOpensAtTheSizeTheFirstWasLeft)
{
    QTemporaryDir state;
    testsupport::ScopedEnvironment environment;
    environment.set("XDG_STATE_HOME", state.path().toLocal8Bit());
    const ui::WindowPlaceWatch watch;
    {
        QDialog first;
        first.setObjectName(QStringLiteral("fmClient"));
        first.resize(300, 200);
        showNow(first);
        first.setGeometry(140, 110, 640, 480);
        QApplication::processEvents();
        first.close();
    }
    EXPECT_TRUE(QFileInfo::exists(QDir(state.path()).filePath(QStringLiteral("Tolvane/windows.ini"))));

    QDialog second;
    second.setObjectName(QStringLiteral("fmClient"));
    second.resize(300, 200);
    showNow(second);
    EXPECT_EQ(second.size(), QSize(640, 480));
    EXPECT_EQ(second.geometry().topLeft(), QPoint(140, 110));

    QDialog other;
    other.setObjectName(QStringLiteral("fmVendor"));
    other.resize(300, 200);
    showNow(other);
    EXPECT_EQ(other.size(), QSize(300, 200));
}

TEST(WindowPlaces, OnlyTheProgramsOwnNamedWindowsAreRemembered)
{
    QDialog named;
    named.setObjectName(QStringLiteral("fmStock"));
    QDialog unnamed;
    QMessageBox box;
    box.setObjectName(QStringLiteral("box"));
    QWidget popup(nullptr, Qt::Popup);
    popup.setObjectName(QStringLiteral("popup"));
    EXPECT_TRUE(ui::remembersPlaceOf(named));
    EXPECT_FALSE(ui::remembersPlaceOf(unnamed));
    EXPECT_FALSE(ui::remembersPlaceOf(box));
    EXPECT_FALSE(ui::remembersPlaceOf(popup));
}
