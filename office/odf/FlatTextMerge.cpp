#include "office/odf/FlatTextMerge.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>

#include "office/OfficeError.h"
#include "office/odf/OdfNodes.h"
#include "office/odf/OdfPackage.h"
#include "office/odf/XmlBytes.h"

namespace office {

namespace {

const QString kProgramPrefix = QStringLiteral("vellumkit-");
const QString kFieldShapePrefix = kProgramPrefix + QStringLiteral("field-");

std::string utf8(const QString& text) { return text.toStdString(); }
QString qs(const char* text) { return QString::fromUtf8(text); }

// Characters XML 1.0 does not allow, and lone surrogates, are dropped.
QString xmlSafe(const QString& text) {
  QString safe;
  safe.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const char16_t u = c.unicode();
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      safe += c;
      safe += text.at(++i);
      continue;
    }
    if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) continue;
    if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') continue;
    safe += c;
  }
  return safe;
}

// Stands where a value breaks its line, until the paragraph is split there.
constexpr const char* kLineBreakMark = "vellumkit-line-break";

// Writes a value as ODF text before `before` (or at the end): runs of spaces as text:s
// where plain spaces would collapse, tabs as text:tab, line breaks as marks that
// splitLines() turns into paragraph breaks.
void insertValue(pugi::xml_node parent, pugi::xml_node before, const QString& rawValue) {
  const QString value = xmlSafe(rawValue);
  QString pending;
  auto insertElement = [&](const char* name) {
    return before ? parent.insert_child_before(name, before) : parent.append_child(name);
  };
  auto flush = [&] {
    if (pending.isEmpty()) return;
    auto node = before ? parent.insert_child_before(pugi::node_pcdata, before) : parent.append_child(pugi::node_pcdata);
    node.set_value(utf8(pending).c_str());
    pending.clear();
  };
  for (qsizetype i = 0; i < value.size();) {
    const QChar c = value.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      flush();
      insertElement(kLineBreakMark);
      i += (c == QLatin1Char('\r') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('\n')) ? 2 : 1;
    } else if (c == QLatin1Char('\t')) {
      flush();
      insertElement("text:tab");
      ++i;
    } else if (c == QLatin1Char(' ')) {
      qsizetype end = i;
      while (end < value.size() && value.at(end) == QLatin1Char(' ')) ++end;
      const qsizetype run = end - i;
      if (run == 1 && i > 0 && end < value.size()) {
        pending += c;
      } else {
        flush();
        auto spaces = insertElement("text:s");
        if (run > 1) spaces.append_attribute("text:c") = static_cast<long long>(run);
      }
      i = end;
    } else {
      pending += c;
      ++i;
    }
  }
  flush();
}

// A value's line break becomes a paragraph break: the Word 97 export drops a line
// break inside a drawing shape's text, but keeps paragraphs. The paragraph, and the
// spans around the mark, are split in two there.
void splitLines(pugi::xml_node copy) {
  std::vector<pugi::xml_node> marks;
  for (auto node : copy.select_nodes((std::string(".//") + kLineBreakMark).c_str())) marks.push_back(node.node());
  for (auto mark : marks) {
    for (auto node = mark;;) {
      auto parent = node.parent();
      auto right = parent.parent().insert_child_after(parent.name(), parent);
      for (auto attribute : parent.attributes()) right.append_attribute(attribute.name()) = attribute.value();
      while (node.next_sibling()) right.append_move(node.next_sibling());
      if (isParagraph(parent)) break;
      node = parent;
    }
    mark.parent().remove_child(mark);
  }
}

pugi::xml_node enclosingParagraph(pugi::xml_node node) {
  for (node = node.parent(); node; node = node.parent()) {
    if (isParagraph(node)) return node;
  }
  return {};
}

// Nothing to print: no text, and no element but empty spans.
bool isBlank(const pugi::xml_node& node) {
  for (auto child : node.children()) {
    if (child.type() == pugi::node_pcdata) {
      if (QString::fromUtf8(child.value()).trimmed().size() > 0) return false;
    } else if (child.type() == pugi::node_element) {
      if (!named(child, "text:span") || !isBlank(child)) return false;
    }
  }
  return true;
}

int paragraphsIn(const pugi::xml_node& container) {
  int count = 0;
  for (auto child : container.children()) count += isParagraph(child) ? 1 : 0;
  return count;
}

}  // namespace

