// What a dialog hands the designer besides its report: where Save writes, which pipelines and fields
// the field list offers, how to preview the dialog's current selection, and whom to tell when the
// layout's objects were replaced (so the dialog binds its handlers to them again by name).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace report {

struct PipelineFields
{
    QString pipeline;
    QStringList fields;
};

struct DesignerOptions
{
    // The dialog's template file name; only its file-name part counts. Save writes it into the data
    // folder's Templates, whatever folder the dialog loaded it from.
    QString templateFileName;
    QString dataFolder;
    // The field list; empty: the report's own pipelines and their fields.
    std::vector<PipelineFields> fields;
    // Runs the dialog's current selection to the screen; empty: the report runs as it stands.
    std::function<void()> preview;
    // Undo, redo and revert replace the layout's objects: handlers bound to the old ones must be bound
    // again. Also called when the designer closes.
    std::function<void()> layoutReplaced;
    // The shipped templates: Save As must not write a name found there either.
    QString programFolder = {};
};

} // namespace report
