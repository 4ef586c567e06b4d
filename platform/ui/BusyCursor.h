// The program's screen cursors: the animated busy cursor crBusy, loaded once at start from dog.ani
// beside the program (else hglass.ani, else the default cursor), and CursorScope, which shows a cursor
// for the lifetime of a block and puts the previous one back also when the block throws.
#pragma once

#include <QCursor>
#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

namespace ui {

enum CursorId : int {
    crDefault = 0,
    crHourGlass = -11,   // the standard hourglass (Qt's wait cursor)
    crBusy = 18889,      // the program's animated busy cursor
};

class BusyCursor : public QObject {
    Q_OBJECT
public:
    static BusyCursor &instance();

    // Loads crBusy from the program folder; returns the file it came from, empty for the default cursor.
    QString load(const QString &programFolder);
    bool isAnimated() const { return m_steps.size() > 1; }
    int frameCount() const { return int(m_frames.size()); }
    QCursor cursor() const;   // the current frame, or the default cursor

    // Used by CursorScope: the animation runs only while a scope has crBusy on top.
    void shown();
    void hidden();

private:
    BusyCursor();
    void advance();

    std::vector<QCursor> m_frames;
    std::vector<std::pair<int, int>> m_steps;   // frame index, duration in ms
    size_t m_step = 0;
    int m_shownCount = 0;
    QTimer m_timer;
};

class CursorScope {
public:
    explicit CursorScope(CursorId id = crBusy);
    ~CursorScope();
    CursorScope(const CursorScope &) = delete;
    CursorScope &operator=(const CursorScope &) = delete;

private:
    CursorId m_id;
};

} // namespace ui
