// The generated report: pages of positioned items, each tagged with the component and band that
// produced it. Renderers only replay it, and tests read it instead of pixels. Pages are kept once;
// past a memory budget the oldest pages and the pictures so far move to a temporary file and are
// read back on demand, so a long report holds only a bounded part of itself in memory.
#pragma once

#include "platform/report/Component.h"
#include "platform/report/PageSetup.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <functional>
#include <memory>
#include <vector>

namespace report {

struct PageItem
{
    enum class Kind : quint8 { Text, Image, Rectangle, HorizontalLine, VerticalLine };
    enum Flag : quint8 { PageNumber = 1, PageCount = 2 }; // texts resolved when the page closes

    Kind kind = Kind::Text;
    quint8 flags = 0;
    quint16 font = 0;
    quint16 alignment = 0;
    quint32 component = 0; // index into the model's names
    quint32 band = 0;
    float x = 0, y = 0, width = 0, height = 0; // mm from the page's top-left corner
    float pen = 0;
    qint32 image = -1;
    QString text;

    QRectF rect() const { return QRectF(x, y, width, height); }
};

struct Page
{
    int number = 1; // the page number printed on it (groups may restart it)
    std::vector<PageItem> items;
};

class PageModel
{
public:
    explicit PageModel(PageSetup setup);
    ~PageModel();
    PageModel(const PageModel &) = delete;
    PageModel &operator=(const PageModel &) = delete;

    const PageSetup &setup() const { return m_setup; }
    int pageCount() const { return int(m_pages.size()); }
    // A copy of the page; a spilled page is read back from the temporary file.
    Page page(int index) const;

    const QString &name(quint32 index) const { return m_names.at(index); }
    quint32 intern(const QString &name);
    const FontSpec &font(quint16 index) const { return m_fonts.at(index); }
    quint16 fontIndex(const FontSpec &font);
    // A picture the pages show, read back when spilled; its size without reading it.
    QImage image(qint32 index) const;
    QSize imageSize(qint32 index) const { return m_images.at(size_t(index)).size; }
    // The pictures of one page by index, so that painting it reads no file.
    QHash<qint32, QImage> imagesOf(const Page &page) const;
    // The picture stored under a key (a blob's digest, a picture's cache key): made and added the
    // first time the key is seen since the last spill, else the one already added. -1 when make()
    // gives a null image.
    qint32 addImage(const QByteArray &key, const std::function<QImage()> &make);

    void appendPage(Page page);

    void setMemoryBudget(qint64 bytes) { m_budget = bytes; }
    qint64 memoryInUse() const { return m_inMemoryBytes; }
    int spilledPageCount() const;

    // All texts a component printed, page by page in order.
    QStringList texts(const QString &component) const;
    // Page indexes (0-based) on which a component printed something.
    std::vector<int> pagesOf(const QString &component) const;

private:
    struct StoredImage
    {
        QImage image; // null once spilled
        QSize size;
        qint64 offset = -1;
    };

    static qint64 estimateBytes(const Page &page);
    void spill();

    PageSetup m_setup;
    QStringList m_names;
    QHash<QString, quint32> m_nameIndex;
    std::vector<FontSpec> m_fonts;
    std::vector<StoredImage> m_images;
    size_t m_firstImageInMemory = 0;
    QHash<QByteArray, qint32> m_imageKeys; // pictures in memory only: a spill forgets them
    std::vector<std::unique_ptr<Page>> m_pages; // null once spilled
    struct Spilled
    {
        qint64 offset = -1, size = 0;
    };
    std::vector<Spilled> m_spilled; // where a spilled page lies in the temporary file
    qint64 m_inMemoryBytes = 0;
    qint64 m_budget = 64ll << 20;
    size_t m_firstInMemory = 0;
    mutable std::unique_ptr<QTemporaryFile> m_spillFile;
};

} // namespace report
