#include "office/libreoffice/SafeStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <cstdio>
#include <cstring>

namespace office::lo {

namespace {

QString causeOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return cause::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return cause::kNoWriteAccess;
    case ENOENT:
      return cause::kMissing;
    default:
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

// Writes the bytes into the file, to the disk, then reads them back; the cause in words
// when any of it fails.
QString writeVerified(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
  QFile file(path);
  errno = 0;
  if (!file.open(mode) || file.write(bytes) != bytes.size() || !file.flush() || fsync(file.handle()) != 0) {
    return causeOf(errno ? errno : EIO);
  }
  file.close();
  QFile back(path);
  if (!back.open(QIODevice::ReadOnly) || back.readAll() != bytes) return causeOf(EIO);
  return {};
}

// The stored document in place of the target, whole or not at all, with the target's
// owner, group and mode. A new file beside it, renamed over it, keeps them where this
// user may give them to it; where not (a shared folder, another teacher's roster), the
// target is rewritten in place, which keeps them by keeping the file, and is written
// back as it was if that fails.
void replaceKeepingOwner(const QString& stored, const QString& what, const QFileInfo& target) {
  QFile source(stored);
  if (!source.open(QIODevice::ReadOnly))
    throw OfficeError::withCause(OfficeError::FileFailed, what, cause::kMissing, {});
  const QByteArray fresh = source.readAll();
  const QByteArray path = QFile::encodeName(target.filePath());
  struct stat old {};
  const bool existed = ::stat(path.constData(), &old) == 0;
  // The process id in the name tells, at a later start, a part that a dead copy left.
  const QString partial = target.absoluteDir().filePath(
      QStringLiteral(".%1.%2.part").arg(target.fileName()).arg(QCoreApplication::applicationPid()));
  QString failure = writeVerified(partial, fresh, QIODevice::WriteOnly | QIODevice::Truncate);
  const QByteArray partialPath = QFile::encodeName(partial);
  bool inPlace = false;
  if (failure.isEmpty() && existed) {
    chmod(partialPath.constData(), old.st_mode & 07777);
    inPlace = chown(partialPath.constData(), old.st_uid, old.st_gid) != 0;
  }
  if (!failure.isEmpty() || inPlace) QFile::remove(partial);
  if (!failure.isEmpty()) throw OfficeError::withCause(OfficeError::FileFailed, what, failure, {});
  if (inPlace) {
    QFile current(target.filePath());
    if (!current.open(QIODevice::ReadOnly)) {
      throw OfficeError::withCause(OfficeError::FileFailed, what, cause::kNoWriteAccess, {});
    }
    const QByteArray before = current.readAll();
    current.close();
    failure = writeVerified(target.filePath(), fresh, QIODevice::WriteOnly | QIODevice::Truncate);
    if (!failure.isEmpty()) {
      writeVerified(target.filePath(), before, QIODevice::WriteOnly | QIODevice::Truncate);
      throw OfficeError::withCause(OfficeError::FileFailed, what, failure, {});
    }
    return;
  }
  if (std::rename(partialPath.constData(), path.constData()) != 0) {
    const int error = errno;
    QFile::remove(partial);
    throw OfficeError::withCause(OfficeError::FileFailed, what, causeOf(error), {});
  }
}

}  // namespace

void storeReplacing(const Instance& instance, const Reference<css::lang::XComponent>& document, const QString& path,
                    const QString& filterName, std::chrono::milliseconds limit) {
  const QFileInfo link(path);
  const QFileInfo target(link.isSymLink() ? link.canonicalFilePath() : path);
  const QString what = QStringLiteral("无法保存 %1").arg(path);
  // The office stores into a folder of this store's own: what it leaves there when it
  // dies in the middle goes with the folder, and no other office's files are touched.
  const QTemporaryDir staging(QDir(instance.workFolder()).filePath(QStringLiteral("store-XXXXXX")));
  if (!staging.isValid()) throw OfficeError::withCause(OfficeError::FileFailed, what, cause::kDiskFull, {});
  const QString stored = staging.filePath(target.fileName());
  instance.call(OfficeError::FileFailed, what, limit, [&] {
    Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)
        ->storeToURL(fileUrl(stored),
                     properties({property("FilterName", Any(toUno(filterName))), property("Overwrite", Any(true))}));
  });
  replaceKeepingOwner(stored, what, target);
}

void removePartsOfDeadCopies(const QString& folder) {
  static const QRegularExpression part(QStringLiteral("^\\..+\\.(\\d+)\\.part$"));
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
    const auto match = part.match(name);
    if (match.hasMatch() && processGone(match.captured(1).toLongLong())) QFile::remove(dir.filePath(name));
  }
}

QString loadFilterOf(const Instance& instance, const Reference<css::lang::XComponent>& document) {
  return instance.call(OfficeError::FileFailed, QStringLiteral("读取文件格式"), bounds::kShortOperation, [&] {
    Reference<css::frame::XModel> model(document, UNO_QUERY);
    if (!model.is()) return QString();
    for (const auto& argument : model->getArgs()) {
      OUString filter;
      if (argument.Name == "FilterName" && (argument.Value >>= filter)) return fromUno(filter);
    }
    return QString();
  });
}

bool loadedAsText(const Instance& instance, const Reference<css::lang::XComponent>& document) {
  const QString filter = loadFilterOf(instance, document);
  return filter.startsWith(QStringLiteral("Text")) || filter.contains(QStringLiteral("HTML"));
}

}  // namespace office::lo