QString MergeData::value(int record, const QString& fieldName) const {
  const qsizetype column = fieldNames.indexOf(fieldName);
  const QStringList& row = records.at(static_cast<size_t>(record - 1));
  return column >= 0 && column < row.size() ? row.at(column) : QString();
}

QString FlatTextMerge::fieldShapeName(int serial, const QString& fieldName) {
  return kFieldShapePrefix + QString::number(serial) + QLatin1Char(':') + fieldName;
}

struct FlatTextMerge::Parsed {
  pugi::xml_document document;
};

namespace {

// A picture the office stored with a bitmap beside it (a WMF or EMF emblem gets a PNG
// for readers without vector graphics) is the picture alone: handed both, the engine
// takes the bitmap, and the emblem would print blurred.
void dropPictureReplacements(pugi::xml_node document) {
  std::vector<pugi::xml_node> replacements;
  for (const auto& found : document.select_nodes("//draw:frame[count(draw:image) > 1]")) {
    bool first = true;
    for (auto image : found.node().children("draw:image")) {
      if (!first) replacements.push_back(image);
      first = false;
    }
  }
  for (auto image : replacements) image.parent().remove_child(image);
}

// The template as it reads with its tracked changes accepted: deleted text lives in the
// change records alone, inserted text in the body between marks. Without the records
// and the marks no certificate prints a deletion, an insertion's colour or a change bar.
void acceptTrackedChanges(pugi::xml_node document) {
  std::vector<pugi::xml_node> marks;
  for (const auto& found :
       document.select_nodes("//text:tracked-changes | //text:change | //text:change-start | //text:change-end")) {
    marks.push_back(found.node());
  }
  for (auto mark : marks) {
    if (mark.parent()) mark.parent().remove_child(mark);
  }
}

// Where a picture's link leads on this machine: a file: URL, or a path relative to
// base, as the office writes it; empty for a link elsewhere.
QString linkedFile(const QString& link, const QString& base) {
  const QUrl url(link);
  if (url.isLocalFile()) return url.toLocalFile();
  if (url.isRelative() && !base.isEmpty()) return QDir::cleanPath(QDir(base).absoluteFilePath(url.path()));
  return {};
}

// A picture the template links to on this machine is stored in the text: certificates
// hold it, and depend on no file elsewhere. The office has loaded each such picture by
// then (one it could not load refuses the template), so only pictures are read.
void embedLinkedPictures(pugi::xml_node document, const QString& base) {
  constexpr qint64 kLargestPicture = 64 * 1024 * 1024;
  for (const auto& found : document.select_nodes("//draw:image[@xlink:href]")) {
    auto image = found.node();
    QFile file(linkedFile(qs(image.attribute("xlink:href").value()), base));
    if (file.fileName().isEmpty() || file.size() > kLargestPicture || !file.open(QIODevice::ReadOnly)) continue;
    const QByteArray data = file.readAll().toBase64();
    for (const char* attribute : {"xlink:href", "xlink:type", "xlink:show", "xlink:actuate"}) {
      image.remove_attribute(attribute);
    }
    image.prepend_child("office:binary-data").text().set(data.constData());
  }
}

// The frames of embedded objects show the pictures given for them.
void keepObjectPictures(pugi::xml_node document, const ObjectPictures& pictures) {
  if (pictures.empty()) return;
  for (const auto& found : document.select_nodes("//draw:frame[draw:object or draw:object-ole]")) {
    const auto frame = found.node();
    const auto picture = pictures.find(frame.attribute("draw:name").value());
    auto data = frame.child("draw:image").child("office:binary-data");
    if (picture != pictures.end() && data) data.text().set(picture->second.toBase64().constData());
  }
}

}  // namespace

ObjectPictures objectPicturesOf(const QByteArray& contentXml,
                                const std::function<QByteArray(const QString& entry)>& readEntry) {
  pugi::xml_document content;
  ObjectPictures pictures;
  if (!content.load_buffer(contentXml.constData(), static_cast<size_t>(contentXml.size()))) return pictures;
  for (const auto& found : content.select_nodes("//draw:frame[draw:object or draw:object-ole]")) {
    const auto frame = found.node();
    QString entry = qs(frame.child("draw:image").attribute("xlink:href").value());
    if (entry.startsWith(QStringLiteral("./"))) entry = entry.mid(2);
    if (entry.isEmpty()) continue;
    if (QByteArray picture = readEntry(entry); !picture.isEmpty()) {
      pictures[frame.attribute("draw:name").value()] = std::move(picture);
    }
  }
  return pictures;
}

