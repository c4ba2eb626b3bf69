#include "office/odf/RecordPages.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "office/odf/OdfNodes.h"

namespace office {

namespace {

QString roman(int number) {
  static const std::pair<int, const char*> kNumerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                          {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                          {5, "v"},    {4, "iv"},   {1, "i"}};
  QString text;
  for (const auto& [value, numeral] : kNumerals) {
    for (; number >= value; number -= value) text += QLatin1String(numeral);
  }
  return text;
}

// a to z, then aa, ab and on, as the office counts in letters.
QString letters(int number) {
  QString text;
  for (; number > 0; number = (number - 1) / 26) text.prepend(QChar('a' + (number - 1) % 26));
  return text;
}

pugi::xml_node masterPageNamed(pugi::xml_node masterStyles, const QString& name) {
  const std::string wanted = name.toStdString();
  for (auto page : masterStyles.children("style:master-page")) {
    if (wanted == page.attribute("style:name").value() || wanted == page.attribute("style:display-name").value()) {
      return page;
    }
  }
  return {};
}

// The number format a page style's page numbers take where a field names none.
QString pageStyleFormat(pugi::xml_node masterPage, pugi::xml_node automaticStyles) {
  const auto layout = automaticStyles.find_child_by_attribute("style:page-layout", "style:name",
                                                              masterPage.attribute("style:page-layout-name").value());
  const auto format = layout.child("style:page-layout-properties").attribute("style:num-format");
  return format ? QString::fromUtf8(format.value()) : QStringLiteral("1");
}

// What a page number field shows on a page numbered `number`: nothing before the
// first page; none for a format not written here.
std::optional<QString> shownNumber(pugi::xml_node field, int number, const QString& styleFormat) {
  const auto formatAttribute = field.attribute("style:num-format");
  const QString format = formatAttribute ? QString::fromUtf8(formatAttribute.value()) : styleFormat;
  int shown = number + field.attribute("text:page-adjust").as_int();
  const char* select = field.attribute("text:select-page").value();
  if (std::strcmp(select, "previous") == 0) --shown;
  if (std::strcmp(select, "next") == 0) ++shown;
  if (shown < 1) return QString();
  const QString text = formattedPageNumber(shown, format);
  if (text.isEmpty()) return std::nullopt;
  return text;
}

std::vector<pugi::xml_node> fieldsIn(pugi::xml_node node, const char* query) {
  std::vector<pugi::xml_node> fields;
  for (const auto& found : node.select_nodes(query)) fields.push_back(found.node());
  return fields;
}

void replaceField(pugi::xml_node field, const char* text) {
  field.parent().insert_child_before(pugi::node_pcdata, field).set_value(text);
  field.parent().remove_child(field);
}

// Every field becomes the text it shows: page numbers that of the page, page counts
// what they showed on the template.
bool freezeFields(pugi::xml_node masterPage, int number, const QString& styleFormat) {
  for (auto field : fieldsIn(masterPage, ".//text:page-number")) {
    const auto shown = shownNumber(field, number, styleFormat);
    if (!shown) return false;
    replaceField(field, shown->toStdString().c_str());
  }
  freezePageFields(masterPage);
  return true;
}

// A record of one page numbers its footnotes and lines on its own when the numbering
// starts anew on every page. The template's settings stand among the document's styles;
// where it has none, footnotes count through the document, and so through the class.
void numberNotesAndLinesByPage(pugi::xml_node styles) {
  auto notes = styles.find_child_by_attribute("text:notes-configuration", "text:note-class", "footnote");
  if (!notes) {
    notes = styles.append_child("text:notes-configuration");
    notes.append_attribute("text:note-class") = "footnote";
  }
  if (auto restart = notes.attribute("text:start-numbering-at")) {
    restart.set_value("page");
  } else {
    notes.append_attribute("text:start-numbering-at") = "page";
  }
  if (auto lines = styles.child("text:linenumbering-configuration")) {
    if (auto restart = lines.attribute("text:restart-on-page")) {
      restart.set_value("true");
    } else {
      lines.append_attribute("text:restart-on-page") = "true";
    }
  }
}

}  // namespace

void freezePageFields(pugi::xml_node node) {
  for (auto field : fieldsIn(node, ".//text:page-number | .//text:page-count")) replaceField(field, field.text().get());
}

QString formattedPageNumber(int number, const QString& format) {
  if (format == QLatin1String("1")) return QString::number(number);
  if (format == QLatin1String("i")) return roman(number);
  if (format == QLatin1String("I")) return roman(number).toUpper();
  if (format == QLatin1String("a")) return letters(number);
  if (format == QLatin1String("A")) return letters(number).toUpper();
  return {};
}

std::vector<std::string> addRecordPageStyles(pugi::xml_node masterStyles, pugi::xml_node automaticStyles,
                                             const TemplateLayout& layout, const std::vector<TemplatePage>& pages) {
  std::vector<pugi::xml_node> originals;
  bool showsNumbers = false;
  for (const QString& name : layout.pageStyles) {
    const auto page = masterPageNamed(masterStyles, name);
    if (!page) return {};
    showsNumbers = showsNumbers || page.select_node(".//text:page-number | .//text:page-count");
    originals.push_back(page);
  }
  if (!showsNumbers || originals.size() != pages.size()) return {};

  pugi::xml_document copies;
  std::vector<std::string> names;
  for (size_t page = 0; page < originals.size(); ++page) {
    auto copy = copies.append_copy(originals[page]);
    names.push_back("vellumkit-page-" + std::to_string(page + 1));
    copy.attribute("style:name").set_value(names.back().c_str());
    // A record's page that grows beyond the template's stays in its copy.
    copy.remove_attribute("style:display-name");
    copy.remove_attribute("style:next-style-name");
    // Every copy begins anew where a record's page begins; a page that goes on in the
    // style of the page before shows that style's headers and footers, not its first
    // page's.
    if (!pages[page].beginsItsStyle && page > 0 && originals[page] == originals[page - 1]) {
      while (auto first = copy.find_child([](pugi::xml_node child) {
        return std::strcmp(child.name(), "style:header-first") == 0 ||
               std::strcmp(child.name(), "style:footer-first") == 0;
      })) {
        copy.remove_child(first);
      }
    }
    if (!freezeFields(copy, pages[page].number, pageStyleFormat(originals[page], automaticStyles))) return {};
  }
  for (auto copy : copies.children()) masterStyles.append_copy(copy);
  return names;
}

namespace {

// With mirrored margins a left page takes the right page's margins the other way round.
// A record of an odd number of pages begins every second time on a left page, and its
// boxes placed within the margins would stand elsewhere than on the template, whose
// first page is a right one: every page is laid out as that first page.
void layOutEveryPageAsARightOne(pugi::xml_node automaticStyles) {
  for (auto layout : automaticStyles.children("style:page-layout")) {
    if (auto usage = layout.attribute("style:page-usage"); std::strcmp(usage.value(), "mirrored") == 0) {
      usage.set_value("all");
    }
  }
}

}  // namespace

RecordPages::RecordPages(pugi::xml_node document, const TemplateLayout& layout,
                         const std::vector<pugi::xml_node>& templateBody)
    : layout_(layout),
      automaticStyles_(document.child("office:automatic-styles")),
      styles_(document.child("office:styles")),
      masterStyles_(document.child("office:master-styles")) {
  const auto blocks = blocksOf(templateBody);
  firstMasterPage_ = firstMasterPage(blocks);
  // Page numbers count each record's own pages, as on the template. Fields would count
  // the class's pages, and restarting the numbering at each record makes the office put
  // a blank page before every record that starts on an even page: a wasted form.
  if (layout_.pages % 2 == 1) layOutEveryPageAsARightOne(automaticStyles_);
  if (layout_.pages == 1) {
    freezePageFields(masterStyles_);
    numberNotesAndLinesByPage(styles_);
  } else {
    recordPageStyles_ = recordPageStyles(blocks);
    if (auto notes = styles_.find_child_by_attribute("text:notes-configuration", "text:note-class", "footnote")) {
      firstFootnote_ = notes.attribute("text:start-value").as_int() + 1;
      if (const char* format = notes.attribute("style:num-format").value(); *format) footnoteFormat_ = format;
    }
  }
}

// A record of more than one page numbers its footnotes on its own, as the template does:
// each is given its number as its mark (the office's numbering runs through the whole
// document, and restarts only by page or chapter). A footnote with a mark of its own
// keeps it and counts no number, as in the office; one in a format not known here is
// left to the office's numbering.
void RecordPages::numberFootnotes(const std::vector<pugi::xml_node>& copy) const {
  int number = firstFootnote_;
  for (auto node : copy) {
    for (auto found : node.select_nodes(".//text:note[@text:note-class='footnote'] | "
                                        "self::text:note[@text:note-class='footnote']")) {
      auto citation = found.node().child("text:note-citation");
      if (!citation || citation.attribute("text:label")) continue;
      const std::string label = formattedPageNumber(number++, footnoteFormat_).toStdString();
      if (label.empty()) continue;
      citation.append_attribute("text:label") = label.c_str();
      citation.text().set(label.c_str());
    }
  }
}

void RecordPages::startRecord(const std::vector<pugi::xml_node>& copy, int copyIndex) {
  if (layout_.pages > 1) numberFootnotes(copy);
  const auto blocks = blocksOf(copy);
  if (blocks.empty()) return;
  const int pagesBefore = copyIndex * layout_.pages;
  if (recordPageStyles_.empty()) {
    if (pagesBefore > 0) startPage(blocks.front(), firstMasterPage_, pagesBefore + 1);
    return;
  }
  startPage(blocks.front(), recordPageStyles_.front(), pagesBefore + 1);
  for (size_t page = 1; page < recordPageStyles_.size(); ++page) {
    startPage(blocks.at(static_cast<size_t>(layout_.pageStarts.at(page - 1))), recordPageStyles_[page],
              pagesBefore + static_cast<int>(page) + 1);
  }
}

// The page style the template's first page takes: the one its first paragraph or table
// names, else the document's default ("Standard"), else the first there is.
std::string RecordPages::firstMasterPage(const std::vector<pugi::xml_node>& blocks) const {
  if (!blocks.empty()) {
    if (const char* name = blockStyle(blocks.front()).attribute("style:master-page-name").value(); *name) {
      return name;
    }
  }
  if (masterStyles_.find_child_by_attribute("style:master-page", "style:name", "Standard")) return "Standard";
  return masterStyles_.child("style:master-page").attribute("style:name").value();
}

// Each of the template's pages: its number, the first page's that its first block
// restarts at, or 1, each further page's one more, or what its block restarts at; and
// whether its block starts a page style anew.
std::vector<TemplatePage> RecordPages::templatePages(const std::vector<pugi::xml_node>& blocks) const {
  std::vector<TemplatePage> pages;
  for (int page = 0; page < layout_.pages; ++page) {
    const auto block = blocks.at(static_cast<size_t>(page == 0 ? 0 : layout_.pageStarts.at(page - 1)));
    const auto style = blockStyle(block);
    const int restart =
        style.child(named(block, "table:table") ? "style:table-properties" : "style:paragraph-properties")
            .attribute("style:page-number")
            .as_int();
    pages.push_back({restart > 0 ? restart : (page == 0 ? 1 : pages.back().number + 1),
                     page == 0 || *style.attribute("style:master-page-name").value() != '\0'});
  }
  return pages;
}

pugi::xml_node RecordPages::blockStyle(pugi::xml_node block) const {
  return styleNamed(automaticStyles_, styles_,
                    block.attribute(named(block, "table:table") ? "table:style-name" : "text:style-name").value());
}

// The record page styles, where the office told where every page of the template
// begins, and each begins with a block.
std::vector<std::string> RecordPages::recordPageStyles(const std::vector<pugi::xml_node>& blocks) {
  const int blockCount = static_cast<int>(blocks.size());
  const bool pagesKnown = !blocks.empty() && blockCount == layout_.blocks &&
                          static_cast<int>(layout_.pageStarts.size()) == layout_.pages - 1 &&
                          static_cast<int>(layout_.pageStyles.size()) == layout_.pages &&
                          std::all_of(layout_.pageStarts.begin(), layout_.pageStarts.end(),
                                      [&](int block) { return block > 0 && block < blockCount; });
  if (!pagesKnown) return {};
  return addRecordPageStyles(masterStyles_, automaticStyles_, layout_, templatePages(blocks));
}

// A paragraph or a table starts the page-th page of the class in a page style, by a
// style of its own.
void RecordPages::startPage(pugi::xml_node block, const std::string& masterPage, int page) {
  if (isParagraph(block)) {
    restyle(block, "text:style-name", "paragraph", "style:paragraph-properties", masterPage, page);
  } else if (named(block, "table:table")) {
    restyle(block, "table:style-name", "table", "style:table-properties", masterPage, page);
  }
}

void RecordPages::restyle(pugi::xml_node node, const char* attribute, const char* family, const char* properties,
                          const std::string& masterPage, int page) {
  auto style = node.attribute(attribute);
  const std::string original = style ? style.value() : (std::strcmp(family, "paragraph") == 0 ? "Standard" : "");
  if (!style) style = node.append_attribute(attribute);
  style.set_value(pageBreakStyle(original, family, properties, masterPage, page).c_str());
}

// An automatic style like the element's own that starts the page-th page of the class in
// the page style, with a page break before but on the document's first page. With record
// page styles no page number restarts: they show the template's numbers. Without, the
// template's restart stays where its number's parity is the page's: there the office
// puts no blank page before it. Elsewhere numbering goes on: a blank page would waste a
// form, and a one-page template's boxes anchored to pages would wait for pages that
// never come.
std::string RecordPages::pageBreakStyle(const std::string& original, const char* family, const char* propertiesName,
                                        const std::string& masterPage, int page) {
  auto automatic = original.empty()
                       ? pugi::xml_node()
                       : automaticStyles_.find_child_by_attribute("style:style", "style:name", original.c_str());
  const int restart = automatic.child(propertiesName).attribute("style:page-number").as_int();
  const bool restarts = recordPageStyles_.empty() && restart > 0 && restart % 2 == page % 2;
  const bool breaks = page > 1;
  const std::string name = (original.empty() ? std::string(family) : original) +
                           (restarts ? "_vkrestart"
                            : breaks ? "_vkbreak"
                                     : "_vkstart") +
                           "-" + masterPage;
  if (automaticStyles_.find_child_by_attribute("style:style", "style:name", name.c_str())) return name;
  pugi::xml_node style;
  if (automatic) {
    style = automaticStyles_.append_copy(automatic);
    style.attribute("style:name").set_value(name.c_str());
  } else {
    style = automaticStyles_.append_child("style:style");
    style.append_attribute("style:name") = name.c_str();
    style.append_attribute("style:family") = family;
    if (!original.empty()) style.append_attribute("style:parent-style-name") = original.c_str();
  }
  auto properties = style.child(propertiesName);
  if (!properties) properties = style.prepend_child(propertiesName);
  properties.remove_attribute("fo:break-before");
  if (breaks) properties.append_attribute("fo:break-before") = "page";
  if (!restarts) {
    properties.remove_attribute("style:page-number");
    properties.append_attribute("style:page-number") = "auto";
  }
  if (!masterPage.empty()) {
    style.remove_attribute("style:master-page-name");
    style.append_attribute("style:master-page-name") = masterPage.c_str();
  }
  return name;
}

}  // namespace office
