#include "office/EngineLoader.h"

#include <QCoreApplication>
#include <QLibrary>

#include "office/EngineEntry.h"

namespace office {

QString defaultEngineModulePath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/libvellumkit_libreoffice.so");
}

QString defaultOfficeProgramDir() { return QStringLiteral(VELLUMKIT_LIBREOFFICE_PROGRAM_DIR); }

EngineStart startEngine(const QString& modulePath, const QString& officeProgramDir) {
  EngineStart result;
  // The module stays loaded for the life of the process: engine objects live in it.
  auto* library = new QLibrary(modulePath);
  auto start = reinterpret_cast<VellumkitStartEngineFn>(library->resolve(VELLUMKIT_START_ENGINE_SYMBOL));
  if (!start) {
    result.status = EngineStart::Status::NotInstalled;
    result.error = library->errorString();
    delete library;
    return result;
  }
  int status = 2;
  Engine* engine = start(officeProgramDir, &status, &result.error);
  result.engine.reset(engine);
  result.status = status == 0 && engine ? EngineStart::Status::Started
                  : status == 1         ? EngineStart::Status::NotInstalled
                                        : EngineStart::Status::Failed;
  return result;
}

}  // namespace office
