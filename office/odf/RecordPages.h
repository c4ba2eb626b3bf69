#pragma once

#include <QString>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace office {

// How the office lays a main document out: its pages; for each page after the first,
// the body block (a paragraph or table, in reading order, those inside sections and
// lists counted) that begins it, or -1 where a page begins inside a block; and the
// page style each page takes, by the office's name for it.
struct TemplateLayout {
  int pages = 1;
  int blocks = 0;
  std::vector<int> pageStarts;
  std::vector<QString> pageStyles;
};

// A page of the template: the number it shows, and whether it starts its page style
// anew (by a break that names the style), where a page style's first page shows its
// first-page headers and footers.
struct TemplatePage {
  int number = 1;
  bool beginsItsStyle = true;
};

// The page number and page count fields within node become, in their place, the text
// the office last showed in them.
void freezePageFields(pugi::xml_node node);

// A page number as a field of the given ODF number format shows it: "1", "i", "I", "a"
// or "A"; empty for a format not written here.
QString formattedPageNumber(int number, const QString& format);

// Page styles of the records' own, one per page of the template: a copy of the page
// style the page takes, whose headers and footers show as text the page numbers and
// count the page shows on the template. Only explicit page breaks survive the Word 97
// export, so every record's page then starts in its copy: its numbers stand whatever
// page of the class it prints on, and need no restart of the numbering, which costs a
// blank page where a record begins on an even page.
//
// pages: each page of the template. Returns the copies' names, one
// per page, or none where headers and footers show no page number or count, or a page
// number in a format not written here, or a page style is not found.
std::vector<std::string> addRecordPageStyles(pugi::xml_node masterStyles, pugi::xml_node automaticStyles,
                                             const TemplateLayout& layout, const std::vector<TemplatePage>& pages);

// Where each record's pages begin in a merged document, and in which page style: every
// record's copy of the body starts a page (by a page break but on the document's first
// page), its first page in the template's first page style whatever style the record
// before ended in. A longer template whose headers or footers show page numbers gives
// each of its pages a record page style (addRecordPageStyles) that the copy's page
// starts in; a one-page template's headers and footers show, on every record, the
// numbers they show on the template.
class RecordPages {
 public:
  // document: the merged document's office:document, its automatic styles there.
  // templateBody: the template body's content, as the copies are made of it.
  RecordPages(pugi::xml_node document, const TemplateLayout& layout, const std::vector<pugi::xml_node>& templateBody);

  // Starts the pages of the copyIndex-th record's copy of the body.
  void startRecord(const std::vector<pugi::xml_node>& copy, int copyIndex);

 private:
  std::string firstMasterPage(const std::vector<pugi::xml_node>& blocks) const;
  void numberFootnotes(const std::vector<pugi::xml_node>& copy) const;
  std::vector<TemplatePage> templatePages(const std::vector<pugi::xml_node>& blocks) const;
  std::vector<std::string> recordPageStyles(const std::vector<pugi::xml_node>& blocks);
  pugi::xml_node blockStyle(pugi::xml_node block) const;
  void startPage(pugi::xml_node block, const std::string& masterPage, int page);
  void restyle(pugi::xml_node node, const char* attribute, const char* family, const char* properties,
               const std::string& masterPage, int page);
  std::string pageBreakStyle(const std::string& original, const char* family, const char* propertiesName,
                             const std::string& masterPage, int page);

  const TemplateLayout& layout_;
  pugi::xml_node automaticStyles_;
  pugi::xml_node styles_;
  pugi::xml_node masterStyles_;
  std::string firstMasterPage_;
  std::vector<std::string> recordPageStyles_;
  // How the template numbers its footnotes: the first one's number and the format.
  int firstFootnote_ = 1;
  QString footnoteFormat_ = QStringLiteral("1");
};

}  // namespace office
