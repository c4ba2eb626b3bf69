#include "shell/MainModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include "generation/OfficeWarmUp.h"
#include "generation/RunLog.h"
#include "shell/Form1.h"
#include "shell/Messages.h"
#include "shell/RunningCopy.h"
#include "shell/Termination.h"

namespace shell {

QString StartupOptions::defaultLockPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + QStringLiteral("/vellumkit.lock");
}

namespace {

// Long enough for the window to be drawn first.
constexpr int kWarmUpDelayMs = 300;

}  // namespace

void Main(const StartupOptions& options) {
  office::EngineStart started = office::startEngine(options.engineModulePath, options.officeProgramDir);
  if (started.status != office::EngineStart::Status::Started) {
    qCWarning(runLog).noquote() << "the office engine did not start:" << started.error;
  } else {
    qCInfo(runLog).noquote() << QStringLiteral("office %1, engine module %2, help %3")
                                    .arg(options.officeProgramDir, options.engineModulePath,
                                         startup::ProgramFiles::ofThisProgram().helpFile);
  }
  if (started.status == office::EngineStart::Status::NotInstalled) {
    showMessage(nullptr, kNotInstalledMessage);
    return;
  }
  // The owner's process id is in the lock: a copy that crashed leaves a lock that the
  // next start finds stale and takes over. Age alone never makes it stale.
  QLockFile lock(options.lockPath);
  lock.setStaleLockTime(0);
  const QString socketPath = options.lockPath + QStringLiteral(".socket");
  if (!lock.tryLock(0)) {
    RunningCopy::askToComeForward(socketPath);
    showMessage(nullptr, kAlreadyRunningMessage);
    return;
  }
  const TerminationHandler termination(started.engine.get());
  Form1 form(started.engine.get());
  const RunningCopy running(socketPath, [&form] {
    form.showNormal();
    form.raise();
    form.activateWindow();
  });
  // Once the window is drawn, the office warms up while the teacher looks at it.
  if (started.engine) {
    QTimer::singleShot(kWarmUpDelayMs, &form, [engine = started.engine.get()] {
      generation::warmUpOffice(*engine, startup::ProgramFiles::ofThisProgram().samplesFolder);
    });
  }
  form.exec();
}

}  // namespace shell
