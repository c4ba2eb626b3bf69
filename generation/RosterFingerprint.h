#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace generation {

// What the roster file was when a run read it: its size, its time and a hash of its
// bytes. A file that differs at the save was changed meanwhile, by a teacher's own
// office, say, and the run must not save over that edit.
struct RosterFingerprint {
  qint64 size = -1;
  QDateTime modified;
  QByteArray hash;

  bool operator==(const RosterFingerprint&) const = default;
};

RosterFingerprint fingerprintOf(const QString& path);

}  // namespace generation
