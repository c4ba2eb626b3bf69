#include "shell/MainModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <QTranslator>
#include <cstdio>

#include "shell/Form1.h"
#include "shell/Messages.h"
#include "shell/Termination.h"

namespace shell {

QString StartupOptions::defaultLockPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + QStringLiteral("/vellumkit.lock");
}

void Main(const StartupOptions& options) {
  office::EngineStart started = office::startEngine(options.engineModulePath, options.officeProgramDir);
  if (started.status != office::EngineStart::Status::Started) {
    std::fprintf(stderr, "vellumkit: the office engine did not start: %s\n", qPrintable(started.error));
  }
  if (started.status == office::EngineStart::Status::NotInstalled) {
    showMessage(nullptr, kNotInstalledMessage);
    return;
  }
  // The owner's process id is in the lock: a copy that crashed leaves a lock that the
  // next start finds stale and takes over. Age alone never makes it stale.
  QLockFile lock(options.lockPath);
  lock.setStaleLockTime(0);
  if (!lock.tryLock(0)) {
    showMessage(nullptr, kAlreadyRunningMessage);
    return;
  }
  const TerminationHandler termination(started.engine.get());
  Form1 form(started.engine.get());
  form.exec();
}

bool installQtTranslations() {
  static QTranslator translator;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const QLocale system = QLocale::system();
  // English is Qt's own language: it needs no translation, and an English desktop keeps it.
  if (system.language() == QLocale::English) return false;
  const bool loaded = translator.load(system, QStringLiteral("qtbase"), QStringLiteral("_"), folder) ||
                      translator.load(QStringLiteral("qtbase_zh_CN"), folder);
  return loaded && QCoreApplication::installTranslator(&translator);
}

QString SelectFolder() {
  const QString folder = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("请选择文件夹："), QDir::rootPath());
  return folder.isEmpty() ? QStringLiteral("1") : QDir::toNativeSeparators(folder);
}

}  // namespace shell
