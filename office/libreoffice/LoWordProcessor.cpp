#include "office/libreoffice/LoWordProcessor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/LineStyle.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/graphic/GraphicType.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/io/XInputStream.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/text/XDependentTextField.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextEmbeddedObjectsSupplier.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextFrame.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>

#include "office/libreoffice/LoSpreadsheet.h"
#include "office/libreoffice/MergeQueue.h"
#include "office/libreoffice/OfficeLog.h"
#include "office/libreoffice/PageLayout.h"
#include "office/libreoffice/SafeStore.h"
#include "office/pdf/PrintPages.h"

namespace office::lo {

namespace {

// Runs an operation under the word processor's error kind and the short time bound. Such calls
// nest: a method that asks for a box inside one may start another through boxes().
template <typename Operation>
auto writer(const Instance& instance, const QString& what, Operation&& operation) {
  return instance.call(OfficeError::WordProcessorFailed, what, bounds::kShortOperation,
                       std::forward<Operation>(operation));
}

// False for a null object and for one that does not describe its services, so callers need not
// check first.
bool supports(const Reference<css::uno::XInterface>& object, const char* service) {
  Reference<css::lang::XServiceInfo> info(object, UNO_QUERY);
  return info.is() && info->supportsService(OUString::createFromAscii(service));
}

// Text boxes anchored in a page header or footer are not part of the certificate body.
bool anchoredInHeaderOrFooter(const Reference<css::drawing::XShape>& shape) {
  Reference<css::text::XTextContent> content(shape, UNO_QUERY);
  if (!content.is()) return false;
  auto anchor = content->getAnchor();
  if (!anchor.is()) return false;
  Reference<css::lang::XServiceInfo> text(anchor->getText(), UNO_QUERY);
  // Headers and footers share this implementation name in Writer, so one comparison covers both. A
  // shape without an anchor, or whose anchor has no text, counts as part of the body.
  return text.is() && text->getImplementationName() == OUString("SwXHeadFootText");
}

// The document's shapes. The interface is marked deprecated, but it is still the one a
// text document offers for its draw page.
Reference<css::drawing::XDrawPage> drawPageOf(const Reference<css::lang::XComponent>& document) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return Reference<css::drawing::XDrawPageSupplier>(document, UNO_QUERY_THROW)->getDrawPage();
#pragma GCC diagnostic pop
}

// Everything of a text except its closing paragraph mark.
Reference<css::text::XTextCursor> wholeText(const Reference<css::text::XText>& text) {
  auto cursor = text->createTextCursor();
  cursor->gotoStart(false);
  cursor->gotoEnd(true);
  return cursor;
}

}  // namespace

LoMainDocument::LoMainDocument(const Instance& instance, LoadedDocument document,
                               const std::unique_ptr<InstancePool>* helpers, int instanceLimit)
    : instance_(instance),
      helpers_(helpers),
      instanceLimit_(instanceLimit),
      document_(std::move(document)),
      workDir_(QDir(instance.workFolder()).filePath(QStringLiteral("document-XXXXXX"))) {}

void LoMainDocument::attachDataSource(const QString& rosterPath, const QString& sheetName, const CellBlock& rows) {
  // The fields name the roster, by its file's base name, and its sheet as their
  // database and table; the records are kept as text for the merge of our own.
  dataSourceName_ = QFileInfo(rosterPath).completeBaseName();
  dataTable_ = sheetName;
  data_ = {};
  if (rows.empty()) return;
  for (const auto& header : rows.front()) data_.fieldNames << header.toText();
  for (size_t r = 1; r < rows.size(); ++r) {
    QStringList record;
    for (const auto& cell : rows[r]) record << cell.toText();
    data_.records.push_back(record);
  }
  appendFixedFields(fixedNames_, fixedValues_);
}

void LoMainDocument::addFixedFields(const QStringList& names, const QStringList& values) {
  // Kept for a data source attached later as well.
  fixedNames_ << names;
  fixedValues_ << values;
  appendFixedFields(names, values);
}

void LoMainDocument::appendFixedFields(const QStringList& names, const QStringList& values) {
  // Each record as wide as the names before these, so that the values stand under theirs.
  const qsizetype width = data_.fieldNames.size();
  data_.fieldNames << names;
  for (QStringList& record : data_.records) {
    record.resize(width);
    record << values;
  }
}

