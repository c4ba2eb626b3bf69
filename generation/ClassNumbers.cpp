/*
 * Brings class numbers typed as text to one plain form, for showing a single cell or for rewriting
 * a column. Both ways share shownText, so what is shown and what is written agree.
 */
#include "generation/ClassNumbers.h"

#include <QRegularExpression>
#include <algorithm>

namespace generation {

namespace {

// Full-width digits (０ to ９) as the digits they are.
QString withAsciiDigits(QString text) {
  for (QChar& c : text) {
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) c = QChar(u'0' + (c.unicode() - 0xFF10));
  }
  return text;
}

// "103", "103.0" and "103.00" are the whole number 103.
bool isWholeNumeral(const QString& text) {
  static const QRegularExpression numeral(QStringLiteral("^[0-9]+(\\.0+)?$"));
  return numeral.match(text).hasMatch();
}

QString shownText(const QString& text) {
  QString shown = withAsciiDigits(text).trimmed();
  // Runs after conversion and trimming, because the pattern takes only ASCII digits and no spaces:
  // " １０３.0 " becomes "103.0", then "103", while "103.5" stays.
  if (isWholeNumeral(shown)) shown = shown.section(QLatin1Char('.'), 0, 0);
  return shown;
}

}  // namespace

QString shownClassNumber(const office::CellValue& value) {
  return value.isText() ? shownText(value.text) : value.toText();
}

CleanedClasses cleanedClassNumbers(const office::CellBlock& column) {
  CleanedClasses cleaned{column, std::vector<bool>(column.size(), false)};
  // One number cell anywhere makes cleaned whole numerals numbers too; otherwise they stay text.
  const bool numbers = std::any_of(column.begin(), column.end(), [](const auto& row) { return row.at(0).isNumber(); });
  for (size_t i = 0; i < column.size(); ++i) {
    const office::CellValue& value = column[i].at(0);
    if (!value.isText()) continue;
    const QString shown = shownText(value.text);
    // Text already in its shown form keeps its type, even beside numbers, and blank text is not
    // rewritten.
    if (shown == value.text || shown.isEmpty()) continue;
    cleaned.values[i].at(0) = numbers && isWholeNumeral(shown) ? office::CellValue::ofNumber(shown.toDouble())
                                                               : office::CellValue::ofText(shown);
    cleaned.changed[i] = true;
  }
  return cleaned;
}

}  // namespace generation