FlatTextMerge::FlatTextMerge(const QByteArray& flatText, TemplateLayout layout, const QString& linksBase,
                             const ObjectPictures& objectPictures)
    : parsed_(std::make_unique<Parsed>()), layout_(std::move(layout)) {
  layout_.pages = std::max(1, layout_.pages);
  const auto result = parsed_->document.load_buffer(flatText.constData(), static_cast<size_t>(flatText.size()),
                                                    pugi::parse_default | pugi::parse_ws_pcdata);
  if (!result || !parsed_->document.child("office:document").child("office:body").child("office:text")) {
    throw OfficeError(OfficeError::WordProcessorFailed,
                      QStringLiteral("主文档无法读取: %1").arg(qs(result.description())));
  }
  acceptTrackedChanges(parsed_->document);
  dropPictureReplacements(parsed_->document);
  embedLinkedPictures(parsed_->document, linksBase);
  keepObjectPictures(parsed_->document, objectPictures);
}

FlatTextMerge::~FlatTextMerge() = default;
FlatTextMerge::FlatTextMerge(FlatTextMerge&&) noexcept = default;

namespace {

class Merger {
 public:
  Merger(pugi::xml_document& document, const MergeData& data, const TemplateLayout& layout)
      : data_(data), layout_(layout), root_(document.child("office:document")) {
    body_ = root_.child("office:body").child("office:text");
    automaticStyles_ = root_.child("office:automatic-styles");
    styles_ = root_.child("office:styles");
    if (!automaticStyles_)
      automaticStyles_ = root_.insert_child_before("office:automatic-styles", root_.child("office:body"));
  }

  void run(int firstRecord, int lastRecord) {
    std::vector<pugi::xml_node> content;
    for (auto child : body_.children()) {
      if (child.type() == pugi::node_element && !isBodyDeclaration(child)) content.push_back(child);
    }
    std::vector<pugi::xml_node> templateNodes;
    pugi::xml_document holder;  // the template body, moved out of the document
    for (auto node : content) templateNodes.push_back(holder.append_copy(node));
    for (auto node : content) body_.remove_child(node);
    RecordPages pages(root_, layout_, templateNodes);

    for (int record = firstRecord; record <= lastRecord; ++record) {
      const int copyIndex = record - firstRecord;
      std::vector<pugi::xml_node> copies;
      for (const auto& node : templateNodes) copies.push_back(body_.append_copy(node));
      pages.startRecord(copies, copyIndex);
      for (auto copy : copies) fillCopy(copy, record, copyIndex);
    }
  }

 private:
  void fillCopy(pugi::xml_node copy, int record, int copyIndex) {
    std::set<pugi::xml_node> filledParagraphs;
    std::vector<pugi::xml_node> fields;
    for (auto node : copy.select_nodes(".//text:database-display | self::text:database-display")) {
      fields.push_back(node.node());
    }
    for (auto field : fields) {
      const QString name = qs(field.attribute("text:column-name").value());
      filledParagraphs.insert(enclosingParagraph(field));
      insertValue(field.parent(), field, data_.value(record, name));
      field.parent().remove_child(field);
    }
    fillFieldShapes(copy, record);
    fillPlaceholdersAmongWords(copy, record);
    suppressBlankLines(filledParagraphs);
    splitLines(copy);
    // A copy's page number and page count fields keep, as text, what they showed on the
    // template: each record's pages count its own.
    freezePageFields(copy);
    renameAndRepage(copy, record, copyIndex * layout_.pages);
    if (copyIndex > 0) restartLists(copy, record);
    // Which of a longer template's pages a shape anchored to a character stands on is
    // the layout's to say: only a one-page template's shapes are moved to their page.
    if (layout_.pages == 1) anchorToPage(copy, copyIndex);
  }

