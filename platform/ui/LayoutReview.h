// Review of a window's layout for the screenshot command: renders it offscreen to a PNG file and
// checks what a picture cannot be trusted to show a reviewer: no visible child widget reaches outside
// its parent, no caption (label, button, check box, group title, grid title, tab) is cut short, every
// Chinese character has a glyph in the fonts installed, and every control that takes the focus shows it.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

// The problems found, one line each, naming the widget by its objectName.
QStringList checkLayout(QWidget &window);
// The controls that Tab reaches and that look the same with the focus as without it.
QStringList controlsWithoutFocusMark(QWidget &window);
// Characters of the text for which no installed font has a glyph.
QString missingGlyphs(const QString &text, const QWidget &widget);
// True when the text holds CJK ideographs.
bool hasChinese(const QString &text);
// Every caption of the window, for the Chinese check.
QStringList captionsOf(QWidget &window);
// Lays the window out, renders it and saves it as <folder>/<name>.png; false when it could not write.
bool saveScreenshot(QWidget &window, const QString &folder, const QString &name);

} // namespace ui
