#include "office/libreoffice/SafeStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <cstdio>

namespace office::lo {

namespace {

// The engine's temporary files of a store, which it leaves beside the target when it
// dies in the middle.
QSet<QString> engineTemporaryFiles(const QDir& folder) {
  const QStringList names = folder.entryList({QStringLiteral("lu*.tmp")}, QDir::Files | QDir::Hidden);
  return QSet<QString>(names.begin(), names.end());
}

}  // namespace

void storeReplacing(const Instance& instance, const Reference<css::lang::XComponent>& document, const QString& path,
                    const QString& filterName, std::chrono::milliseconds limit) {
  const QFileInfo link(path);
  const QFileInfo target(link.isSymLink() ? link.canonicalFilePath() : path);
  const QDir folder = target.absoluteDir();
  const QString partial = folder.filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".part"));
  const QSet<QString> before = engineTemporaryFiles(folder);
  const QString what = QStringLiteral("无法保存 %1").arg(path);
  try {
    instance.call(OfficeError::FileFailed, what, limit, [&] {
      Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)
          ->storeToURL(fileUrl(partial),
                       properties({property("FilterName", Any(toUno(filterName))), property("Overwrite", Any(true))}));
    });
  } catch (...) {
    QFile::remove(partial);
    for (const QString& left : engineTemporaryFiles(folder) - before) QFile::remove(folder.filePath(left));
    throw;
  }
  if (target.exists()) QFile::setPermissions(partial, QFile::permissions(target.filePath()));
  if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target.filePath()).constData()) != 0) {
    QFile::remove(partial);
    throw OfficeError::withCause(OfficeError::FileFailed, what, cause::kNoWriteAccess, {});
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
