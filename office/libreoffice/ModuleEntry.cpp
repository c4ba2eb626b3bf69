#include "office/EngineEntry.h"
#include "office/libreoffice/LoEngine.h"

// The module's one entry: starts the engine, or says why it cannot.
extern "C" __attribute__((visibility("default"))) office::Engine* vellumkit_start_engine(const QString& programDir,
                                                                                         int* status, QString* error) {
  try {
    office::lo::Instance::removeLeftoversOfDeadCopies();
    auto* engine = new office::lo::LoEngine(programDir);
    *status = 0;
    return engine;
  } catch (const office::OfficeError& failure) {
    *status = failure.number() == office::OfficeError::EngineUnavailable ? 1 : 2;
    // The office's own words after the cause, for the log; the first line is the cause.
    *error = failure.details().isEmpty() ? failure.description()
                                         : failure.description() + QLatin1Char('\n') + failure.details();
  } catch (const std::exception& failure) {
    *status = 2;
    *error = QString::fromLocal8Bit(failure.what());
  } catch (...) {
    *status = 2;
    *error = QStringLiteral("LibreOffice 启动失败");
  }
  return nullptr;
}
