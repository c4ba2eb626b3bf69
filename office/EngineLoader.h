#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "office/Engine.h"

namespace office {

struct EngineStart {
  enum class Status { Started, NotInstalled, Failed };

  Status status = Status::Failed;
  std::unique_ptr<Engine> engine;
  QString error;
};

// Names the LibreOffice program folder to use instead of the usual places.
inline constexpr char kOfficeProgramDirVariable[] = "VELLUMKIT_LIBREOFFICE_PROGRAM";

// The LibreOffice program folder, found when the program starts: the one the
// environment variable names, else the first of the usual places that holds an
// office; empty when none does.
QStringList usualOfficeProgramDirs();
bool holdsOffice(const QString& programDir);
QString findOfficeProgramDir(const QStringList& usualPlaces = usualOfficeProgramDirs());

// The LibreOffice module is loaded at run time, so that the program still starts, and
// can say so, where LibreOffice is missing. The office's own libraries are taken from
// programDir, wherever that office is installed.
EngineStart startEngine(const QString& modulePath, const QString& officeProgramDir = findOfficeProgramDir());

}  // namespace office
