#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace testsupport {

struct PdfWord {
  QString text;
  QRectF box;  // in points
};
using PdfPage = std::vector<PdfWord>;

// Pages of a document as the engine lays it out: exported to PDF with empty pages
// kept, read back with pdftotext -bbox. Empty when pdftotext is missing.
std::vector<PdfPage> pdfPagesOf(const QString& documentPath);
// The pages of a PDF file as pdftotext -bbox reads them.
std::vector<PdfPage> pdfWordsOf(const QString& pdfPath);
// The size of each page of a PDF file, in points, as pdfinfo reads it.
std::vector<QSizeF> pdfPageSizesOf(const QString& pdfPath);
bool pdfToolsAvailable();

QString pageText(const PdfPage& page);
// The first word with this text, or null.
const PdfWord* findWord(const PdfPage& page, const QString& text);

}  // namespace testsupport
