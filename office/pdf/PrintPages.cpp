/*
 * Builds a print-ready PDF from single pages of other PDFs, and measures pages. writePages copies
 * the wanted pages into a new document, then wraps each page's content between two small streams:
 * the one in front moves the coordinate space, the one behind restores it and draws the marks.
 * Sizes and positions are in millimetres outside and in points inside. Faults leave as exceptions.
 */
#include "office/pdf/PrintPages.h"

#include <QFile>
#include <cstdio>
#include <map>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

namespace office::pdf {

namespace {

// A point is 1/72 inch and an inch 25.4 mm, so 10 mm come to 28.3465 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Warnings are silenced before processFile, since reading the file is what raises them.
std::unique_ptr<QPDF> opened(const QString& pdfPath) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  pdf->processFile(QFile::encodeName(pdfPath).constData());
  // A page keeps its box and resources when it is copied alone.
  pdf->pushInheritedAttributesToPage();
  return pdf;
}

// The helper returned is a handle into pdf, which must outlive it.
QPDFPageObjectHelper pageOf(QPDF& pdf, int page) {
  const auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
  if (page < 0 || static_cast<size_t>(page) >= pages.size()) throw std::runtime_error("no such page");
  return pages[static_cast<size_t>(page)];
}

// PDF's numbers, written with a point whatever the locale.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

// A label's text as a PDF string: its backslashes and parentheses escaped.
std::string pdfString(const QString& text) {
  std::string escaped = "(";
  for (const char c : text.toLatin1().toStdString()) {
    if (c == '(' || c == ')' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped + ")";
}

// A name of its own, because addLabelFont overwrites whatever font the page has under it.
const char* const kLabelFont = "/VellumkitMarks";

// The marks' operators, in the page's own space whose media box is given.
std::string marksDrawn(const Marks& marks, const QPDFObjectHandle::Rectangle& box) {
  const auto x = [&](double mm) { return number(box.llx + mm * kPointsPerMm); };
  // Marks count down from the top edge, PDF up from the bottom: on a box reaching 842 points, 10
  // mm down is y = 813.6535.
  const auto y = [&](double mm) { return number(box.ury - mm * kPointsPerMm); };
  std::string drawn = "0 0 0 RG 0 0 0 rg\n";
  for (const auto& line : marks.lines) {
    drawn += number(line.widthMm * kPointsPerMm) + " w " + x(line.x1) + " " + y(line.y1) + " m " + x(line.x2) + " " +
             y(line.y2) + " l S\n";
  }
  for (const auto& label : marks.labels) {
    drawn += std::string("BT ") + kLabelFont + " " + number(label.sizePt) + " Tf " + x(label.x) + " " + y(label.y) +
             " Td " + pdfString(label.text) + " Tj ET\n";
  }
  return drawn;
}

void addLabelFont(QPDF& pdf, QPDFPageObjectHelper& page) {
  // With true, a dictionary that is inherited or shared is first copied for this page, so that the
  // new font entry is not written into another page's resources.
  QPDFObjectHandle resources = page.getAttribute("/Resources", true);
  if (!resources.isDictionary()) {
    resources = QPDFObjectHandle::newDictionary();
    page.getObjectHandle().replaceKey("/Resources", resources);
  }
  if (!resources.getKey("/Font").isDictionary()) resources.replaceKey("/Font", QPDFObjectHandle::newDictionary());
  resources.getKey("/Font").replaceKey(
      kLabelFont, pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                                                 "/Encoding /WinAnsiEncoding >>")));
}

}  // namespace

int pageCount(const QString& pdfPath) {
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  pdf.processFile(QFile::encodeName(pdfPath).constData());
  return static_cast<int>(QPDFPageDocumentHelper(pdf).getAllPages().size());
}

PaperSize pageSize(const QString& pdfPath, int page) {
  const auto pdf = opened(pdfPath);
  const auto box = pageOf(*pdf, page).getMediaBox().getArrayAsRectangle();
  return {(box.urx - box.llx) / kPointsPerMm, (box.ury - box.lly) / kPointsPerMm};
}

void writePages(const std::vector<PageOf>& pages, const Shift& shift, const QString& path, const Marks& marks) {
  std::map<QString, std::unique_ptr<QPDF>> sources;
  QPDF out;
  out.emptyPDF();
  QPDFPageDocumentHelper outPages(out);
  for (const PageOf& wanted : pages) {
    // Each file is opened once, however many of its pages are wanted. The map is declared before
    // out and outlives it, since copied streams may still be read from their source while the
    // writer runs.
    auto& source = sources[wanted.pdfPath];
    if (!source) source = opened(wanted.pdfPath);
    // A page printed twice is copied twice, each copy its own page.
    outPages.addPage(pageOf(*source, wanted.page).shallowCopyPage(), false);
  }
  // PDF's space grows upwards: down on the paper is a smaller y.
  const std::string moved =
      "q 1 0 0 1 " + number(shift.rightMm * kPointsPerMm) + " " + number(-shift.downMm * kPointsPerMm) + " cm\nq\n";
  for (QPDFPageObjectHelper& page : outPages.getAllPages()) {
    // The first Q ends the inner q, undoing what the page's own operators did to the graphics
    // state but keeping the shift, so the marks move with the page. The last Q ends the shift. The
    // leading line break keeps Q apart from the page's last operator.
    std::string closing = "\nQ\n";
    if (!marks.lines.empty() || !marks.labels.empty()) {
      addLabelFont(out, page);
      closing += marksDrawn(marks, page.getMediaBox().getArrayAsRectangle());
    }
    closing += "Q\n";
    page.addPageContents(QPDFObjectHandle::newStream(&out, moved), true);
    page.addPageContents(QPDFObjectHandle::newStream(&out, closing), false);
  }
  const QString part = path + QStringLiteral(".part");
  QPDFWriter writer(out, QFile::encodeName(part).constData());
  writer.setStaticID(false);
  writer.write();
  // On POSIX std::rename replaces an existing file in one step, where QFile::rename would refuse.
  if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(part);
    throw std::runtime_error("the PDF could not be put in place");
  }
}

}  // namespace office::pdf
