#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "office/odf/RecordPages.h"

namespace office {

// The records a merge draws from: field names (the data source's first row) and one
// list of texts per record, in the same order.
struct MergeData {
  QStringList fieldNames;
  std::vector<QStringList> records;

  QString value(int record, const QString& fieldName) const;
};

// The pictures that stand for a document's embedded objects where they are not drawn
// afresh, by the name of the object's frame.
using ObjectPictures = std::map<std::string, QByteArray>;

// Those of a package, from its content.xml and a reader of its other entries. A
// package keeps the pictures it was given (Word's own of a spreadsheet it embeds); a
// flat text holds pictures the office draws anew from the objects.
ObjectPictures objectPicturesOf(const QByteArray& contentXml,
                                const std::function<QByteArray(const QString& entry)>& readEntry);

// A mail merge over a main document held as flat ODF text: the document is parsed once,
// and each merge builds one flat ODF text with a copy of its body per record, a page
// break before each copy after the first. Fields are the database fields the word
// processor writes (text:database-display) and drawing shapes, which cannot hold
// fields, named by fieldShapeName(): their whole text becomes the field's value.
class FlatTextMerge {
 public:
  // Throws OfficeError when the text is not a flat ODF text document. layout: how the
  // office lays the document out, on as many pages as each record's copy takes.
  // linksBase: the folder the flat text was stored in, which the office writes the
  // links of pictures relative to. objectPictures: the pictures the objects' frames
  // show instead of those of the flat text.
  explicit FlatTextMerge(const QByteArray& flatText, TemplateLayout layout = {}, const QString& linksBase = {},
                         const ObjectPictures& objectPictures = {});
  ~FlatTextMerge();
  FlatTextMerge(FlatTextMerge&&) noexcept;

  // The merged document as flat ODF text, and as the package the engine loads fastest
  // and as it stored the template.
  QByteArray merge(const MergeData& data, int firstRecord, int lastRecord) const;
  QByteArray mergeAsPackage(const MergeData& data, int firstRecord, int lastRecord) const;

  // The name that makes a drawing shape a merge field; serial keeps names unique.
  static QString fieldShapeName(int serial, const QString& fieldName);

 private:
  struct Parsed;
  template <typename Save>
  QByteArray merged(const MergeData& data, int firstRecord, int lastRecord, Save save) const;

  std::unique_ptr<Parsed> parsed_;
  TemplateLayout layout_;
};

}  // namespace office