// The boxes are collected once and kept, and a box's index is its place in that list. Changing the
// order of the walk would therefore change which box a caller's index means.
const std::vector<LoMainDocument::TextBox>& LoMainDocument::boxes() const {
  if (boxes_) return *boxes_;
  return *(boxes_ = writer(instance_, QStringLiteral("读取文本框"), [&] {
             std::vector<TextBox> found;
             // A std::function, because the walk calls itself for groups. Members are added where
             // their group stands: a box, a group of two and another box get the indexes 0, 1, 2
             // and 3.
             std::function<void(const Reference<css::container::XIndexAccess>&, bool)> collect =
                 [&](const Reference<css::container::XIndexAccess>& shapes, bool inGroup) {
                   for (sal_Int32 i = 0; i < shapes->getCount(); ++i) {
                     Reference<css::drawing::XShape> shape(shapes->getByIndex(i), UNO_QUERY);
                     // Only outermost shapes are asked for their anchor. A group anchored in a
                     // header is dropped here whole, so its members are never reached.
                     if (!shape.is() || (!inGroup && anchoredInHeaderOrFooter(shape))) continue;
                     Reference<css::container::XIndexAccess> group(shape, UNO_QUERY);
                     if (supports(shape, "com.sun.star.drawing.GroupShape") && group.is()) {
                       collect(group, true);
                       continue;
                     }
                     // Frames are looked for first and marked, since insertMergeField() can put a
                     // real field only into a frame. Shapes that offer neither interface are left
                     // out and take no index.
                     Reference<css::text::XTextFrame> frame(shape, UNO_QUERY);
                     if (frame.is()) {
                       found.push_back({shape, frame->getText(), true});
                     } else if (Reference<css::text::XText> text(shape, UNO_QUERY); text.is()) {
                       found.push_back({shape, text, false});
                     }
                   }
                 };
             collect(Reference<css::container::XIndexAccess>(drawPageOf(document_.get()), UNO_QUERY_THROW), false);
             return found;
           }));
}

// The one place where an index is checked. It counts from 0, while the message counts from 1.
const LoMainDocument::TextBox& LoMainDocument::box(int index) const {
  const auto& all = boxes();
  if (index < 0 || index >= static_cast<int>(all.size())) {
    throw OfficeError(OfficeError::WordProcessorFailed, QStringLiteral("没有第 %1 个文本框").arg(index + 1));
  }
  return all[static_cast<size_t>(index)];
}

int LoMainDocument::textBoxCount() const { return static_cast<int>(boxes().size()); }

namespace {

// A graphic that holds nothing: none at all, or the empty one a link that was not
// followed leaves.
bool showsNothing(const Reference<css::beans::XPropertySet>& picture) {
  Reference<css::graphic::XGraphic> graphic;
  picture->getPropertyValue(OUString("Graphic")) >>= graphic;
  Reference<css::beans::XPropertySet> described(graphic, UNO_QUERY);
  // Starting from EMPTY means that a missing graphic, or one that does not describe itself, counts
  // as showing nothing without a case of its own.
  sal_Int8 type = css::graphic::GraphicType::EMPTY;
  if (described.is()) described->getPropertyValue(OUString("GraphicType")) >>= type;
  return type == css::graphic::GraphicType::EMPTY;
}

}  // namespace

int LoMainDocument::picturesNotHeld() const {
  return writer(instance_, QStringLiteral("读取图片"), [&] {
    int empty = 0;
    // The text's own pictures, and the drawing's, groups looked into.
    const auto pictures =
        Reference<css::text::XTextGraphicObjectsSupplier>(document_.get(), UNO_QUERY_THROW)->getGraphicObjects();
    for (const OUString& name : pictures->getElementNames()) {
      if (showsNothing(Reference<css::beans::XPropertySet>(pictures->getByName(name), UNO_QUERY_THROW))) ++empty;
    }
    // Looks into groups at any depth. Unlike boxes(), this walk does not pass over shapes anchored
    // in headers and footers, so an empty picture there is counted too.
    std::function<void(const Reference<css::container::XIndexAccess>&)> count =
        [&](const Reference<css::container::XIndexAccess>& shapes) {
          for (sal_Int32 i = 0; i < shapes->getCount(); ++i) {
            Reference<css::uno::XInterface> shape(shapes->getByIndex(i), UNO_QUERY);
            if (Reference<css::container::XIndexAccess> group(shape, UNO_QUERY);
                group.is() && supports(shape, "com.sun.star.drawing.GroupShape")) {
              count(group);
            } else if (supports(shape, "com.sun.star.drawing.GraphicObjectShape") &&
                       showsNothing(Reference<css::beans::XPropertySet>(shape, UNO_QUERY_THROW))) {
              ++empty;
            }
          }
        };
    count(Reference<css::container::XIndexAccess>(drawPageOf(document_.get()), UNO_QUERY_THROW));
    return empty;
  });
}

