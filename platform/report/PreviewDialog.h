// The preview window: modal, maximised, zoomed to the page width, with page navigation, zoom and
// Print. It shows the cached pages of a run, reading each back as it is shown; turning pages never
// generates the report again. Its commands run guarded: an error becomes a message, not an unwind.
#pragma once

#include "platform/report/Layout.h"
#include "platform/report/PageView.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;

namespace report {

class PreviewDialog : public QDialog
{
    Q_OBJECT
public:
    PreviewDialog(std::shared_ptr<const PageModel> pages, EngineLanguage language, QWidget *parent = nullptr);
    ~PreviewDialog() override;

    PageView *previewWidget() const { return m_preview; }
    // What the Print button does; the runner sets it to its print-dialog path.
    std::function<void()> onPrint;

    void goToPage(int page);
    int currentPage() const;

private:
    void updatePageLabel();

    std::shared_ptr<const PageModel> m_pages;
    PageView *m_preview = nullptr;
    QLabel *m_pageLabel = nullptr;
    EngineLanguage m_language;
};

// The engine's own texts (preview, print) in the report's language.
QString engineText(EngineLanguage language, const char *english);
// The language the program speaks now, as the engine names it: the preview window's, whatever language
// the report's template was chosen in.
EngineLanguage programLanguage();

} // namespace report
