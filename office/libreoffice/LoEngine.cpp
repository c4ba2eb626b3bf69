#include "office/EngineEntry.h"
#include "office/libreoffice/Instance.h"
#include "office/libreoffice/LoSpreadsheet.h"
#include "office/libreoffice/LoWordProcessor.h"

#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/util/XCloseable.hpp>

namespace office::lo {

namespace {

class LoEngine : public Engine {
 public:
  explicit LoEngine(const QString& programDir) : instance_(programDir), spreadsheet_(instance_) {}

  Spreadsheet& spreadsheet() override { return spreadsheet_; }

  // The word phase shares the spreadsheet's instance: a second one would cost its
  // start-up (1.5-2 s) for no gain in a run that merges one class after another.
  std::unique_ptr<WordProcessor> startWordProcessor() override {
    return std::make_unique<LoWordProcessor>(instance_);
  }

  void convertDocument(const QString& sourcePath, const QString& targetPath,
                       const QString& filterName) override {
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
      Reference<css::util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
      throw;
    }
    Reference<css::util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
  }

 private:
  Instance instance_;
  LoSpreadsheet spreadsheet_;
};

}  // namespace

}  // namespace office::lo

extern "C" __attribute__((visibility("default"))) office::Engine* vellumkit_start_engine(
    const QString& programDir, int* status, QString* error) {
  try {
    auto* engine = new office::lo::LoEngine(programDir);
    *status = 0;
    return engine;
  } catch (const office::OfficeError& failure) {
    *status = failure.number() == office::OfficeError::EngineUnavailable ? 1 : 2;
    *error = failure.description();
  } catch (const std::exception& failure) {
    *status = 2;
    *error = QString::fromLocal8Bit(failure.what());
  } catch (...) {
    *status = 2;
    *error = QStringLiteral("LibreOffice 启动失败");
  }
  return nullptr;
}