  // A shape anchored to a character but placed relative to the page stands where it
  // would stand anchored to its record's page; so anchored, the engine loads a class of
  // many records in linear time instead of quadratic. Shapes anchored to pages head the
  // body, before its first paragraph. A shape placed by a transform (turned, as the
  // engine reads a Word box whose text runs bottom to top) stays anchored as it is:
  // anchored to the page, the engine places it elsewhere (16 mm higher, cut by the
  // page's edge).
  void anchorToPage(pugi::xml_node copy, int copyIndex) {
    std::vector<pugi::xml_node> shapes;
    for (auto found : copy.select_nodes(".//*[@text:anchor-type='char']")) {
      const auto shape = found.node();
      if (!insideAnotherShape(shape, copy) && placedOnPage(shape) && !shape.attribute("draw:transform"))
        shapes.push_back(shape);
    }
    for (auto shape : shapes) {
      shape.attribute("text:anchor-type").set_value("page");
      shape.remove_attribute("text:anchor-page-number");
      shape.append_attribute("text:anchor-page-number") = copyIndex + 1;
      if (!firstContent_) firstContent_ = firstContentOf(body_);
      body_.insert_move_before(shape, firstContent_);
    }
  }

  static pugi::xml_node firstContentOf(pugi::xml_node body) {
    for (auto child : body.children()) {
      if (child.type() == pugi::node_element && !isBodyDeclaration(child)) return child;
    }
    return {};
  }

  static bool insideAnotherShape(pugi::xml_node shape, pugi::xml_node copy) {
    for (auto node = shape.parent(); node && node != copy.parent(); node = node.parent()) {
      if (named(node, "draw:text-box") || named(node, "draw:frame") || named(node, "draw:g")) return true;
    }
    return false;
  }

  // Whether the shape's graphic style (or a style it inherits from) places it relative
  // to the page both ways.
  bool placedOnPage(pugi::xml_node shape) const {
    std::string vertical, horizontal;
    std::string name = shape.attribute("draw:style-name").value();
    for (int depth = 0; !name.empty() && depth < 8 && (vertical.empty() || horizontal.empty()); ++depth) {
      const auto style = styleNamed(automaticStyles_, styles_, name.c_str());
      if (!style) break;
      const auto properties = style.child("style:graphic-properties");
      if (vertical.empty()) vertical = properties.attribute("style:vertical-rel").value();
      if (horizontal.empty()) horizontal = properties.attribute("style:horizontal-rel").value();
      name = style.attribute("style:parent-style-name").value();
    }
    return vertical == "page" && horizontal == "page";
  }

  // The character style of the placeholder's name: that of the character after 《, in
  // whatever span holds it; where there is no 《, that of the text's first character.
  static std::string nameStyle(pugi::xml_node paragraph) {
    std::string first;
    bool seenFirst = false;
    bool afterOpening = false;
    for (const auto& found : paragraph.select_nodes(".//text()")) {
      const pugi::xml_node text = found.node();
      std::string style;
      for (auto node = text.parent(); node && node != paragraph; node = node.parent()) {
        if (named(node, "text:span")) {
          style = node.attribute("text:style-name").value();
          break;
        }
      }
      for (const QChar c : qs(text.value())) {
        if (afterOpening) return style;
        if (!seenFirst) first = style;
        seenFirst = true;
        afterOpening = c == QChar(0x300A);
      }
    }
    return first;
  }

  // A box whose text holds placeholders among other words (《出生年》年《出生月》月生)
  // gets each field's value in its placeholder's place, the words around kept. The
  // value takes the format of the text the name's first character stands in; the
  // brackets and the rest of the name go, whatever spans they stand in. A name that is
  // no field stays as it is.
  void fillPlaceholdersAmongWords(pugi::xml_node copy, int record) {
    std::vector<pugi::xml_node> paragraphs;
    for (const auto& found : copy.select_nodes(".//text:p | .//text:h")) {
      const auto paragraph = found.node();
      if (insideADrawing(paragraph)) {
        paragraphs.push_back(paragraph);
      }
    }
    for (auto paragraph : paragraphs) fillPlaceholdersIn(paragraph, record);
  }

  static bool insideADrawing(pugi::xml_node node) {
    for (node = node.parent(); node; node = node.parent()) {
      if (std::strncmp(node.name(), "draw:", 5) == 0) return true;
    }
    return false;
  }

  static std::vector<pugi::xml_node> textNodesOf(pugi::xml_node paragraph) {
    std::vector<pugi::xml_node> nodes;
    for (const auto& found : paragraph.select_nodes(".//text()")) nodes.push_back(found.node());
    return nodes;
  }

