// Sorvik: has the database engine save its configuration persistently, then ends. No arguments.
//   sorvik [--help] [--version]
#include "platform/sys/CommandLine.h"
#include "platform/sys/ProgramPlaces.h"
#include "sorvik/sorvik1.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

// Program main for Sorvik.
int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName(QStringLiteral("Sorvik"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
  const auto app = sys::makeApplication<QApplication>(argc, argv);
  sys::CommandLine commandLine(QStringLiteral("Sorvik: saves the database engine's configuration of Tolvane."));
  // A returned status ends the program before the window is made.
  if (const std::optional<int> status = commandLine.process(app->arguments(), 0, 0)) return *status;

  QGuiApplication::setDesktopFileName(QStringLiteral("tolvane"));
  QApplication::setWindowIcon(QIcon::fromTheme(
      QStringLiteral("tolvane"), QIcon(QDir(sys::programFolder()).filePath(QStringLiteral("tolvane.png")))));
  // Form1 starts its timer in its constructor; the message loop runs until a successful tick
  // closes the window.
  TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
