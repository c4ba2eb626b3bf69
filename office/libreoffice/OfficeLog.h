#pragma once

#include <QLoggingCategory>

namespace office::lo {

// What the office layer did and met, for the run's log.
Q_DECLARE_LOGGING_CATEGORY(officeLog)

}  // namespace office::lo
