#include "office/libreoffice/Instance.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QRandomGenerator>
#include <chrono>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <csignal>
#include <rtl/bootstrap.hxx>
#include <thread>
#include <vector>

namespace office::lo {

namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 60s;
constexpr auto kEndTimeout = 10s;
// A fresh profile makes soffice.bin restart itself once with this exit code.
constexpr int kRestartExitCode = 81;

QString sofficePath(const QString& programDir) { return programDir + QStringLiteral("/soffice.bin"); }

// The client side of the bridge, bootstrapped once per process from the office's own
// unorc, with the office API types added so that remote objects can be described.
Reference<css::uno::XComponentContext> localContext(const QString& programDir) {
  static Reference<css::uno::XComponentContext> context = [&] {
    rtl::Bootstrap::set(OUString("URE_MORE_TYPES"), fileUrl(programDir + QStringLiteral("/types/offapi.rdb")));
    return cppu::defaultBootstrap_InitialComponentContext(fileUrl(programDir + QStringLiteral("/unorc")));
  }();
  return context;
}

QString randomPipeName() {
  return QStringLiteral("vellumkit-%1-%2")
      .arg(getpid())
      .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

}  // namespace

Instance::Instance(const QString& programDir) : programDir_(programDir) {
  if (!QFileInfo(sofficePath(programDir)).isExecutable()) {
    throw OfficeError(OfficeError::EngineUnavailable,
                      QStringLiteral("找不到 LibreOffice (%1)").arg(sofficePath(programDir)));
  }
  if (!profile_.isValid()) {
    throw OfficeError(OfficeError::FileFailed, QStringLiteral("无法建立临时文件夹"));
  }
  pipeName_ = randomPipeName();
  logPath_ = profile_.filePath(QStringLiteral("soffice.log"));
  spawn();
  try {
    connect();
  } catch (...) {
    terminate();
    throw;
  }
}

Instance::~Instance() { terminate(); }

void Instance::spawn() {
  const QByteArray program = sofficePath(programDir_).toLocal8Bit();
  const QByteArray profileArg =
      "-env:UserInstallation=" + fromUno(fileUrl(profile_.filePath(QStringLiteral("profile")))).toUtf8();
  const QByteArray acceptArg = "--accept=pipe,name=" + pipeName_.toUtf8() + ";urp;StarOffice.ComponentContext";
  const QByteArray log = logPath_.toLocal8Bit();
  std::vector<const char*> argv{program.constData(),   "--headless",  "--invisible",   "--nologo",
                                "--norestore",         "--nodefault", "--nolockcheck", profileArg.constData(),
                                acceptArg.constData(), nullptr};
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) {
    throw OfficeError(OfficeError::EngineStartFailed, QStringLiteral("无法启动 LibreOffice"));
  }
  if (pid_ == 0) {
    // The office must not outlive us: it would hold its pipe and profile.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    int fd = open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    int devNull = open("/dev/null", O_RDONLY);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
    }
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    execv(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
}

bool Instance::processExited(int* exitCode) {
  int status = 0;
  if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }
  return false;
}

void Instance::connect() {
  auto local = localContext(programDir_);
  auto resolver = css::bridge::UnoUrlResolver::create(local);
  const OUString url = OUString("uno:pipe,name=") + toUno(pipeName_) + OUString(";urp;StarOffice.ComponentContext");
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    try {
      context_.set(resolver->resolve(url), UNO_QUERY_THROW);
      desktop_ = css::frame::Desktop::create(context_);
      return;
    } catch (const css::connection::NoConnectException&) {
    }
    int exitCode = 0;
    if (processExited(&exitCode)) {
      if (exitCode != kRestartExitCode) {
        throw OfficeError(OfficeError::EngineStartFailed,
                          QStringLiteral("LibreOffice 启动失败 (退出码 %1)").arg(exitCode));
      }
      spawn();
    }
    std::this_thread::sleep_for(50ms);
  }
  throw OfficeError(OfficeError::EngineStartFailed, QStringLiteral("LibreOffice 没有响应"));
}

void Instance::terminate() {
  if (desktop_.is()) {
    try {
      desktop_->terminate();
    } catch (const css::uno::Exception&) {
      // The bridge often goes down before the answer arrives.
    }
  }
  desktop_.clear();
  context_.clear();
  const auto deadline = std::chrono::steady_clock::now() + kEndTimeout;
  int exitCode = 0;
  while (pid_ > 0 && !processExited(&exitCode)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
}

LoadedDocument& LoadedDocument::operator=(LoadedDocument&& other) noexcept {
  if (this != &other) {
    close();
    document_ = std::exchange(other.document_, {});
  }
  return *this;
}

void LoadedDocument::close() noexcept {
  auto document = std::exchange(document_, {});
  if (!document.is()) return;
  try {
    Reference<css::util::XCloseable> closeable(document, UNO_QUERY);
    if (closeable.is()) closeable->close(true);
  } catch (const css::uno::Exception&) {
  }
}

LoadedDocument Instance::load(const QString& path, bool asTemplate) const {
  return guarded(OfficeError::FileFailed, QStringLiteral("无法打开 %1").arg(path), [&] {
    Reference<css::frame::XComponentLoader> loader(desktop_, UNO_QUERY_THROW);
    auto args = properties({
        property("Hidden", Any(true)),
        property("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
        property("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)),
        property("AsTemplate", Any(asTemplate)),
    });
    auto document = loader->loadComponentFromURL(fileUrl(path), OUString("_blank"), 0, args);
    if (!document.is()) {
      throw OfficeError(OfficeError::FileFailed, QStringLiteral("无法打开 %1").arg(path));
    }
    return LoadedDocument(document);
  });
}

}  // namespace office::lo