QString LoMainDocument::bodyText() const {
  return writer(instance_, QStringLiteral("读取正文"), [&] {
    QStringList texts{
        fromUno(Reference<css::text::XTextDocument>(document_.get(), UNO_QUERY_THROW)->getText()->getString())};
    Reference<css::container::XIndexAccess> tables(
        Reference<css::text::XTextTablesSupplier>(document_.get(), UNO_QUERY_THROW)->getTextTables(), UNO_QUERY_THROW);
    for (sal_Int32 t = 0; t < tables->getCount(); ++t) {
      Reference<css::text::XTextTable> table(tables->getByIndex(t), UNO_QUERY_THROW);
      for (const OUString& name : table->getCellNames()) {
        texts << fromUno(Reference<css::text::XText>(table->getCellByName(name), UNO_QUERY_THROW)->getString());
      }
    }
    return texts.join(QLatin1Char('\n'));
  });
}

QStringList LoMainDocument::boxFonts() const {
  return writer(instance_, QStringLiteral("读取字体"), [&] {
    QStringList fonts;
    auto note = [&](const Reference<css::beans::XPropertySet>& portion, const char* property) {
      OUString name;
      if (portion.is() && (portion->getPropertyValue(OUString::createFromAscii(property)) >>= name)) {
        const QString font = fromUno(name).trimmed();
        if (!font.isEmpty() && !fonts.contains(font)) fonts << font;
      }
    };
    for (const TextBox& each : boxes()) {
      Reference<css::container::XEnumerationAccess> text(each.text, UNO_QUERY);
      if (!text.is()) continue;
      for (auto paragraphs = text->createEnumeration(); paragraphs->hasMoreElements();) {
        Reference<css::container::XEnumerationAccess> paragraph(paragraphs->nextElement(), UNO_QUERY);
        if (!paragraph.is()) continue;
        for (auto portions = paragraph->createEnumeration(); portions->hasMoreElements();) {
          Reference<css::beans::XPropertySet> portion(portions->nextElement(), UNO_QUERY);
          note(portion, "CharFontName");
          note(portion, "CharFontNameAsian");
        }
      }
    }
    return fonts;
  });
}

QString LoMainDocument::textBoxText(int index) const {
  return writer(instance_, QStringLiteral("文本框 %1").arg(index + 1),
                [&] { return fromUno(box(index).text->getString()); });
}

// Makes its UNO calls directly, so it has to be called from inside writer(), as insertMergeField()
// does.
Reference<css::beans::XPropertySet> LoMainDocument::fieldMaster(const QString& fieldName) {
  Reference<css::text::XTextFieldsSupplier> fields(document_.get(), UNO_QUERY_THROW);
  auto masters = fields->getTextFieldMasters();
  // Masters are found by a name joined from roster, sheet and column. For a roster 名单.xlsx, sheet
  // Sheet1 and field 姓名 it ends in DataBase.名单.Sheet1.姓名. A second box with the same field finds
  // the first one's master and shares it.
  const OUString name = OUString("com.sun.star.text.fieldmaster.DataBase.") + toUno(dataSourceName_) + OUString(".") +
                        toUno(dataTable_) + OUString(".") + toUno(fieldName);
  if (masters->hasByName(name)) return Reference<css::beans::XPropertySet>(masters->getByName(name), UNO_QUERY_THROW);
  Reference<css::lang::XMultiServiceFactory> factory(document_.get(), UNO_QUERY_THROW);
  Reference<css::beans::XPropertySet> master(
      factory->createInstance(OUString("com.sun.star.text.FieldMaster.Database")), UNO_QUERY_THROW);
  master->setPropertyValue(OUString("DataBaseName"), Any(toUno(dataSourceName_)));
  master->setPropertyValue(OUString("DataTableName"), Any(toUno(dataTable_)));
  master->setPropertyValue(OUString("DataCommandType"), Any(sal_Int32(0)));
  master->setPropertyValue(OUString("DataColumnName"), Any(toUno(fieldName)));
  return master;
}

