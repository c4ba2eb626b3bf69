/*
 * Rewrites roster cells that can be worked out afresh: short names get their spacing, and sex and
 * birth date are derived from the identity number. The functions that write read a whole block
 * first, work on that copy and write at the end. InsertBrank and rederiveChangedStudents flag the
 * rows they altered and pass block and flags to writeChangedRows, while 中文小写数字 writes all its rows
 * or none.
 */
#include "generation/StudentColumns.h"

#include <algorithm>

#include "generation/ChangedCells.h"
#include "generation/IdNumbers.h"
#include "generation/Roster.h"
#include "text/NameSpacing.h"

namespace generation {

namespace {

// The order is that of the columns from kSexColumn to kDayColumn, since the row is written there
// as it stands.
office::CellRow derivedCells(const text::BirthData& birth) {
  return {office::CellValue::ofText(birth.sex), office::CellValue::ofText(birth.year),
          office::CellValue::ofText(birth.month), office::CellValue::ofText(birth.day)};
}

}  // namespace

void InsertBrank(office::Worksheet& sheet, int column, int firstRow, int lastRow) {
  if (lastRow < firstRow) return;
  office::CellBlock names = sheet.values(roster::range(column, firstRow, lastRow));
  std::vector<bool> changed(names.size(), false);
  for (size_t i = 0; i < names.size(); ++i) {
    const QString typed = names[i].at(0).toText();
    const QString name = cleanedName(typed);
    if (auto spaced = text::spacedName(name)) {
      names[i].at(0) = office::CellValue::ofText(*spaced);
      changed[i] = true;
    } else if (name != typed && names[i].at(0).isText()) {
      // For white space alone only a text cell is rewritten, so a number keeps its kind.
      names[i].at(0) = office::CellValue::ofText(name);
      changed[i] = true;
    }
  }
  writeChangedRows(sheet, column, column, firstRow, names, changed);
}

Check 中文小写数字(office::Worksheet& students, RowSpan rows, const text::DayNumeralTable& numerals) {
  if (rows.last < rows.first) return std::nullopt;
  const office::CellBlock ids = students.values(roster::range(roster::kIdColumn, rows.first, rows.last));
  office::CellBlock derived;
  std::vector<int> unconverted;
  derived.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    const auto& id = ids[i].at(0);
    const auto birth = id.isText() ? text::birthDataFromId(id.text, numerals) : std::nullopt;
    if (!birth) {
      unconverted.push_back(rows.first + static_cast<int>(i));
      continue;
    }
    derived.push_back(derivedCells(*birth));
  }
  // Skipped rows left no entry in derived, so after the first of them its indexes no longer match
  // the sheet's rows; returning here keeps that shifted block from being written.
  if (!unconverted.empty()) return badIdRefusal(students, unconverted);
  students.setValues(roster::block(roster::kSexColumn, roster::kDayColumn, rows.first, rows.last), derived);
  return std::nullopt;
}

bool isPrepared(const office::Worksheet& students, const text::DayNumeralTable& numerals) {
  const QString marker = students.value(roster::cell(roster::kMarkerColumn, roster::kMarkerRow)).toText().trimmed();
  // The search starts at entry 1, so a marker equal to entry 0 does not count as a day.
  return !marker.isEmpty() && std::find(numerals.begin() + 1, numerals.end(), marker) != numerals.end();
}

std::vector<int> rederiveChangedStudents(office::Worksheet& students, int lastRow,
                                         const text::DayNumeralTable& numerals) {
  std::vector<int> rederived;
  if (lastRow < roster::kFirstStudentRow) return rederived;
  const office::CellBlock ids = students.values(roster::range(roster::kIdColumn, roster::kFirstStudentRow, lastRow));
  office::CellBlock derived =
      students.values(roster::block(roster::kSexColumn, roster::kDayColumn, roster::kFirstStudentRow, lastRow));
  std::vector<bool> changed(derived.size(), false);
  for (size_t i = 0; i < ids.size(); ++i) {
    const QString id = cleanedId(ids[i].at(0).toText());
    // A number that is faulty or does not convert leaves its row untouched and unreported.
    if (idProblem(id) != IdProblem::None) continue;
    const auto birth = text::birthDataFromId(id, numerals);
    if (!birth) continue;
    office::CellRow cells = derivedCells(*birth);
    if (cells == derived[i]) continue;
    derived[i] = std::move(cells);
    changed[i] = true;
    // Index 0 is kFirstStudentRow, so a mismatch at index 2 is reported as kFirstStudentRow + 2.
    rederived.push_back(roster::kFirstStudentRow + static_cast<int>(i));
  }
  writeChangedRows(students, roster::kSexColumn, roster::kDayColumn, roster::kFirstStudentRow, derived, changed);
  return rederived;
}

}  // namespace generation
