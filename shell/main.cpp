#include <QApplication>

#include "shell/MainModule.h"
#include "shell/QtLanguage.h"

int main(int argc, char* argv[]) {
  shell::useChineseDatesUnlessTheDesktopIsChinese();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vellumkit"));
  QApplication::setApplicationVersion(QStringLiteral(VELLUMKIT_VERSION));
  // The desktop's task bar shows the menu entry's name and icon for the windows.
  QGuiApplication::setDesktopFileName(QStringLiteral("vellumkit"));
  shell::installQtTranslations();
  shell::Main();
  return 0;
}
