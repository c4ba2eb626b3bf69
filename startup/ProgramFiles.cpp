#include "startup/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "generation/RunInputs.h"

namespace startup {

namespace {

const QString kEngineModule = QStringLiteral("libvellumkit_libreoffice.so");
const QString kHelpFile = QStringLiteral("Quillmark.chm");

// The installed tree's folder that holds installedDir, seen from the program's folder.
QString installedFolder(const QString& programFolder, const char* installedDir) {
  return QDir::cleanPath(programFolder + QStringLiteral("/../") + QLatin1String(installedDir));
}

// The file beside the program when it is there, else its installed place when that
// is there. A file in neither place is looked for beside the program, as in the
// build folder, so that what reports it names that place.
QString besideOrInstalled(const QString& programFolder, const QString& name, const char* installedDir) {
  const QString beside = programFolder + QLatin1Char('/') + name;
  if (QFileInfo::exists(beside)) return beside;
  const QString installed = installedFolder(programFolder, installedDir) + QLatin1Char('/') + name;
  return QFileInfo::exists(installed) ? installed : beside;
}

}  // namespace

ProgramFiles ProgramFiles::around(const QString& programFolder) {
  ProgramFiles files;
  files.engineModule = besideOrInstalled(programFolder, kEngineModule, VELLUMKIT_INSTALL_MODULE_DIR);
  files.helpFile = besideOrInstalled(programFolder, kHelpFile, VELLUMKIT_INSTALL_DATA_DIR);
  files.samplesFolder =
      QFileInfo(besideOrInstalled(programFolder, generation::kRosterFileName, VELLUMKIT_INSTALL_DATA_DIR)).path();
  return files;
}

const ProgramFiles& ProgramFiles::ofThisProgram() {
  static const ProgramFiles files = around(QCoreApplication::applicationDirPath());
  return files;
}

}  // namespace startup
