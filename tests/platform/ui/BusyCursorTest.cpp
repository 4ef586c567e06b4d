/*
 * Tests the animated-cursor reader and the busy cursor. The two shipped .ani files parse into four
 * 32x32 frames with timed steps. Truncated or mutated data gives either no cursor or one whose
 * steps only name existing frames. BusyCursor::load takes the first usable file from a folder and
 * falls back step by step. CursorScope sets and restores the application's override cursor, even
 * when an exception leaves the block.
 */
#include "platform/ui/AniCursor.h"
#include "tests/support/FuzzReplay.h"
#include "platform/ui/BusyCursor.h"

#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QByteArray shipped(const char *name)
{
    // TOLVANE_SOURCE_DIR is a string-literal macro joined with the folder name at compile time.
    QFile file(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder/") + QLatin1String(name));
    // EXPECT rather than ASSERT: a missing file records a failure and yields empty data, which the
    // callers' checks then reject too.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

bool hasVisiblePixels(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

TEST(AniCursor, ReadsTheShippedCursors)
{
    for (const char *name : {"dog.ani", "hglass.ani"}) {
        const auto ani = ui::AniCursor::fromData(shipped(name));
        ASSERT_TRUE(ani) << name;
        ASSERT_EQ(ani->frames().size(), 4u) << name;
        ASSERT_EQ(ani->steps().size(), 4u) << name;
        for (const auto &frame : ani->frames()) {
            EXPECT_EQ(frame.image.size(), QSize(32, 32));
            EXPECT_TRUE(hasVisiblePixels(frame.image));
            // The bottom-left pixel must be fully transparent.
            EXPECT_EQ(qAlpha(frame.image.pixel(0, 31)), 0) << "corner should be transparent";
        }
        EXPECT_GT(ani->steps().front().durationMs, 0);
    }
    EXPECT_EQ(ui::AniCursor::fromData(shipped("hglass.ani"))->frames()[0].hotSpot, QPoint(16, 16));
}

// Damaged files must read as "no cursor" or as some cursor, never crash or hang.
TEST(AniCursor, SurvivesTruncatedAndMutatedFiles)
{
    const QByteArray original = shipped("dog.ani");
    // No prefix of the file is accepted: lengths 0, 7, 14 and so on, each below the full size,
    // must all be rejected.
    for (qsizetype length = 0; length < original.size(); length += 7)
        EXPECT_FALSE(ui::AniCursor::fromData(original.left(length))) << "truncated to " << length;

    // A fixed seed makes any failing mutation repeat on a rerun.
    QRandomGenerator random(20011);
    for (int round = 0; round < 3000; ++round) {
        QByteArray mutated = original;
        const int changes = 1 + int(random.bounded(8));
        for (int i = 0; i < changes; ++i) {
            // Favour the headers, where lengths and counts live.
            const qsizetype at = random.bounded(3) ? random.bounded(qsizetype(200)) : random.bounded(mutated.size());
            mutated[at] = char(random.bounded(256));
        }
        const auto ani = ui::AniCursor::fromData(mutated);
        if (ani) {
            for (const auto &step : ani->steps())
                ASSERT_LT(size_t(step.frame), ani->frames().size());
        }
    }
    EXPECT_FALSE(ui::AniCursor::fromData(QByteArray(5000, '\xff')));
    // A RIFF header whose length field claims far more data than follows.
    EXPECT_FALSE(ui::AniCursor::fromData("RIFF\xff\xff\xff\xff" "ACON"));
}

TEST(BusyCursor, FallsBackFromDogToHourglassToDefault)
{
    QTemporaryDir folder;
    // The singleton keeps its state across the loads in this test and into the next one.
    auto &busy = ui::BusyCursor::instance();
    EXPECT_TRUE(busy.load(folder.path()).isEmpty());
    EXPECT_EQ(busy.cursor().shape(), Qt::ArrowCursor);

    // A truncated dog.ani counts as missing, so the static hourglass is chosen instead.
    write(folder.filePath("dog.ani"), shipped("dog.ani").left(3000));   // damaged counts as missing
    write(folder.filePath("hglass.ani"), shipped("hglass.ani"));
    EXPECT_EQ(busy.load(folder.path()), folder.filePath("hglass.ani"));
    EXPECT_EQ(busy.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(busy.cursor().hotSpot(), QPoint(16, 16));

    write(folder.filePath("dog.ani"), shipped("dog.ani"));
    // Once dog.ani is valid again, it wins and gives an animated cursor.
    EXPECT_EQ(busy.load(folder.path()), folder.filePath("dog.ani"));
    EXPECT_TRUE(busy.isAnimated());
}

TEST(CursorScope, RestoresTheCursorAlsoWhenTheBlockThrows)
{
    ui::BusyCursor::instance().load(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"));
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        // Scopes nest: the inner hourglass scope shows Qt::WaitCursor and restores the bitmap busy
        // cursor when it ends. The throw then unwinds the outer scope, leaving no override cursor
        // at all.
        ui::CursorScope busy(ui::crBusy);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
        {
            ui::CursorScope hourglass(ui::crHourGlass);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace

// Every corpus file of the fuzz target over this reader: the shipped files, the seeds and each input
// that once failed.
TEST(FuzzReplay, AniCursorCorpus)
{
    testsupport::replayCorpus("ani_cursor", fuzzing::aniCursor);
}
