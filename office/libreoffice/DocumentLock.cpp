/*
 * Reads, judges and writes the lock files that offices keep beside open documents. Both the reader
 * and the holder derive the lock's path from the document's, so each finds what the other wrote.
 * Staleness is judged from a parsed lock by comparing its host with this machine and its profile
 * with those on running offices' command lines; nothing is deleted there. A holder creates its
 * lock on construction and removes it on destruction, only if it wrote it.
 */
#include "office/libreoffice/DocumentLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

namespace office::lo {

namespace {

// "/home/t/a.xls" gives "/home/t/.~lock.a.xls#"; a relative path is made absolute first.
QString lockPathOf(const QString& documentPath) {
  const QFileInfo document(documentPath);
  return document.absoluteDir().filePath(QStringLiteral(".~lock.") + document.fileName() + QLatin1Char('#'));
}

QString localPathOf(const QString& fileUrl) { return QDir::cleanPath(QUrl(fileUrl).toLocalFile()); }

// The profile folders of the offices running now, from their command lines; an office
// started without one uses the user's own.
QStringList profilesInUse() {
  QStringList profiles;
  const QString ownProfile = QDir::homePath() + QStringLiteral("/.config/libreoffice/4");
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
    // Entries that are no process have no cmdline, and a process may end after the listing; both
    // are skipped.
    if (!cmdline.open(QIODevice::ReadOnly)) continue;
    const QList<QByteArray> arguments = cmdline.readAll().split('\0');
    if (arguments.isEmpty() || !arguments.front().contains("soffice")) continue;
    QString profile = ownProfile;
    for (const QByteArray& argument : arguments) {
      // 22 is the length of the prefix; the URL after it takes the same local form that isStale
      // compares.
      if (argument.startsWith("-env:UserInstallation=")) profile = localPathOf(QString::fromUtf8(argument.mid(22)));
    }
    profiles << profile;
  }
  return profiles;
}

}  // namespace

std::optional<DocumentLock> documentLockOf(const QString& documentPath) {
  const QString path = lockPathOf(documentPath);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // "Name,user,host,18.12.2026 19:03,file:///home/user/.config/libreoffice/4;"
  const QStringList fields = QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char(','));
  // A short or empty lock gives empty fields instead of an index out of range.
  auto field = [&](int i) { return i < fields.size() ? fields.at(i) : QString(); };
  QString profile = field(4);
  if (profile.endsWith(QLatin1Char(';'))) profile.chop(1);
  const QString user = field(0).isEmpty() ? field(1) : field(0);
  return DocumentLock{path, user, field(2), field(3), profile};
}

bool isStale(const DocumentLock& lock) {
  if (lock.host != QSysInfo::machineHostName() || lock.profileUrl.isEmpty()) return false;
  const QString profile = localPathOf(lock.profileUrl);
  return !QFileInfo(profile).isDir() || !profilesInUse().contains(profile);
}

HeldLock::HeldLock(const QString& documentPath, const QString& profileFolder) : path_(lockPathOf(documentPath)) {
  QFile lock(path_);
  // NewOnly: a lock that stands, another office's, is left as it is.
  if (!lock.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
  const QString user = qEnvironmentVariable("USER", QStringLiteral("user"));
  const QString line = QStringLiteral("Vellumkit,%1,%2,%3,%4;")
                           .arg(user, QSysInfo::machineHostName(),
                                QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                QUrl::fromLocalFile(profileFolder).toString(QUrl::FullyEncoded));
  written_ = lock.write(line.toUtf8()) > 0;
  lock.close();
  // Opening already created the file, and the destructor skips an unwritten lock, so the empty one
  // must go here.
  if (!written_) QFile::remove(path_);
}

HeldLock::~HeldLock() {
  if (written_) QFile::remove(path_);
}

}  // namespace office::lo
