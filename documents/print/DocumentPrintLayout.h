// The parts the built-in layouts of the document print dialogs share: the captions (keys of the
// section DocumentPrint of ondrel.Lan, falling back to the report captions), translated when the
// report generates; the company's letterhead; a caption with its field beside it; the page number.
#pragma once

#include "platform/lang/Key.h"
#include "platform/report/Report.h"

namespace documents {

inline constexpr const char *printCaptionSection = "DocumentPrint";

// The caption of a DocumentPrint key in the current language, else of a report caption, else the text.
QString printCaption(const QString &caption);

// The documents' margins: 5 mm all round, where most printers can still print.
inline const QMarginsF documentMarginsMm{5, 5, 5, 5};

// Paper, margins and job name of the document layouts; captions through printCaption.
void setDocumentPage(report::Report &report, const report::PageSetup &paper, const QString &documentName);

// The company's name (bold, centred) and address lines at the top of a band; returns the height used.
double addLetterhead(report::Band &band, const QString &companyPipeline, double width);

// A caption key at (x, y) and a field of a pipeline to its right.
void addCaptionedField(report::Band &band, const QString &name, double x, double y, double captionWidth,
                       double fieldWidth, const lang::Key &caption, const QString &pipeline, const QString &field,
                       const QString &displayFormat = {});

struct CaptionedField
{
    const char *name;     // the components are ppLabel<name> and ppDBText<name>
    lang::Key caption;
    const char *field;
};
// A column of captioned fields from (x, y) down, one row each; returns the y below the last.
double addCaptionedColumn(report::Band &band, double x, double y, double captionWidth, double fieldWidth,
                          const QString &pipeline, std::initializer_list<CaptionedField> rows);

struct LineColumn
{
    lang::Key caption;
    double x, w;
    const char *field;            // of the line pipeline; the components are ppDBText<field> and ppLabelColumn<n>
    const QString *format;        // display format, or none
};
// The line columns: each caption bold in `head` at y over its field in the detail band of `report`'s main
// section (one row high), right-aligned from `rightFrom` on; a rule under the captions ends `head`.
void addLineColumns(report::Report &report, report::Band &head, double y, double width, const QString &lines,
                    double rightFrom, std::initializer_list<LineColumn> columns);

// A sales document's customer block from (0, y) down, one 4.5 mm row each, 110 mm wide: the header's
// ClientCode (ppDBTextClientCode), the customer's EName (ppDBTextClientName), then the address lines,
// ppDBText<addressPrefix><field> of `address`; returns the y of the row below the last.
double addCustomerAddress(report::Band &band, double y, const QString &header, const QString &customer,
                          const QString &address, const QString &addressPrefix,
                          std::initializer_list<const char *> addressFields);

// The document's title, bold and centred at y; returns the y below it.
double addTitle(report::Band &band, double y, double width, const lang::Key &title);

// "Page:" and the page number at the right of the page footer.
void addPageNumberFooter(report::Report &report);

} // namespace documents
