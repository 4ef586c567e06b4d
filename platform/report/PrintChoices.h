// What this run of the program chose for printing, proposed by every print dialog after it: the printer
// chosen in Printer Setup or in the last print dialog (empty: the system's default), and the folder the
// last PDF was printed to (empty: the user's Documents folder, else the home folder). A PDF is never
// proposed inside the avoided folder: the data folder, which a backup packs whole.
#pragma once

#include <QString>

class QPrinter;

namespace report {

struct PrintChoices {
    QString printerName;
    QString pdfFolder;
    QString avoidedFolder;
};

// The run's choices (one process-wide set).
PrintChoices &printChoices();

// The PDF file a print dialog proposes for a document: <folder>/<document name>.pdf.
QString proposedPdfPath(const QString &documentName);

// Before a print dialog: the chosen printer and the proposed PDF file. The printer stays the dialog's
// first choice; the file is what "Print to File (PDF)" offers.
void applyPrintChoices(QPrinter &printer);
// After the dialog was accepted: keeps the printer it chose, or the folder of the PDF it wrote.
void notePrintChoices(const QPrinter &printer);

} // namespace report
