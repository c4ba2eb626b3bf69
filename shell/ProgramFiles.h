#pragma once

#include <QString>

namespace shell {

// The two files a folder of the teacher's holds, and the samples are made as.
inline const QString kTemplateFileName = QStringLiteral("毕业证.dot");
inline const QString kRosterFileName = QStringLiteral("毕业证数据.xls");

// Where the program's own files are. In the build folder they sit beside the
// executable; installed, the executable is in bin/ and the others in lib/vellumkit/
// and share/vellumkit/ of the same tree, wherever that tree was installed.
struct ProgramFiles {
  QString engineModule;
  QString helpFile;
  // The folder that holds the sample roster and template.
  QString samplesFolder;

  static ProgramFiles around(const QString& programFolder);
  static const ProgramFiles& ofThisProgram();
};

}  // namespace shell
