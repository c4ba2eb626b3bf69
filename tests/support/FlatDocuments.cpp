/*
 * Builds an OpenDocument spreadsheet as one flat XML string, so that a test can state a workbook
 * in code and hand the engine a file. flatSpreadsheet writes the root element and the shared
 * styles, then walks sheets, rows and cells in order and encodes the whole as UTF-8. For each cell
 * it works out a style name, a red first character and a merge span from the sheet's lists, and
 * cellXml joins them to the value. The style names on cells must be the ones fontStyles declared,
 * so both take them from cellStyleName with the sheet's index in the same vector.
 */
#include "tests/support/FlatDocuments.h"

#include <algorithm>

namespace testsupport {

namespace {

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// Turns zero-based loop indices into the 1-based pairs a SheetSource lists: r = 0, c = 1 is looked
// up as {1, 2}.
bool listed(const std::vector<std::pair<int, int>>& cells, size_t r, size_t c) {
  return std::find(cells.begin(), cells.end(), std::pair<int, int>(static_cast<int>(r) + 1, static_cast<int>(c) + 1)) !=
         cells.end();
}

// A text whose first character stands in a red span of its own.
QString redFirstCharacter(const QString& text) {
  // A character beyond the 16-bit range takes two QChars, a high surrogate and a low one; cutting
  // after the first would split it between the span and the rest. Empty text gives an empty span.
  const qsizetype first = text.size() > 1 && text.at(0).isHighSurrogate() ? 2 : 1;
  return QStringLiteral("<text:span text:style-name=\"red\">%1</text:span>%2")
      .arg(escaped(text.left(first)), escaped(text.mid(first)));
}

// The cell style of a sheet's cell: shaded or not, in the sheet's font or not.
QString cellStyleName(size_t sheet, bool hasFont, bool shaded) {
  if (!hasFont) return shaded ? QStringLiteral("shaded") : QString();
  return QStringLiteral("font%1%2").arg(sheet).arg(shaded ? QStringLiteral("-shaded") : QString());
}

// Declares two styles for each sheet with a font, since a cell takes one style and shading must
// carry the font along. A sheet without a font is skipped but still counts: if only the second
// sheet has one, its styles are font1 and font1-shaded.
QString fontStyles(const std::vector<SheetSource>& sheets) {
  QString xml;
  for (size_t s = 0; s < sheets.size(); ++s) {
    if (sheets[s].font.isEmpty()) continue;
    for (bool shaded : {false, true}) {
      xml += QStringLiteral(
                 "<style:style style:name=\"%1\" style:family=\"table-cell\">%2<style:text-properties "
                 "style:font-name=\"%3\" fo:font-family=\"%3\" style:font-name-asian=\"%3\" "
                 "style:font-family-asian=\"%3\"/></style:style>")
                 .arg(cellStyleName(s, true, shaded),
                      shaded ? QStringLiteral("<style:table-cell-properties fo:background-color=\"#ffff00\"/>")
                             : QString(),
                      escaped(sheets[s].font));
    }
  }
  return xml;
}

// Asked for each written cell, so a merge takes effect only where rows holds its top left cell;
// the first merge that starts there wins.
QString spanOf(const std::vector<SheetSource::Merge>& merges, size_t r, size_t c) {
  for (const auto& merge : merges) {
    if (merge.row == static_cast<int>(r) + 1 && merge.column == static_cast<int>(c) + 1) {
      return QStringLiteral(" table:number-rows-spanned=\"%1\" table:number-columns-spanned=\"%2\"")
          .arg(merge.rows)
          .arg(merge.columns);
    }
  }
  return {};
}

QString cellXml(const office::CellValue& cell, const QString& styleName, bool redFirst, const QString& span) {
  const QString style =
      (styleName.isEmpty() ? QString() : QStringLiteral(" table:style-name=\"%1\"").arg(styleName)) + span;
  switch (cell.kind) {
    case office::CellValue::Kind::Empty:
      return QStringLiteral("<table:table-cell%1/>").arg(style);
    case office::CellValue::Kind::Number:
      // Seventeen significant digits bring a double back exactly when it is read: 0.1 is written
      // as 0.10000000000000001.
      return QStringLiteral(
                 "<table:table-cell%1 office:value-type=\"float\" office:value=\"%2\"><text:p>%2</text:p>"
                 "</table:table-cell>")
          .arg(style, QString::number(cell.number, 'g', 17));
    case office::CellValue::Kind::Text:
      // A formula is written without a result, so the engine has to calculate it. "=[.A1]*2"
      // becomes "of:=[.A1]*2", with the of: prefix bound at the document's root.
      if (cell.text.startsWith(QLatin1Char('='))) {
        return QStringLiteral("<table:table-cell%1 table:formula=\"of:%2\"/>").arg(style, escaped(cell.text));
      }
      return QStringLiteral("<table:table-cell%1 office:value-type=\"string\"><text:p>%2</text:p></table:table-cell>")
          .arg(style, redFirst ? redFirstCharacter(cell.text) : escaped(cell.text));
  }
  return {};
}

}  // namespace

office::CellValue num(double value) { return office::CellValue::ofNumber(value); }
office::CellValue txt(const QString& value) { return office::CellValue::ofText(value); }

QByteArray flatSpreadsheet(const std::vector<SheetSource>& sheets) {
  QString xml =
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
          "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
          "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\" "
          "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
          "<office:automatic-styles><style:style style:name=\"shaded\" style:family=\"table-cell\">"
          "<style:table-cell-properties fo:background-color=\"#ffff00\"/></style:style>"
          "<style:style style:name=\"red\" style:family=\"text\"><style:text-properties fo:color=\"#ff0000\"/>"
          "</style:style>%1</office:automatic-styles>\n"
          "<office:body><office:spreadsheet>\n")
          .arg(fontStyles(sheets));
  for (size_t s = 0; s < sheets.size(); ++s) {
    const SheetSource& sheet = sheets[s];
    xml += QStringLiteral("<table:table table:name=\"%1\"%2>\n")
               .arg(escaped(sheet.name), sheet.isProtected ? QStringLiteral(" table:protected=\"true\"") : QString());
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
      xml += QStringLiteral("<table:table-row>");
      for (size_t c = 0; c < sheet.rows[r].size(); ++c) {
        const QString style = cellStyleName(s, !sheet.font.isEmpty(), listed(sheet.shadedCells, r, c));
        xml += cellXml(sheet.rows[r][c], style, listed(sheet.redFirstCharacterCells, r, c), spanOf(sheet.merges, r, c));
      }
      xml += QStringLiteral("</table:table-row>\n");
    }
    // A table element needs at least one row, so an empty sheet gets one with a single empty cell.
    if (sheet.rows.empty()) xml += QStringLiteral("<table:table-row><table:table-cell/></table:table-row>\n");
    xml += QStringLiteral("</table:table>\n");
  }
  xml += QStringLiteral("</office:spreadsheet></office:body></office:document>\n");
  return xml.toUtf8();
}

}  // namespace testsupport
