#pragma once

#include <QLoggingCategory>

// What the program did and what failed, with the engine's own words: to standard error
// and, in the program, to the log a teacher can send (see startup/LogFile.h).
Q_DECLARE_LOGGING_CATEGORY(runLog)
