/*
 * Gives a test a temporary folder and fills it with files: plain bytes, copies of real documents,
 * or workbooks described as sheet sources. writeWorkbook() needs a running LibreOffice, as it
 * converts through the shared engine; the other functions work without one.
 */
#include "tests/support/Workspace.h"

#include <QFile>
#include <stdexcept>

#include "tests/support/TestEngine.h"

namespace testsupport {

Workspace::Workspace() {
  if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary folder");
  dir_.setAutoRemove(true);
}

QString Workspace::writeFile(const QString& name, const QByteArray& contents) const {
  QFile file(path(name));
  // A short write throws as well, so a test does not go on with a truncated file.
  if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
    throw std::runtime_error("cannot write " + name.toStdString());
  }
  return file.fileName();
}

QString Workspace::copyRealFile(const char* name) const {
  const QString original = QStringLiteral(VELLUMKIT_REALFILES_DIR "/") + QString::fromUtf8(name);
  const QString copy = path(QString::fromUtf8(name));
  // QFile::copy does not overwrite, so an earlier copy has to go first. The new one takes over the
  // original's permissions, and a read-only original would leave a file the test cannot change.
  QFile::remove(copy);
  if (!QFile::copy(original, copy)) throw std::runtime_error("no real file " + original.toStdString());
  QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  return copy;
}

QString Workspace::writeWorkbook(const QString& name, const std::vector<SheetSource>& sheets) const {
  // For "a.xls" the source is a.xls.fods, which is removed once it has been converted.
  const QString source = writeFile(name + QStringLiteral(".fods"), flatSpreadsheet(sheets));
  const QString target = path(name);
  convertDocument(source, target, QStringLiteral("MS Excel 97"));
  QFile::remove(source);
  return target;
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  // A missing file and an empty one give the same result.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

generation::RunInputs runInputs(const QString& folder) {
  // The fixed date keeps results that depend on the day the same on each run.
  generation::RunInputs inputs =
      generation::runInputsFor(folder, folder + QStringLiteral("/out"), generation::kDefaultSchoolNumber,
                               text::buildDayNumerals(), QDate(2026, 6, 20));
  inputs.backupFolder = folder + QStringLiteral("/backups");
  return inputs;
}

}  // namespace testsupport
