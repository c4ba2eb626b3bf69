#pragma once

// What the tests share with GoogleTest: skipping without an office, readable values.

#include <gtest/gtest.h>

#include <QString>
#include <ostream>

#include "office/CellValue.h"
#include "tests/support/TestEngine.h"

// Skips where LibreOffice is not installed; fails where it is and did not start.
#define REQUIRE_ENGINE()                                                                          \
  do {                                                                                            \
    if (!::testsupport::sharedEngine()) {                                                         \
      if (!::testsupport::officeInstalled()) GTEST_SKIP() << "LibreOffice is not installed";      \
      FAIL() << "LibreOffice did not start: " << ::testsupport::engineStartError().toStdString(); \
    }                                                                                             \
  } while (false)

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace office {
// Readable cell values in test failures.
inline void PrintTo(const CellValue& value, std::ostream* out) {
  switch (value.kind) {
    case CellValue::Kind::Empty:
      *out << "(empty)";
      break;
    case CellValue::Kind::Number:
      *out << value.number;
      break;
    case CellValue::Kind::Text:
      *out << '"' << value.text.toStdString() << '"';
      break;
  }
}
}  // namespace office
