/*
 * Stores generated pages and pictures, and moves them to a temporary file once an estimate of
 * their memory passes the budget. appendPage adds each page's estimate and calls spill() when over
 * budget. spill() writes every page but the newest, and every picture so far, records where each
 * one lies, then frees them; page() and image() read them back on demand. Names, fonts and
 * pictures are stored once and referred to by index, so items carry only small numbers. Failing
 * file operations throw std::runtime_error.
 */
#include "platform/report/PageModel.h"

#include <QDataStream>

#include <cstring>
#include <optional>
#include <stdexcept>

namespace report {

namespace {

// A page as it lies in the temporary file: its number and item count, then each item's fixed
// fields and its text's UTF-16 units. Made in memory and written with one call: a call per field
// through the file's buffer cost more than the generation of the page.
struct StoredItem
{
    // The field widths match PageItem's, and the struct is copied as raw bytes, padding included,
    // so writePage and readPage must keep the same struct.
    quint8 kind, flags;
    quint16 font, alignment;
    quint32 component, band;
    float x, y, width, height, pen;
    qint32 image;
    qint32 textSize;
};

template <class T>
void append(QByteArray &out, const T &value)
{
    // Copies the value's bytes in native order. The temporary file is written and read only by
    // this model, so no portable encoding is needed.
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void writePage(QByteArray &out, const Page &page)
{
    append(out, qint32(page.number));
    append(out, quint32(page.items.size()));
    for (const PageItem &item : page.items) {
        append(out, StoredItem{quint8(item.kind), item.flags, item.font, item.alignment, item.component, item.band,
                               item.x, item.y, item.width, item.height, item.pen, item.image,
                               qint32(item.text.size())});
        // The text follows its fixed fields as textSize UTF-16 units with no terminator; readPage
        // uses textSize to find where the next item starts.
        out.append(reinterpret_cast<const char *>(item.text.constData()), item.text.size() * qsizetype(sizeof(QChar)));
    }
}

// The page written at the start of `bytes`; nullopt when the bytes are not a whole page.
std::optional<Page> readPage(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    auto take = [&](auto &value) {
        // take() refuses to read past the end, so a short or damaged record gives nullopt instead
        // of reading beyond the bytes.
        if (end - p < qsizetype(sizeof value))
            return false;
        std::memcpy(&value, p, sizeof value);
        p += sizeof value;
        return true;
    };
    Page page;
    qint32 number = 0;
    quint32 count = 0;
    // Every item needs at least sizeof(StoredItem) bytes, so a count larger than the record could
    // hold is rejected before resize() allocates for it.
    if (!take(number) || !take(count) || count > quint32(bytes.size()) / sizeof(StoredItem))
        return std::nullopt;
    page.number = number;
    page.items.resize(count);
    for (PageItem &item : page.items) {
        StoredItem stored;
        // A negative text size, or more text units than bytes remain, makes the read fail.
        if (!take(stored) || stored.textSize < 0 || (end - p) / qsizetype(sizeof(QChar)) < stored.textSize)
            return std::nullopt;
        item.kind = PageItem::Kind(stored.kind);
        item.flags = stored.flags;
        item.font = stored.font;
        item.alignment = stored.alignment;
        item.component = stored.component;
        item.band = stored.band;
        item.x = stored.x;
        item.y = stored.y;
        item.width = stored.width;
        item.height = stored.height;
        item.pen = stored.pen;
        item.image = stored.image;
        item.text = QString(reinterpret_cast<const QChar *>(p), stored.textSize);
        p += stored.textSize * qsizetype(sizeof(QChar));
    }
    return page;
}

// Pictures are written as their raw pixels: quick both ways, where a compressed form would cost
// an encode per picture on every spill.
void writeImage(QDataStream &out, const QImage &image)
{
    // Format, size and colour table go through the stream, and the pixels go straight to the
    // device after them; readImage must read the same fields in the same order before it reads
    // sizeInBytes() raw bytes.
    out << qint32(image.format()) << qint32(image.width()) << qint32(image.height()) << image.colorTable();
    if (out.device()->write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes())
        != image.sizeInBytes())
        out.setStatus(QDataStream::WriteFailed);
}

QImage readImage(QDataStream &in)
{
    qint32 format = 0, width = 0, height = 0;
    QList<QRgb> colors;
    in >> format >> width >> height >> colors;
    // A format outside QImage's range gives a null image, which image() turns into an exception.
    if (in.status() != QDataStream::Ok || format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return {};
    QImage image(width, height, QImage::Format(format));
    // A null image here, such as one from a zero or negative size, also makes the read fail.
    if (image.isNull())
        return {};
    image.setColorTable(colors);
    if (in.device()->read(reinterpret_cast<char *>(image.bits()), image.sizeInBytes()) != image.sizeInBytes())
        return {};
    return image;
}

} // namespace

PageModel::PageModel(PageSetup setup) : m_setup(std::move(setup))
{
    // Index 0 is kept for the empty name and the default font, so a default PageItem, whose
    // component and font are 0, refers to both.
    intern(QString());
    m_fonts.push_back(FontSpec());
}

PageModel::~PageModel() = default;

quint32 PageModel::intern(const QString &name)
{
    auto it = m_nameIndex.constFind(name);
    if (it != m_nameIndex.constEnd())
        return *it;
    const quint32 index = quint32(m_names.size());
    m_names.push_back(name);
    m_nameIndex.insert(name, index);
    return index;
}

quint16 PageModel::fontIndex(const FontSpec &font)
{
    // Equal specs share one index, which this linear search finds.
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return quint16(i);
    // Indexes are quint16, so the count is capped instead of letting an index wrap.
    if (m_fonts.size() >= 0xffff)
        throw std::length_error("too many fonts in one report");
    m_fonts.push_back(font);
    return quint16(m_fonts.size() - 1);
}

qint32 PageModel::addImage(const QByteArray &key, const std::function<QImage()> &make)
{
    // A key seen since the last spill returns its index without calling make(). A null result is
    // remembered as -1 too, so make() is not called again for that key.
    const auto known = m_imageKeys.constFind(key);
    if (known != m_imageKeys.constEnd())
        return *known;
    const QImage image = make();
    qint32 index = -1;
    if (!image.isNull()) {
        index = qint32(m_images.size());
        m_images.push_back({image, image.size(), -1});
        m_inMemoryBytes += image.sizeInBytes();
    }
    m_imageKeys.insert(key, index);
    return index;
}

QImage PageModel::image(qint32 index) const
{
    // at() throws for an out-of-range index, -1 included.
    const StoredImage &stored = m_images.at(size_t(index));
    // The offset stays -1 until spill() writes the picture.
    if (stored.offset < 0)
        return stored.image;
    m_spillFile->seek(stored.offset);
    QDataStream in(m_spillFile.get());
    in.setVersion(QDataStream::Qt_6_0);
    QImage image = readImage(in);
    if (image.isNull())
        throw std::runtime_error("cannot read a report picture back from its temporary file");
    return image;
}

QHash<qint32, QImage> PageModel::imagesOf(const Page &page) const
{
    QHash<qint32, QImage> images;
    for (const PageItem &item : page.items)
        if (item.kind == PageItem::Kind::Image && item.image >= 0 && !images.contains(item.image))
            images.insert(item.image, image(item.image));
    return images;
}

qint64 PageModel::estimateBytes(const Page &page)
{
    // This is an estimate: the item array's capacity, plus 32 bytes and two bytes per UTF-16 unit
    // of capacity for each non-empty text. Example: 10 texts of capacity 20 add 10 × (32 + 40) =
    // 720 bytes.
    qint64 bytes = qint64(sizeof(Page) + page.items.capacity() * sizeof(PageItem));
    for (const PageItem &item : page.items)
        if (!item.text.isEmpty())
            bytes += 32 + qint64(item.text.capacity()) * 2;
    return bytes;
}

void PageModel::appendPage(Page page)
{
    // Dropping spare capacity first makes the estimate fit what the page holds; spill() later
    // subtracts this same estimate.
    page.items.shrink_to_fit();
    m_inMemoryBytes += estimateBytes(page);
    m_pages.push_back(std::make_unique<Page>(std::move(page)));
    m_spilled.push_back({-1, 0});
    if (m_inMemoryBytes > m_budget)
        spill();
}

void PageModel::spill()
{
    if (!m_spillFile) {
        // Created only on the first spill; later spills append to it.
        m_spillFile = std::make_unique<QTemporaryFile>();
        if (!m_spillFile->open())
            throw std::runtime_error("cannot create a temporary file for the report's pages");
    }
    QDataStream out(m_spillFile.get());
    out.setVersion(QDataStream::Qt_6_0);
    // Keep the newest page in memory: it is the one most likely to be read next.
    QByteArray bytes;
    // Writes always go to the end, since page() and image() may have moved the file position.
    m_spillFile->seek(m_spillFile->size());
    while (m_firstInMemory + 1 < m_pages.size()) {
        Page &page = *m_pages[m_firstInMemory];
        bytes.truncate(0); // its room kept for the next page
        writePage(bytes, page);
        // page() needs this offset and size to seek to the record and read it back.
        m_spilled[m_firstInMemory] = {m_spillFile->pos(), bytes.size()};
        if (m_spillFile->write(bytes) != bytes.size())
            out.setStatus(QDataStream::WriteFailed);
        m_inMemoryBytes -= estimateBytes(page);
        // A null entry marks the page as spilled. m_firstInMemory only moves forward, so each page
        // is written at most once.
        m_pages[m_firstInMemory].reset();
        ++m_firstInMemory;
    }
    // Every picture goes, also those of the page kept: pictures may be the bulk of the budget.
    for (; m_firstImageInMemory < m_images.size(); ++m_firstImageInMemory) {
        StoredImage &stored = m_images[m_firstImageInMemory];
        m_spillFile->seek(m_spillFile->size());
        // readImage starts from this offset and reads the fields in the order writeImage wrote
        // them.
        stored.offset = m_spillFile->pos();
        writeImage(out, stored.image);
        m_inMemoryBytes -= stored.image.sizeInBytes();
        stored.image = QImage();
    }
    // After this, a key seen again calls make() again and adds the picture under a new index.
    m_imageKeys.clear();
    // One check covers every write, because a failed page or picture write set the stream's
    // status.
    if (out.status() != QDataStream::Ok || !m_spillFile->flush())
        throw std::runtime_error("cannot write the report's pages to a temporary file");
}

int PageModel::spilledPageCount() const
{
    // The pages below m_firstInMemory are exactly the spilled ones, since spill() moves that index
    // only forward.
    return int(m_firstInMemory);
}

Page PageModel::page(int index) const
{
    const auto &stored = m_pages.at(size_t(index));
    if (stored)
        return *stored;
    const auto [offset, size] = m_spilled[size_t(index)];
    std::optional<Page> page;
    if (m_spillFile->seek(offset))
        page = readPage(m_spillFile->read(size));
    if (!page)
        throw std::runtime_error("cannot read a report page back from its temporary file");
    return std::move(*page);
}

QStringList PageModel::texts(const QString &component) const
{
    QStringList result;
    // A name never interned was never printed, so no page is read.
    const auto it = m_nameIndex.constFind(component);
    if (it == m_nameIndex.constEnd())
        return result;
    // Every page is read, so spilled pages are loaded from the file one at a time.
    for (int i = 0; i < pageCount(); ++i)
        for (const PageItem &item : page(i).items)
            if (item.component == *it && item.kind == PageItem::Kind::Text)
                result.push_back(item.text);
    return result;
}

std::vector<int> PageModel::pagesOf(const QString &component) const
{
    std::vector<int> result;
    const auto it = m_nameIndex.constFind(component);
    if (it == m_nameIndex.constEnd())
        return result;
    for (int i = 0; i < pageCount(); ++i)
        for (const PageItem &item : page(i).items)
            if (item.component == *it) {
                result.push_back(i);
                // One match is enough to list the page; the break keeps it from being added twice.
                break;
            }
    return result;
}

} // namespace report