void LoMainDocument::insertMergeField(int index, const QString& fieldName) {
  writer(instance_, QStringLiteral("文本框 %1 插入域 %2").arg(index + 1).arg(fieldName), [&] {
    const TextBox& target = box(index);
    auto range = wholeText(target.text);
    if (!target.isFrame) {
      // A drawing shape takes no fields: its name tells the merge which field fills it.
      Reference<css::container::XNamed>(target.shape, UNO_QUERY_THROW)
          ->setName(toUno(FlatTextMerge::fieldShapeName(++fieldShapes_, fieldName)));
      return;
    }
    Reference<css::lang::XMultiServiceFactory> factory(document_.get(), UNO_QUERY_THROW);
    Reference<css::text::XDependentTextField> field(
        factory->createInstance(OUString("com.sun.star.text.TextField.Database")), UNO_QUERY_THROW);
    field->attachTextFieldMaster(fieldMaster(fieldName));
    // The field takes the place of the name between the brackets, in the format of the
    // name's first character: put in just after it, a field takes that character's
    // format, and keeps it in the Word document too. Everything else of the box goes.
    const QString text = fromUno(range->getString());
    const qsizetype open = text.indexOf(QStringLiteral("《"));
    const qsizetype close = text.lastIndexOf(QStringLiteral("》"));
    if (open < 0 || close <= open + 1) {
      target.text->insertTextContent(Reference<css::text::XTextRange>(range, UNO_QUERY_THROW),
                                     Reference<css::text::XTextContent>(field, UNO_QUERY_THROW), true);
      return;
    }
    const auto afterFirst = static_cast<sal_Int16>(open + 2);
    auto at = target.text->createTextCursor();
    at->gotoStart(false);
    at->goRight(afterFirst, false);
    target.text->insertTextContent(Reference<css::text::XTextRange>(at, UNO_QUERY_THROW),
                                   Reference<css::text::XTextContent>(field, UNO_QUERY_THROW), false);
    auto before = target.text->createTextCursor();
    before->gotoStart(false);
    before->goRight(afterFirst, true);
    before->setString(OUString());
    auto after = target.text->createTextCursor();
    after->gotoStart(false);
    after->goRight(1, false);
    after->gotoEnd(true);
    after->setString(OUString());
  });
}

void LoMainDocument::outlineTextBoxes() {
  // A hair line (0.1 mm), black, drawn on the box's edge.
  constexpr sal_Int32 kBlack = 0x000000;
  constexpr sal_Int16 kHairline = 10;
  writer(instance_, QStringLiteral("画出文本框的边框"), [&] {
    for (const TextBox& target : boxes()) {
      Reference<css::beans::XPropertySet> properties(target.shape, UNO_QUERY_THROW);
      if (!target.isFrame) {
        properties->setPropertyValue(OUString("LineStyle"), Any(css::drawing::LineStyle_SOLID));
        properties->setPropertyValue(OUString("LineColor"), Any(kBlack));
        properties->setPropertyValue(OUString("LineWidth"), Any(sal_Int32(kHairline)));
        continue;
      }
      css::table::BorderLine2 line;
      line.Color = kBlack;
      line.LineWidth = kHairline;
      line.OuterLineWidth = kHairline;
      line.LineStyle = css::table::BorderLineStyle::SOLID;
      for (const char* side : {"TopBorder", "BottomBorder", "LeftBorder", "RightBorder"}) {
        properties->setPropertyValue(OUString::createFromAscii(side), Any(line));
      }
    }
  });
}

// Serves frames and drawing shapes alike, as both are kept with their text. The whole content is
// replaced, brackets included.
void LoMainDocument::replaceText(int index, const QString& replacement) {
  writer(instance_, QStringLiteral("文本框 %1 替换").arg(index + 1),
         [&] { wholeText(box(index).text)->setString(toUno(replacement)); });
}

namespace {

QByteArray bytesOf(const Reference<css::io::XInputStream>& stream) {
  QByteArray bytes;
  css::uno::Sequence<sal_Int8> chunk;
  // Each read resizes the chunk to what it got, and 0 marks the end. A stream of 150000 bytes
  // comes as 65536, 65536 and 18928, and the fourth read ends the loop.
  while (stream->readBytes(chunk, 1 << 16) > 0) {
    bytes.append(reinterpret_cast<const char*>(chunk.getConstArray()), chunk.getLength());
  }
  stream->closeInput();
  return bytes;
}

}  // namespace

