#pragma once

#include <QString>

#include "office/EngineLoader.h"
#include "startup/ProgramFiles.h"

namespace shell {

inline const QString kNotInstalledMessage = QStringLiteral(
    "没有找到办公软件 LibreOffice:程序用其中的 Calc 整理名单、用 Writer 生成证书。请先安装它"
    "(在终端中运行 sudo apt install libreoffice-calc libreoffice-writer,或在系统的“软件”中搜索 LibreOffice 安装),"
    "然后重新启动本程序。");
inline const QString kAlreadyRunningMessage = QStringLiteral("程序已经运行!它的窗口已显示在最前面。");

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
