#pragma once

#include <QString>
#include <optional>

namespace office::lo {

// The lock file an office writes beside a document it has open for editing
// (".~lock.毕业证数据.xls#"): who holds it, on which machine, since when, and the office
// profile that wrote it.
struct DocumentLock {
  QString path;
  QString user;
  QString host;
  QString since;
  QString profileUrl;
};

std::optional<DocumentLock> documentLockOf(const QString& documentPath);

// A lock left by an office that is gone: written on this machine by a profile that no
// longer exists or that no running office uses. A lock from another machine may be
// live; it is never taken for stale.
bool isStale(const DocumentLock& lock);

}  // namespace office::lo
