#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// A CUPS service of the tests' own: cupsd with a private configuration, spool and
// socket, reached through CUPS_SERVER (set for this process and every program it
// starts), with queues whose device is a file that keeps what each job sent. Stopped
// with the object. When cupsd cannot be started, started() is false and error() says
// why: the printing tests fail then, they do not skip.
class PrintQueues {
 public:
  PrintQueues();
  ~PrintQueues();
  PrintQueues(const PrintQueues&) = delete;
  PrintQueues& operator=(const PrintQueues&) = delete;

  bool started() const { return started_; }
  const QString& error() const { return error_; }
  QString socket() const { return dir_.filePath(QStringLiteral("cups.sock")); }

  // What a queue's printer takes: PDF on A4 and A5 paper, on Letter alone, on any
  // size, or only PostScript (so that the service refuses a PDF job).
  enum class Takes { A4AndA5, LetterAlone, AnySize, PostScriptAlone };
  void addQueue(const QString& name, Takes takes = Takes::A4AndA5);
  void setDefault(const QString& name);
  // cupsdisable and cupsreject, as a teacher's desktop leaves a printer.
  void stop(const QString& name);
  void reject(const QString& name);
  // Each job on the queue holds a minute before its document reaches the device.
  void slowDown(const QString& name);

  // The last job's document as the device got it, and that job's options.
  QString received(const QString& name) const;
  QString optionsOf(const QString& name) const;
  // Waits until the queue's last job is through; whether it was.
  bool waitUntilIdle(const QString& name, int timeoutMs = 30000) const;
  // The jobs not yet completed on the queue, as lpstat -o lists them.
  QString pendingJobs(const QString& name) const;
  // The jobs that ended, as lpstat -W completed lists them.
  QString endedJobs(const QString& name) const;

 private:
  QString run(const QString& program, const QStringList& arguments) const;
  bool waitForSocket();

  QTemporaryDir dir_;
  std::unique_ptr<QProcess> cupsd_;
  bool started_ = false;
  QString error_;
};

}  // namespace testsupport
