#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "office/Engine.h"
#include "tests/support/FlatDocuments.h"

namespace testsupport {

// One LibreOffice instance serves all tests of a test program; null when LibreOffice
// is not installed (the tests then skip).
office::Engine* sharedEngine();
void releaseSharedEngine();
// Serves the tests with this engine instead of the one the module starts.
void useEngine(std::unique_ptr<office::Engine> engine);

#define REQUIRE_ENGINE()                                                                \
  do {                                                                                  \
    if (!::testsupport::sharedEngine()) GTEST_SKIP() << "LibreOffice is not installed"; \
  } while (false)

// A test's own folder, removed afterwards.
class Workspace {
 public:
  Workspace();
  QString path(const QString& name) const { return dir_.filePath(name); }
  QString root() const { return dir_.path(); }
  // Writes the sheets as a real .xls (BIFF8) workbook.
  QString writeWorkbook(const QString& name, const std::vector<SheetSource>& sheets) const;
  QString writeFile(const QString& name, const QByteArray& contents) const;
  // A writable copy of one of the real files made by Word and Excel that lie beside the
  // project; empty when they are not there.
  QString copyRealFile(const char* name) const;

 private:
  QTemporaryDir dir_;
};

QByteArray readFile(const QString& path);
// The workbook or document converted to flat ODF, to look at what it holds.
QString flatXmlOf(const QString& path, const QString& filter);

// Soffice processes that this test process started, by their pipe name.
int officeProcessesOfThisProcess();

}  // namespace testsupport
