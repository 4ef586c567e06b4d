/*
 * Shows one picture full screen in a modal, borderless, stay-on-top dialog on black. setPicture
 * stores the image, and each show or resize scales it again to the label. Any key or mouse press
 * closes the dialog through accept.
 */
#include "masters/TFullSlide.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFullSlide* FullSlide = nullptr;

TFullSlide::TFullSlide(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Image1(new QLabel(this))
{
    setObjectName(QStringLiteral("FullSlide"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // The filter closes the window on a press on the picture itself, without relying on the press
    // reaching the dialog.
    Image1->installEventFilter(this);
    layout->addWidget(Image1);
}

void TFullSlide::setPicture(const QImage& picture)
{
    picture_ = picture;
    showPicture();
}

void TFullSlide::showPicture()
{
    // With no picture the label is emptied, so an earlier picture does not stay on show.
    if (picture_.isNull()) {
        Image1->clear();
        return;
    }
    // Stretched to the screen, its proportions kept, so a picture is never shown distorted.
    Image1->setPixmap(QPixmap::fromImage(picture_.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFullSlide::showEvent(QShowEvent* event)
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without any screen the geometry is left as it is; otherwise the window goes to the origin
    // with the screen's size.
    if (screen)
        setGeometry(QRect(QPoint(0, 0), screen->size()));
    QDialog::showEvent(event);
    // Scaling after the base show uses the label's size once the full-screen geometry is in place.
    showPicture();
}

void TFullSlide::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    showPicture();
}

void TFullSlide::keyPressEvent(QKeyEvent*)
{
    accept();
}

void TFullSlide::mousePressEvent(QMouseEvent*)
{
    accept();
}

bool TFullSlide::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        accept();
        // Returning true stops the press from going any further.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
