/*
 * Completes student rows in place: InsertBrank spaces the names, and 中文小写数字 derives sex and birth
 * date from the identity numbers. Both read their column as one block, work on it in memory and
 * then write to the sheet. They differ in what they write: the first only the cells that change,
 * the second the whole span or nothing.
 */
#include "generation/StudentColumns.h"

#include "generation/Roster.h"
#include "text/NameSpacing.h"

namespace generation {

void InsertBrank(office::Worksheet& sheet, int column, int firstRow, int lastRow) {
  if (lastRow < firstRow) return;
  const QString address = roster::range(column, firstRow, lastRow);
  office::CellBlock names = sheet.values(address);
  std::vector<bool> changed(names.size(), false);
  for (size_t i = 0; i < names.size(); ++i) {
    const QString typed = names[i].at(0).toText();
    const QString name = typed.trimmed();
    if (auto spaced = text::spacedName(name)) {
      names[i].at(0) = office::CellValue::ofText(*spaced);
      // Trimming alone rewrites only text cells; a cell of another kind keeps its value and type.
      changed[i] = true;
    } else if (name != typed && names[i].at(0).isText()) {
      names[i].at(0) = office::CellValue::ofText(name);
      changed[i] = true;
    }
  }
  // Only the changed cells are written, in runs of neighbours: writing a cell replaces
  // its formula and the formatting of parts of its text, which the others keep.
  size_t i = 0;
  while (i < names.size()) {
    // The run covers i up to but not including end. With firstRow 2 and flags 0, 1, 1, 0, i is 1
    // and end is 3, so rows 3 to 4 are written at once.
    size_t end = i;
    while (end < names.size() && changed[end]) ++end;
    if (end == i) {
      ++i;
      continue;
    }
    sheet.setValues(
        roster::range(column, firstRow + static_cast<int>(i), firstRow + static_cast<int>(end) - 1),
        office::CellBlock(names.begin() + static_cast<qsizetype>(i), names.begin() + static_cast<qsizetype>(end)));
    i = end;
  }
}

Check 中文小写数字(office::Worksheet& students, RowSpan rows, const text::DayNumeralTable& numerals) {
  if (rows.last < rows.first) return std::nullopt;
  const office::CellBlock ids = students.values(roster::range(roster::kIdColumn, rows.first, rows.last));
  office::CellBlock derived;
  std::vector<int> unconverted;
  derived.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    const auto& id = ids[i].at(0);
    // An identity number stored as anything but text counts as unconverted.
    const auto birth = id.isText() ? text::birthDataFromId(id.text, numerals) : std::nullopt;
    if (!birth) {
      unconverted.push_back(rows.first + static_cast<int>(i));
      // Skipping leaves derived shorter than the span, its rows no longer in step with the sheet;
      // the refusal below returns before it could be written.
      continue;
    }
    derived.push_back({office::CellValue::ofText(birth->sex), office::CellValue::ofText(birth->year),
                       office::CellValue::ofText(birth->month), office::CellValue::ofText(birth->day)});
  }
  if (!unconverted.empty()) return badIdRefusal(students, unconverted);
  students.setValues(roster::block(roster::kSexColumn, roster::kDayColumn, rows.first, rows.last), derived);
  return std::nullopt;
}

}  // namespace generation