// The flat text holds pictures of the embedded objects that the office draws anew; a
// package, those the template came with. So a document with objects is stored as a
// package too, for its pictures.
ObjectPictures LoMainDocument::storedObjectPictures() const {
  auto objects =
      Reference<css::text::XTextEmbeddedObjectsSupplier>(document_.get(), UNO_QUERY_THROW)->getEmbeddedObjects();
  // Most of the work below is only for embedded objects; a document without them skips the extra
  // store.
  if (!objects->hasElements()) return {};
  const QString package = workDir_.filePath(QStringLiteral("main.odt"));
  // storeToURL() writes a copy and leaves the open document's own location alone, so the flat
  // store can follow from the same document.
  Reference<css::frame::XStorable>(document_.get(), UNO_QUERY_THROW)
      ->storeToURL(fileUrl(package), properties({property("FilterName", Any(OUString("writer8")))}));
  const auto context = instance_.context();
  const Any url(fileUrl(package));
  Reference<css::container::XNameAccess> entries(
      context->getServiceManager()->createInstanceWithArgumentsAndContext(
          OUString("com.sun.star.packages.zip.ZipFileAccess"), Sequence<Any>(&url, 1), context),
      UNO_QUERY_THROW);
  auto read = [&](const QString& name) {
    const OUString entry = toUno(name);
    // getByName() throws for an unknown entry, so a missing one is answered with empty bytes
    // instead.
    if (!entries->hasByName(entry)) return QByteArray();
    return bytesOf(Reference<css::io::XInputStream>(entries->getByName(entry), UNO_QUERY_THROW));
  };
  // The reader is passed along with the content, so that further entries of the package can be
  // fetched by name.
  return objectPicturesOf(read(QStringLiteral("content.xml")), read);
}

const FlatTextMerge& LoMainDocument::flatMerge() {
  // Built by the first merge and reused from then on. Fields or texts changed after that do not
  // reach the merged files.
  if (merge_) return *merge_;
  // Before the flat store, which draws the objects' pictures anew in the document too.
  const ObjectPictures pictures =
      writer(instance_, QStringLiteral("保存主文档"), [&] { return storedObjectPictures(); });
  // The prepared document, stored once as flat ODF: every merge starts from it.
  const QString flat = workDir_.filePath(QStringLiteral("main.fodt"));
  writer(instance_, QStringLiteral("保存主文档"), [&] {
    Reference<css::frame::XStorable>(document_.get(), UNO_QUERY_THROW)
        ->storeToURL(fileUrl(flat), properties({property("FilterName", Any(OUString("OpenDocument Text Flat XML")))}));
  });
  // Each record takes as many pages as the template lays out on.
  TemplateLayout layout = writer(instance_, QStringLiteral("读取主文档"), [&] { return layoutOf(document_.get()); });
  // Read with Qt once the store has returned, when the file is complete.
  QFile file(flat);
  if (!file.open(QIODevice::ReadOnly)) {
    throw OfficeError(OfficeError::FileFailed, QStringLiteral("无法读取 %1").arg(flat));
  }
  // Filled as the last step: if anything above throws, merge_ stays empty and the next merge
  // starts over.
  return merge_.emplace(file.readAll(), std::move(layout), workDir_.path(), pictures);
}

namespace {

// One class's document as stored: beside its name and, for a merge that is approved
// first, not yet in its place, with the PDF it was laid out as.
struct StoredClass {
  std::optional<StagedStore> document;
  std::optional<StagedStore> pdf;
  QString laidOut;
};

// The office lays a document out in a time that grows as the square of its pages: a
// class of more records than this is laid out as PDF in parts of at most as many, each
// part its records' own document from the same merge (every record begins its own page
// and counts its own pages), and the parts' pages joined in order.
constexpr int kRecordsLaidOutTogether = 50;
// A part of fewer records than this costs more in its own load than it saves.
constexpr int kFewestRecordsInAPart = 8;

using PackageOf = std::function<QByteArray(int firstRecord, int lastRecord)>;

// A package written into the instance's work folder and loaded there.
LoadedDocument loadPackage(const Instance& instance, const QByteArray& package, const QString& name) {
  const QString source = QDir(instance.workFolder()).filePath(name);
  QFile file(source);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(package) != package.size() ||
      !file.flush()) {
    throw OfficeError(OfficeError::FileFailed, QStringLiteral("无法写入 %1").arg(source));
  }
  file.close();
  return instance.load(source);
}

// The PDF work of the parts (qpdf's), its failures told as the office's file failures.
template <typename Work>
auto pdfWork(const QString& what, Work&& work) {
  try {
    return work();
  } catch (const std::exception& error) {
    throw OfficeError(OfficeError::FileFailed, what, QString::fromLocal8Bit(error.what()));
  }
}

// A part of a class laid out as PDF on an instance: its records' package loaded there,
// exported, closed.
void layOutPart(const Instance& instance, const QByteArray& package, const QString& pdfPath) {
  const LoadedDocument document = loadPackage(instance, package, QStringLiteral("part.odt"));
  storeAsPdf(instance, document.get(), pdfPath);
}

