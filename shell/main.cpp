// Program main of Tolvane. Until the shell lands it starts the application object and exits cleanly.
#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tolvane");
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
