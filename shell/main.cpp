#include <QApplication>

#include "shell/MainModule.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vellumkit"));
  QApplication::setApplicationVersion(QStringLiteral(VELLUMKIT_VERSION));
  shell::installQtTranslations();
  shell::Main();
  return 0;
}
