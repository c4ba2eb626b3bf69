#include "office/libreoffice/Instance.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <cerrno>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <rtl/bootstrap.hxx>
#include <string>
#include <thread>
#include <vector>

#include "office/fonts/FontTable.h"
#include "office/libreoffice/OfficeLog.h"

namespace office::lo {

namespace {

using namespace std::chrono_literals;

// Past this the office counts as not coming up at all; it is up in well under a second.
constexpr auto kStartTimeout = 20s;
constexpr auto kEndTimeout = 10s;
// A fresh profile makes soffice.bin restart itself once with this exit code.
constexpr int kRestartExitCode = 81;

// Work folders are named after the program's process, so that a later start can tell
// those of a copy that died: "vellumkit-4711-AbCdEf".
const QString kWorkPrefix = QStringLiteral("vellumkit-");
const QString kPipeListFile = QStringLiteral("pipes");

// The version an office installation states in its registry ("7.4"), or empty. Read once:
// every instance of a run is of the one installation.
QByteArray installedVersion(const QString& programDir) {
  static const QByteArray version = [&] {
    QFile registry(programDir + QStringLiteral("/../share/registry/main.xcd"));
    if (!registry.open(QIODevice::ReadOnly)) return QByteArray();
    const QByteArray text = registry.readAll();
    const qsizetype prop = text.indexOf("oor:name=\"ooSetupVersion\">");
    const qsizetype start = prop < 0 ? -1 : text.indexOf("<value>", prop);
    const qsizetype end = start < 0 ? -1 : text.indexOf("</value>", start);
    if (end < 0) return QByteArray();
    const QByteArray found = text.mid(start + 7, end - start - 7).trimmed();
    static const QRegularExpression number(QStringLiteral("^\\d+\\.\\d+$"));
    return number.match(QString::fromLatin1(found)).hasMatch() ? found : QByteArray();
  }();
  return version;
}

// The profile every instance starts from.
// - No lock files beside the documents the office opens: one left by an office that
//   died would bar every later run from the roster.
// - Pictures that documents link to are not fetched, and the office reaches no server:
//   a template or roster must not make it ask anyone for anything.
// - This version recorded as the one last run: a profile that has not seen it makes the
//   office run its graphics self-tests at start, about a second, and an office without
//   windows never records it, so it would do so at every start.
QByteArray profileSettings(const QString& programDir) {
  QByteArray settings =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
      "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"UseLocking\" "
      "oor:op=\"fuse\"><value>false</value></prop></item>\n"
      "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop "
      "oor:name=\"BlockUntrustedRefererLinks\" oor:op=\"fuse\"><value>true</value></prop></item>\n"
      // The office's only way out is a proxy on this machine's discard port, which
      // nothing answers: even the checks it makes of a blocked link reach nobody.
      "<item oor:path=\"/org.openoffice.Inet/Settings\"><prop oor:name=\"ooInetProxyType\" "
      "oor:op=\"fuse\"><value>2</value></prop></item>\n"
      "<item oor:path=\"/org.openoffice.Inet/Settings\"><prop oor:name=\"ooInetNoProxy\" "
      "oor:op=\"fuse\"><value></value></prop></item>\n";
  for (const char* scheme : {"HTTP", "HTTPS", "FTP"}) {
    settings += QByteArray("<item oor:path=\"/org.openoffice.Inet/Settings\"><prop oor:name=\"ooInet") + scheme +
                "ProxyName\" oor:op=\"fuse\"><value>127.0.0.1</value></prop></item>\n"
                "<item oor:path=\"/org.openoffice.Inet/Settings\"><prop oor:name=\"ooInet" +
                scheme + "ProxyPort\" oor:op=\"fuse\"><value>9</value></prop></item>\n";
  }
  if (const QByteArray version = installedVersion(programDir); !version.isEmpty()) {
    settings +=
        "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
        "oor:op=\"fuse\"><value>" +
        version + "</value></prop></item>\n";
  }
  return settings + "</oor:items>\n";
}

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

// The office processes running now, for abandonAll(), which a signal handler calls: a
// fixed table of atomics, neither locked nor allocated.
constexpr int kMaxProcesses = 32;
std::atomic<pid_t> runningProcesses[kMaxProcesses];

void registerProcess(pid_t pid) {
  for (auto& slot : runningProcesses) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, pid)) return;
  }
}

