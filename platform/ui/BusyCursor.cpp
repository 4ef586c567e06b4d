/*
 * Keeps one shared animated busy cursor, plus the override-cursor scopes that show it. load fills
 * frames and steps from the first .ani file beside the program that parses. CursorScope pushes an
 * override cursor, and for crBusy it counts itself through shown and hidden. Those start and stop
 * a single-shot timer whose advance moves to the next step, each step with its own duration.
 */
#include "platform/ui/BusyCursor.h"

#include "platform/ui/AniCursor.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

namespace ui {

BusyCursor &BusyCursor::instance()
{
    static BusyCursor busy;
    return busy;
}

BusyCursor::BusyCursor()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &BusyCursor::advance);
}

QString BusyCursor::load(const QString &programFolder)
{
    // Reloading stops the animation and clears the steps first, so a failed load leaves the plain
    // arrow.
    m_timer.stop();
    m_frames.clear();
    m_steps.clear();
    m_step = 0;
    for (const char *name : {"dog.ani", "hglass.ani"}) {
        const QString path = QDir(programFolder).filePath(QString::fromLatin1(name));
        const auto ani = AniCursor::fromFile(path);
        if (!ani)
            continue;   // missing or malformed: try the next file
        for (const auto &frame : ani->frames())
            m_frames.emplace_back(QPixmap::fromImage(frame.image), frame.hotSpot.x(), frame.hotSpot.y());
        for (const auto &step : ani->steps())
            m_steps.emplace_back(step.frame, step.durationMs);
        return path;
    }
    return {};
}

QCursor BusyCursor::cursor() const
{
    if (m_steps.empty())
        return QCursor(Qt::ArrowCursor);
    return m_frames[size_t(m_steps[m_step].first)];
}

void BusyCursor::shown()
{
    // Only the first of nested busy scopes starts the timer; the others only raise the count.
    if (m_shownCount++ == 0 && isAnimated())
        m_timer.start(m_steps[m_step].second);
}

void BusyCursor::hidden()
{
    if (--m_shownCount == 0)
        m_timer.stop();
}

void BusyCursor::advance()
{
    const QCursor *top = QGuiApplication::overrideCursor();
    // The match is tested before the step moves, since only then does cursor() still give the
    // image on top.
    const bool ours = top && *top == cursor();
    m_step = (m_step + 1) % m_steps.size();
    // Another scope (the hourglass, say) may sit on top of ours; it is left alone until it ends.
    if (ours)
        QGuiApplication::changeOverrideCursor(cursor());
    if (m_shownCount > 0)
        m_timer.start(m_steps[m_step].second);
}

CursorScope::CursorScope(CursorId id) : m_id(id)
{
    switch (m_id) {
    case crBusy:
        QGuiApplication::setOverrideCursor(BusyCursor::instance().cursor());
        BusyCursor::instance().shown();
        break;
    case crHourGlass:
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        break;
    case crDefault:
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        break;
    }
}

CursorScope::~CursorScope()
{
    if (m_id == crBusy)
        BusyCursor::instance().hidden();
    QGuiApplication::restoreOverrideCursor();
}

} // namespace ui
