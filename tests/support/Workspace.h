#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "generation/GenerationRun.h"
#include "tests/support/FlatDocuments.h"

namespace testsupport {

// A test's own folder, removed afterwards. A step that cannot be done throws
// std::runtime_error, which fails the test.
class Workspace {
 public:
  Workspace();
  QString path(const QString& name) const { return dir_.filePath(name); }
  QString root() const { return dir_.path(); }
  // Writes the sheets as a real .xls (BIFF8) workbook.
  QString writeWorkbook(const QString& name, const std::vector<SheetSource>& sheets) const;
  QString writeFile(const QString& name, const QByteArray& contents) const;
  // A writable copy of one of the real files made by Word and Excel among the test
  // data (tests/data/realfiles).
  QString copyRealFile(const char* name) const;

 private:
  QTemporaryDir dir_;
};

QByteArray readFile(const QString& path);

// What the main window hands a run, for the template and roster in folder: documents
// into folder/out, backups into folder/backups, school number 1360827, on 20 June 2026.
generation::RunInputs runInputs(const QString& folder);

}  // namespace testsupport
