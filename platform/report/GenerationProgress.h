// What a user sees while a report is generated for the screen, a printer or a file: the busy cursor and,
// once the run takes longer than a moment, a window counting the pages made, with Cancel. Cancel ends
// the run (db::Abort, which ends a command silently); nothing is shown or printed.
#pragma once

#include "platform/report/Layout.h"
#include "platform/ui/BusyCursor.h"

#include <memory>

class QProgressDialog;
class QWidget;

namespace report {

class Report;

class GenerationProgress {
public:
    GenerationProgress(Report &report, QWidget *parent);
    ~GenerationProgress();
    GenerationProgress(const GenerationProgress &) = delete;
    GenerationProgress &operator=(const GenerationProgress &) = delete;

    QProgressDialog *window() const { return m_window.get(); }

private:
    // `pageCount` is 0 while it is not known yet (the first pass of a report that prints it).
    void pageMade(int page, int pageCount);

    Report &m_report;
    EngineLanguage m_language;
    ui::CursorScope m_cursor;
    std::unique_ptr<QProgressDialog> m_window;
};

} // namespace report
