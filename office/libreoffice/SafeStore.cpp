#include "office/libreoffice/SafeStore.h"

#include <QFile>
#include <QFileInfo>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <cstdio>

namespace office::lo {

void storeReplacing(const Reference<css::lang::XComponent>& document, const QString& path, const QString& filterName) {
  const QFileInfo target(path);
  const QString partial = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
  try {
    guarded(OfficeError::FileFailed, QStringLiteral("无法保存 %1").arg(path), [&] {
      Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)
          ->storeToURL(fileUrl(partial),
                       properties({property("FilterName", Any(toUno(filterName))), property("Overwrite", Any(true))}));
    });
  } catch (...) {
    QFile::remove(partial);
    throw;
  }
  if (target.exists()) QFile::setPermissions(partial, QFile::permissions(path));
  if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(partial);
    throw OfficeError(OfficeError::FileFailed, QStringLiteral("无法保存 %1").arg(path));
  }
}

QString loadFilterOf(const Reference<css::lang::XComponent>& document) {
  Reference<css::frame::XModel> model(document, UNO_QUERY);
  if (!model.is()) return {};
  for (const auto& argument : model->getArgs()) {
    OUString filter;
    if (argument.Name == "FilterName" && (argument.Value >>= filter)) return fromUno(filter);
  }
  return {};
}

}  // namespace office::lo
