// Quillon's start: `quillon <English|BIG5|GB> <data folder>`, as Tolvane's report-designer command
// starts it. Sets the interface language from the tag, checks the data folder and shows the format
// list. Returns the exit code: 0 after the window closed, 1 for a missing data folder, 2 for a wrong
// command line.
#pragma once

#include <QString>
#include <QStringList>

int runQuillon(const QStringList &arguments, const QString &programFolder, const QString &configFolder);
