/*
 * Writes a one-page certificate as flat OpenDocument text, ready to be loaded as a test template.
 * certificateTemplate turns each Box into a draw:frame through frame, which has paragraphs write
 * the text, and sets the results into a fixed document. The style names box, value and bigred are
 * used in the helpers and declared in that document, so a change to one must be made in both
 * places. Positions are measured from the page's edges, not from the anchor.
 */
#include "tests/support/Templates.h"

#include <QStringList>

namespace testsupport {

namespace {

QString paragraphs(const Box& box) {
  QString xml;
  // Empty text still splits into one empty line, so a box has at least one paragraph.
  for (const QString& line : box.text.split(QLatin1Char('\n'))) {
    QString content = line.toHtmlEscaped();
    // The first and last characters stay plain and all between turns red: 《姓名》 gives 《, 姓名 and 》.
    // In 姓名：《姓名》 the red would start at the second character, so the flag suits lines that are a
    // bracketed placeholder and nothing else. Lines of one or two characters have nothing between
    // and stay plain.
    if (box.nameInItsOwnFormat && line.size() > 2) {
      content = QStringLiteral("%1<text:span text:style-name=\"bigred\">%2</text:span>%3")
                    .arg(line.left(1), line.mid(1, line.size() - 2).toHtmlEscaped(), line.right(1));
    }
    xml += QStringLiteral("<text:p text:style-name=\"value\">%1</text:p>").arg(content);
  }
  return xml;
}

// The index serves both in the box's name and as its stacking order. The paragraphs are filled in
// last, because an arg call searches all the text put in so far, and a marker such as %7 inside a
// box's text would be replaced by a later call.
QString frame(const Box& box, int index, const char* anchor) {
  return QStringLiteral(
             "<draw:frame draw:style-name=\"box\" draw:name=\"文本框 %1\" text:anchor-type=\"%2\" "
             "svg:x=\"%3cm\" svg:y=\"%4cm\" svg:width=\"%5cm\" svg:height=\"%6cm\" draw:z-index=\"%1\">"
             "<draw:text-box>%7</draw:text-box></draw:frame>")
      .arg(index)
      .arg(QString::fromLatin1(anchor))
      .arg(box.x)
      .arg(box.y)
      .arg(box.width)
      .arg(box.height)
      .arg(paragraphs(box));
}

}  // namespace

std::vector<Box> standardBoxes() {
  // Each entry is text, x and y, then width and height where they differ from 4 by 1 cm. The boxes
  // fit the 21 by 14.8 cm page: the rightmost end at 12 + 4 = 16 cm, the lowest at 10.5 + 1 = 11.5
  // cm.
  return {
      {QStringLiteral("毕业证书"), 7.0, 1.0, 6.0},
      {QStringLiteral("《姓名》"), 2.0, 3.0},
      {QStringLiteral("《性别》"), 7.0, 3.0},
      {QStringLiteral("《出生年》"), 12.0, 3.0},
      {QStringLiteral("《出生月》"), 2.0, 4.5},
      {QStringLiteral("《出生日》"), 7.0, 4.5},
      {QStringLiteral("《学籍号》"), 2.0, 6.0, 8.0, 2.5},
      {QStringLiteral("《日期1》"), 12.0, 4.5},
      {QStringLiteral("《日期2》"), 12.0, 6.0},
      {QStringLiteral("《编号》"), 12.0, 9.0},
      {QStringLiteral("《日期》"), 12.0, 10.5},
      {QStringLiteral("《班主任》"), 2.0, 9.0},
      {QStringLiteral("姓名：《姓名》"), 2.0, 10.5, 6.0},
  };
}

QByteArray certificateTemplate(const std::vector<Box>& boxes, const QString& headerBox, BoxKind kind) {
  QString frames;
  for (size_t i = 0; i < boxes.size(); ++i) frames += frame(boxes[i], static_cast<int>(i), "char");
  // The header box takes number 99, which stays apart from the body's numbers as long as there are
  // fewer than 100 boxes; the standard ones use 0 to 12.
  const QString header =
      headerBox.isEmpty()
          ? QString()
          : QStringLiteral("<style:header><text:p text:style-name=\"Standard\">%1</text:p></style:header>")
                .arg(frame({headerBox, 2.0, 0.2, 5.0, 0.8}, 99, "char"));
  // The three values go in with one arg call, so percent signs in the boxes' text are not taken
  // for markers. %3 sits in the box style, which the header box shares, so kind applies to it as
  // well.
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
             "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
             "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
             "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
             "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
             "<office:font-face-decls><style:font-face style:name=\"Noto Serif CJK SC\" "
             "svg:font-family=\"'Noto Serif CJK SC'\"/></office:font-face-decls>\n"
             "<office:styles><style:style style:name=\"Frame\" style:family=\"graphic\"/>"
             "<style:style style:name=\"Standard\" style:family=\"paragraph\">"
             "<style:text-properties style:font-name=\"Noto Serif CJK SC\" fo:font-size=\"12pt\" "
             "style:font-name-asian=\"Noto Serif CJK SC\" "
             "style:font-size-asian=\"12pt\"/></style:style></office:styles>\n"
             "<office:automatic-styles>"
             "<style:style style:name=\"box\" style:family=\"graphic\"%3><style:graphic-properties fo:border=\"none\" "
             "fo:padding=\"0cm\" style:wrap=\"none\" style:run-through=\"foreground\" style:vertical-pos=\"from-top\" "
             "style:vertical-rel=\"page\" style:horizontal-pos=\"from-left\" style:horizontal-rel=\"page\" "
             "draw:fill=\"none\" draw:stroke=\"none\" draw:auto-grow-height=\"false\"/></style:style>"
             "<style:style style:name=\"bigred\" style:family=\"text\"><style:text-properties fo:font-size=\"22pt\" "
             "style:font-size-asian=\"22pt\" fo:color=\"#ff0000\"/></style:style>"
             "<style:style style:name=\"value\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
             "<style:paragraph-properties fo:text-align=\"center\"/></style:style>"
             "<style:page-layout style:name=\"page\"><style:page-layout-properties fo:page-width=\"21cm\" "
             "fo:page-height=\"14.8cm\" fo:margin-top=\"1cm\" fo:margin-bottom=\"1cm\" fo:margin-left=\"1cm\" "
             "fo:margin-right=\"1cm\"/><style:header-style><style:header-footer-properties fo:min-height=\"0.5cm\"/>"
             "</style:header-style></style:page-layout></office:automatic-styles>\n"
             "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"page\">%1"
             "</style:master-page></office:master-styles>\n"
             "<office:body><office:text><text:p text:style-name=\"Standard\">%2</text:p></office:text></office:body>"
             "</office:document>\n")
      .arg(header, frames,
           // A box is a text frame when its style comes from the frame style.
           kind == BoxKind::Frame ? QStringLiteral(" style:parent-style-name=\"Frame\"") : QString())
      .toUtf8();
}

}  // namespace testsupport
