/*
 * Keeps one LibreOffice engine for the whole test program and uses it to convert and alter
 * documents. sharedEngine() starts it at the first call and remembers a failure, which
 * linkedEngine() turns into an exception; the conversions all go through linkedEngine(), load a
 * document and hand it to storeAs(). Apart from that, the process functions read /proc to find the
 * office processes that a given process started, and need no engine.
 */
#include "tests/support/TestEngine.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/ParagraphAdjust.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFrame.hpp>
#include <com/sun/star/text/XTextFramesSupplier.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <memory>
#include <stdexcept>
#include <vector>

#include "office/EngineLoader.h"
#include "office/libreoffice/LoEngine.h"

namespace testsupport {

namespace {

using namespace office::lo;

// tried tells an engine not asked for yet from one that failed to start or was released; engine is
// null in all three cases.
struct EngineSlot {
  std::unique_ptr<LoEngine> engine;
  QString error;
  bool tried = false;
};

// A static inside the function is built at the first call, so the order in which source files set
// up their globals does not matter.
EngineSlot& slot() {
  static EngineSlot engine;
  return engine;
}

}  // namespace

LoEngine& linkedEngine() {
  // Has to come before engineStartError(), which only reads the stored text and starts nothing.
  // The cast below holds because the slot stores no other kind of engine.
  auto* engine = sharedEngine();
  if (!engine) throw std::runtime_error("LibreOffice did not start: " + engineStartError().toStdString());
  return static_cast<LoEngine&>(*engine);
}

bool officeInstalled() { return QFile::exists(office::findOfficeProgramDir() + QStringLiteral("/soffice.bin")); }

QString officeMissing() {
  const QString dir = office::findOfficeProgramDir();
  return QStringLiteral("LibreOffice not found at %1: the office tests cannot run")
      .arg(dir.isEmpty() ? office::usualOfficeProgramDirs().join(QStringLiteral(", ")) : dir);
}

office::Engine* sharedEngine() {
  EngineSlot& engine = slot();
  if (!engine.tried) {
    // Set before the attempt, so a start that failed is not repeated for each test; later calls
    // get null at once.
    engine.tried = true;
    if (!officeInstalled()) {
      engine.error = officeMissing();
    } else {
      try {
        engine.engine = std::make_unique<LoEngine>(office::findOfficeProgramDir());
      } catch (const office::OfficeError& error) {
        engine.error = QStringLiteral("LibreOffice did not start: ") + error.description();
      }
    }
  }
  return engine.engine.get();
}

QString engineStartError() { return slot().error; }

// tried stays set, so sharedEngine() returns null from here on and does not start a second engine.
// Call it when no more test needs the office.
void releaseSharedEngine() { slot().engine.reset(); }

namespace {

// Stores a loaded document under another name with one of the engine's filters.
void storeAs(const LoadedDocument& document, const QString& targetPath, const QString& filterName) {
  auto arguments = properties({property("FilterName", Any(toUno(filterName))), property("Overwrite", Any(true))});
  // Matches the PDF filters of the different document types by their common ending. realloc keeps
  // the first two arguments and makes room for the third, which tells the export to keep the blank
  // pages it leaves out by default; without it page numbers in the PDF could differ from the
  // layout's.
  if (filterName.endsWith(QStringLiteral("pdf_Export"))) {
    arguments.realloc(3);
    arguments.getArray()[2] = property("FilterData", Any(properties({property("IsSkipEmptyPages", Any(false))})));
  }
  guarded(office::OfficeError::FileFailed, QStringLiteral("无法保存 %1").arg(targetPath), [&] {
    // storeToURL writes a copy and leaves the loaded document tied to its own file, unlike
    // storeAsURL.
    Reference<css::frame::XStorable>(document.get(), UNO_QUERY_THROW)->storeToURL(fileUrl(targetPath), arguments);
  });
}

// The texts of a document where paragraphs stand: its body, its tables' cells, its frames.
std::vector<Reference<css::text::XText>> textsOf(const Reference<css::lang::XComponent>& document) {
  std::vector<Reference<css::text::XText>> texts{
      Reference<css::text::XTextDocument>(document, UNO_QUERY_THROW)->getText()};
  Reference<css::container::XIndexAccess> tables(
      Reference<css::text::XTextTablesSupplier>(document, UNO_QUERY_THROW)->getTextTables(), UNO_QUERY_THROW);
  for (sal_Int32 t = 0; t < tables->getCount(); ++t) {
    Reference<css::text::XTextTable> table(tables->getByIndex(t), UNO_QUERY_THROW);
    // Goes by cell names and not by row and column, as a text table with merged or split cells is
    // no regular grid.
    for (const auto& name : table->getCellNames()) texts.emplace_back(table->getCellByName(name), UNO_QUERY_THROW);
  }
  Reference<css::container::XIndexAccess> frames(
      Reference<css::text::XTextFramesSupplier>(document, UNO_QUERY_THROW)->getTextFrames(), UNO_QUERY_THROW);
  for (sal_Int32 f = 0; f < frames->getCount(); ++f) {
    texts.push_back(Reference<css::text::XTextFrame>(frames->getByIndex(f), UNO_QUERY_THROW)->getText());
  }
  return texts;
}

}  // namespace

void convertDocument(const QString& sourcePath, const QString& targetPath, const QString& filterName) {
  storeAs(linkedEngine().instance().load(sourcePath), targetPath, filterName);
}

void storeJustified(const QString& sourcePath, const QString& targetPath) {
  // The change is made to the loaded document in memory and stored only under the target's name,
  // so the source file keeps its contents.
  const LoadedDocument document = linkedEngine().instance().load(sourcePath);
  guarded(office::OfficeError::FileFailed, QStringLiteral("无法修改 %1").arg(sourcePath), [&] {
    for (const auto& text : textsOf(document.get())) {
      auto paragraphs = Reference<css::container::XEnumerationAccess>(text, UNO_QUERY_THROW)->createEnumeration();
      while (paragraphs->hasMoreElements()) {
        Reference<css::lang::XServiceInfo> element(paragraphs->nextElement(), UNO_QUERY_THROW);
        // Enumerating a text yields its tables beside its paragraphs. A table has no ParaAdjust to
        // set, and its cells come up as texts of their own from textsOf().
        if (!element->supportsService(OUString("com.sun.star.text.Paragraph"))) continue;
        Reference<css::beans::XPropertySet>(element, UNO_QUERY_THROW)
            ->setPropertyValue(OUString("ParaAdjust"), Any(static_cast<sal_Int16>(css::style::ParagraphAdjust_BLOCK)));
      }
    }
  });
  storeAs(document, targetPath, QStringLiteral("MS Word 97"));
}

QString flatXmlOf(const QString& path, const QString& filter) {
  // The intermediate file lies beside the source, so that folder has to be writable, and a file
  // already called that is overwritten and then removed. The result is empty when the converted
  // file cannot be opened.
  const QString target = path + QStringLiteral(".flat");
  convertDocument(path, target, filter);
  QFile file(target);
  const QString xml = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  QFile::remove(target);
  return xml;
}

QList<qint64> officeProcessIdsOf(qint64 pid) {
  // The closing dash keeps process 12 from matching the pipe names of process 123.
  const QByteArray marker = "name=vellumkit-" + QByteArray::number(pid) + "-";
  QList<qint64> pids;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
    QFile status(QStringLiteral("/proc/%1/status").arg(entry));
    // Folders in /proc that are no process mostly have no cmdline to open and drop out here, as
    // does a process that ended since the listing.
    if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains(marker)) continue;
    // State Z marks a zombie: it has ended and only waits for its parent to collect it.
    if (status.open(QIODevice::ReadOnly) && status.readAll().contains("State:\tZ")) continue;
    pids << entry.toLongLong();
  }
  return pids;
}

int officeProcessesOf(qint64 pid) { return static_cast<int>(officeProcessIdsOf(pid).size()); }

int officeProcessesOfThisProcess() { return officeProcessesOf(getpid()); }

}  // namespace testsupport
