// Quenloft: the configuration program's window.
//
//   Quenloft [--dir FOLDER]
//
// The program's files (setup.ini, Quenloft.ini and the files setup.ini names) live in its
// folder: the folder of the program file, or the one --dir gives. Numbers are formatted the
// same way whatever the user's locale, with "." as the decimal sign.
#include <QApplication>
#include <QStringList>
#include <clocale>
#include <cstdio>

#include "config/model/inifile.h"
#include "config/ui/form1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(quenloft::ui::kProgramName);

  QString folder = QApplication::applicationDirPath();
  QStringList arguments = QApplication::arguments();
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--dir" && i + 1 < arguments.size()) {
      folder = arguments[++i];
    } else {
      std::fprintf(stderr, "usage: Quenloft [--dir FOLDER]\n");
      return 2;
    }
  }
  quenloft::SetProgramFolder(folder.toStdString());

  quenloft::ui::form1 window;
  window.Load();
  window.show();
  return QApplication::exec();
}
