#include "platform/report/PageModel.h"

#include <QDataStream>

#include <stdexcept>

namespace report {

namespace {

void writePage(QDataStream &out, const Page &page)
{
    out << qint32(page.number) << quint32(page.items.size());
    for (const PageItem &item : page.items)
        out << quint8(item.kind) << item.flags << item.font << item.alignment << item.component
            << item.band << item.x << item.y << item.width << item.height << item.pen << item.image
            << item.text;
}

Page readPage(QDataStream &in)
{
    Page page;
    qint32 number = 0;
    quint32 count = 0;
    in >> number >> count;
    page.number = number;
    page.items.resize(count);
    for (PageItem &item : page.items) {
        quint8 kind = 0;
        in >> kind >> item.flags >> item.font >> item.alignment >> item.component >> item.band >> item.x
            >> item.y >> item.width >> item.height >> item.pen >> item.image >> item.text;
        item.kind = PageItem::Kind(kind);
    }
    return page;
}

} // namespace

PageModel::PageModel(PageSetup setup) : m_setup(std::move(setup))
{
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
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return quint16(i);
    if (m_fonts.size() >= 0xffff)
        throw std::length_error("too many fonts in one report");
    m_fonts.push_back(font);
    return quint16(m_fonts.size() - 1);
}

qint32 PageModel::addImage(const QImage &image)
{
    for (size_t i = 0; i < m_images.size(); ++i)
        if (m_images[i].cacheKey() == image.cacheKey())
            return qint32(i);
    m_images.push_back(image);
    return qint32(m_images.size() - 1);
}

qint64 PageModel::estimateBytes(const Page &page)
{
    qint64 bytes = qint64(sizeof(Page) + page.items.capacity() * sizeof(PageItem));
    for (const PageItem &item : page.items)
        if (!item.text.isEmpty())
            bytes += 32 + qint64(item.text.capacity()) * 2;
    return bytes;
}

void PageModel::appendPage(Page page)
{
    page.items.shrink_to_fit();
    m_inMemoryBytes += estimateBytes(page);
    m_pages.push_back(std::make_unique<Page>(std::move(page)));
    m_offsets.push_back(-1);
    if (m_inMemoryBytes > m_budget)
        spill();
}

void PageModel::spill()
{
    if (!m_spillFile) {
        m_spillFile = std::make_unique<QTemporaryFile>();
        if (!m_spillFile->open())
            throw std::runtime_error("cannot create a temporary file for the report's pages");
    }
    QDataStream out(m_spillFile.get());
    out.setVersion(QDataStream::Qt_6_0);
    // Keep the newest page in memory: it is the one most likely to be read next.
    while (m_firstInMemory + 1 < m_pages.size()) {
        Page &page = *m_pages[m_firstInMemory];
        m_spillFile->seek(m_spillFile->size());
        m_offsets[m_firstInMemory] = m_spillFile->pos();
        writePage(out, page);
        m_inMemoryBytes -= estimateBytes(page);
        m_pages[m_firstInMemory].reset();
        ++m_firstInMemory;
    }
    if (out.status() != QDataStream::Ok || !m_spillFile->flush())
        throw std::runtime_error("cannot write the report's pages to a temporary file");
}

int PageModel::spilledPageCount() const
{
    return int(m_firstInMemory);
}

Page PageModel::page(int index) const
{
    const auto &stored = m_pages.at(size_t(index));
    if (stored)
        return *stored;
    m_spillFile->seek(m_offsets[size_t(index)]);
    QDataStream in(m_spillFile.get());
    in.setVersion(QDataStream::Qt_6_0);
    Page page = readPage(in);
    if (in.status() != QDataStream::Ok)
        throw std::runtime_error("cannot read a report page back from its temporary file");
    return page;
}

QStringList PageModel::texts(const QString &component) const
{
    QStringList result;
    const auto it = m_nameIndex.constFind(component);
    if (it == m_nameIndex.constEnd())
        return result;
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
                break;
            }
    return result;
}

} // namespace report
