// The preview window: modal, maximised, zoomed to the page width, with page navigation, zoom and
// Print. It shows the cached pages of a run; turning pages never generates the report again.
#pragma once

#include "platform/report/Layout.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace report {

class PageModel;

class PreviewDialog : public QDialog
{
    Q_OBJECT
public:
    PreviewDialog(std::shared_ptr<const PageModel> pages, EngineLanguage language, QWidget *parent = nullptr);
    ~PreviewDialog() override;

    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    // What the Print button does; the runner sets it to its print-dialog path.
    std::function<void()> onPrint;

    void goToPage(int page);
    int currentPage() const;

private:
    void updatePageLabel();

    std::shared_ptr<const PageModel> m_pages;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QLabel *m_pageLabel = nullptr;
    EngineLanguage m_language;
};

// The engine's own texts (preview, print) in the report's language.
QString engineText(EngineLanguage language, const char *english);

} // namespace report
