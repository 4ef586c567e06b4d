/*
 * Implements ui::Progress as a small title-only dialog with one progress bar, centred on the
 * primary screen. Caption and position reports pump pending events except user input, so the bar
 * and title repaint while the caller's long loop keeps the thread.
 */
#include "platform/ui/TfmProStatus.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TfmProStatus::TfmProStatus(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ProgressBar1(new QProgressBar(this))
{
    setObjectName(QStringLiteral("fmProStatus"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range starts at 0 to 100; setMaximum changes only the upper bound, and the bar repaints
    // at the next caption or position report.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    adjustSize();
    // Without a primary screen the window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfmProStatus::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    keepPainting();
}

void TfmProStatus::setMaximum(int maximum)
{
    ProgressBar1->setMaximum(maximum);
}

void TfmProStatus::setPosition(int position)
{
    ProgressBar1->setValue(position);
    keepPainting();
}

void TfmProStatus::keepPainting()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
