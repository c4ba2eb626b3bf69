#include "office/odf/RecordPages.h"

#include <cstring>
#include <optional>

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

}  // namespace office
