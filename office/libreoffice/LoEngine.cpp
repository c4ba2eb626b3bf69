#include "office/libreoffice/LoEngine.h"

#include <com/sun/star/frame/XStorable.hpp>

#include "office/libreoffice/LoWordProcessor.h"

namespace office::lo {

// The word phase shares the spreadsheet's instance: a second one would cost its
// start-up (1.5-2 s) for no gain in a run that merges one class after another.
std::unique_ptr<WordProcessor> LoEngine::startWordProcessor() { return std::make_unique<LoWordProcessor>(instance_); }

void LoEngine::convertDocument(const QString& sourcePath, const QString& targetPath, const QString& filterName) {
  auto document = instance_.load(sourcePath);
  auto arguments = properties({property("FilterName", Any(toUno(filterName))), property("Overwrite", Any(true))});
  if (filterName.endsWith(QStringLiteral("pdf_Export"))) {
    // A PDF shows every page the layout has, empty ones included.
    arguments.realloc(3);
    arguments.getArray()[2] = property("FilterData", Any(properties({property("IsSkipEmptyPages", Any(false))})));
  }
  try {
    guarded(OfficeError::FileFailed, QStringLiteral("无法保存 %1").arg(targetPath), [&] {
      Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)->storeToURL(fileUrl(targetPath), arguments);
    });
  } catch (...) {
    closeDocument(document);
    throw;
  }
  closeDocument(document);
}

}  // namespace office::lo