  void fillPlaceholdersIn(pugi::xml_node paragraph, int record) {
    static const QRegularExpression placeholder(QStringLiteral("《([^《》]+)》"));
    std::vector<pugi::xml_node> nodes = textNodesOf(paragraph);
    std::vector<QString> texts;
    std::vector<qsizetype> starts;
    std::vector<qsizetype> lengths;
    QString whole;
    for (auto node : nodes) {
      starts.push_back(whole.size());
      texts.push_back(qs(node.value()));
      lengths.push_back(texts.back().size());
      whole += texts.back();
    }
    if (!whole.contains(QChar(0x300A))) return;
    // Which node a character of the whole text stands in.
    auto nodeAt = [&](qsizetype at) {
      return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1);
    };
    std::vector<QRegularExpressionMatch> matches;
    for (auto it = placeholder.globalMatch(whole); it.hasNext();) {
      auto match = it.next();
      if (data_.fieldNames.contains(match.captured(1).trimmed())) matches.push_back(match);
    }
    // From the last to the first, so that the places of those before stay as found.
    for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
      const qsizetype open = match->capturedStart(0);
      const qsizetype close = match->capturedEnd(0);  // one past 》
      const qsizetype nameStart = match->capturedStart(1);
      const QString value = xmlSafe(data_.value(record, match->captured(1).trimmed()));
      const size_t first = nodeAt(open);
      const size_t last = nodeAt(close - 1);
      const size_t named = nodeAt(nameStart);
      for (size_t n = first; n <= last; ++n) {
        const qsizetype from = std::max(open, starts[n]) - starts[n];
        const qsizetype to = std::min(close, starts[n] + lengths[n]) - starts[n];
        texts[n] = texts[n].left(from) + (n == named ? value : QString()) + texts[n].mid(to);
      }
    }
    for (size_t n = 0; n < nodes.size(); ++n) nodes[n].set_value(utf8(texts[n]).c_str());
  }

  // A shape named as a field gets the value as its whole text, in the character style
  // of the placeholder's name.
  void fillFieldShapes(pugi::xml_node copy, int record) {
    std::vector<std::pair<pugi::xml_node, QString>> shapes;
    auto collect = [&](pugi::xml_node node) {
      const QString name = qs(node.attribute("draw:name").value());
      if (name.startsWith(kFieldShapePrefix)) shapes.emplace_back(node, name);
    };
    collect(copy);
    for (auto node : copy.select_nodes(".//*[@draw:name]")) collect(node.node());
    for (auto& [shape, name] : shapes) {
      const QString fieldName = name.section(QLatin1Char(':'), 1);
      auto paragraph = shape.select_node(".//text:p").node();
      if (!paragraph) continue;
      const std::string spanStyle = nameStyle(paragraph);
      while (paragraph.first_child()) paragraph.remove_child(paragraph.first_child());
      auto target = paragraph;
      if (!spanStyle.empty()) {
        target = paragraph.append_child("text:span");
        target.append_attribute("text:style-name") = spanStyle.c_str();
      }
      insertValue(target, {}, data_.value(record, fieldName));
      // Named without the marker, which must not reach the document. Left unnamed, the
      // shape would get the engine's default frame name (see renameAndRepage).
      shape.attribute("draw:name") = utf8(name.section(QLatin1Char(':'), 0, 0).mid(kProgramPrefix.size())).c_str();
    }
  }

  // A paragraph that only its fields filled, and that they left empty, goes, unless it
  // is the last one of its box.
  static void suppressBlankLines(const std::set<pugi::xml_node>& paragraphs) {
    for (auto paragraph : paragraphs) {
      if (!paragraph || !isBlank(paragraph)) continue;
      auto container = paragraph.parent();
      if (paragraphsIn(container) > 1) container.remove_child(paragraph);
    }
  }

  // Each copy of a shape needs a name of its own; shapes anchored to the page move to
  // the same page of the copy's pages, pagesBefore further on. The record's number leads
  // the name: for each new frame the engine sorts the numbers of all frames whose names
  // begin with its default frame name ("Frame", in the office's language), which made a
  // class of a thousand records take twice as long to load.
  static void renameAndRepage(pugi::xml_node copy, int record, int pagesBefore) {
    const std::string prefix = std::to_string(record) + "-";
    auto visit = [&](pugi::xml_node node) {
      // Equations are named within their shape's geometry, which refers to them.
      if (named(node, "draw:equation")) return;
      // Ids are the copy's own too (a list's, and the list it continues): an id that
      // stands twice makes no valid document.
      for (const char* attribute : {"draw:name", "draw:chain-next-name", "xml:id", "text:continue-list"}) {
        if (auto name = node.attribute(attribute)) name.set_value((prefix + name.value()).c_str());
      }
      if (pagesBefore > 0 && std::strcmp(node.attribute("text:anchor-type").value(), "page") == 0) {
        auto page = node.attribute("text:anchor-page-number");
        if (!page) page = node.append_attribute("text:anchor-page-number");
        page = (page.as_int() > 0 ? page.as_int() : 1) + pagesBefore;
      }
    };
    visit(copy);
    for (auto node : copy.select_nodes(".//*")) visit(node.node());
  }

  // A list style of the template, wherever it is defined.
  pugi::xml_node listStyleNamed(const char* name) const {
    for (auto styles : {automaticStyles_, styles_}) {
      if (auto style = styles.find_child_by_attribute("text:list-style", "style:name", name)) return style;
    }
    return {};
  }

  // Each record's lists count from their start: the Word export numbers on through
  // every list of one list style, so each record's lists take a copy of their style of
  // its own. A paragraph style that names a list style is copied to name the copy.
  void restartLists(pugi::xml_node copy, int record) {
    const std::string suffix = "-" + std::to_string(record);
    std::map<std::string, std::string> renamed;
    auto ownCopy = [&](const char* name) -> std::string {
      if (auto found = renamed.find(name); found != renamed.end()) return found->second;
      const auto style = listStyleNamed(name);
      if (!style) return renamed[name] = name;
      auto own = automaticStyles_.append_copy(style);
      own.attribute("style:name").set_value((name + suffix).c_str());
      own.remove_attribute("style:display-name");
      return renamed[name] = name + suffix;
    };
    for (auto list : copy.select_nodes(".//text:list[@text:style-name] | self::text:list[@text:style-name]")) {
      auto attribute = list.node().attribute("text:style-name");
      attribute.set_value(ownCopy(attribute.value()).c_str());
    }
    std::map<std::string, std::string> paragraphStyles;
    for (auto paragraph : copy.select_nodes(".//text:p[@text:style-name] | .//text:h[@text:style-name]")) {
      auto attribute = paragraph.node().attribute("text:style-name");
      const std::string name = attribute.value();
      if (!paragraphStyles.count(name)) {
        paragraphStyles[name] = name;
        const auto style = automaticStyles_.find_child_by_attribute("style:style", "style:name", name.c_str());
        if (style && style.attribute("style:list-style-name")) {
          auto own = automaticStyles_.append_copy(style);
          own.attribute("style:name").set_value((name + suffix).c_str());
          own.attribute("style:list-style-name")
              .set_value(ownCopy(style.attribute("style:list-style-name").value()).c_str());
          paragraphStyles[name] = name + suffix;
        }
      }
      attribute.set_value(paragraphStyles[name].c_str());
    }
  }

  const MergeData& data_;
  const TemplateLayout& layout_;
  pugi::xml_node root_;
  pugi::xml_node body_;
  pugi::xml_node automaticStyles_;
  pugi::xml_node styles_;
  pugi::xml_node firstContent_;
};

}  // namespace

template <typename Save>
QByteArray FlatTextMerge::merged(const MergeData& data, int firstRecord, int lastRecord, Save save) const {
  if (firstRecord < 1 || lastRecord < firstRecord || lastRecord > static_cast<int>(data.records.size())) {
    throw OfficeError(OfficeError::WordProcessorFailed, QStringLiteral("记录 %1 至 %2 不在数据源中(共 %3 条)")
                                                            .arg(firstRecord)
                                                            .arg(lastRecord)
                                                            .arg(data.records.size()));
  }
  pugi::xml_document document;
  document.reset(parsed_->document);
  Merger(document, data, layout_).run(firstRecord, lastRecord);
  return save(document);
}

QByteArray FlatTextMerge::merge(const MergeData& data, int firstRecord, int lastRecord) const {
  return merged(data, firstRecord, lastRecord, [](const pugi::xml_document& document) { return xmlBytes(document); });
}

QByteArray FlatTextMerge::mergeAsPackage(const MergeData& data, int firstRecord, int lastRecord) const {
  return merged(data, firstRecord, lastRecord, [](pugi::xml_document& document) { return odtPackage(document); });
}

}  // namespace office
