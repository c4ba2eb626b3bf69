/*
 * Starts the batch program in a home folder of the caller's choosing and, through callBatch, waits
 * for it and gathers its exit code, output and process number.
 */
#include "tests/support/BatchProgram.h"

#include <QDir>
#include <QProcess>

namespace testsupport {

std::unique_ptr<QProcess> startBatch(const QStringList& arguments, const QString& home,
                                     QProcessEnvironment environment) {
  // Set after the caller's environment is taken over, so these three win over values it already
  // holds.
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
  environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(environment);
  process->start(QStringLiteral(VELLUMKIT_BATCH_PROGRAM), arguments);
  return process;
}

BatchCall callBatch(const QStringList& arguments, const QString& home, QProcessEnvironment environment) {
  const auto process = startBatch(arguments, home, std::move(environment));
  BatchCall call;
  // A program that did not start gives the defaults, status -1 and process number 0. The number is
  // read before the wait, since QProcess resets it at the end.
  if (!process->waitForStarted(10000)) return call;
  call.pid = process->processId();
  process->waitForFinished(600000);
  call.status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
  call.out = QString::fromUtf8(process->readAllStandardOutput());
  call.err = QString::fromUtf8(process->readAllStandardError());
  return call;
}

QString oneLine(const QString& message) {
  // Double breaks go first, or "75\n\nText" would end up with two spaces.
  return QString(message)
      .replace(QStringLiteral("\n\n"), QStringLiteral(" "))
      .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

}  // namespace testsupport
