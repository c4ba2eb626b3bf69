#include "generation/RosterCheck.h"

#include <QStringList>
#include <algorithm>
#include <array>

#include "generation/CellValues.h"
#include "generation/Roster.h"

namespace generation {

namespace {

constexpr int kIdLength = 18;
constexpr int kRowsNamedInMessage = 3;

QString studentColumn(int column, int lastRow) { return roster::range(column, roster::kFirstStudentRow, lastRow); }

QString sortedBlock(int lastRow) {
  return roster::block(roster::kClassColumn, roster::kLastSortedColumn, roster::kFirstStudentRow, lastRow);
}

// "第3行(李)、第4行(王小明)、第5行(张三)等共4行": the first rows with their students' names.
QString namedRows(const office::Worksheet& students, int lastRow, const std::vector<int>& rows) {
  const office::CellBlock names = students.values(studentColumn(roster::kNameColumn, lastRow));
  QStringList named;
  for (size_t i = 0; i < rows.size() && i < kRowsNamedInMessage; ++i) {
    named << QStringLiteral("第%1行(%2)").arg(rows[i]).arg(names.at(rows[i] - roster::kFirstStudentRow).at(0).toText());
  }
  return named.join(QStringLiteral("、")) + (rows.size() > kRowsNamedInMessage ? QStringLiteral("等") : QString()) +
         QStringLiteral("共%1行").arg(rows.size());
}

template <typename Predicate>
std::vector<int> idRowsWhere(const office::Worksheet& students, int lastRow, Predicate&& bad) {
  std::vector<int> rows;
  if (lastRow < roster::kFirstStudentRow) return rows;
  const office::CellBlock ids = students.values(studentColumn(roster::kIdColumn, lastRow));
  for (size_t i = 0; i < ids.size(); ++i) {
    if (bad(ids[i].at(0))) rows.push_back(roster::kFirstStudentRow + static_cast<int>(i));
  }
  return rows;
}

// The file row that the sorted row came from: the rows keep their cells A to E
// together, so a row's content finds it. Of identical rows, the k-th sorted one is
// taken for the k-th in the file; nobody can tell them apart.
int fileRowOf(int sortedRow, const office::CellBlock& sorted, const office::CellBlock& inFile) {
  const auto& content = sorted.at(sortedRow - roster::kFirstStudentRow);
  const auto sameBefore = std::count(sorted.begin(), sorted.begin() + (sortedRow - roster::kFirstStudentRow), content);
  for (size_t i = 0, seen = 0; i < inFile.size(); ++i) {
    if (inFile[i] == content && static_cast<long>(seen++) == sameBefore) {
      return roster::kFirstStudentRow + static_cast<int>(i);
    }
  }
  return sortedRow;
}

using ClassConflict = std::array<int, 3>;

// "第3行张三(1)、第5行李四(2)、第9行王五(3)班级编号互不相同请先检查!", in file order.
QString classConflictMessage(const ClassConflict& conflict, const office::CellBlock& sorted,
                             const office::CellBlock& inFile) {
  std::vector<std::pair<int, const office::CellRow*>> rows;
  for (int sortedRow : conflict) {
    rows.emplace_back(fileRowOf(sortedRow, sorted, inFile), &sorted.at(sortedRow - roster::kFirstStudentRow));
  }
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList named;
  for (const auto& [row, cells] : rows) {
    named << QStringLiteral("第%1行%2(%3)")
                 .arg(row)
                 .arg(cells->at(roster::kNameColumn - 1).toText(), cells->at(roster::kClassColumn - 1).toText());
  }
  return named.join(QStringLiteral("、")) + QStringLiteral("班级编号互不相同请先检查!");
}

}  // namespace

Check checkIdKinds(const office::Worksheet& students, int lastRow) {
  const auto rows = idRowsWhere(students, lastRow, [](const office::CellValue& id) { return id.isNumber(); });
  if (rows.empty()) return std::nullopt;
  return Refusal{namedRows(students, lastRow, rows) +
                 QStringLiteral("身份证号码是以数字保存的,最后几位已经丢失,无法使用。请把“附件”表的B列设置为文本格式,"
                                "重新输入这些身份证号码后再试!")};
}

void normaliseIdNumbers(office::Worksheet& students, int lastRow) {
  if (lastRow < roster::kFirstStudentRow) return;
  const QString ids = studentColumn(roster::kIdColumn, lastRow);
  office::CellBlock values = students.values(ids);
  for (auto& row : values) row.at(0) = office::CellValue::ofText(row.at(0).toText().right(kIdLength));
  students.setValues(ids, values);
}

bool convertibleId(const office::CellValue& id, const text::DayNumeralTable& numerals) {
  return id.isText() && text::birthDataFromId(id.text, numerals).has_value();
}

Refusal badIdRefusal(const office::Worksheet& students, int lastRow, const std::vector<int>& rows) {
  return {namedRows(students, lastRow, rows) + QStringLiteral("身份证号码有误,无法转换出生日期和性别,请先检查!")};
}

Check checkIdNumbers(const office::Worksheet& students, int lastRow, const text::DayNumeralTable& numerals) {
  const auto rows =
      idRowsWhere(students, lastRow, [&](const office::CellValue& id) { return !convertibleId(id, numerals); });
  if (rows.empty()) return std::nullopt;
  return badIdRefusal(students, lastRow, rows);
}

void sortStudents(office::Worksheet& students, int lastRow) {
  if (lastRow < roster::kFirstStudentRow + 1) return;
  students.sortRowsByColumn(roster::block(roster::kClassColumn, roster::kLastSortedColumn, roster::kHeaderRow, lastRow),
                            roster::kSortKeyColumn - roster::kClassColumn);
}

Check checkClassNumbers(office::Worksheet& students, int lastRow, const office::CellBlock& inFile) {
  // The walk looks at rows 3 to lastRow - 1, each with its two neighbours.
  if (lastRow < roster::kFirstStudentRow + 2) return std::nullopt;
  // As sorted, before any repair: the rows named are found in the file by their content.
  const office::CellBlock sorted = students.values(sortedBlock(lastRow));
  office::CellBlock classes = students.values(studentColumn(roster::kClassColumn, lastRow));
  // a(row) as the walk sees it: corrections made at one row count for the next.
  auto a = [&](int row) -> office::CellValue& { return classes[row - roster::kFirstStudentRow].at(0); };
  for (int i = roster::kFirstStudentRow + 1; i <= lastRow - 1; ++i) {
    if (sameValue(a(i - 1), a(i + 1)) && !sameValue(a(i), a(i + 1))) {
      a(i) = a(i + 1);
      students.setValues(roster::cell(roster::kClassColumn, i), {{a(i)}});
    } else if (!sameValue(a(i), a(i - 1)) && !sameValue(a(i + 1), a(i)) && !sameValue(a(i + 1), a(i - 1))) {
      return Refusal{classConflictMessage({i - 1, i, i + 1}, sorted, inFile)};
    }
  }
  return std::nullopt;
}

Check checkRoster(office::Worksheet& students, int lastRow, const text::DayNumeralTable& numerals) {
  if (auto refusal = checkIdKinds(students, lastRow)) return refusal;
  normaliseIdNumbers(students, lastRow);
  if (auto refusal = checkIdNumbers(students, lastRow, numerals)) return refusal;
  if (lastRow < roster::kFirstStudentRow) return std::nullopt;
  const office::CellBlock inFile = students.values(sortedBlock(lastRow));
  sortStudents(students, lastRow);
  return checkClassNumbers(students, lastRow, inFile);
}

}  // namespace generation
