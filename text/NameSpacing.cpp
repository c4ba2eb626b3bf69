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
  const office::CellBlock names = sheet.values(address);
  const auto [column, firstRow] = blockStart(address);
  // Runs of neighbouring changed cells go back as one block each.
  size_t i = 0;
  while (i < names.size()) {
    office::CellBlock run;
    while (i + run.size() < names.size()) {
      auto spaced = spacedName(names[i + run.size()].at(0));
      if (!spaced) break;
      run.push_back({office::CellValue::ofText(*spaced)});
    }
    if (run.empty()) {
      ++i;
      continue;
    }
    const int top = firstRow + static_cast<int>(i);
    sheet.setValues(QStringLiteral("%1%2:%1%3").arg(column).arg(top).arg(top + static_cast<int>(run.size()) - 1),
                    run);
    i += run.size();
  }
}

}  // namespace text
