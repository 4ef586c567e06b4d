// A report: its layout (built in code or loaded from a template file), the pipelines it reads,
// and the run. Dialog code builds the built-in layout, keeps it as such, loads the template over it,
// binds its handlers to components by name, and runs the report to the screen, a printer or a PDF
// file. The pages of the last run are cached: the preview never generates again.
#pragma once

#include "platform/report/Layout.h"
#include "platform/report/ValueFormat.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <vector>

class QDialog;

namespace report {

class PageModel;
class Pipeline;

enum class Device { Screen, Printer, Pdf };
enum class TemplateLoad { Loaded, Missing, Refused };

class Report : public Layout
{
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Pipelines stay owned by the caller and must outlive the runs.
    void addPipeline(Pipeline &pipeline);
    Pipeline *pipeline(const QString &name) const;
    const std::vector<Pipeline *> &pipelines() const { return m_pipelines; }

    // Built-in captions are keys, translated at generation; without a translator they print as they stand.
    std::function<QString(const QString &)> translate;
    DateFormats dateFormats;
    QDateTime printDateTime; // null: the clock when generation starts
    QString templateFileName; // the plain name (EArJnl.RTM); the designer saves to templateSavePath(name, data folder)
    std::function<void(QDialog &)> onPreviewFormCreate;
    qint64 pageMemoryBudget = 64ll << 20; // past this the page cache moves to a temporary file
    // After each page a run makes: its number in the run and the run's page count, 0 while unknown (the
    // first pass of a report that prints the count). Whatever it throws ends the run.
    std::function<void(int page, int pageCount)> onPageMade;

    // The current layout becomes the one a missing or refused template falls back to.
    void keepAsBuiltIn();
    void restoreBuiltIn();
    // Missing: the built-in layout is restored. Refused: likewise, with the reason in *error.
    TemplateLoad loadTemplate(const QString &path, QString *error = nullptr);
    bool saveTemplate(const QString &path, QString *error = nullptr) const;
    // The one rule of every dialog: the template's file name (EArJnl.RTM ...) becomes the report's
    // templateFileName in every case; the file is looked up in the data folder's Templates, then
    // in the program folder, and loaded when found (else the built-in layout is restored).
    TemplateLoad loadNamedTemplate(const QString &fileName, const QString &dataFolder,
                                   const QString &programFolder, QString *error = nullptr);

    template <class T>
    T *find(const QString &name)
    {
        return componentCast<T>(findComponent(name));
    }

    // Generates the pages (all events fire) and caches them.
    std::shared_ptr<const PageModel> generate();
    std::shared_ptr<const PageModel> cachedPages() const { return m_pages; }
    // Generates, then hands the pages to the current report runner.
    void run(Device device, const QString &pdfPath = {});

private:
    std::vector<Pipeline *> m_pipelines;
    std::unique_ptr<Layout> m_builtIn;
    std::shared_ptr<const PageModel> m_pages;
};

} // namespace report
