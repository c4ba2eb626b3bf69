#include "tests/support/Pdf.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include "tests/support/TestEngine.h"

namespace testsupport {

bool pdfToolsAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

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
    if (xml.name() == QStringLiteral("page")) pages.emplace_back();
    if (xml.name() == QStringLiteral("word")) {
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

QString pageText(const PdfPage& page) {
  QString text;
  for (const auto& word : page) text += word.text + QLatin1Char(' ');
  return text;
}

const PdfWord* findWord(const PdfPage& page, const QString& text) {
  for (const auto& word : page) {
    if (word.text == text) return &word;
  }
  return nullptr;
}

}  // namespace testsupport
