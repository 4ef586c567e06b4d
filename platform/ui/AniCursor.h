// Reader for animated cursor files (RIFF "ACON", the .ani format): the frames with their hot spots and
// the step sequence with each step's display time. Files come from beside the program and may be
// damaged, so every length and offset is checked; anything malformed reads as "no cursor", never a crash.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

namespace ui {

class AniCursor {
public:
    struct Frame {
        QImage image;
        QPoint hotSpot;
    };
    struct Step {
        int frame = 0;        // index into frames()
        int durationMs = 0;   // how long the step stays on screen
    };

    static std::optional<AniCursor> fromData(const QByteArray &data);
    static std::optional<AniCursor> fromFile(const QString &path);

    const std::vector<Frame> &frames() const { return m_frames; }
    const std::vector<Step> &steps() const { return m_steps; }

private:
    std::vector<Frame> m_frames;
    std::vector<Step> m_steps;
};

} // namespace ui
