#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

// One call of the built vellumkit-batch, to its end.
struct BatchCall {
  int status = -1;
  QString out;
  QString err;
  qint64 pid = 0;
};

// Runs vellumkit-batch with the arguments in a private home: its backups and log go
// under home, never the tester's. environment, if given, is the rest of its
// environment as the call sees it.
BatchCall callBatch(const QStringList& arguments, const QString& home,
                    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

// The same call started, for a test that acts on it while it runs.
std::unique_ptr<QProcess> startBatch(const QStringList& arguments, const QString& home,
                                     QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

// A message as the batch program writes it on one line: the blank line between a
// failure's number and its words, and every other line break, become a space.
QString oneLine(const QString& message);

}  // namespace testsupport
