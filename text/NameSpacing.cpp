#include "text/NameSpacing.h"

#include <QRegularExpression>

namespace text {

namespace {

const QChar kIdeographicSpace(0x3000);

// "E2:E46" -> column "E", first row 2.
std::pair<QString, int> blockStart(const QString& address) {
  static const QRegularExpression pattern(QStringLiteral("^([A-Z]+)(\\d+)"));
  const auto match = pattern.match(address);
  return {match.captured(1), match.captured(2).toInt()};
}

}  // namespace

std::optional<QString> spacedName(const office::CellValue& name) {
  const QString text = name.toText();
  if (text.isEmpty() || text.size() > 2) return std::nullopt;
  return QString(text.front()) + kIdeographicSpace + text.back();
}

void InsertBrank(office::Worksheet& sheet, const QString& address) {
  const office::CellBlock original = sheet.values(address);
  office::CellBlock names = original;
  bool changed = false;
  for (auto& row : names) {
    if (auto spaced = spacedName(row.at(0))) {
      row.at(0) = office::CellValue::ofText(*spaced);
      changed = true;
    }
  }
  if (!changed) return;
  // One write for the whole column, unless a formula there would be replaced by its
  // value: then only the changed cells are written, in runs of neighbours.
  if (!sheet.containsFormulas(address)) {
    sheet.setValues(address, names);
    return;
  }
  const auto [column, firstRow] = blockStart(address);
  size_t i = 0;
  while (i < names.size()) {
    size_t end = i;
    while (end < names.size() && !(names[end] == original[end])) ++end;
    if (end == i) {
      ++i;
      continue;
    }
    const int top = firstRow + static_cast<int>(i);
    sheet.setValues(
        QStringLiteral("%1%2:%1%3").arg(column).arg(top).arg(firstRow + static_cast<int>(end) - 1),
        office::CellBlock(names.begin() + static_cast<qsizetype>(i), names.begin() + static_cast<qsizetype>(end)));
    i = end;
  }
}

}  // namespace text
