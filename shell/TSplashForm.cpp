/*
 * A frameless splash window that fills a raised panel with the program folder's logo picture,
 * scaled to the window's fixed size and centred on the primary screen.
 */
#include "shell/TSplashForm.h"

#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TSplashForm::TSplashForm(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashForm"));
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(4);
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(QDir(programFolder).filePath(QStringLiteral("TOLVANELOGO.JPG"))));
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(4, 4, 4, 4);
    inner->addWidget(Image1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    // The size is fixed before centring because the move uses rect(). On a 1920 x 1080 screen the
    // centres are (959, 539) and (161, 84), so the window goes to (798, 455).
    setFixedSize(324, 169);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// A missing or unreadable picture file leaves a null pixmap, so this is false.
bool TSplashForm::hasPicture() const { return !Image1->pixmap().isNull(); }
