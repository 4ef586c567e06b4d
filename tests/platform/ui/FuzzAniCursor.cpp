/*
 * Parses arbitrary bytes as an animated cursor and fails whenever a cursor it accepts has no
 * frames or no steps, a frame without an image, or a step outside its frames or with a negative
 * duration.
 */
#include "tests/support/Fuzzing.h"

#include "platform/ui/AniCursor.h"

// A busy cursor (dog.ani, hglass.ani): "no cursor", or frames that every step can show.
void fuzzing::aniCursor(const QByteArray& input)
{
    // Input the parser refuses gives an empty optional, which is an accepted outcome.
    const std::optional<ui::AniCursor> cursor = ui::AniCursor::fromData(input);
    if (!cursor)
        return;
    if (cursor->frames().empty() || cursor->steps().empty())
        fail("ani_cursor", QStringLiteral("a cursor without frames or steps"));
    for (const ui::AniCursor::Frame& frame : cursor->frames())
        if (frame.image.isNull())
            fail("ani_cursor", QStringLiteral("a frame without a picture"));
    for (const ui::AniCursor::Step& step : cursor->steps())
        if (step.frame < 0 || std::size_t(step.frame) >= cursor->frames().size() || step.durationMs < 0)
            fail("ani_cursor", QStringLiteral("step of frame %1 for %2 ms").arg(step.frame).arg(step.durationMs));
}
