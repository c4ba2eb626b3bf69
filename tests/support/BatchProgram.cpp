#include "tests/support/BatchProgram.h"

#include <QDir>
#include <QProcess>

namespace testsupport {

BatchCall callBatch(const QStringList& arguments, const QString& home, QProcessEnvironment environment) {
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
  environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(VELLUMKIT_BATCH_PROGRAM), arguments);
  BatchCall call;
  if (!process.waitForStarted(10000)) return call;
  call.pid = process.processId();
  process.waitForFinished(600000);
  call.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  call.out = QString::fromUtf8(process.readAllStandardOutput());
  call.err = QString::fromUtf8(process.readAllStandardError());
  return call;
}

QString oneLine(const QString& message) {
  return QString(message)
      .replace(QStringLiteral("\n\n"), QStringLiteral(" "))
      .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

}  // namespace testsupport
