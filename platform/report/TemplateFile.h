// Template files: a report layout saved as versioned JSON of our own format. A template holds
// layout only (page set-up, bands, groups, components, formats and names) and never SQL, scripts,
// file paths or database names. Reading is strict: anything unknown, out of range or malformed
// refuses the whole file with a message naming the place, and the caller keeps its built-in layout.
#pragma once

#include "platform/report/Layout.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace report {

inline constexpr char templateFormatTag[] = "tolvane-report-template";
inline constexpr int templateFormatVersion = 1;
inline constexpr qint64 templateMaxBytes = 4 << 20;

QByteArray templateJson(const Layout &layout);
std::optional<Layout> parseTemplate(const QByteArray &json, QString *error);

// Why the layout would run away on paper, or empty when it fits: page bands that leave the body
// (almost) no room, or a band reaching further down than the body. Bands that stretch with their
// data at run time still flow over pages; these are the sizes as laid out.
QString layoutSpaceProblem(const Layout &layout);

std::optional<Layout> readTemplateFile(const QString &path, QString *error);
// Written through a temporary file and renamed, so a failed save never leaves half a template.
bool writeTemplateFile(const Layout &layout, const QString &path, QString *error);

} // namespace report
