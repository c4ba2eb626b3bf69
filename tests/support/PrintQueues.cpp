/*
 * Runs a private cupsd out of a temporary folder and drives it with the CUPS command line
 * programs. The constructor lays out the folders, writes both configuration files, starts the
 * service and polls until it answers; the other methods go through run(), whose programs find the
 * service by the CUPS_SERVER variable. A queue called A prints to devices/A.pdf, and the files
 * beside it with a further suffix carry its options and the signal to slow down. Since the
 * variable belongs to the whole process, two of these objects at a time would redirect each
 * other's commands.
 */
#include "tests/support/PrintQueues.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <stdexcept>

namespace testsupport {

namespace {

// Replaces what the file held. An empty text still creates the file, as writing 0 bytes is no
// failure; slowDown() relies on that.
void writeText(const QString& path, const QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

const QString kData = QStringLiteral(VELLUMKIT_TESTS_DATA_DIR "/cups");

}  // namespace

PrintQueues::PrintQueues() {
  const QDir root(dir_.path());
  // cupsd run by root runs its filters as lp: the folders must let it in, and the
  // filter write the options beside the device's file.
  ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
  // mkpath makes the parents too, so "etc/ppd" also gives the etc folder that the configuration
  // files go into.
  for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "state", "log", "bin/filter", "devices"}) {
    root.mkpath(QString::fromLatin1(sub));
  }
  ::chmod(QFile::encodeName(root.filePath(QStringLiteral("devices"))).constData(), 01777);
  // ServerBin points at the private bin folder, so the system's programs are linked in one by one.
  // The filter folder is not among them: it is a real folder here and holds the tests' own filter.
  for (const char* sub : {"backend", "daemon", "notifier", "cgi-bin", "monitor"}) {
    const QString system = QStringLiteral("/usr/lib/cups/") + QString::fromLatin1(sub);
    if (QFileInfo::exists(system))
      QFile::link(system, root.filePath(QStringLiteral("bin/")) + QString::fromLatin1(sub));
  }
  const QString filter = root.filePath(QStringLiteral("bin/filter/keep"));
  QFile::copy(kData + QStringLiteral("/keep"), filter);
  ::chmod(QFile::encodeName(filter).constData(), 0755);
  writeText(root.filePath(QStringLiteral("etc/cupsd.conf")),
            QStringLiteral("Listen %1\nLogLevel debug\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
                           "</Policy>\n")
                .arg(socket()));
  // arg() fills each %1 at once with the folder's path. FileDevice has to be on, or cupsd refuses
  // the file: devices that addQueue() gives its queues.
  writeText(root.filePath(QStringLiteral("etc/cups-files.conf")),
            QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                           "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                           "PageLog %1/log/page_log\nFileDevice Yes\nServerBin %1/bin\nDataDir /usr/share/cups\n")
                .arg(dir_.path()));
  cupsd_ = std::make_unique<QProcess>();
  cupsd_->setProcessChannelMode(QProcess::MergedChannels);
  // With -f cupsd stays in the foreground, so the process held here is the service itself and the
  // destructor can end it.
  cupsd_->start(QStringLiteral("/usr/sbin/cupsd"),
                {QStringLiteral("-f"), QStringLiteral("-c"), root.filePath(QStringLiteral("etc/cupsd.conf")),
                 QStringLiteral("-s"), root.filePath(QStringLiteral("etc/cups-files.conf"))});
  if (!cupsd_->waitForStarted(10000)) {
    error_ = QStringLiteral("cupsd did not start (cups-daemon installed?): ") + cupsd_->errorString();
    return;
  }
  // Has to be set before waitForSocket(), whose lpstat would otherwise ask the system's own
  // service.
  qputenv("CUPS_SERVER", QFile::encodeName(socket()));
  started_ = waitForSocket();
  if (!started_) error_ = QStringLiteral("cupsd ended: ") + QString::fromLocal8Bit(cupsd_->readAll());
}

