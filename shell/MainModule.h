#pragma once

#include <QString>

#include "office/EngineLoader.h"
#include "startup/ProgramFiles.h"

namespace shell {

inline const QString kNotInstalledMessage = QStringLiteral("请先安装Excel软件!");
inline const QString kAlreadyRunningMessage = QStringLiteral("程序已经运行!");

// Where start-up finds its engine and its lock; tests point these elsewhere.
struct StartupOptions {
  QString engineModulePath = startup::ProgramFiles::ofThisProgram().engineModule;
  QString officeProgramDir = office::findOfficeProgramDir();
  QString lockPath = defaultLockPath();

  static QString defaultLockPath();
};

// Start-up: the office engine first, then the test for another running copy, then
// the main window, modally; the engine ends when the window has closed.
void Main(const StartupOptions& options = {});

}  // namespace shell
