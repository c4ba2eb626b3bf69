/*
 * Copies the roster into a private folder under a time-stamped name, then thins out the older
 * copies. The name carries all the state: its stamp gives the age and its mark exempts a copy from
 * removal, so the format, the mark and the pattern in removeOldBackups must change together.
 */
#include "generation/RosterBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace generation {

namespace {

// Each part has a fixed width with leading zeros, so sorting by name sorts by time.
const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz");
const QString kBeforeFirstPreparation = QStringLiteral("_整理前_");
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
void removeOldBackups(const QDir& folder) {
  // What a backup's name starts with; nothing else in the folder is ever removed. The
  // names begin with the time, so their order is the order they were made in.
  static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d-\\d{3}_"));
  QStringList backups = folder.entryList(QDir::Files, QDir::Name).filter(stamp);
  backups.removeIf([](const QString& name) { return name.contains(kBeforeFirstPreparation); });
  // The list runs from oldest to newest: with 32 unmarked backups, indexes 0 and 1 go and 30 stay.
  for (qsizetype i = 0; i + kKeptBackups < backups.size(); ++i) QFile::remove(folder.filePath(backups.at(i)));
}

}  // namespace

QString rosterBackupFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backups");
}

Check backUpRoster(const QString& rosterPath, const QString& backupFolder, const QDateTime& now,
                   bool beforeFirstPreparation, QString* written) {
  const QDir folder(backupFolder);
  const QString backup = folder.filePath(now.toString(kStampFormat) +
                                         (beforeFirstPreparation ? kBeforeFirstPreparation : QStringLiteral("_")) +
                                         QFileInfo(rosterPath).fileName());
  // The folder is closed to others before the copy is made, so the copy is not exposed while its
  // own permissions are still to be set.
  const bool ownFolder =
      QDir().mkpath(backupFolder) && QFile::setPermissions(backupFolder, kOwnerOnly | QFileDevice::ExeOwner);
  if (!ownFolder || !QFile::copy(rosterPath, backup) || !QFile::setPermissions(backup, kOwnerOnly)) {
    QFile::remove(backup);
    return kinded(
        Refusal{QStringLiteral("无法把名单文件备份到 %1,名单没有改动。请检查该文件夹(需要可写入、有剩余空间)后重试!")
                    .arg(QDir::toNativeSeparators(backupFolder))},
        QStringLiteral("backupFailed"));
  }
  // Thinning waits until the new copy stands, so a failed backup costs no older one.
  removeOldBackups(folder);
  if (written) *written = backup;
  return std::nullopt;
}

}  // namespace generation
