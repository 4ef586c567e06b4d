/*
 * Keeps one process-wide PrintChoices and turns it into a printer's settings. applyPrintChoices
 * goes before a print dialog and notePrintChoices after it is accepted, so each dialog proposes
 * what the last one chose. proposedPdfPath builds the offered file from the remembered folder and
 * the document name.
 */
#include "platform/report/PrintChoices.h"

#include "platform/sys/ProgramPlaces.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>

namespace report {

namespace {

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when Documents is missing.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

PrintChoices &printChoices()
{
    static PrintChoices choices;
    return choices;
}

QString proposedPdfPath(const QString &documentName)
{
    const PrintChoices &choices = printChoices();
    QString folder = choices.pdfFolder;
    // The remembered folder is dropped when empty, no longer a folder, or inside the avoided
    // folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()
        || (!choices.avoidedFolder.isEmpty() && sys::isInsideFolder(folder, choices.avoidedFolder)))
        folder = documentsFolder();
    // Example: " A/B " becomes "A-B.pdf"; a blank name becomes "print.pdf".
    QString name = documentName.trimmed();
    name.replace(u'/', u'-');
    if (name.isEmpty())
        name = QStringLiteral("print");
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

void applyPrintChoices(QPrinter &printer)
{
    const PrintChoices &choices = printChoices();
    // The remembered printer applies only while the printer prints natively.
    if (!choices.printerName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(choices.printerName);
    // Taken before the file name is set, because setting a .pdf name switches the format.
    const bool toPrinter = printer.outputFormat() == QPrinter::NativeFormat;
    // A .pdf name switches the printer to PDF output; with a printer to print on, it goes back to
    // that printer and keeps the name for the dialog's file choice.
    printer.setOutputFileName(proposedPdfPath(printer.docName()));
    if (toPrinter)
        printer.setOutputFormat(QPrinter::NativeFormat);
}

void notePrintChoices(const QPrinter &printer)
{
    PrintChoices &choices = printChoices();
    // A PDF run keeps its folder, a native run its printer; any other outcome changes nothing.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        choices.pdfFolder = QFileInfo(printer.outputFileName()).absolutePath();
    else if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
        choices.printerName = printer.printerName();
}

} // namespace report
