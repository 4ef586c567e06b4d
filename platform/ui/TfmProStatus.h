// The small progress window that long operations show while they run (not modal). Each report of
// progress lets the event loop paint, without taking user input, so the window stays alive.
#pragma once

#include "platform/ui/Progress.h"

#include <QDialog>

class QProgressBar;

class TfmProStatus : public QDialog, public ui::Progress {
    Q_OBJECT
public:
    explicit TfmProStatus(QWidget *owner = nullptr);

    void setCaption(const QString &caption) override;
    void setMaximum(int maximum) override;
    void setPosition(int position) override;

    QProgressBar *ProgressBar1;

private:
    void keepPainting();
};
