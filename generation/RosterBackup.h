#pragma once

#include <QDateTime>
#include <QString>

#include "generation/Refusal.h"

namespace generation {

// How many backups of rosters are kept besides those of rosters before their first
// preparation; the oldest go first.
constexpr int kKeptBackups = 30;

// Copies the roster file, as it is before a run saves over it, into the backup folder
// under the date and time ("2026-06-20_14-30-15-123_毕业证数据.xls"), and keeps the
// newest kKeptBackups there. The copy of a roster before its first preparation, the
// teacher's own typing, is marked in its name ("..._整理前_毕业证数据.xls") and always
// kept. The backups hold students' identity numbers: the folder is its owner's alone
// (0700), and so is each backup (0600). Returns the refusal when the copy cannot be
// made; written, if given, hears the backup's path.
// ~/.local/share/Vellumkit/backups, the folder of every front end's backups.
QString rosterBackupFolder();

Check backUpRoster(const QString& rosterPath, const QString& backupFolder, const QDateTime& now,
                   bool beforeFirstPreparation = false, QString* written = nullptr);

}  // namespace generation
