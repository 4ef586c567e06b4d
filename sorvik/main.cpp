// Sorvik: has the database engine save its configuration persistently, then ends. No arguments.
#include "sorvik/sorvik1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  TForm1 Form1;
  Form1.show();
  return app.exec();
}
