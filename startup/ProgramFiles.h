#pragma once

#include <QString>

namespace startup {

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

}  // namespace startup
