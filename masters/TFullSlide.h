// The full-screen picture view of the stock file (FullSlide): a borderless, black, stay-on-top window
// that takes the whole screen and shows one picture stretched to it and centred; a click or any key
// closes it. It has no translation: it shows no text.
#pragma once

#include <QDialog>
#include <QImage>

class QLabel;

class TFullSlide : public QDialog {
    Q_OBJECT
public:
    explicit TFullSlide(QWidget* owner = nullptr);

    // The picture to show the next time the window is shown.
    void setPicture(const QImage& picture);

    QLabel* Image1;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPicture();

    QImage picture_;
};

extern TFullSlide* FullSlide;
