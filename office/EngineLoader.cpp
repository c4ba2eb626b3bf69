#include "office/EngineLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "office/EngineEntry.h"

namespace office {

namespace {

// The office's own libraries that the module is linked against, in the order they
// need each other. Loaded by path first, they satisfy the module's needs by name.
const char* const kUnoLibraries[] = {"libuno_sal.so.3", "libuno_salhelpergcc3.so.3", "libuno_cppu.so.3",
                                     "libuno_cppuhelpergcc3.so.3"};

// Loads the office's libraries from programDir for the rest of the process; the
// loader's error when one cannot be loaded.
QString loadUnoLibraries(const QString& programDir) {
  for (const char* name : kUnoLibraries) {
    auto* library = new QLibrary(programDir + QLatin1Char('/') + QLatin1String(name));
    library->setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!library->load()) {
      QString error = library->errorString();
      delete library;
      return error;
    }
  }
  return {};
}

}  // namespace

QStringList usualOfficeProgramDirs() {
  QStringList places{QStringLiteral("/usr/lib/libreoffice/program"), QStringLiteral("/usr/lib64/libreoffice/program"),
                     QStringLiteral("/usr/local/lib/libreoffice/program")};
  // The Document Foundation's own packages install under /opt, one folder a version;
  // the newest comes first.
  QStringList optOffices =
      QDir(QStringLiteral("/opt")).entryList({QStringLiteral("libreoffice*")}, QDir::Dirs, QDir::Name | QDir::Reversed);
  for (const QString& office : optOffices) places << QStringLiteral("/opt/%1/program").arg(office);
  return places;
}

bool holdsOffice(const QString& programDir) {
  return QFileInfo(programDir + QStringLiteral("/soffice.bin")).isExecutable() &&
         QFileInfo::exists(programDir + QLatin1Char('/') + QLatin1String(kUnoLibraries[0]));
}

QString findOfficeProgramDir(const QStringList& usualPlaces) {
  const QString chosen = qEnvironmentVariable(kOfficeProgramDirVariable);
  if (!chosen.isEmpty()) return QDir::cleanPath(chosen);
  for (const QString& place : usualPlaces) {
    if (holdsOffice(place)) return place;
  }
  return {};
}

EngineStart startEngine(const QString& modulePath, const QString& officeProgramDir) {
  EngineStart result;
  if (!holdsOffice(officeProgramDir)) {
    result.status = EngineStart::Status::NotInstalled;
    result.error = officeProgramDir.isEmpty()
                       ? QStringLiteral("no LibreOffice found in %1").arg(usualOfficeProgramDirs().join(", "))
                       : QStringLiteral("no LibreOffice in %1").arg(officeProgramDir);
    return result;
  }
  if (QString error = loadUnoLibraries(officeProgramDir); !error.isEmpty()) {
    result.status = EngineStart::Status::NotInstalled;
    result.error = error;
    return result;
  }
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
