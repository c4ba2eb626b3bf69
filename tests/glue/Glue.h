#pragma once

// What the tests share with GoogleTest: skipping without an office, readable values.

#include <gtest/gtest.h>

#include <QString>
#include <ostream>

#include "office/CellValue.h"
#include "tests/support/Pdf.h"
#include "tests/support/TestEngine.h"

// The office is what these tests test against, and the test command installs it: a
// test that needs it fails where it is missing or did not start, and says which.
#define REQUIRE_OFFICE() \
  if (!::testsupport::officeInstalled()) FAIL() << ::testsupport::officeMissing().toStdString()
#define REQUIRE_ENGINE() \
  if (!::testsupport::sharedEngine()) FAIL() << ::testsupport::engineStartError().toStdString()

// So do the PDF tools (poppler-utils), which the test command installs too.
#define REQUIRE_PDF_TOOLS() \
  if (!::testsupport::pdfToolsAvailable()) FAIL() << "pdftotext not found (poppler-utils): the PDF tests cannot run"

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
