#pragma once

#include <QByteArray>
#include <QString>

struct chmFile;

namespace shell {

// A compiled HTML help file (.chm), open for reading its objects: pages, stylesheets,
// pictures and the records that name its contents and first page.
class ChmFile {
 public:
  ChmFile() = default;
  ~ChmFile();
  ChmFile(const ChmFile&) = delete;
  ChmFile& operator=(const ChmFile&) = delete;

  // False when the file is missing or cannot be read as a help file.
  bool open(const QString& path);
  bool isOpen() const { return chm_ != nullptr; }

  // An object by its absolute path ("/index.html"); empty when there is none.
  QByteArray object(const QString& path) const;
  // The page shown first and the contents file, as the file names them; empty when it
  // names none.
  QString defaultTopic() const;
  QString contentsFile() const;

 private:
  QString systemRecord(quint16 code) const;

  chmFile* chm_ = nullptr;
};

}  // namespace shell
