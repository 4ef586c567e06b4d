// Sorvik: saves the database engine's configuration and exits. A stub until its issue lands.
#include <QCoreApplication>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  return 0;
}