void unregisterProcess(pid_t pid) {
  for (auto& slot : runningProcesses) {
    pid_t expected = pid;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

// The paths of the listening sockets a process holds: the pipes an office makes in the
// temporary folder, which it leaves there when it ends.
QStringList socketPathsOf(pid_t pid) {
  QSet<QByteArray> inodes;
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
  for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
    char target[64] = {};
    const ssize_t length = readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
    const QByteArray link(target, length > 0 ? length : 0);
    if (link.startsWith("socket:[")) inodes.insert(link.mid(8).chopped(1));
  }
  QStringList paths;
  QFile table(QStringLiteral("/proc/net/unix"));
  if (!table.open(QIODevice::ReadOnly)) return paths;
  for (const QByteArray& line : table.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() >= 8 && inodes.contains(fields[6]) && fields[7].startsWith('/')) {
      paths << QString::fromLocal8Bit(fields[7]);
    }
  }
  return paths;
}

// Copies a folder's files and subfolders into another; false when any does not copy.
bool copyFolder(const QString& from, const QString& to) {
  const QDir source(from);
  if (!source.exists() || !QDir().mkpath(to)) return false;
  for (const QFileInfo& entry : source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QString target = QDir(to).filePath(entry.fileName());
    if (entry.isSymLink()) continue;
    if (entry.isDir() ? !copyFolder(entry.filePath(), target)
                      : (QFile::exists(target) && !QFile::remove(target)) || !QFile::copy(entry.filePath(), target)) {
      return false;
    }
  }
  return true;
}

// Where a profile the office has set up is kept for this program's next start, named
// after what makes it fit: the installed office and the settings every profile starts
// with. Empty where the user has no cache folder.
QString keptProfileFolder(const QString& programDir) {
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty()) return {};
  const QFileInfo office(sofficePath(programDir));
  QCryptographicHash key(QCryptographicHash::Sha256);
  key.addData(profileSettings(programDir));
  key.addData(office.canonicalFilePath().toUtf8());
  key.addData(QByteArray::number(office.size()) + ' ' + QByteArray::number(office.lastModified().toSecsSinceEpoch()));
  return cache + QStringLiteral("/vellumkit/office-profile-") + QString::fromLatin1(key.result().toHex().left(16));
}

// A copy of a set-up profile where later starts find it, in place of those kept for
// other offices: written beside and renamed, so that no start copies half of one.
void keepProfile(const QString& profile, const QString& kept) {
  if (QFileInfo::exists(kept)) return;
  const QFileInfo target(kept);
  QDir folder = target.absoluteDir();
  folder.mkpath(QStringLiteral("."));
  for (const QString& other : folder.entryList({QStringLiteral("office-profile-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
    QDir(folder.filePath(other)).removeRecursively();
  const QString partial = kept + QStringLiteral(".part-%1").arg(getpid());
  if (!copyFolder(profile, partial) ||
      std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(kept).constData()) != 0) {
    QDir(partial).removeRecursively();
  }
}

void removePipes(const QStringList& paths) {
  for (const QString& path : paths) {
    // Only the office's own pipes, never anything else a list might name.
    if (QFileInfo(path).fileName().startsWith(QStringLiteral("OSL_PIPE_"))) QFile::remove(path);
  }
}

// The bridge writes to an office's pipe with no guard against a reader that is gone:
// an office that died would end this program by SIGPIPE. Ignored, such a write fails,
// and the call throws as for any office that died.
void ignoreBrokenPipes() {
  static const bool ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)ignored;
}

}  // namespace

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

Instance::Instance(const QString& programDir, const QString& profileToCopy)
    : programDir_(programDir), work_(QDir::temp().filePath(kWorkPrefix + QString::number(getpid()) + "-XXXXXX")) {
  if (!QFileInfo(sofficePath(programDir)).isExecutable()) {
    throw OfficeError(OfficeError::EngineUnavailable,
                      QStringLiteral("找不到 LibreOffice (%1)").arg(sofficePath(programDir)));
  }
  if (!work_.isValid() || !QDir(work_.path()).mkpath(QStringLiteral("profile/user"))) {
    throw OfficeError(OfficeError::EngineStartFailed, QStringLiteral("无法建立临时文件夹 %1").arg(work_.path()));
  }
  // A profile copied from one the office has set up spares it setting up a new one and
  // starting again.
  const QString kept = profileToCopy.isEmpty() ? keptProfileFolder(programDir) : QString();
  const bool fromKept = !kept.isEmpty() && copyFolder(kept, profileFolder());
  if (!fromKept && (profileToCopy.isEmpty() || !copyFolder(profileToCopy, profileFolder()))) writeNewProfile();
  try {
    start();
  } catch (const OfficeError&) {
    if (!fromKept) throw;
    // A kept profile the office does not start from goes, and a new one is tried.
    QDir(kept).removeRecursively();
    QDir(profileFolder()).removeRecursively();
    writeNewProfile();
    start();
  }
  if (!kept.isEmpty() && !fromKept) keepProfile(profileFolder(), kept);
}

void Instance::writeNewProfile() {
  QDir().mkpath(work_.filePath(QStringLiteral("profile/user")));
  QFile settings(work_.filePath(QStringLiteral("profile/user/registrymodifications.xcu")));
  const QByteArray text = profileSettings(programDir_);
  if (!settings.open(QIODevice::WriteOnly) || settings.write(text) != text.size()) {
    throw OfficeError(OfficeError::EngineStartFailed, QStringLiteral("无法写入 %1").arg(settings.fileName()));
  }
}

void Instance::start() {
  pipeName_ = randomPipeName();
  spawn();
  try {
    connect();
    recordPipes();
  } catch (...) {
    terminate();
    throw;
  }
}

Instance::~Instance() { terminate(); }

bool Instance::gone() const {
  const pid_t pid = pid_.load();
  if (pid <= 0) return true;
  // A child that has died stays a zombie until it is waited for: asked without being
  // reaped, so that its end is still told where it is waited for.
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) return true;
  return processGone(pid);
}

