#pragma once

#include <QString>

namespace shell {

// The log a teacher can send when something went wrong:
// ~/.local/state/Vellumkit/vellumkit.log (or under $XDG_STATE_HOME).
QString logFilePath();

// From now on every message of the program goes to standard error as before and is
// appended, with its time, to the log file. A log grown past a megabyte is kept as
// vellumkit.log.1, the one before it dropped.
void startLogFile(const QString& path = logFilePath());

}  // namespace shell
