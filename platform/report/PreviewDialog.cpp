/*
 * Builds the modal preview window around a PageView that shares the run's page model. engineText
 * gives the toolbar's and label's texts in the engine language chosen, falling back to the
 * English. Each toolbar command runs through ui::guarded, and page changes reach the page label
 * through the view's currentPageChanged signal. Zoom and navigation are left to the view, which
 * clamps pages and computes zoom.
 */
#include "platform/report/PreviewDialog.h"

#include "platform/lang/Translator.h"
#include "platform/report/PageModel.h"
#include "platform/ui/ExceptionHandler.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

QString engineText(EngineLanguage language, const char *english)
{
    struct Entry
    {
        const char *english;
        const char *traditional;
        const char *simplified;
    };
    static const Entry table[] = {
        {"Print Preview", "預覽列印", "打印预览"},
        {"First", "第一頁", "第一页"},
        {"Previous", "上一頁", "上一页"},
        {"Next", "下一頁", "下一页"},
        {"Last", "最後一頁", "最后一页"},
        {"Page Width", "頁寬", "页宽"},
        {"Whole Page", "整頁", "整页"},
        {"100%", "100%", "100%"},
        {"Print...", "列印...", "打印..."},
        {"Close", "關閉", "关闭"},
        {"Page %1 of %2", "第 %1 頁，共 %2 頁", "第 %1 页，共 %2 页"},
        {"Generating page %1", "正在產生第 %1 頁", "正在生成第 %1 页"},
        {"Cancel", "取消", "取消"},
    };
    // Looked up by exact string comparison, so the English must match an entry character for
    // character.
    for (const Entry &entry : table)
        if (qstrcmp(entry.english, english) == 0) {
            // Custom returns the traditional column and Second the simplified one; Default, and
            // texts not in the table, return the English. The %1 and %2 markers survive in each
            // column, so arg works on any of them.
            switch (language) {
            case EngineLanguage::Custom:
                return QString::fromUtf8(entry.traditional);
            case EngineLanguage::Second:
                return QString::fromUtf8(entry.simplified);
            case EngineLanguage::Default:
                break;
            }
            break;
        }
    return QString::fromUtf8(english);
}

EngineLanguage programLanguage()
{
    // Traditional Chinese maps to Custom, Simplified Chinese to Second, English to Default.
    switch (lang::translator().language()) {
    case lang::Language::TraditionalChinese:
        return EngineLanguage::Custom;
    case lang::Language::SimplifiedChinese:
        return EngineLanguage::Second;
    case lang::Language::English:
        break;
    }
    return EngineLanguage::Default;
}

PreviewDialog::PreviewDialog(std::shared_ptr<const PageModel> pages, EngineLanguage language, QWidget *parent)
    : QDialog(parent), m_pages(std::move(pages)), m_language(language)
{
    setObjectName(QStringLiteral("ppPreviewForm"));
    // The document's name is the print job's, in English: the title is the window's own.
    setWindowTitle(engineText(language, "Print Preview"));
    setModal(true);

    // The view shares the model, so its pages outlive this dialog while the view or a caller holds
    // them.
    m_preview = new PageView(m_pages, this);
    m_preview->setObjectName(QStringLiteral("previewWidget"));
    connect(m_preview, &PageView::currentPageChanged, this, &PreviewDialog::updatePageLabel);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("previewToolbar"));
    // Printing can fail (no printer, an unwritable file) and so can reading a page back: the error
    // goes to the user as a message.
    auto add = [&](const char *text, const char *name, std::function<void()> command) {
        // The lambda captures the toolbar by reference, so it is used only while the constructor
        // runs.
        QAction *action = toolbar->addAction(engineText(language, text));
        action->setObjectName(QString::fromLatin1(name));
        // An exception from the command, such as a failed page read, becomes a message through
        // ui::guarded.
        connect(action, &QAction::triggered, this, [this, command] { ui::guarded(this, command); });
        return action;
    };
    // Does nothing while onPrint is unset.
    add("Print...", "actionPrint", [this] {
        if (onPrint)
            onPrint();
    });
    toolbar->addSeparator();
    add("First", "actionFirst", [this] { goToPage(1); });
    // On page 1 this asks for 0, which the view clamps to 1; the page is unchanged, so no signal
    // and no label update.
    add("Previous", "actionPrevious", [this] { goToPage(currentPage() - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    toolbar->addWidget(m_pageLabel);
    add("Next", "actionNext", [this] { goToPage(currentPage() + 1); });
    add("Last", "actionLast", [this] { goToPage(m_preview->pageCount()); });
    toolbar->addSeparator();
    add("Page Width", "actionPageWidth", [this] { m_preview->fitToWidth(); });
    add("Whole Page", "actionWholePage", [this] { m_preview->fitInView(); });
    add("100%", "actionActualSize", [this] { m_preview->setZoomFactor(1.0); });
    toolbar->addSeparator();
    add("Close", "actionClose", [this] { accept(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_preview, 1);

    // Fit to width is set before the first layout, so the page opens at the window's width.
    m_preview->fitToWidth();
    // Fill the screen also where no window manager applies the maximised state.
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // Maximised after the geometry, so the window fills the screen whether or not the state is
    // honoured.
    setWindowState(windowState() | Qt::WindowMaximized);
    // Set here because the view's first page change happened in its constructor, before the signal
    // was connected.
    updatePageLabel();
}

PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::goToPage(int page)
{
    // The label follows through currentPageChanged.
    m_preview->setCurrentPage(page);
}

int PreviewDialog::currentPage() const
{
    return m_preview->currentPage();
}

void PreviewDialog::updatePageLabel()
{
    // Example: "Page 3 of 10"; with no pages it reads "Page 0 of 0".
    m_pageLabel->setText(engineText(m_language, "Page %1 of %2")
                             .arg(m_preview->currentPage())
                             .arg(m_preview->pageCount()));
}

} // namespace report
