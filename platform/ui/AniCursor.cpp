/*
 * Parses an animated cursor from bytes. fromData splits the RIFF body into chunks and reads the
 * anih header, the optional rate and seq tables, and the icons inside a LIST fram chunk.
 * decodeIconFile decodes each icon, as a PNG or as a DIB through decodeDib. One Step is then built
 * per animation step from the sequence and the rates. Any failed check yields std::nullopt rather
 * than a partial cursor.
 */
#include "platform/ui/AniCursor.h"

#include <QFile>

#include <algorithm>
#include <cstdint>

namespace ui {

namespace {

// Caps that no sane cursor file comes near; they bound the work a damaged file can cause.
constexpr qsizetype maxFileSize = 4 * 1024 * 1024;
constexpr quint32 maxFrames = 512;
constexpr quint32 maxSteps = 4096;
constexpr int maxSide = 256;
// A jiffy is a sixtieth of a second; integer division makes it 16 ms, so 10 jiffies last 160 ms.
constexpr int msPerJiffy = 1000 / 60;

quint16 u16(const char *p) { return quint16(uchar(p[0]) | (uchar(p[1]) << 8)); }
quint32 u32(const char *p) { return quint32(u16(p)) | (quint32(u16(p + 2)) << 16); }
qint32 i32(const char *p) { return qint32(u32(p)); }

struct Chunk {
    QByteArray id;
    QByteArrayView body;
};

// Splits a RIFF chunk list; false when a chunk runs past the end.
bool splitChunks(QByteArrayView data, std::vector<Chunk> &out)
{
    qsizetype pos = 0;
    while (pos < data.size()) {
        if (data.size() - pos < 8)
            return false;
        const char *p = data.data() + pos;
        const quint32 size = u32(p + 4);
        // The size is compared in 64 bits against what is left after the 8-byte chunk header, so a
        // huge size cannot wrap the test.
        if (size > quint64(data.size() - pos - 8))
            return false;
        out.push_back({QByteArray(p, 4), data.sliced(pos + 8, size)});
        // Chunk bodies are padded to even length, so a 5-byte body moves pos by 8 + 5 + 1 = 14.
        // When the pad byte lies past the end, pos exceeds the size and the loop ends normally.
        pos += 8 + size + (size & 1);
    }
    return true;
}

QImage decodeDib(QByteArrayView dib)
{
    if (dib.size() < 40)
        return {};
    const char *p = dib.data();
    const quint32 headerSize = u32(p);
    const qint32 width = i32(p + 4);
    const qint32 doubledHeight = i32(p + 8);
    const quint16 bitCount = u16(p + 14);
    const quint32 compression = u32(p + 16);
    const quint32 colorsUsed = u32(p + 32);
    // The stored height covers the color bits and the AND mask together, so a 32x32 frame stores
    // 64 here.
    const int height = doubledHeight / 2;
    if (headerSize < 40 || headerSize > quint32(dib.size()) || compression != 0 || width < 1 ||
        width > maxSide || height < 1 || height > maxSide)
        return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return {};

    qsizetype pos = headerSize;
    std::vector<QRgb> palette;
    if (bitCount <= 8) {
        // A zero colorsUsed means the full palette: 256 entries at 8 bits, 2 at 1 bit.
        const quint32 count = colorsUsed ? colorsUsed : (1u << bitCount);
        if (count > (1u << bitCount) || quint64(count) * 4 > quint64(dib.size() - pos))
            return {};
        for (quint32 i = 0; i < count; ++i, pos += 4)
            palette.push_back(qRgb(uchar(p[pos + 2]), uchar(p[pos + 1]), uchar(p[pos])));
    }
    // Rows are padded to 4 bytes. A 20-pixel 4-bit row takes (80 + 31) / 32 * 4 = 12 bytes, and
    // its mask row takes (20 + 31) / 32 * 4 = 4.
    const qsizetype xorStride = ((qsizetype(width) * bitCount + 31) / 32) * 4;
    const qsizetype andStride = ((qsizetype(width) + 31) / 32) * 4;
    const qsizetype xorSize = xorStride * height;
    // Some writers leave the AND mask out of 32-bit frames; alpha then carries the shape alone.
    const bool hasMask = dib.size() - pos >= xorSize + andStride * height;
    if (dib.size() - pos < xorSize)
        return {};
    const char *xorBits = p + pos;
    const char *andBits = hasMask ? xorBits + xorSize : nullptr;

    QImage image(width, height, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const char *row = xorBits + (height - 1 - y) * xorStride;   // rows are stored bottom-up
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb color = 0;
            if (bitCount == 32) {
                const char *px = row + x * 4;
                color = qRgba(uchar(px[2]), uchar(px[1]), uchar(px[0]), uchar(px[3]));
                anyAlpha = anyAlpha || qAlpha(color) != 0;
            } else if (bitCount == 24) {
                const char *px = row + x * 3;
                color = qRgb(uchar(px[2]), uchar(px[1]), uchar(px[0]));
            } else {
                const int perByte = 8 / bitCount;
                const uchar byte = uchar(row[x / perByte]);
                // Packed pixels run from the high bits down. At 4 bits, x = 3 reads byte 1 with
                // shift (2 - 1 - 1) * 4 = 0, its low nibble.
                const int shift = (perByte - 1 - x % perByte) * bitCount;
                const unsigned index = (byte >> shift) & ((1u << bitCount) - 1);
                // A palette shorter than the bit depth allows can yield an index beyond it; that
                // fails the frame instead of reading past the palette.
                if (index >= palette.size())
                    return {};
                color = palette[index];
            }
            line[x] = color;
        }
    }
    // A 32-bit frame with any nonzero alpha keeps its own alpha and ignores the mask. Otherwise
    // its alpha is all zero, and the mask decides.
    if (bitCount == 32 && anyAlpha)
        return image;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const char *row = andBits ? andBits + (height - 1 - y) * andStride : nullptr;
        for (int x = 0; x < width; ++x) {
            // Without a mask every pixel becomes opaque. A set mask bit, read from the top bit of
            // each byte down, makes the pixel fully transparent.
            const bool transparent = row && (uchar(row[x / 8]) >> (7 - x % 8)) & 1;
            line[x] = transparent ? 0 : (line[x] | 0xff000000u);
        }
    }
    return image;
}

