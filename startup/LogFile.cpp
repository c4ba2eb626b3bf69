/*
 * Routes Qt's messages through one handler that appends them to a file and can echo them.
 * startLogFile prepares the file, stores the path and echo choice in function-local statics, then
 * installs writeMessage, which reads those statics on each call. Rotation happens only at start,
 * so the log can outgrow the limit during a run.
 */
#include "startup/LogFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <mutex>

namespace startup {

namespace {

constexpr qint64 kRotateBytes = 1024 * 1024;

QString& logPath() {
  static QString path;
  return path;
}

Echo& echoed() {
  static Echo echo = Echo::StandardError;
  return echo;
}

const char* levelName(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return "debug";
    case QtInfoMsg:
      return "info";
    case QtWarningMsg:
      return "warning";
    case QtCriticalMsg:
      return "error";
    case QtFatalMsg:
      return "fatal";
  }
  return "info";
}

// Messages can come from several threads; the lock keeps their lines from mixing.
void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const QByteArray text = message.toUtf8();
  if (echoed() == Echo::StandardError) std::fprintf(stderr, "vellumkit: %s\n", text.constData());
  QFile log(logPath());
  if (!logPath().isEmpty() && log.open(QIODevice::Append | QIODevice::Text)) {
    log.write(QStringLiteral("%1 [%2] %3: ")
                  .arg(QDateTime::currentDateTime().toString(Qt::ISODate), QLatin1String(levelName(type)),
                       QLatin1String(context.category ? context.category : "default"))
                  .toUtf8() +
              text + '\n');
  }
  if (type == QtFatalMsg) std::abort();
}

}  // namespace

QString logFilePath() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  // A relative value counts as unset: "state" gives .local/state under the home folder.
  if (state.isEmpty() || QDir::isRelativePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/Vellumkit/vellumkit.log");
}

void startLogFile(const QString& path, Echo echo) {
  // The log holds what the teacher's messages said: readable by its owner alone.
  QDir().mkpath(QFileInfo(path).path());
  // A missing file has size 0 and skips rotation.
  if (QFileInfo(path).size() > kRotateBytes) {
    // QFile::rename does not overwrite, so a leftover .1 would block the rotation.
    QFile::remove(path + QStringLiteral(".1"));
    QFile::rename(path, path + QStringLiteral(".1"));
  }
  QFile log(path);
  // Opening creates the file, so its permissions are narrowed before the handler writes to it.
  if (log.open(QIODevice::Append)) log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  logPath() = path;
  echoed() = echo;
  qInstallMessageHandler(writeMessage);
}

}  // namespace startup
