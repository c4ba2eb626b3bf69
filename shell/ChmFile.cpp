#include "shell/ChmFile.h"

#include <chm_lib.h>

#include <QFile>

namespace shell {

namespace {

// Records of the file's #SYSTEM object: the contents file, and the page shown first.
constexpr quint16 kContentsFileRecord = 0;
constexpr quint16 kDefaultTopicRecord = 2;

// The little-endian 16-bit word at a place in the bytes, which hold it whole.
quint16 word(const QByteArray& bytes, qsizetype at) {
  return static_cast<quint16>(static_cast<quint8>(bytes.at(at)) | static_cast<quint8>(bytes.at(at + 1)) << 8);
}

}  // namespace

ChmFile::~ChmFile() {
  if (chm_) chm_close(chm_);
}

bool ChmFile::open(const QString& path) {
  if (chm_) chm_close(chm_);
  chm_ = QFile::exists(path) ? chm_open(QFile::encodeName(path).constData()) : nullptr;
  return chm_ != nullptr;
}

QString ChmFile::defaultTopic() const { return systemRecord(kDefaultTopicRecord); }

QString ChmFile::contentsFile() const { return systemRecord(kContentsFileRecord); }

QByteArray ChmFile::object(const QString& path) const {
  if (!chm_) return {};
  chmUnitInfo unit{};
  const QByteArray name = path.toUtf8();
  if (chm_resolve_object(chm_, name.constData(), &unit) != CHM_RESOLVE_SUCCESS) return {};
  QByteArray data(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
  const auto read = chm_retrieve_object(chm_, &unit, reinterpret_cast<unsigned char*>(data.data()), 0,
                                        static_cast<LONGINT64>(unit.length));
  data.resize(read > 0 ? static_cast<qsizetype>(read) : 0);
  return data;
}

QString ChmFile::systemRecord(quint16 code) const {
  const QByteArray system = object(QStringLiteral("/#SYSTEM"));
  // A version word, then records of a 16-bit code, a 16-bit length and the data.
  qsizetype at = 4;
  while (at + 4 <= system.size()) {
    const quint16 recordCode = word(system, at);
    const quint16 length = word(system, at + 2);
    if (at + 4 + length > system.size()) break;
    if (recordCode == code) return QString::fromUtf8(system.constData() + at + 4, length).section(QChar(0), 0, 0);
    at += 4 + length;
  }
  return {};
}

}  // namespace shell
