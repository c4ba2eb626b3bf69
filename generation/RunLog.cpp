/*
 * Defines the logging category that the run's messages go through.
 */
#include "generation/RunLog.h"

Q_LOGGING_CATEGORY(runLog, "vellumkit")
