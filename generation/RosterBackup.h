#pragma once

#include <QDateTime>
#include <QString>

#include "generation/Refusal.h"

namespace generation {

// How many backups of rosters are kept; the oldest go first.
constexpr int kKeptBackups = 30;

// Copies the roster file, as it is before a run saves over it, into the backup folder
// under the date and time ("2026-06-20_14-30-15-123_毕业证数据.xls"), and keeps the
// newest kKeptBackups there. Returns the refusal when the copy cannot be made.
Check backUpRoster(const QString& rosterPath, const QString& backupFolder, const QDateTime& now);

}  // namespace generation
