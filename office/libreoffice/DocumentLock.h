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

// Holds the lock an office reads beside a document while the program has it open, so
// that a teacher's own office warns before it opens the same file. Written only where no
// lock stands; removed when this ends, if it was written. Names the program as the
// holder, this machine, the time, and the profile of the office that has the file, so
// that the lock a program that died leaves is seen to be stale.
class HeldLock {
 public:
  HeldLock(const QString& documentPath, const QString& profileFolder);
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  // Whether this lock was made here: made exclusively, so that of two that try at once
  // one is, and the other finds the first's standing.
  bool held() const { return written_; }

 private:
  QString path_;
  bool written_ = false;
};

// A lock left by an office that is gone: written on this machine by a profile that no
// longer exists or that no running office uses. A lock from another machine may be
// live; it is never taken for stale.
bool isStale(const DocumentLock& lock);

}  // namespace office::lo
