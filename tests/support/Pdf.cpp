/*
 * Reads back what a PDF prints by running pdftotext, pdfinfo and pdftoppm and parsing their
 * standard output into words with boxes, page sizes or bands of ink. A document that is not a PDF
 * yet is first exported through convertDocument, which needs the shared office engine. A tool that
 * cannot start yields no output, and the readers then return an empty list.
 */
#include "tests/support/Pdf.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <algorithm>

#include "tests/support/TestEngine.h"

namespace testsupport {

bool pdfToolsAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// The PDF is written beside the document under its full name plus .pdf (a.odt gives a.odt.pdf) and
// deleted once read; a file already there under that name is lost.
std::vector<PdfPage> pdfPagesOf(const QString& documentPath) {
  const QString pdf = documentPath + QStringLiteral(".pdf");
  convertDocument(documentPath, pdf, QStringLiteral("writer_pdf_Export"));
  auto pages = pdfWordsOf(pdf);
  QFile::remove(pdf);
  return pages;
}

std::vector<PdfPage> pdfWordsOf(const QString& pdf) {
  std::vector<PdfPage> pages;
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  process.waitForFinished(60000);
  QXmlStreamReader xml(process.readAllStandardOutput());
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    // A page is added when its element opens, before its words, so a blank page keeps its place as
    // an empty list.
    if (xml.name() == QStringLiteral("page")) pages.emplace_back();
    if (xml.name() == QStringLiteral("word")) {
      // The attributes are taken first because readElementText moves the reader on to the word's
      // end tag.
      const auto a = xml.attributes();
      const QRectF box(QPointF(a.value("xMin").toDouble(), a.value("yMin").toDouble()),
                       QPointF(a.value("xMax").toDouble(), a.value("yMax").toDouble()));
      pages.back().push_back({xml.readElementText(), box});
    }
  }
  return pages;
}

std::vector<QSizeF> pdfPageSizesOf(const QString& pdf) {
  auto pdfinfo = [&](const QStringList& arguments) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), arguments + QStringList{pdf});
    info.waitForFinished(60000);
    return QString::fromUtf8(info.readAllStandardOutput());
  };
  // pdfinfo runs twice: without a range it gives the page count, then with the range from 1 to
  // that count a numbered line for each page, such as "Page    1 size: 595 x 842 pts".
  static const QRegularExpression count(QStringLiteral(R"(^Pages:\s+(\d+))"), QRegularExpression::MultilineOption);
  const QString pages = count.match(pdfinfo({})).captured(1);
  std::vector<QSizeF> sizes;
  static const QRegularExpression size(QStringLiteral(R"(^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"),
                                       QRegularExpression::MultilineOption);
  for (const auto& match :
       size.globalMatch(pdfinfo({QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), pages}))) {
    sizes.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
  }
  return sizes;
}

std::vector<InkBand> inkBandsOf(const QString& pdf, int page) {
  QProcess process;
  const QString number = QString::number(page);
  process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("100"),
                                             QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf});
  process.waitForFinished(60000);
  // A binary grey map: "P5", width, height, the largest value, then a byte a pixel.
  const QByteArray map = process.readAllStandardOutput();
  const QList<QByteArray> header = map.left(64).split('\n');
  if (header.size() < 4 || header[0] != "P5") return {};
  const QList<QByteArray> size = header[1].split(' ');
  const int width = size.value(0).toInt();
  const int height = size.value(1).toInt();
  // Three header lines and their line feeds come before the pixels: "P5", "827 1169" and "255" put
  // the first pixel at 2 + 8 + 3 + 3 = 16.
  const qsizetype start = header[0].size() + header[1].size() + header[2].size() + 3;
  if (map.size() < start + qsizetype(width) * height) return {};
  std::vector<InkBand> bands;
  for (int row = 0; row < height; ++row) {
    const auto* pixels = reinterpret_cast<const unsigned char*>(map.constData() + start + qsizetype(row) * width);
    // Left starts at the width and right at -1, so the first inked pixel sets both.
    InkBand line{row, row, width, -1, 0};
    for (int column = 0; column < width; ++column) {
      if (pixels[column] >= 160) continue;
      line.left = std::min(line.left, column);
      line.right = column;
      ++line.pixels;
    }
    if (line.pixels == 0) continue;
    // Rows two apart or closer belong to one band.
    if (!bands.empty() && row - bands.back().bottom <= 2) {
      // Inked rows 10 and 12 join across the blank row 11; with 10 and 13 a new band begins.
      auto& band = bands.back();
      band.bottom = row;
      band.left = std::min(band.left, line.left);
      band.right = std::max(band.right, line.right);
      band.pixels += line.pixels;
    } else {
      bands.push_back(line);
    }
  }
  return bands;
}

QString pageText(const PdfPage& page) {
  QString text;
  for (const auto& word : page) text += word.text + QLatin1Char(' ');
  return text;
}

// The pointer leads into page, so it holds only while that page lives unchanged. The whole word
// must match, punctuation included.
const PdfWord* findWord(const PdfPage& page, const QString& text) {
  for (const auto& word : page) {
    if (word.text == text) return &word;
  }
  return nullptr;
}

}  // namespace testsupport
