// The splash window (SplashForm): a borderless 324 x 169 picture centred on the screen, shown while the
// main window and the data module are created. A missing picture leaves it empty.
#pragma once

#include <QWidget>

class QLabel;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(const QString& programFolder, QWidget* parent = nullptr);

    QLabel* Image1;
    bool hasPicture() const;
};
