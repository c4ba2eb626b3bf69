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

// What a page prints, drawn in grey at 100 dpi by pdftoppm: the bands of rows with ink
// (darker than mid grey), each with its first and last row and column and its inked
// pixels. Pictures print here too, where pdftotext sees no words.
struct InkBand {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
  int pixels = 0;
};
std::vector<InkBand> inkBandsOf(const QString& pdfPath, int page);

QString pageText(const PdfPage& page);
// The first word with this text, or null.
const PdfWord* findWord(const PdfPage& page, const QString& text);

}  // namespace testsupport
