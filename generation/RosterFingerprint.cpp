/*
 * Takes a file's size, modification time and SHA-256, so that two takings can be compared.
 */
#include "generation/RosterFingerprint.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace generation {

RosterFingerprint fingerprintOf(const QString& path) {
  const QFileInfo info(path);
  RosterFingerprint fingerprint{info.size(), info.lastModified(), {}};
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // A file that cannot be opened or read through leaves the hash empty.
  if (file.open(QIODevice::ReadOnly) && hash.addData(&file)) fingerprint.hash = hash.result();
  return fingerprint;
}

}  // namespace generation