// The records of each part of a class laid out on so many instances: shared out evenly,
// none of fewer records than pay for their load nor of more than lay out well together.
std::vector<std::pair<int, int>> partsOf(const MainDocument::MergeJob& job, int instances) {
  const int records = job.lastRecord - job.firstRecord + 1;
  const int even = (records + std::max(instances, 1) - 1) / std::max(instances, 1);
  const int size = std::clamp(even, std::min(kFewestRecordsInAPart, records), kRecordsLaidOutTogether);
  std::vector<std::pair<int, int>> parts;
  for (int first = job.firstRecord; first <= job.lastRecord; first += size)
    parts.emplace_back(first, std::min(job.lastRecord, first + size - 1));
  return parts;
}

// The parts' PDFs, their pages in order, joined into path.
void joinParts(const QStringList& parts, const QString& path) {
  std::vector<pdf::PageOf> pages;
  for (const QString& part : parts) {
    const int count = pdfWork(QStringLiteral("无法读取 %1").arg(part), [&] { return pdf::pageCount(part); });
    for (int page = 0; page < count; ++page) pages.push_back({part, page});
  }
  pdfWork(QStringLiteral("无法写入 %1").arg(path), [&] { pdf::writePages(pages, {}, path); });
}

// A class's PDF laid out in parts on further instances while the class's own instance
// stores it (a class alone in its run has the machine to itself); the parts are joined
// and told as soon as the last is laid out, on whichever thread laid it out, so that
// the read-back begins while the class is still being stored. The class's own instance
// takes the parts none has begun once its store is done; where no further instance has
// begun any, a class small enough to lay out whole is laid out whole from the class's
// own load instead (its parts are laid out only by instances that are warm). A part a
// further instance failed on is left to the class's own, and that instance takes no
// more.
class PartsLaidOut {
 public:
  // Joins the parts' PDFs, given in order, and tells of the whole.
  using Joined = std::function<void(const QStringList& parts)>;

  // pool: the further instances, or null to lay every part out on the class's own.
  PartsLaidOut(const PackageOf& packageOf, const MainDocument::MergeJob& job, const QString& folder, InstancePool* pool,
               Joined joined)
      : packageOf_(packageOf),
        pool_(pool),
        joined_(std::move(joined)),
        large_(job.lastRecord - job.firstRecord + 1 > kRecordsLaidOutTogether) {
    const int instances = pool_ ? pool_->size() : 0;
    for (const auto& [first, last] : partsOf(job, instances))
      parts_.push_back({first, last, QDir(folder).filePath(QStringLiteral("%1.pdf").arg(first))});
    for (int i = 0; i < instances; ++i) workers_.emplace_back([this, i] { work(i); });
  }
  ~PartsLaidOut() {
    claimAll();
    endWorkers();
  }
  PartsLaidOut(const PartsLaidOut&) = delete;
  PartsLaidOut& operator=(const PartsLaidOut&) = delete;

  // Every part for the class's own instance to lay out whole from its own load, where no
  // further instance has begun one and the class lays out well in one piece.
  bool takeWhole() { return !large_ && claimAll(/*unlessBegun=*/true); }

  // The class's own instance lays out the parts none has begun, and once the further
  // instances are through, those they failed on: every part is laid out and joined.
  // Returns how many of them the further instances laid out.
  int layOutTheRest(const Instance& own) {
    int byOwn = 0;
    for (; Part* part = claim(); ++byOwn) layOut(own, *part);
    endWorkers();
    for (Part& part : parts_) {
      if (part.done) continue;
      layOut(own, part);
      ++byOwn;
    }
    if (joinFailure_) std::rethrow_exception(joinFailure_);
    return static_cast<int>(parts_.size()) - byOwn;
  }

  int size() const { return static_cast<int>(parts_.size()); }

 private:
  struct Part {
    int first;
    int last;
    QString pdf;
    bool done = false;
  };

  // No part is left for a further instance to begin; those waiting to come up stop.
  // unlessBegun: only where none is begun yet, in the same step as that is looked at.
  bool claimAll(bool unlessBegun = false) {
    {
      std::lock_guard lock(mutex_);
      if (unlessBegun && next_ > 0) return false;
      next_ = parts_.size();
    }
    if (pool_) pool_->wake();
    return true;
  }

  void endWorkers() {
    for (auto& worker : workers_) worker.join();
    workers_.clear();
  }

  Part* claim() {
    std::lock_guard lock(mutex_);
    return next_ < parts_.size() ? &parts_[next_++] : nullptr;
  }

