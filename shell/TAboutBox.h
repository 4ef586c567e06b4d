// The About box: the program's name, version and picture.
#pragma once

#include <QDialog>

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(const QString& programFolder, QWidget* parent = nullptr);
};