namespace {

// Whether a locale name stands for one this machine has, with UTF-8 characters.
bool isInstalledUtf8(const char* name) {
  const locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
  if (!locale) return false;
  const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
  freelocale(locale);
  return utf8;
}

// The office's environment: the program's, but with a UTF-8 character type and its
// temporary files in a folder of its own. An office whose character type is not UTF-8
// (LANG=C, or a locale the machine never generated) cannot turn a Chinese file name
// into a path; the rest of the locale stays as it is. The office's temporary files (a
// class's certificates among them, names and identity numbers in them) go with its work
// folder, whenever and however it ends, and not into the machine's /tmp.
std::vector<std::string> officeEnvironment(const QString& temporaryFolder) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    if (std::strncmp(*variable, "TMPDIR=", 7) != 0) environment.emplace_back(*variable);
  }
  environment.push_back("TMPDIR=" + QFile::encodeName(temporaryFolder).toStdString());
  const char* all = std::getenv("LC_ALL");
  const char* ctype = std::getenv("LC_CTYPE");
  const char* lang = std::getenv("LANG");
  const char* effective = all && *all ? all : ctype && *ctype ? ctype : lang && *lang ? lang : "C";
  if (isInstalledUtf8(effective)) return environment;
  auto drop = [&](const char* name) {
    const std::string prefix = std::string(name) + '=';
    std::erase_if(environment, [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
  };
  if (all && *all) {
    // LC_ALL outranks LC_CTYPE: what it said for the rest goes on as LANG.
    const std::string rest = all;
    drop("LC_ALL");
    drop("LANG");
    environment.push_back("LANG=" + rest);
  }
  drop("LC_CTYPE");
  environment.emplace_back("LC_CTYPE=C.UTF-8");
  return environment;
}

}  // namespace

void Instance::spawn() {
  ignoreBrokenPipes();
  const QString temporary = work_.filePath(QStringLiteral("tmp"));
  QDir().mkpath(temporary);
  std::vector<std::string> environment = officeEnvironment(temporary);
  // The office finds its faces through the machine's fontconfig with the replacement
  // table on top: a template's Windows fonts print in faces of their own style.
  const QString fonts = work_.filePath(QStringLiteral("fonts.conf"));
  QFile fontsFile(fonts);
  const char* system = std::getenv("FONTCONFIG_FILE");
  if (fontsFile.open(QIODevice::WriteOnly) &&
      fontsFile.write(fonts::fontconfigConfiguration(
          system && *system ? QFile::decodeName(system) : QStringLiteral("/etc/fonts/fonts.conf"))) > 0) {
    fontsFile.close();
    std::erase_if(environment, [](const std::string& entry) { return entry.rfind("FONTCONFIG_FILE=", 0) == 0; });
    environment.push_back("FONTCONFIG_FILE=" + QFile::encodeName(fonts).toStdString());
  }
  std::vector<const char*> envp;
  for (const auto& entry : environment) envp.push_back(entry.c_str());
  envp.push_back(nullptr);
  const QByteArray program = sofficePath(programDir_).toLocal8Bit();
  const QByteArray profileArg =
      "-env:UserInstallation=" + fromUno(fileUrl(work_.filePath(QStringLiteral("profile")))).toUtf8();
  const QByteArray acceptArg = "--accept=pipe,name=" + pipeName_.toUtf8() + ";urp;StarOffice.ComponentContext";
  const QByteArray log = work_.filePath(QStringLiteral("soffice.log")).toLocal8Bit();
  std::vector<const char*> argv{program.constData(),   "--headless",  "--invisible",   "--nologo",
                                "--norestore",         "--nodefault", "--nolockcheck", profileArg.constData(),
                                acceptArg.constData(), nullptr};
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    throw OfficeError(OfficeError::EngineStartFailed, QStringLiteral("无法启动 LibreOffice"));
  }
  if (child == 0) {
    // The office must not outlive us: it would hold its pipe and profile.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGPIPE, SIG_DFL);
    if (getppid() != parent) _exit(127);
    int fd = open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    int devNull = open("/dev/null", O_RDONLY);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
    }
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    execve(argv[0], const_cast<char* const*>(argv.data()), const_cast<char* const*>(envp.data()));
    _exit(127);
  }
  pid_ = child;
  registerProcess(child);
}