  void layOut(const Instance& instance, Part& part) {
    layOutPart(instance, packageOf_(part.first, part.last), part.pdf);
    {
      std::lock_guard lock(mutex_);
      part.done = true;
      if (++done_ < parts_.size()) return;
    }
    // A failure to join is the class's own to throw, not the further instance's.
    try {
      QStringList pdfs;
      for (const Part& each : parts_) pdfs << each.pdf;
      joined_(pdfs);
    } catch (...) {
      joinFailure_ = std::current_exception();
    }
  }

  void work(int i) {
    const Instance* helper = pool_->waitUntilUp(i, [this] {
      std::lock_guard lock(mutex_);
      return next_ >= parts_.size();
    });
    // A new office's first load and export cost more than a class that lays out well
    // in one piece saves by its parts: such a class waits for no cold instance.
    if (!helper || (!large_ && !helper->warm())) return;
    while (Part* part = claim()) {
      try {
        layOut(*helper, *part);
      } catch (...) {
        return;
      }
    }
  }

  const PackageOf& packageOf_;
  InstancePool* pool_;
  const Joined joined_;
  const bool large_;
  std::vector<Part> parts_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  size_t next_ = 0;
  size_t done_ = 0;
  std::exception_ptr joinFailure_;
};

// Where a class's PDF is laid out: the job's PDF's name in the staging folder, or for
// the approval alone a file in proofFolder.
QString laidOutPath(const MainDocument::MergeJob& job, const QString& proofFolder, const QTemporaryDir& staging) {
  if (!job.pdfPath.isEmpty()) return staging.filePath(QFileInfo(job.pdfPath).fileName());
  return QDir(proofFolder)
      .filePath(QFileInfo(job.path).completeBaseName() + QStringLiteral("-%1.pdf").arg(job.firstRecord));
}

// One class's document: its package written into the instance's work folder, loaded
// there, and stored as Word 97 under its name; its PDF (into the job's PDF, or for the
// approval alone into proofFolder) exported from the same load, or laid out in parts on
// further instances meanwhile, and told as laid out.
StoredClass storeClass(const Instance& instance, const PackageOf& packageOf, const MainDocument::MergeJob& job,
                       const QString& proofFolder, const std::function<void(const QString&)>& laidOut,
                       InstancePool* partInstances) {
  StoredClass stored;
  const bool wanted = !job.pdfPath.isEmpty() || !proofFolder.isEmpty();
  const bool inParts = job.lastRecord - job.firstRecord + 1 > kRecordsLaidOutTogether;
  const QTemporaryDir staging(QDir(instance.workFolder()).filePath(QStringLiteral("pdf-XXXXXX")));
  const QString pdf = wanted ? laidOutPath(job, proofFolder, staging) : QString();
  const auto tell = [&] {
    if (!job.pdfPath.isEmpty()) {
      stored.pdf.emplace(stageBeside(pdf, job.pdfPath));
      stored.laidOut = stored.pdf->partPath();
    } else {
      stored.laidOut = pdf;
    }
    if (laidOut) laidOut(stored.laidOut);
  };
  std::optional<PartsLaidOut> parts;
  if (wanted && (inParts || partInstances))
    parts.emplace(packageOf, job, staging.path(), partInstances, [&](const QStringList& pdfs) {
      joinParts(pdfs, pdf);
      tell();
    });
  bool laidOutWhole = false;
  // The load and the store of a class grow with its records; one bound covers both.
  instance.call(OfficeError::FileFailed, QStringLiteral("无法保存 %1").arg(job.path),
                bounds::classDocument(job.lastRecord - job.firstRecord + 1), [&] {
                  const LoadedDocument merged =
                      loadPackage(instance, packageOf(job.firstRecord, job.lastRecord), QStringLiteral("merged.odt"));
                  if (wanted && !parts) {
                    storeAsPdf(instance, merged.get(), pdf);
                    tell();
                  }
                  stored.document.emplace(
                      storeBeside(instance, merged.get(), job.path, QStringLiteral("MS Word 97"), bounds::kOpenOrSave));
                  if (parts && parts->takeWhole()) {
                    storeAsPdf(instance, merged.get(), pdf);
                    laidOutWhole = true;
                  }
                });
  if (parts) {
    if (laidOutWhole) {
      tell();
    } else {
      const int further = parts->layOutTheRest(instance);
      qCInfo(officeLog).noquote() << QStringLiteral("%1 laid out as PDF in %2 parts, %3 of them on further instances")
                                         .arg(QFileInfo(job.path).fileName())
                                         .arg(parts->size())
                                         .arg(further);
    }
  }
  return stored;
}

