// The older invoice and purchase print formats (the ".Qr2" names), shared by Quillon, which designs
// them, and the older print dialogs, which print them: the formats, their file names by language,
// their built-in layouts and the pipelines and fields those layouts read. The files are templates of
// the engine's own format under the old names; a missing file prints the built-in layout.
#pragma once

#include "platform/lang/Key.h"
#include "platform/report/Layout.h"
#include "platform/report/designer/DesignerOptions.h"

#include <QString>

#include <vector>

namespace report {

struct LegacyFormat
{
    enum class Document { Invoice, Purchase };

    const char *base; // "Inv_P", ...: the file is a letter, the base and ".Qr2"
    Document document;
    lang::Key caption;
};

// Invoice: Computer Form, Company Letter, User Defined Format; then the same for vendor invoices.
const std::vector<LegacyFormat> &legacyFormats();
const LegacyFormat *findLegacyFormat(const QString &base);

// The older formats know two letters only: E for the language text "English", C for any other.
QChar legacyLetter(const QString &languageText);
QString legacyFileName(const QString &languageText, const LegacyFormat &format);

// The built-in layout of a format (what prints when no file is found).
Layout legacyLayout(const LegacyFormat &format);
// The pipelines the layouts of a document read, with their fields: the print dialog supplies them,
// the designer offers them in its field list. The first is the header, the second its lines.
std::vector<PipelineFields> legacyFields(LegacyFormat::Document document);

} // namespace report