bool Instance::processExited(int* exitCode) {
  int status = 0;
  const pid_t pid = pid_.load();
  if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
    unregisterProcess(pid);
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
      Watchdog::Arm arm(watchdog_, kStartTimeout);
      context_.set(resolver->resolve(url), UNO_QUERY_THROW);
      desktop_ = css::frame::Desktop::create(context_);
      return;
    } catch (const css::connection::NoConnectException&) {
    } catch (const css::uno::RuntimeException&) {
      // The office went while it was being reached (killed as it started): whether it
      // ended is looked at next.
    }
    int exitCode = 0;
    if (processExited(&exitCode)) {
      if (exitCode != kRestartExitCode) {
        throw OfficeError(OfficeError::EngineStartFailed,
                          QStringLiteral("LibreOffice 启动失败 (退出码 %1)").arg(exitCode), officeOutput());
      }
      qCInfo(officeLog) << "the office set up a new profile and starts again";
      spawn();
    }
    std::this_thread::sleep_for(50ms);
  }
  throw OfficeError(OfficeError::EngineStartFailed,
                    QStringLiteral("LibreOffice 在 %1 秒内没有响应").arg(std::chrono::seconds(kStartTimeout).count()),
                    officeOutput());
}

QString Instance::officeOutput() const {
  // The office's own words go with its work folder: what it said as it failed is kept
  // in the error, for the log.
  constexpr qint64 kKept = 8192;
  QFile log(work_.filePath(QStringLiteral("soffice.log")));
  if (!log.open(QIODevice::ReadOnly)) return {};
  if (log.size() > kKept) log.seek(log.size() - kKept);
  return QString::fromLocal8Bit(log.readAll()).trimmed();
}

void Instance::recordPipes() {
  // Kept in the work folder too, for the next start to find should we be killed.
  pipes_ = socketPathsOf(pid_.load());
  QFile list(work_.filePath(kPipeListFile));
  if (list.open(QIODevice::WriteOnly)) list.write(pipes_.join(QLatin1Char('\n')).toLocal8Bit());
}

void Instance::abandon() const noexcept {
  if (const pid_t pid = pid_.load(); pid > 0) kill(pid, SIGKILL);
}

void Instance::abandonAll() noexcept {
  for (const auto& slot : runningProcesses) {
    if (const pid_t pid = slot.load(); pid > 0) kill(pid, SIGKILL);
  }
}

void Instance::terminate() {
  if (desktop_.is()) {
    try {
      Watchdog::Arm arm(watchdog_, kEndTimeout);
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
      unregisterProcess(pid_);
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  removePipes(pipes_);
}

bool processGone(qint64 pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

void Instance::removeLeftoversOfDeadCopies() {
  static const QRegularExpression owned(QStringLiteral("^vellumkit-(\\d+)-"));
  QDir temp = QDir::temp();
  for (const QString& name : temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const auto match = owned.match(name);
    if (!match.hasMatch() || !processGone(match.captured(1).toLongLong())) continue;
    QFile list(temp.filePath(name + QLatin1Char('/') + kPipeListFile));
    if (list.open(QIODevice::ReadOnly)) removePipes(QString::fromLocal8Bit(list.readAll()).split(QLatin1Char('\n')));
    QDir(temp.filePath(name)).removeRecursively();
  }
  // The pipe named after a dead copy, should it have died before writing its list.
  static const QRegularExpression pipe(QStringLiteral("^OSL_PIPE_%1_vellumkit-(\\d+)-").arg(getuid()));
  const QDir pipes(QStringLiteral("/tmp"));
  for (const QString& name : pipes.entryList(QDir::System | QDir::Files)) {
    const auto match = pipe.match(name);
    if (match.hasMatch() && processGone(match.captured(1).toLongLong())) QFile::remove(pipes.filePath(name));
  }
}

LoadedDocument Instance::load(const QString& path, bool asTemplate) const {
  return call(OfficeError::FileFailed, QStringLiteral("无法打开 %1").arg(path), bounds::kOpenOrSave, [&] {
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
    loaded_ = true;
    if (Reference<css::sheet::XSpreadsheetDocument>(document, UNO_QUERY).is()) openedWorkbook_ = true;
    return LoadedDocument(document);
  });
}

}  // namespace office::lo
