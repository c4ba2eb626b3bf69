#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Whether something listens on a Unix socket at that path, or on the abstract socket of
// that name (X servers listen on both).
bool listens(const std::string& path, bool abstract) {
  sockaddr_un address{};
  if (path.size() + 2 > sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  ::close(socket);
  return connected;
}

// An X server for the display: ":N" (or ":N.S") on this machine, asked; one on another
// host is left to Qt.
bool xServerThere(const char* display) {
  const std::string name(display ? display : "");
  if (name.empty()) return false;
  if (name.front() != ':') return true;
  const std::string socket = "/tmp/.X11-unix/X" + name.substr(1, name.find('.') - 1);
  return listens(socket, false) || listens(socket, true);
}

// A Wayland compositor for WAYLAND_DISPLAY, and Qt's plugin to reach it.
bool waylandThere(const char* display) {
  const std::string name(display ? display : "");
  if (name.empty()) return false;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string socket = name.front() == '/' ? name : std::string(runtime ? runtime : "") + "/" + name;
  const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
  return listens(socket, false) && !platforms.entryList({QStringLiteral("libqwayland*.so")}).isEmpty();
}

// A window needs a display that answers: without one, Qt would end the program with its
// own words and an abort. Where only Wayland answers, Qt is told to use it.
bool displayReachable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) return true;
  if (xServerThere(std::getenv("DISPLAY"))) return true;
  if (!waylandThere(std::getenv("WAYLAND_DISPLAY"))) return false;
  qputenv("QT_QPA_PLATFORM", "wayland");
  return true;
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
  if (!displayReachable()) {
    std::fputs(
        "vellumkit: 无法连接图形桌面(DISPLAY 或 WAYLAND_DISPLAY 没有设置,或它们指的桌面没有应答),无法显示窗口。"
        "请在桌面上启动本程序;在没有桌面的电脑上请用 vellumkit-batch。\n",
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