// One frame is a complete .ico/.cur file; the first image of its directory is the frame.
std::optional<AniCursor::Frame> decodeIconFile(QByteArrayView file)
{
    // Needs the 6-byte directory header plus the first 16-byte entry. Type 1 is an icon and type 2
    // a cursor, and the image count must be nonzero.
    if (file.size() < 6 + 16)
        return std::nullopt;
    const char *p = file.data();
    const quint16 type = u16(p + 2);
    if (u16(p) != 0 || (type != 1 && type != 2) || u16(p + 4) == 0)
        return std::nullopt;
    const char *entry = p + 6;
    const quint32 size = u32(entry + 8);
    const quint32 offset = u32(entry + 12);
    if (offset > quint32(file.size()) || size > quint32(file.size()) - offset)
        return std::nullopt;
    const QByteArrayView bits = file.sliced(offset, size);

    QImage image;
    if (bits.startsWith(QByteArrayView("\x89PNG", 4))) {
        image = QImage::fromData(bits, "PNG");
        if (image.width() > maxSide || image.height() > maxSide)
            return std::nullopt;
    } else {
        image = decodeDib(bits);
    }
    if (image.isNull())
        return std::nullopt;
    QPoint hotSpot;
    // Only cursor files carry a hot spot, kept inside the image; icon frames get (0, 0).
    if (type == 2)
        hotSpot = QPoint(std::min<int>(u16(entry + 4), image.width() - 1),
                         std::min<int>(u16(entry + 6), image.height() - 1));
    return AniCursor::Frame{image.convertToFormat(QImage::Format_ARGB32_Premultiplied), hotSpot};
}