// Puts every stored document in place; one that cannot be costs itself alone, and the
// first such failure is thrown once the rest are in place.
void commitAll(std::vector<StoredClass>& stored) {
  std::exception_ptr failure;
  for (StoredClass& job : stored) {
    for (auto* staged : {&job.document, &job.pdf}) {
      if (!*staged) continue;
      try {
        (*staged)->commit();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

void LoWordProcessor::exportAsPdf(const QString& documentPath, const QString& pdfPath) {
  const LoadedDocument document = instance_.load(documentPath);
  storeReplacing(instance_, document.get(), pdfPath, QStringLiteral("writer_pdf_Export"), bounds::kOpenOrSave);
}

void LoMainDocument::exportAsPdf(const QString& pdfPath) { storeAsPdf(instance_, document_.get(), pdfPath); }

QString LoMainDocument::fieldValue(int record, const QString& fieldName) const {
  return data_.value(record, fieldName);
}

bool LoMainDocument::mergeToFiles(const std::vector<MergeJob>& jobs, const MergeProgress& progress,
                                  const MergeApproval& approve, const LaidOut& laidOut) {
  const FlatTextMerge& merge = flatMerge();
  std::vector<StoredClass> stored(jobs.size());
  // A class alone in its run lays its PDF out on the run's further instances, which no
  // other class takes; with none, a class too large to lay out whole on instances of
  // its own, as many as the machine holds for them.
  const bool alone = jobs.size() == 1;
  const int parts = alone ? (jobs.front().lastRecord - jobs.front().firstRecord) / kRecordsLaidOutTogether + 1 : 1;
  std::unique_ptr<InstancePool> ownParts;
  if (alone && !(helpers_ && *helpers_) && parts > 1) {
    if (const int further = partInstancesFor(parts, instanceLimit_); further > 0)
      ownParts = std::make_unique<InstancePool>(instance_.programDir(), further, instance_.profileFolder());
  }
  InstancePool* const partInstances = !alone     ? nullptr
                                      : ownParts ? ownParts.get()
                                      : helpers_ ? helpers_->get()
                                                 : nullptr;
  const QTemporaryDir proofs(workDir_.filePath(QStringLiteral("laid-out-XXXXXX")));
  // A failed job costs itself alone: the others are still approved and put in place.
  std::exception_ptr failure;
  try {
    MergeQueue<Instance, InstancePool>(jobs, instance_, helpers_ ? helpers_->get() : nullptr)
        .run(
            [&](const Instance& instance, const MergeJob& job) {
              const auto index = static_cast<size_t>(&job - jobs.data());
              const PackageOf packageOf = [&](int first, int last) { return merge.mergeAsPackage(data_, first, last); };
              stored[index] = storeClass(
                  instance, packageOf, job, approve ? proofs.path() : QString(),
                  [&](const QString& pdf) {
                    if (laidOut) laidOut(index, pdf);
                  },
                  partInstances);
            },
            progress);
  } catch (...) {
    failure = std::current_exception();
  }
  bool approved = true;
  if (approve) {
    QStringList laidOut;
    for (const StoredClass& job : stored) laidOut << job.laidOut;
    approved = approve(laidOut);
  }
  if (approved) {
    try {
      commitAll(stored);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  return approved;
}

MainDocument& LoWordProcessor::newDocument(const QString& templatePath) {
  auto document = instance_.load(templatePath, true);
  const bool text = writer(instance_, QStringLiteral("无法打开 %1").arg(templatePath),
                           [&] { return Reference<css::text::XTextDocument>(document.get(), UNO_QUERY).is(); });
  if (!text || loadedAsText(instance_, document.get())) {
    throw OfficeError::withCause(OfficeError::WordProcessorFailed, QStringLiteral("无法打开 %1").arg(templatePath),
                                 cause::kNotADocument, {});
  }
  // A template that records its changes would record the run's own as well: the boxes'
  // placeholders would stay in it as deletions. The template's own changes are taken as
  // accepted by the merge.
  writer(instance_, QStringLiteral("无法打开 %1").arg(templatePath), [&] {
    Reference<css::beans::XPropertySet>(document.get(), UNO_QUERY_THROW)
        ->setPropertyValue(OUString("RecordChanges"), Any(false));
  });
  documents_.push_back(std::make_unique<LoMainDocument>(instance_, std::move(document), &helpers_, instanceLimit_));
  return *documents_.back();
}

void LoWordProcessor::quit() {
  // Documents go before the helpers, as each keeps the address of the pool's owner. The instance
  // itself is left running, because the spreadsheet shares it, and a kept pool stays for the next
  // run.
  documents_.clear();
  if (!keepHelpers_) helpers_.reset();
}

}  // namespace office::lo
