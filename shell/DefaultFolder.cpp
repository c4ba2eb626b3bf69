#include "shell/DefaultFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "generation/InputChecks.h"
#include "generation/RunInputs.h"

namespace shell {

namespace {

bool holdsTemplateAndRoster(const QString& folder) {
  return QFileInfo::exists(folder + QLatin1Char('/') + generation::kTemplateFileName) &&
         QFileInfo::exists(folder + QLatin1Char('/') + generation::kRosterFileName);
}

// Makes userFolder holding copies of the samples. It is filled under another name and
// then renamed, so that a start cut short leaves no half-filled folder behind that
// later starts would take as made.
bool makeUserFolder(const QString& userFolder, const QString& samplesFolder) {
  const QFileInfo target(userFolder);
  if (!QDir().mkpath(target.path())) return false;
  QTemporaryDir filling(target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
  if (!filling.isValid()) return false;
  for (const QString& name : {generation::kTemplateFileName, generation::kRosterFileName}) {
    const QString copy = filling.filePath(name);
    // A copy keeps a read-only sample's mode; the teacher's own copy must be writable.
    if (!QFile::copy(samplesFolder + QLatin1Char('/') + name, copy) ||
        !QFile::setPermissions(copy, QFile::permissions(copy) | QFile::WriteOwner | QFile::ReadOwner)) {
      return false;
    }
  }
  // The temporary folder is the owner's alone; the teacher's folder is an ordinary one.
  QFile::setPermissions(filling.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  if (!QDir().rename(filling.path(), userFolder)) return false;
  filling.setAutoRemove(false);
  return true;
}

}  // namespace

QString userRosterFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Vellumkit");
}

QString defaultRosterFolder(const QString& programFolder, const QString& samplesFolder, const QString& userFolder) {
  if (holdsTemplateAndRoster(programFolder) || generation::writable(programFolder)) return programFolder;
  if (QFileInfo(userFolder).isDir() || makeUserFolder(userFolder, samplesFolder)) return userFolder;
  return programFolder;
}

}  // namespace shell
