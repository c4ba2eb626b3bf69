#pragma once

#include <QString>
#include <memory>

#include "office/Engine.h"

namespace office {

struct EngineStart {
  enum class Status { Started, NotInstalled, Failed };

  Status status = Status::Failed;
  std::unique_ptr<Engine> engine;
  QString error;
};

// The LibreOffice module sits next to the executable and is loaded at run time, so
// that the program still starts, and can say so, where LibreOffice is missing.
QString defaultEngineModulePath();
QString defaultOfficeProgramDir();

EngineStart startEngine(const QString& modulePath = defaultEngineModulePath(),
                        const QString& officeProgramDir = defaultOfficeProgramDir());

}  // namespace office
