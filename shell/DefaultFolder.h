#pragma once

#include <QString>

namespace shell {

// The Documents folder's Vellumkit.
QString userRosterFolder();

// The folder the main window offers for the template and the roster at start. The
// program's own folder while it holds the two files (the build folder, or a copy a
// school placed by hand) or can be written to; an installed program's folder is
// neither, and the teacher gets a folder of their own instead: userFolder, made on
// the first start with copies of the samples in samplesFolder. Files already there
// are never replaced.
QString defaultRosterFolder(const QString& programFolder, const QString& samplesFolder,
                            const QString& userFolder = userRosterFolder());

}  // namespace shell
