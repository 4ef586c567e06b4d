// Starts an outside program by absolute path with an argument list (never through a shell or a search
// path) and waits for it to end. While it runs the windows keep painting but take no input.
#pragma once

#include <QString>
#include <QStringList>

// The program's exit code, or -1 when it is not an absolute path to an executable or cannot start.
int runProgramAndWait(const QString& program, const QStringList& arguments);
