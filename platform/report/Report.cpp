/*
 * Holds a report's layout, its pipelines and its last generated pages. A built-in layout can be
 * kept and put back whenever a template is missing or refused. generate makes a fresh page model,
 * and run passes the report to the installed runner.
 */
#include "platform/report/Report.h"

#include "platform/report/Generator.h"
#include "platform/report/Pipeline.h"
#include "platform/report/ReportRunner.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/TemplateLocator.h"

#include <QFileInfo>

namespace report {

Report::Report() = default;
Report::~Report() = default;

void Report::addPipeline(Pipeline &pipeline)
{
    // Only a pointer is kept; the report does not own the pipeline.
    m_pipelines.push_back(&pipeline);
}

Pipeline *Report::pipeline(const QString &name) const
{
    // The first pipeline with the name wins; null when none has it.
    for (Pipeline *p : m_pipelines)
        if (p->name() == name)
            return p;
    return nullptr;
}

void Report::keepAsBuiltIn()
{
    // Copies only the Layout part of the report.
    m_builtIn = std::make_unique<Layout>(static_cast<const Layout &>(*this));
}

void Report::restoreBuiltIn()
{
    // Does nothing if no built-in layout was kept.
    if (m_builtIn)
        static_cast<Layout &>(*this) = *m_builtIn;
}

TemplateLoad Report::loadTemplate(const QString &path, QString *error)
{
    // An empty path or a path that is not a file falls back to the built-in layout.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        restoreBuiltIn();
        return TemplateLoad::Missing;
    }
    QString reason;
    std::optional<Layout> loaded = readTemplateFile(path, &reason);
    if (!loaded) {
        restoreBuiltIn();
        // The reason is handed out only when the caller asked for it.
        if (error)
            *error = reason;
        return TemplateLoad::Refused;
    }
    static_cast<Layout &>(*this) = std::move(*loaded);
    return TemplateLoad::Loaded;
}

TemplateLoad Report::loadNamedTemplate(const QString &fileName, const QString &dataFolder,
                                       const QString &programFolder, QString *error)
{
    // Recorded even when no template file is found.
    templateFileName = fileName;
    return loadTemplate(findTemplate(fileName, dataFolder, programFolder), error);
}

bool Report::saveTemplate(const QString &path, QString *error) const
{
    return writeTemplateFile(*this, path, error);
}

std::shared_ptr<const PageModel> Report::generate()
{
    m_pages.reset(); // the old pages go before the new ones are made, unless a preview still holds them
    Generator generator(*this);
    m_pages = generator.generate();
    return m_pages;
}

void Report::run(Device device, const QString &pdfPath)
{
    // Goes to whichever runner is installed, such as a recording one in tests.
    reportRunner().run(*this, device, pdfPath);
}

} // namespace report