// Asks cupsd to end, kills it after 10 seconds and then waits again so that it is reaped. dir_ is
// the first member and so destroyed last, which keeps the folder in place until the service has
// been dealt with.
PrintQueues::~PrintQueues() {
  if (cupsd_ && cupsd_->state() != QProcess::NotRunning) {
    cupsd_->terminate();
    if (!cupsd_->waitForFinished(10000)) cupsd_->kill();
    cupsd_->waitForFinished(5000);
  }
  qunsetenv("CUPS_SERVER");
}

bool PrintQueues::waitForSocket() {
  // 100 rounds with a pause of 100 ms give the service about ten seconds, and more by the time
  // lpstat takes.
  for (int i = 0; i < 100; ++i) {
    if (cupsd_->state() == QProcess::NotRunning) return false;
    if (QFileInfo::exists(socket()) && run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains("running")) {
      return true;
    }
    QThread::msleep(100);
  }
  return false;
}

// Returns output and error text together and does not look at the exit code, so callers judge by
// the text. A program that cannot be started makes waitForFinished() false as well and throws like
// one that runs past 30 seconds.
QString PrintQueues::run(const QString& program, const QStringList& arguments) const {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(30000)) throw std::runtime_error(program.toStdString() + " did not end");
  return QString::fromLocal8Bit(process.readAll());
}

void PrintQueues::addQueue(const QString& name, Takes takes) {
  const QString ppd = kData + (takes == Takes::LetterAlone       ? QStringLiteral("/letter.ppd")
                               : takes == Takes::AnySize         ? QStringLiteral("/custom.ppd")
                               : takes == Takes::PostScriptAlone ? QStringLiteral("/postscript.ppd")
                                                                 : QStringLiteral("/forms.ppd"));
  // The same path as received() builds; the two have to agree. The -E after -p below enables the
  // queue and lets it accept jobs.
  const QString device = QDir(dir_.filePath(QStringLiteral("devices"))).filePath(name + QStringLiteral(".pdf"));
  const QString out = run(QStringLiteral("lpadmin"),
                          {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("file://") + device,
                           QStringLiteral("-P"), ppd, QStringLiteral("-E")});
  if (!run(QStringLiteral("lpstat"), {QStringLiteral("-p"), name}).contains(name)) {
    throw std::runtime_error("the test queue was not added: " + out.toStdString());
  }
}

void PrintQueues::setDefault(const QString& name) { run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name}); }
void PrintQueues::stop(const QString& name) { run(QStringLiteral("cupsdisable"), {name}); }
void PrintQueues::reject(const QString& name) { run(QStringLiteral("cupsreject"), {name}); }

// The empty marker file is the whole signal. No method takes it away again, so the queue stays
// slow for as long as the object lives.
void PrintQueues::slowDown(const QString& name) { writeText(received(name) + QStringLiteral(".slow"), {}); }

QString PrintQueues::received(const QString& name) const {
  return QDir(dir_.filePath(QStringLiteral("devices"))).filePath(name + QStringLiteral(".pdf"));
}

// Empty when no options file is there yet, the same as for a file without text.
QString PrintQueues::optionsOf(const QString& name) const {
  QFile file(received(name) + QStringLiteral(".options"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool PrintQueues::waitUntilIdle(const QString& name, int timeoutMs) const {
  // Counts the pauses alone, not the time lpstat takes: a timeout of 250 asks three times, at 0,
  // 100 and 200. A queue that has not been given its job yet also counts as idle, so submit the
  // job first.
  for (int waited = 0; waited < timeoutMs; waited += 100) {
    if (pendingJobs(name).trimmed().isEmpty()) return true;
    QThread::msleep(100);
  }
  return false;
}

QString PrintQueues::pendingJobs(const QString& name) const {
  return run(QStringLiteral("lpstat"), {QStringLiteral("-o"), name});
}

QString PrintQueues::endedJobs(const QString& name) const {
  // lpstat wants -W ahead of the -o it applies to.
  return run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), name});
}

}  // namespace testsupport
