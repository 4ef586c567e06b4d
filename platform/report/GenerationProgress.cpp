/*
 * Builds a hidden, application-modal progress window and hooks the report's onPageMade callback.
 * Each page made shows the window once the run has lasted quietMs, then updates its range and
 * label and processes events so Cancel can be pressed. Once Cancel has been pressed, the next page
 * made throws db::Abort. The callback captures this, so the destructor unhooks it.
 */
#include "platform/report/GenerationProgress.h"

#include "platform/db/DatabaseError.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/Report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <algorithm>
#include <limits>

namespace report {

namespace {

// A report made faster than this shows only the busy cursor.
constexpr qint64 quietMs = 400;

} // namespace

GenerationProgress::GenerationProgress(Report &report, QWidget *parent)
    : m_report(report), m_language(report.language), m_cursor(ui::crHourGlass),
      m_window(std::make_unique<QProgressDialog>(parent))
{
    m_window->setObjectName(QStringLiteral("generationProgress"));
    m_window->setWindowTitle(report.page.documentName.isEmpty() ? engineText(m_language, "Print Preview")
                                                                : report.page.documentName);
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->setCancelButtonText(engineText(m_language, "Cancel"));
    m_window->setAutoClose(false);
    m_window->setAutoReset(false);
    m_window->setMinimumDuration(std::numeric_limits<int>::max());   // shown by pageMade, not by its own timer
    m_window->setRange(0, 0);
    m_window->hide();
    // The clock starts when this object is built, so the delay counts from then; it is shared
    // because the callback outlives this constructor.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    m_report.onPageMade = [this, clock](int page, int pageCount) {
        if (!m_window->isVisible() && clock->elapsed() >= quietMs)
            m_window->show();
        pageMade(page, pageCount);
    };
}

GenerationProgress::~GenerationProgress()
{
    m_report.onPageMade = nullptr;
}

void GenerationProgress::pageMade(int page, int pageCount)
{
    if (m_window->isVisible()) {
        m_window->setRange(0, pageCount);
        // With an unknown count the range is 0..0, which QProgressDialog shows as a busy indicator
        // rather than a fraction.
        m_window->setValue(pageCount > 0 ? std::min(page, pageCount) : 0);
        m_window->setLabelText(pageCount > 0
                                   ? engineText(m_language, "Page %1 of %2").arg(page).arg(pageCount)
                                   : engineText(m_language, "Generating page %1").arg(page));
        // Painting, and the Cancel button; the window is modal, so no other window takes input meanwhile.
        QCoreApplication::processEvents();
    }
    if (m_window->wasCanceled())
        throw db::Abort();
}

} // namespace report
