#pragma once

#include <QFileInfo>
#include <QString>
#include <chrono>
#include <com/sun/star/lang/XComponent.hpp>

#include "office/libreoffice/Instance.h"

namespace office::lo {

// Stores a document under a path with one of the engine's filters, within the bound.
// The office stores into a folder of its own; the document is then written beside the
// file under a hidden name, read back and renamed over it, so that the file holds
// either what it held before or the whole new document, never part of one. A path that
// is a symbolic link keeps its link; the file it names is replaced. A file that was
// there keeps its owner, group and mode (rewritten in place, and written back as it was
// on a failure, where this user cannot give a new file its owner). A failed store
// leaves nothing behind, and touches no other store's files.
void storeReplacing(const Instance& instance, const Reference<css::lang::XComponent>& document, const QString& path,
                    const QString& filterName, std::chrono::milliseconds limit);

// A store of storeReplacing's that has written the document beside its target and not
// yet put it in its place: commit() does, and one never committed is removed.
class StagedStore {
 public:
  StagedStore(QString part, QFileInfo target, QString what);
  StagedStore(StagedStore&& other) noexcept;
  StagedStore& operator=(StagedStore&& other) noexcept;
  StagedStore(const StagedStore&) = delete;
  StagedStore& operator=(const StagedStore&) = delete;
  ~StagedStore();
  void commit();
  // Where the document stands until then.
  const QString& partPath() const { return part_; }

 private:
  QString part_;
  QFileInfo target_;
  QString what_;
};
StagedStore storeBeside(const Instance& instance, const Reference<css::lang::XComponent>& document, const QString& path,
                        const QString& filterName, std::chrono::milliseconds limit);
// The same for a file the program wrote itself in a folder of its own.
StagedStore stageBeside(const QString& written, const QString& path);

// Stores a document with one of the engine's filters straight into a file of the
// program's own (in a work folder), within the bound: no teacher's file is there to
// keep whole.
void storeTo(const Instance& instance, const Reference<css::lang::XComponent>& document, const QString& path,
             const QString& filterName, std::chrono::milliseconds limit);

// Lays a document out as PDF, as it prints, into a file of the program's own.
void storeAsPdf(const Instance& instance, const Reference<css::lang::XComponent>& document, const QString& path);

// Removes what stores of copies of this program that died between writing a document
// and renaming it left in a folder: their hidden parts, the students' data in them.
void removePartsOfDeadCopies(const QString& folder);

// The filter the document was loaded with ("MS Excel 97").
QString loadFilterOf(const Instance& instance, const Reference<css::lang::XComponent>& document);
// Whether the engine could only open the file as text, as it does anything it cannot
// place: no workbook and no template.
bool loadedAsText(const Instance& instance, const Reference<css::lang::XComponent>& document);

}  // namespace office::lo
