#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/Artwork.h"
#include "shell/MainModule.h"
#include "shell/QtLanguage.h"
#include "startup/LogFile.h"

namespace {

constexpr char kUsage[] =
    "用法: vellumkit [--help] [--version]\n"
    "\n"
    "Vellumkit 根据毕业生名单(毕业证数据.xls)和毕业证模板(毕业证.dot),\n"
    "按班级生成毕业证打印文档(01.doc、02.doc……)。程序在桌面上以窗口运行,\n"
    "没有其他命令行选项。详见 man vellumkit 和程序的帮助。\n";

// A window needs a display: without one, Qt would end the program with its own words.
bool hasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("vellumkit %s\n", VELLUMKIT_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    std::fprintf(stderr, "vellumkit: 不认识的选项 %s\n%s", argv[i], kUsage);
    return 2;
  }
  if (!hasDisplay()) {
    std::fputs(
        "vellumkit: 没有找到图形桌面(DISPLAY 和 WAYLAND_DISPLAY 都没有设置),无法显示窗口。请在桌面上启动本程序。\n",
        stderr);
    return 1;
  }
  shell::useChineseDatesUnlessTheDesktopIsChinese();
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Vellumkit"));
  QApplication::setApplicationName(QStringLiteral("Vellumkit"));
  // Message boxes shown when no window of the program is open carry its icon too.
  QApplication::setWindowIcon(shell::appIcon());
  QApplication::setApplicationVersion(QStringLiteral(VELLUMKIT_VERSION));
  // The desktop's task bar shows the menu entry's name and icon for the windows.
  QGuiApplication::setDesktopFileName(QStringLiteral("vellumkit"));
  startup::startLogFile();
  shell::installQtTranslations();
  shell::Main();
  return 0;
}
