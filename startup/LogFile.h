#pragma once

#include <QString>

namespace startup {

// The log a teacher can send when something went wrong:
// ~/.local/state/Vellumkit/vellumkit.log (or under $XDG_STATE_HOME).
QString logFilePath();

// From now on every message of the program is appended, with its time, to the log file,
// and goes to standard error as before unless that is kept for the program's own words
// (Echo::None). A log grown past a megabyte is kept as vellumkit.log.1, the one before
// it dropped.
enum class Echo { StandardError, None };
void startLogFile(const QString& path = logFilePath(), Echo echo = Echo::StandardError);

}  // namespace startup
