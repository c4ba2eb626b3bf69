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
#include <utility>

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

// The stored document beside the target under a hidden name, written and read back.
QString writeBeside(const QString& stored, const QString& what, const QFileInfo& target) {
  QFile source(stored);
  if (!source.open(QIODevice::ReadOnly))
    throw OfficeError::withCause(OfficeError::FileFailed, what, cause::kMissing, {});
  const QByteArray fresh = source.readAll();
  // The process id in the name tells, at a later start, a part that a dead copy left.
  const QString partial = target.absoluteDir().filePath(
      QStringLiteral(".%1.%2.part").arg(target.fileName()).arg(QCoreApplication::applicationPid()));
  const QString failure = writeVerified(partial, fresh, QIODevice::WriteOnly | QIODevice::Truncate);
  if (!failure.isEmpty()) {
    QFile::remove(partial);
    throw OfficeError::withCause(OfficeError::FileFailed, what, failure, {});
  }
  return partial;
}

// The part in place of the target, with the target's owner, group and mode. Renamed
// over it, it keeps them where this user may give them to it; where not (a shared
// folder, another teacher's roster), the target is rewritten in place, which keeps them
// by keeping the file, and is written back as it was if that fails.
void replaceKeepingOwner(const QString& partial, const QString& what, const QFileInfo& target) {
  const QByteArray path = QFile::encodeName(target.filePath());
  const QByteArray partialPath = QFile::encodeName(partial);
  struct stat old {};
  bool inPlace = false;
  if (::stat(path.constData(), &old) == 0) {
    chmod(partialPath.constData(), old.st_mode & 07777);
    inPlace = chown(partialPath.constData(), old.st_uid, old.st_gid) != 0;
  }
  if (inPlace) {
    QFile part(partial);
    const QByteArray fresh = part.open(QIODevice::ReadOnly) ? part.readAll() : QByteArray();
    part.close();
    QFile::remove(partial);
    QFile current(target.filePath());
    if (fresh.isEmpty() || !current.open(QIODevice::ReadOnly)) {
      throw OfficeError::withCause(OfficeError::FileFailed, what, cause::kNoWriteAccess, {});
    }
    const QByteArray before = current.readAll();
    current.close();
    const QString failure = writeVerified(target.filePath(), fresh, QIODevice::WriteOnly | QIODevice::Truncate);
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

StagedStore::StagedStore(QString part, QFileInfo target, QString what)
    : part_(std::move(part)), target_(std::move(target)), what_(std::move(what)) {}

StagedStore::StagedStore(StagedStore&& other) noexcept
    : part_(std::exchange(other.part_, {})), target_(other.target_), what_(other.what_) {}

StagedStore& StagedStore::operator=(StagedStore&& other) noexcept {
  std::swap(part_, other.part_);
  std::swap(target_, other.target_);
  std::swap(what_, other.what_);
  return *this;
}

StagedStore::~StagedStore() {
  if (!part_.isEmpty()) QFile::remove(part_);
}

void StagedStore::commit() { replaceKeepingOwner(std::exchange(part_, {}), what_, target_); }

namespace {

// The file a store of path replaces: the one a symbolic link names.
QFileInfo replacedBy(const QString& path) {
  const QFileInfo link(path);
  return QFileInfo(link.isSymLink() ? link.canonicalFilePath() : path);
}

QString unsaved(const QString& path) { return QStringLiteral("无法保存 %1").arg(path); }

}  // namespace

StagedStore storeBeside(const Instance& instance, const Reference<css::lang::XComponent>& document, const QString& path,
                        const QString& filterName, std::chrono::milliseconds limit) {
  // The office stores into a folder of this store's own: what it leaves there when it
  // dies in the middle goes with the folder, and no other office's files are touched.
  const QTemporaryDir staging(QDir(instance.workFolder()).filePath(QStringLiteral("store-XXXXXX")));
  if (!staging.isValid()) throw OfficeError::withCause(OfficeError::FileFailed, unsaved(path), cause::kDiskFull, {});
  const QString stored = staging.filePath(replacedBy(path).fileName());
  instance.call(OfficeError::FileFailed, unsaved(path), limit,
                [&] { storeTo(instance, document, stored, filterName, limit); });
  return stageBeside(stored, path);
}

StagedStore stageBeside(const QString& written, const QString& path) {
  QFileInfo target = replacedBy(path);
  QString what = unsaved(path);
  QString part = writeBeside(written, what, target);
  return StagedStore(std::move(part), std::move(target), std::move(what));
}

void storeTo(const Instance& instance, const Reference<css::lang::XComponent>& document, const QString& path,
             const QString& filterName, std::chrono::milliseconds limit) {
  instance.call(OfficeError::FileFailed, QStringLiteral("无法保存 %1").arg(path), limit, [&] {
    Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)
        ->storeToURL(fileUrl(path),
                     properties({property("FilterName", Any(toUno(filterName))), property("Overwrite", Any(true))}));
  });
}

void storeAsPdf(const Instance& instance, const Reference<css::lang::XComponent>& document, const QString& path) {
  storeTo(instance, document, path, QStringLiteral("writer_pdf_Export"), bounds::kOpenOrSave);
}

void storeReplacing(const Instance& instance, const Reference<css::lang::XComponent>& document, const QString& path,
                    const QString& filterName, std::chrono::milliseconds limit) {
  storeBeside(instance, document, path, filterName, limit).commit();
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
