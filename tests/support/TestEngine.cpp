#include "tests/support/TestEngine.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "office/EngineLoader.h"

namespace testsupport {

namespace {
std::unique_ptr<office::Engine>& engineSlot() {
  static std::unique_ptr<office::Engine> engine;
  return engine;
}
bool& engineTried() {
  static bool tried = false;
  return tried;
}
}  // namespace

office::Engine* sharedEngine() {
  if (!engineTried()) {
    engineTried() = true;
    auto started = office::startEngine(QStringLiteral(VELLUMKIT_ENGINE_MODULE));
    if (started.status == office::EngineStart::Status::Failed) {
      ADD_FAILURE() << "LibreOffice did not start: " << started.error.toStdString();
    }
    engineSlot() = std::move(started.engine);
  }
  return engineSlot().get();
}

void useEngine(std::unique_ptr<office::Engine> engine) {
  engineTried() = true;
  engineSlot() = std::move(engine);
}

void releaseSharedEngine() { engineSlot().reset(); }

Workspace::Workspace() { dir_.setAutoRemove(true); }

QString Workspace::writeFile(const QString& name, const QByteArray& contents) const {
  QFile file(path(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
    ADD_FAILURE() << "cannot write " << name.toStdString();
  }
  return file.fileName();
}

QString Workspace::copyRealFile(const char* name) const {
  const QString original = QStringLiteral(VELLUMKIT_REALFILES_DIR "/") + QString::fromUtf8(name);
  const QString copy = path(QString::fromUtf8(name));
  if (!QFile::copy(original, copy)) return {};
  QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  return copy;
}

QString Workspace::writeWorkbook(const QString& name, const std::vector<SheetSource>& sheets) const {
  const QString source = writeFile(name + QStringLiteral(".fods"), flatSpreadsheet(sheets));
  const QString target = path(name);
  sharedEngine()->convertDocument(source, target, QStringLiteral("MS Excel 97"));
  QFile::remove(source);
  return target;
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString flatXmlOf(const QString& path, const QString& filter) {
  const QString target = path + QStringLiteral(".flat");
  sharedEngine()->convertDocument(path, target, filter);
  QString xml = QString::fromUtf8(readFile(target));
  QFile::remove(target);
  return xml;
}

int officeProcessesOfThisProcess() {
  const QByteArray marker = "name=vellumkit-" + QByteArray::number(getpid()) + "-";
  int count = 0;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
    if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(marker)) ++count;
  }
  return count;
}

}  // namespace testsupport