std::vector<quint32> readDwords(QByteArrayView body, quint32 count)
{
    std::vector<quint32> values;
    if (quint64(body.size()) < quint64(count) * 4)
        return values;
    for (quint32 i = 0; i < count; ++i)
        values.push_back(u32(body.data() + i * 4));
    return values;
}

} // namespace

std::optional<AniCursor> AniCursor::fromData(const QByteArray &data)
{
    if (data.size() < 12 || data.size() > maxFileSize || !data.startsWith("RIFF") ||
        data.mid(8, 4) != "ACON")
        return std::nullopt;
    const quint32 riffSize = u32(data.data() + 4);
    if (riffSize < 4)
        return std::nullopt;
    // A RIFF size larger than the data is cut to the data, and bytes past a smaller one are
    // ignored.
    const qsizetype end = std::min<qsizetype>(data.size(), 8 + qsizetype(riffSize));
    std::vector<Chunk> chunks;
    if (!splitChunks(QByteArrayView(data).sliced(12, end - 12), chunks))
        return std::nullopt;

    quint32 frameCount = 0, stepCount = 0, defaultJiffies = 0, flags = 0;
    bool haveHeader = false;
    std::vector<quint32> rates, sequence;
    AniCursor cursor;
    for (const Chunk &chunk : chunks) {
        if (chunk.id == "anih") {
            if (chunk.body.size() < 36)
                return std::nullopt;
            const char *h = chunk.body.data();
            frameCount = u32(h + 4);
            stepCount = u32(h + 8);
            defaultJiffies = u32(h + 28);
            flags = u32(h + 32);
            haveHeader = true;
        } else if (chunk.id == "rate" || chunk.id == "seq ") {
            (chunk.id == "rate" ? rates : sequence) = readDwords(chunk.body, chunk.body.size() / 4);
        } else if (chunk.id == "LIST" && chunk.body.size() >= 4 && chunk.body.startsWith("fram")) {
            std::vector<Chunk> icons;
            if (!splitChunks(chunk.body.sliced(4), icons))
                return std::nullopt;
            for (const Chunk &icon : icons) {
                if (icon.id != "icon")
                    continue;
                auto frame = decodeIconFile(icon.body);
                // One bad icon rejects the whole file, as does a frame beyond maxFrames.
                if (!frame || cursor.m_frames.size() >= maxFrames)
                    return std::nullopt;
                cursor.m_frames.push_back(std::move(*frame));
            }
        }
    }
    constexpr quint32 framesAreIcons = 1;
    // The header must set flag bit 0 and count exactly the icons decoded.
    if (!haveHeader || !(flags & framesAreIcons) || frameCount == 0 ||
        frameCount != cursor.m_frames.size() || stepCount == 0 || stepCount > maxSteps)
        return std::nullopt;
    // Without a seq table the frames show in order, one per step. A table that is present must
    // cover every step, and so must a rate table.
    if (!sequence.empty() && sequence.size() < stepCount)
        return std::nullopt;
    if (!rates.empty() && rates.size() < stepCount)
        return std::nullopt;

    for (quint32 i = 0; i < stepCount; ++i) {
        const quint32 frame = sequence.empty() ? i : sequence[i];
        if (frame >= frameCount)
            return std::nullopt;
        // Display times are clamped to 1 to 600 jiffies, so a rate of 0 becomes 16 ms and one of
        // 1000 becomes 9600 ms.
        const quint32 jiffies = std::clamp<quint32>(rates.empty() ? defaultJiffies : rates[i], 1, 600);
        cursor.m_steps.push_back({int(frame), int(jiffies) * msPerJiffy});
    }
    return cursor;
}

std::optional<AniCursor> AniCursor::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileSize)
        return std::nullopt;
    return fromData(file.readAll());
}

} // namespace ui
